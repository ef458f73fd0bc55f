// Add, get, list, edit and delete for each record kind, and the queries of the transaction views.
//
// The texts of a record are stored before its body and freed only after it: an add that fails
// frees the texts it stored, an edit that fails keeps the old texts, and a delete frees the texts
// only once the record is gone. So a failure never leaves a record naming a freed text.
#include "database/plinqdb.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "database/functors.h"
#include "database/itemorder.h"

// ---------------------------------------------------------------------------------------------
// The record families

template <typename TItem>
bool CDataBase::StoreTexts(TItem& item)
{
    // Each text is stored and its new id written into the matching id field of the body. For a
    // record with three texts, a failure on the second frees the first and returns false.
    const auto texts = TextFields(std::as_const(item));
    const auto ids = TextIdFields(item.Body);
    for (size_t i = 0; i < texts.size(); ++i) {
        *ids[i] = AddString(*texts[i]);
        // An id of 0 counts as a failure only for a text that is not empty, so an empty text needs
        // no stored string.
        if (*ids[i] == 0 && !texts[i]->empty()) {
            for (size_t stored = 0; stored < i; ++stored)
                DelString(*ids[stored]);
            return false;
        }
    }
    return true;
}

// The body is taken by value, so callers can pass a copy of the stored body after its index entry
// has changed or gone.
template <typename TBody>
void CDataBase::FreeTexts(TBody body)
{
    for (const uint32_t* id : TextIdFields(body))
        DelString(*id);
}

template <typename TItem>
uint32_t CDataBase::AddRecordOf(TItem item)
{
    if (!CheckOpened("AddItem:"))
        return 0;
    // The batch groups the text writes and the record write, and End reports whether they reached
    // the disk.
    CWriteBatch batch(*this);
    if (!StoreTexts(item))
        return 0;
    const uint32_t id = AddItem(item.Body);
    // When the record cannot be added, the texts just stored for it are freed so that none is left
    // without an owner.
    if (id == 0)
        FreeTexts(item.Body);
    // An id is returned only when the batch also ends well.
    return batch.End() ? id : 0;
}

// A closed base or an unknown id both give a default-constructed item.
template <typename TItem, typename TIndexes>
TItem CDataBase::GetRecordOf(uint32_t id, const TIndexes& indexes, const AnsiString& tag)
{
    if (!CheckBaseOpen(tag))
        return TItem();
    const auto found = indexes.find(id);
    return found == indexes.end() ? TItem() : CIndexToItem(this)(*found);
}

// The texts freed are the ones the stored record names, whatever ids the caller's copy holds.
template <typename TItem, typename TIndexes>
bool CDataBase::EditRecordOf(TItem item, const TIndexes& indexes)
{
    if (!CheckOpened("EditItem"))
        return false;
    const auto found = indexes.find(item.Id);
    if (found == indexes.end()) {
        RefuseMissingRecord();
        return false;
    }
    // The stored body is copied before the edit because the index then holds the new ids, and the
    // old texts are freed from this copy.
    const auto stored = found->second->Body;
    CWriteBatch batch(*this);
    if (!StoreTexts(item))
        return false;
    // When the edit fails, only the newly stored texts are freed and the record keeps its old
    // ones.
    if (!EditItem(item.Id, item.Body)) {
        FreeTexts(item.Body);
        return false;
    }
    // The old texts are freed only once the new body is stored.
    FreeTexts(stored);
    return batch.End();
}

template <typename TIndexes>
bool CDataBase::DeleteRecordOf(uint32_t id, const TIndexes& indexes)
{
    BeginChange();
    const auto found = indexes.find(id);
    if (found == indexes.end()) {
        RefuseMissingRecord();
        return false;
    }
    // The body is copied because its text ids are still needed after DelItem has removed the
    // record.
    const auto stored = found->second->Body;
    CWriteBatch batch(*this);
    if (!DelItem(id, stored))
        return false;
    FreeTexts(stored);
    return batch.End();
}

// ---------------------------------------------------------------------------------------------
// Currencies

uint32_t CDataBase::AddCurrency(CCurrencyItem item)
{
    return AddRecordOf(std::move(item));
}

CCurrencyItem CDataBase::GetCurrency(uint32_t id)
{
    return GetRecordOf<CCurrencyItem>(id, CurrencyIndexes, "GetCurrency");
}

const TCurrencyItems& CDataBase::GetCurrencyItems()
{
    // The list is rebuilt on every call, so a closed base leaves it empty.
    currencyItems_ = TCurrencyItems();
    if (CheckBaseOpen("GetCurrencyItems"))
        std::transform(CurrencyIndexes.begin(), CurrencyIndexes.end(), std::back_inserter(currencyItems_),
                       CIndexToItem(this));
    SortByName(currencyItems_, [](const CCurrencyItem& item) -> const AnsiString& { return item.FullName; });
    return currencyItems_;
}

bool CDataBase::EditCurrency(CCurrencyItem item)
{
    return EditRecordOf(std::move(item), CurrencyIndexes);
}

bool CDataBase::DelCurrency(uint32_t id)
{
    return DeleteRecordOf(id, CurrencyIndexes);
}

// ---------------------------------------------------------------------------------------------
// Accounts (the account list is with the balances)

uint32_t CDataBase::AddAccount(CAccountItem item)
{
    return AddRecordOf(std::move(item));
}

CAccountItem CDataBase::GetAccount(uint32_t id)
{
    return GetRecordOf<CAccountItem>(id, AccountIndexes, "GetAccount");
}

bool CDataBase::EditAccount(CAccountItem item)
{
    return EditRecordOf(std::move(item), AccountIndexes);
}

bool CDataBase::DelAccount(uint32_t id)
{
    return DeleteRecordOf(id, AccountIndexes);
}

// The result is 0 both for a closed base and for an unknown account.
uint32_t CDataBase::GetAccountCurrency(uint32_t accountId)
{
    if (!CheckBaseOpen("GetAccount"))
        return 0;
    const auto found = AccountIndexes.find(accountId);
    return found == AccountIndexes.end() ? 0 : found->second->Body.CurrencyId;
}

// ---------------------------------------------------------------------------------------------
// Categories, family members and sections

uint32_t CDataBase::AddSubType(CSubTypeItem item)
{
    return AddRecordOf(std::move(item));
}

CSubTypeItem CDataBase::GetSubType(uint32_t id)
{
    return GetRecordOf<CSubTypeItem>(id, SubTypeIndexes, "GetSubType");
}

// Only direct children of parentId are listed, sorted by name, and the member list is overwritten
// on each call.
const TSubTypeItems& CDataBase::GetSubTypeItems(uint32_t parentId)
{
    subTypeItems_ = TSubTypeItems();
    if (CheckBaseOpen("GetSubTypeItems")) {
        const CIndexToItem toItem(this);
        for (const auto& entry : SubTypeIndexes)
            if (entry.second->Body.ParentId == parentId)
                subTypeItems_.push_back(toItem(entry));
    }
    SortByName(subTypeItems_, [](const CSubTypeItem& item) -> const AnsiString& { return item.Name; });
    return subTypeItems_;
}

bool CDataBase::EditSubType(CSubTypeItem item)
{
    return EditRecordOf(std::move(item), SubTypeIndexes);
}

// With children, the whole subtree goes first. Without them, each child moves up to the deleted
// category's parent: in A > B > C, deleting B leaves C under A. All of it shares one batch, and
// the result needs both the delete and the batch end to succeed.
bool CDataBase::DelSubType(uint32_t id, bool withChildren)
{
    if (!CheckOpened("DelSubType"))
        return false;
    CWriteBatch batch(*this);
    if (withChildren)
        DelSubTypeDescendants(id);
    const auto found = SubTypeIndexes.find(id);
    if (found == SubTypeIndexes.end()) {
        RefuseMissingRecord();
        return false;
    }
    if (!withChildren) {
        const uint32_t parentId = found->second->Body.ParentId;
        const TSubTypeItems children = GetSubTypeItems(id);  // a copy: every edit below reads the list anew
        // Each child is a copy, so changing its parent leaves the copied list untouched.
        for (CSubTypeItem child : children) {
            child.Body.ParentId = parentId;
            EditSubType(child);
        }
    }
    const bool deleted = DeleteRecordOf(id, SubTypeIndexes);
    return batch.End() && deleted;
}

// The ids are copied out because the next call to GetSubTypeItems overwrites the list that the
// returned reference names.
std::vector<uint32_t> CDataBase::SubTypeChildren(uint32_t parentId)
{
    std::vector<uint32_t> ids;
    for (const CSubTypeItem& child : GetSubTypeItems(parentId))
        ids.push_back(child.Id);
    return ids;
}

// Deletes the subtree below id, deepest records first and siblings by name. A damaged file may
// hold a cycle of parents: a category met twice is not walked again.
void CDataBase::DelSubTypeDescendants(uint32_t id)
{
    // One step of the depth-first walk: a category, its children in name order, and the index of
    // the next child to visit.
    struct CLevel {
        uint32_t Id;
        std::vector<uint32_t> Children;
        size_t Next = 0;
    };
    std::set<uint32_t> met{id};
    std::vector<CLevel> path{{id, SubTypeChildren(id)}};
    while (!path.empty()) {
        // The reference is not used after push_back, which may move the vector's storage.
        CLevel& level = path.back();
        if (level.Next < level.Children.size()) {
            const uint32_t child = level.Children[level.Next++];
            // A child met before is skipped, so a cycle of parents ends the walk instead of
            // looping.
            if (met.insert(child).second)
                path.push_back({child, SubTypeChildren(child)});
            continue;
        }
        // A level is finished once all its children are done. For 1 > 2 > 3, 3 is deleted first
        // and then 2, while 1 is popped last without being deleted.
        const uint32_t done = level.Id;
        path.pop_back();
        if (!path.empty())  // the category itself is the caller's to delete
            DeleteRecordOf(done, SubTypeIndexes);
    }
}

// ---------------------------------------------------------------------------------------------
// Transactions and planned transactions

uint32_t CDataBase::AddTransaction(CTransactionItem item)
{
    return AddRecordOf(std::move(item));
}

CTransactionItem CDataBase::GetTransaction(uint32_t id)
{
    return GetRecordOf<CTransactionItem>(id, TransactionIndexes, "GetTransaction");
}

bool CDataBase::GetTransactionIndex(TTransactionRefs::const_iterator& first, TTransactionRefs::const_iterator& last)
{
    // Due planned occurrences are booked first, so the view includes them.
    ExecutePlnTransactions();
    CTransactionIndex fromKey;
    CTransactionIndex toKey;
    // Both bounds are whole days, so the whole end day is inside the range.
    fromKey.Body.Date = static_cast<TDateTime>(DayOf(intervalBegin_));
    toKey.Body.Date = static_cast<TDateTime>(DayOf(intervalEnd_));
    if (!GetItemsInterval(first, last, {0, &fromKey}, {0, &toKey}))
        return false;
    // A wide interval shown for one account would have every other account's texts read and held
    // for nothing: then each is read as it is shown.
    constexpr ptrdiff_t kMostFetchedAhead = ptrdiff_t{1} << 17;
    // Beyond 131072 references, the descriptions are not collected here.
    if (last - first > kMostFetchedAhead)
        return true;
    std::vector<uint32_t> descriptions;
    descriptions.reserve(static_cast<size_t>(last - first));
    constexpr ptrdiff_t kAhead = 16;
    for (auto ref = first; ref != last; ++ref) {
        // The index object 16 references ahead is prefetched to hide memory latency while the ids
        // are read.
        if (last - ref > kAhead)
            __builtin_prefetch(ref[kAhead].Index);
        // References without an index object add no id.
        if (ref->Index)
            descriptions.push_back(ref->Index->Body.DescriptionId);
    }
    // All description ids in the range are handed over in one call.
    HoldStrings(std::move(descriptions));
    return true;
}

bool CDataBase::EditTransaction(CTransactionItem item)
{
    return EditRecordOf(std::move(item), TransactionIndexes);
}

bool CDataBase::DelTransaction(uint32_t id)
{
    return DeleteRecordOf(id, TransactionIndexes);
}

uint32_t CDataBase::AddPlnTransaction(CPlnTransactionItem item)
{
    return AddRecordOf(std::move(item));
}

CPlnTransactionItem CDataBase::GetPlnTransaction(uint32_t id)
{
    return GetRecordOf<CPlnTransactionItem>(id, PlnTransactionIndexes, "GetPlnTransaction");
}

bool CDataBase::GetPlnTransactionItems(TPlnTransactionInterval::const_iterator& first,
                                       TPlnTransactionInterval::const_iterator& last)
{
    // The returned iterators point into a member list that the next call replaces.
    if (!GetItems(plnTransactionItems_))
        return false;
    first = plnTransactionItems_.cbegin();
    last = plnTransactionItems_.cend();
    return true;
}

bool CDataBase::EditPlnTransaction(CPlnTransactionItem item)
{
    return EditRecordOf(std::move(item), PlnTransactionIndexes);
}

bool CDataBase::DelPlnTransaction(uint32_t id)
{
    return DeleteRecordOf(id, PlnTransactionIndexes);
}

bool CDataBase::DelRecord(uint8_t recordType, uint32_t id)
{
    switch (recordType) {
    case RecordType::Transaction:
        return DelTransaction(id);
    case RecordType::PlnTransaction:
        return DelPlnTransaction(id);
    // Record types other than the two transaction kinds delete nothing.
    default:
        return false;
    }
}

bool CDataBase::DelAnyTransaction(uint32_t id)
{
    // A planned transaction is tried only when no transaction with this id could be deleted.
    return DelTransaction(id) || DelPlnTransaction(id);
}
