// A base file of any bytes is opened and everything in it is read: the lists, balances, budgets and
// forecast, the transactions of several intervals with their texts, the planned transactions (the
// due ones booked), the recent descriptions, the rates and the password. Then a few changes are
// made, the base is closed and opened again: the changes leave the texts of every other record as
// they were, what the first open repaired must open, every change must be there, and every record
// (its body and its texts) and the header texts must read after reopening as before the close.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/plinqdb.h"
#include "fuzz/fuzzsupport.h"

using fuzz::Require;

namespace {

// The file the base is opened from exists on disk (the base checks that); its bytes live here.
struct CMemoryBaseFile {
    CMemoryBaseFile()
    {
        fuzz::QuietEnvironment();
        Path = fuzz::WriteScratchFile("base.qbk", {});
        SetStreamOpener([this](const AnsiString&, TFileMode) { return std::make_unique<fuzz::TMemoryStream>(Bytes); });
    }

    AnsiString Path;
    std::string Bytes;
};

void ReadSubTypeTree(CDataBase& base)
{
    std::set<uint32_t> met;
    std::vector<uint32_t> parents = {SubTypeRoot::Income,       SubTypeRoot::Expense, SubTypeRoot::Transfer,
                                     SubTypeRoot::LastCategory, SubTypeRoot::Section, SubTypeRoot::Member};
    while (!parents.empty()) {
        const uint32_t parent = parents.back();
        parents.pop_back();
        const TSubTypeItems children = base.GetSubTypeItems(parent);
        for (const CSubTypeItem& child : children) {
            Require(base.GetSubType(child.Id).Name == child.Name, "a category reads as it is listed");
            if (met.insert(child.Id).second)
                parents.push_back(child.Id);
        }
    }
}

void ReadTransactions(CDataBase& base)
{
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    if (!base.GetTransactionIndex(first, last))
        return;
    const std::vector<CTransactionRef> shown(first, last);
    for (const CTransactionRef& ref : shown) {
        const CTransactionItem item = base.GetTransaction(ref.Id);
        Require(item.Id == ref.Id, "a listed transaction can be read");
        base.GetAccountCurrency(item.Body.FromAccountId);
    }
}

void ReadEverything(CDataBase& base)
{
    base.GetPassword();
    const TCurrencyItems currencies = base.GetCurrencyItems();
    for (const CCurrencyItem& a : currencies) {
        base.GetCurrency(a.Id);
        for (const CCurrencyItem& b : currencies)
            base.GetExchangeRate(a.Id, b.Id);
    }
    for (const CAccountItem& account : base.GetAccountItems())
        base.GetAccount(account.Id);
    ReadSubTypeTree(base);

    // The interval of the file, then a month, a decade and one day around "today".
    ReadTransactions(base);
    const TDateTime today = Date();
    for (const auto& [begin, end] :
         {std::pair{today - 14, today + 14}, std::pair{today - 3650, today}, {today, today}}) {
        base.SetInterval(begin, end);
        ReadTransactions(base);
        base.GetAccountItems();
    }

    TPlnTransactionInterval::const_iterator first;
    TPlnTransactionInterval::const_iterator last;
    if (base.GetPlnTransactionItems(first, last)) {
        const TPlnTransactionInterval planned(first, last);
        for (const CPlnTransactionRef& ref : planned)
            base.GetPlnTransaction(ref.Id);
    }
    GetLastTransactions(&base, 0, 0, 10, false, 0);
    if (!base.AccountIndexes.empty()) {
        const uint32_t account = base.AccountIndexes.begin()->first;
        GetLastTransactions(&base, account, 0, 10, true, 0);
    }
}

// Every live record as the base shows it, by kind and id: its body's bytes and its texts; and the
// header texts (kind 0, by slot).
struct CShown {
    std::string Body;
    std::string Texts;
    bool operator==(const CShown&) const = default;
};
using TRecordKey = std::pair<int, uint32_t>;
using TSnapshot = std::map<TRecordKey, CShown>;

template <typename TIndexes>
void SnapshotKind(CDataBase& base, int kind, const TIndexes& indexes, TSnapshot& snapshot)
{
    for (const auto& [id, index] : indexes) {
        const auto bytes = Encode(index->Body);
        CShown& shown = snapshot[{kind, id}];
        shown.Body.assign(bytes.begin(), bytes.end());
        for (const uint32_t textId : TextIdsOf(index->Body)) {
            const AnsiString text = base.GetString(textId);
            shown.Texts += '|' + std::string(text.begin(), text.end());
        }
    }
}

TSnapshot Snapshot(CDataBase& base)
{
    TSnapshot snapshot;
    SnapshotKind(base, RecordType::Currency, base.CurrencyIndexes, snapshot);
    SnapshotKind(base, RecordType::Account, base.AccountIndexes, snapshot);
    SnapshotKind(base, RecordType::SubType, base.SubTypeIndexes, snapshot);
    SnapshotKind(base, RecordType::ExchangeRate, base.ExchangeRateIndexes, snapshot);
    SnapshotKind(base, RecordType::Transaction, base.TransactionIndexes, snapshot);
    SnapshotKind(base, RecordType::PlnTransaction, base.PlnTransactionIndexes, snapshot);
    for (int8_t slot = 0; slot < static_cast<int8_t>(kTextSlotCount); ++slot) {
        const AnsiString text = base.GetLocalizedString(slot, "");
        snapshot[{0, static_cast<uint32_t>(slot)}].Texts.assign(text.begin(), text.end());
    }
    return snapshot;
}

struct CChanges {
    uint32_t Added = 0;
    uint32_t Edited = 0;
    uint32_t Deleted = 0;
    bool PasswordSet = false;
    std::set<TRecordKey> TextsChanged;  // the records and header slots whose texts were changed
};

CChanges ChangeSomething(CDataBase& base)
{
    CChanges changes;
    CTransactionItem added;
    added.Description = "Fuzzed bread";
    added.Comment = AnsiString(70, 'c');
    added.Body.FromAccountId = base.AccountIndexes.empty() ? 0 : base.AccountIndexes.begin()->first;
    changes.Added = base.AddTransaction(added);

    if (!base.TransactionIndexes.empty()) {
        const uint32_t first = base.TransactionIndexes.begin()->first;
        if (first != changes.Added) {
            CTransactionItem edited = base.GetTransaction(first);
            edited.Description = "Edited";
            if (base.EditTransaction(edited)) {
                changes.Edited = first;
                changes.TextsChanged.insert({RecordType::Transaction, first});
            }
        }
        const uint32_t lastId = base.TransactionIndexes.rbegin()->first;
        if (lastId != changes.Added && lastId != changes.Edited && base.DelTransaction(lastId))
            changes.Deleted = lastId;
    }
    CPlnTransactionItem planned;
    planned.Description = "Fuzzed rent";
    planned.Body.Schedule.PeriodKind = PeriodKind::EveryNDays;
    planned.Body.Schedule.PeriodCode = 7;
    base.AddPlnTransaction(planned);
    if (!base.SubTypeIndexes.empty())
        base.DelSubType(base.SubTypeIndexes.begin()->first, false);
    if (base.CurrencyIndexes.size() >= 2)
        base.SetExchangeRate(base.CurrencyIndexes.begin()->first, base.CurrencyIndexes.rbegin()->first, 2.5);
    changes.PasswordSet = base.SetPassword("pw");
    if (changes.PasswordSet)
        changes.TextsChanged.insert({0, 0});
    if (base.SetLocalizedString(1, AnsiString(100, 'h')))
        changes.TextsChanged.insert({0, 1});

    // Texts of other kinds and slot classes change as well, and a planned transaction goes.
    if (!base.AccountIndexes.empty()) {
        CAccountItem account = base.GetAccount(base.AccountIndexes.rbegin()->first);
        account.Name = "Fuzzed savings";
        account.Comment = AnsiString(300, 'a');
        if (base.EditAccount(account))
            changes.TextsChanged.insert({RecordType::Account, account.Id});
    }
    if (!base.CurrencyIndexes.empty()) {
        CCurrencyItem currency = base.GetCurrency(base.CurrencyIndexes.begin()->first);
        currency.FullName = "Fuzzed crowns";
        if (base.EditCurrency(currency))
            changes.TextsChanged.insert({RecordType::Currency, currency.Id});
    }
    if (base.PlnTransactionIndexes.size() >= 2)
        base.DelPlnTransaction(base.PlnTransactionIndexes.begin()->first);
    return changes;
}

// A change of some records leaves the texts of every other record and header slot as they were.
void CheckOthersKept(const TSnapshot& before, const TSnapshot& after, const CChanges& changes)
{
    for (const auto& [key, shown] : before) {
        const auto found = after.find(key);
        if (found == after.end() || changes.TextsChanged.contains(key) || found->second.Texts == shown.Texts)
            continue;
        std::fprintf(stderr, "record kind %d id %u: texts \"%s\" became \"%s\"\n", key.first, key.second,
                     shown.Texts.c_str(), found->second.Texts.c_str());
        fuzz::Fail("a change keeps the texts of every other record");
    }
}

void CheckChanges(CDataBase& base, const CChanges& changes)
{
    if (changes.Added != 0) {
        const CTransactionItem added = base.GetTransaction(changes.Added);
        Require(added.Id == changes.Added && added.Description == "Fuzzed bread" &&
                    added.Comment == AnsiString(70, 'c'),
                "an added transaction is there after reopening, with its texts");
    }
    if (changes.Edited != 0)
        Require(base.GetTransaction(changes.Edited).Description == "Edited", "an edit is there after reopening");
    if (changes.Deleted != 0)
        Require(base.GetTransaction(changes.Deleted).Id == 0, "a deleted transaction stays deleted");
    if (changes.PasswordSet)
        Require(base.GetPassword() == "pw", "a password set is there after reopening");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CMemoryBaseFile file;
    file.Bytes.assign(reinterpret_cast<const char*>(data), size);

    CDataBase base;
    if (!base.Open(file.Path))
        return 0;
    ReadEverything(base);
    const TSnapshot opened = Snapshot(base);
    const CChanges changes = ChangeSomething(base);
    const bool writable = base.CheckOpened("fuzz");
    const TSnapshot changed = Snapshot(base);
    CheckOthersKept(opened, changed, changes);
    base.Close();

    Require(base.Open(file.Path), "a base that opened once opens again after its changes");
    if (writable) {
        CheckChanges(base, changes);
        Require(Snapshot(base) == changed, "every record and header text reads after reopening as before the close");
    }
    ReadEverything(base);
    return 0;
}
