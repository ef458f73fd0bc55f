// fuzz_seeds FOLDER: writes the seed corpus of every fuzz target into FOLDER/<target>/.
//
// The bases are made by the database itself and by the base generator: a household with every
// record kind, free records of every kind and free text slots, texts of all seven slot classes, a
// password; a newly created base; and a base of an older version whose records are of the old
// types 101 and 200 to 205, live and free, written byte by byte as the older programs left them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "database/plinqdb.h"
#include "fuzz/fuzzsupport.h"
#include "tools/genbase/genbase.h"

namespace {

namespace fs = std::filesystem;

TDateTime Today()
{
    return EncodeDate(2024, 3, 15);
}

void WriteSeed(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

template <size_t N>
std::string Bytes(const TBytes<N>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// ---- bases made by the database -------------------------------------------------------------

// Adds a transaction whose comment fills a text slot of each of the four smaller classes, then
// frees some of them. (The larger classes have a seed of their own, so that this one stays small.)
bool AddTextsOfEveryClass(CDataBase& base, uint32_t account)
{
    std::vector<uint32_t> ids;
    for (const uint32_t slot : kStringSlotSizes) {
        if (slot > 1024)
            break;
        CTransactionItem item;
        item.Body.Date = Today() - 3;
        item.Body.FromAccountId = account;
        item.Description = "Slot " + IntToStr(slot);
        item.Comment = AnsiString(slot - 1, 'x');
        ids.push_back(base.AddTransaction(item));
    }
    return ids.back() != 0 && base.DelTransaction(ids[1]) && base.DelTransaction(ids[3]);
}

// Frees one record of every kind but the exchange rate, and the texts they held.
bool FreeOneOfEachKind(CDataBase& base)
{
    CCurrencyItem spare;
    spare.Name = "X";
    spare.FullName = "Spare";
    const uint32_t currency = base.AddCurrency(spare);
    CAccountItem closed;
    closed.Name = "Closed account";
    closed.Body.CurrencyId = currency;
    const uint32_t account = base.AddAccount(closed);
    CSubTypeItem category;
    category.Name = "Unused";
    category.Body.ParentId = SubTypeRoot::Expense;
    const uint32_t subType = base.AddSubType(category);
    CPlnTransactionItem planned;
    planned.Description = "Cancelled";
    const uint32_t plnTransaction = base.AddPlnTransaction(planned);
    const uint32_t transaction = base.TransactionIndexes.begin()->first;
    return base.DelAccount(account) && base.DelCurrency(currency) && base.DelSubType(subType, false) &&
           base.DelPlnTransaction(plnTransaction) && base.DelTransaction(transaction);
}

// Makes the base `name` in the scratch folder with `make` and, when that succeeds, copies the
// closed file into the corpus.
bool WriteBaseSeed(const fs::path& folder, const fs::path& scratch, const std::string& name,
                   const std::function<bool(CDataBase& base, const std::string& path)>& make)
{
    const std::string path = (scratch / name).string();
    CDataBase base;
    const bool made = make(base, path);
    base.Close();
    if (made)
        WriteSeed(folder, name, fuzz::ReadWholeFile(path));
    return made;
}

bool MakeHousehold(CDataBase& base, const std::string& path)
{
    genbase::CGenerateOptions options;
    options.Transactions = 120;
    options.Today = Today();
    if (!genbase::GenerateBase(base, path, options))
        return false;
    CAccountItem budget = base.GetAccount(base.AccountIndexes.begin()->first);
    budget.Body.BudgetEnabled = 1;
    budget.Body.BudgetBegin = Today() - 30;
    budget.Body.BudgetEnd = Today() + 30;
    budget.Body.BudgetSum = Currency::FromUnits(500);
    return base.EditAccount(budget) && AddTextsOfEveryClass(base, budget.Id) && FreeOneOfEachKind(base) &&
           base.SetPassword("secret");
}

bool MakeNewBase(CDataBase& base, const std::string& path)
{
    base.NewBase(path);
    return base.CheckOpened("seeds");
}

// Texts of the three largest slot classes, the largest as long as a text can be.
bool MakeLongTexts(CDataBase& base, const std::string& path)
{
    base.NewBase(path);
    CAccountItem account = base.GetAccount(103);
    account.Comment = AnsiString(kMaxStringLength, 'L');
    CCurrencyItem dollar = base.GetCurrency(101);
    dollar.FullName = AnsiString(4095, 'D');
    CCurrencyItem euro = base.GetCurrency(102);
    euro.FullName = AnsiString(16383, 'E');
    return base.EditAccount(account) && base.EditCurrency(dollar) && base.EditCurrency(euro);
}

// ---- a base of an older version, byte by byte -----------------------------------------------

std::string Header(uint32_t version, uint32_t lastItemId, uint32_t lastStringId)
{
    TBytes<kBaseHeaderSize> header{};
    PutField<0>(header, kBaseHeaderSize);
    PutField<4>(header, version);
    const std::string magic = "Plinq DBE";
    std::copy(magic.begin(), magic.end(), header.begin() + 8);
    PutField<256>(header, lastItemId);
    PutField<260>(header, lastStringId);
    PutField<264>(header, Today() - 14);
    PutField<272>(header, Today() + 16);
    return Bytes(header);
}

std::string Record(uint8_t state, uint8_t type, uint32_t id, const std::string& body)
{
    const CRecordHeader header{state, type, 0, id, static_cast<uint32_t>(body.size())};
    return Bytes(Encode(header)) + body;
}

std::string Text(uint8_t state, uint32_t id, const std::string& text)
{
    std::string slot(StringSlotSize(StringSlotClass(text.size())), '\0');
    std::copy(text.begin(), text.end(), slot.begin());
    return Record(state, StringSlotClass(text.size()), id, slot);
}

// Types 200, 201 and 202: one account, a float quantity.
std::string OldTransaction(uint32_t account, int64_t amount, uint32_t descriptionId)
{
    TBytes<48> body{};
    PutField<0>(body, Today() - 20);
    PutField<8>(body, account);
    PutField<12>(body, 2.0f);
    PutField<16>(body, Currency::FromUnits(amount));
    PutField<36>(body, descriptionId);
    return Bytes(body);
}

std::string OldTransfer203(uint32_t from, uint32_t to, uint32_t descriptionId)
{
    TBytes<64> body{};
    PutField<0>(body, Today() - 10);
    PutField<8>(body, from);
    PutField<12>(body, 1.0f);
    PutField<16>(body, Currency::FromUnits(40));
    PutField<36>(body, descriptionId);
    PutField<48>(body, to);
    PutField<56>(body, Currency::FromUnits(38));
    return Bytes(body);
}

TBytes<56> OldTransaction204(uint32_t from, uint32_t to, uint32_t descriptionId)
{
    TBytes<56> body{};
    PutField<0>(body, Today() - 5);
    PutField<8>(body, from);
    PutField<12>(body, to);
    PutField<16>(body, Currency::FromUnits(12));
    PutField<24>(body, Currency::FromUnits(12));
    PutField<32>(body, 1.5f);
    PutField<48>(body, descriptionId);
    return body;
}

std::string OldPlanned205(uint32_t from, uint32_t descriptionId)
{
    CPlnSchedule schedule;
    schedule.PeriodKind = PeriodKind::DayOfMonth;
    schedule.ReferenceDate = Today() - 40;
    schedule.PeriodCode = 50 + 1;  // the 1st of every month
    return Bytes(Encode(schedule)) + Bytes(OldTransaction204(from, 0, descriptionId));
}

void WriteOldBase(const fs::path& folder)
{
    TBytes<16> account{};
    PutField<0>(account, uint32_t{103});  // its name
    PutField<8>(account, uint32_t{201});  // its currency
    TBytes<12> currency{};
    PutField<0>(currency, uint32_t{101});
    PutField<8>(currency, uint32_t{102});
    std::string records = Text(0, 101, "$") + Text(0, 102, "Dollar") + Text(0, 103, "Wallet") + Text(0, 104, "Salary") +
                          Text(0, 105, "Bread") + Text(1, 106, "Freed text") + Text(0, 107, "Rent") +
                          Record(0, RecordType::Currency, 201, Bytes(currency)) +
                          Record(0, RecordType::OldAccount101, 202, Bytes(account)) +
                          Record(1, RecordType::OldAccount101, 203, Bytes(account)) +
                          Record(0, RecordType::OldTransaction200, 204, OldTransaction(202, 900, 104)) +
                          Record(0, RecordType::OldTransaction201, 205, OldTransaction(202, 3, 105)) +
                          Record(1, RecordType::OldTransaction201, 206, OldTransaction(202, 4, 105)) +
                          Record(0, RecordType::OldPlnTransaction202, 207, OldTransaction(202, 300, 107)) +
                          Record(0, RecordType::OldTransaction203, 208, OldTransfer203(202, 202, 0)) +
                          Record(0, RecordType::OldTransaction204, 209, Bytes(OldTransaction204(202, 0, 105))) +
                          Record(0, RecordType::OldPlnTransaction205, 210, OldPlanned205(202, 107)) +
                          Record(1, RecordType::OldPlnTransaction205, 211, OldPlanned205(202, 107)) +
                          Record(0, RecordType::Filler, 0, std::string(20, '\0')) +
                          Record(0, 150, 0, std::string(8, '?'));  // a type no version knows
    WriteSeed(folder, "old220.qbk", Header(220, 211, 107) + records);
}

// ---- the other readers ------------------------------------------------------------------------

void WriteLanguageSeeds(const fs::path& folder)
{
    WriteSeed(folder, "english.txt",
              "; Tallybrook texts\r\n1 = \"OK\"\r\n2 = \"Cancel\"\r\n9 = \"Name\"\r\n400 = \"Column #0\"\r\n");
    WriteSeed(folder, "odd.txt",
              "1=\"no blanks\"\n2 = unquoted\n3 = \"\"\n 4 = \"lead\"\nx = \"bad\"\n5 = \"dup\"\n5 = \"dup\"\n");
}

void WriteIniSeeds(const fs::path& folder)
{
    WriteSeed(folder, "settings.ini",
              "[Main]\r\nPositionX=10\r\nWindowMaximized=1\r\nLastOpened=../demo2.qbk\r\nLastOpened_0=../a.qbk\r\n"
              "ColumnsOrder_0=3\r\nColumnsOrder_1=1\r\nColumnWidth_3=120\r\nLastUpdatesCheck=45000\r\n");
    WriteSeed(folder, "junk.ini",
              "; comment\n[Other]\nKey=1\n[Main\nPositionX = -5 \n=7\n[main]\nMaximumQuickExpenses=x\n");
}

void WriteMoneySeeds(const fs::path& folder)
{
    // A region byte, a places byte, then the typed text.
    WriteSeed(folder, "english", std::string("\x00\x02", 2) + "1,234.56");
    WriteSeed(folder, "german", std::string("\x01\x02", 2) + "1.234,5");
    WriteSeed(folder, "russian",
              std::string("\x02\x04", 2) + "12\xC2\xA0"
                                           "345,6789");
    WriteSeed(folder, "rate", std::string("\x00\x04", 2) + "0.0312");
    WriteSeed(folder, "huge", std::string("\x00\x02", 2) + "922337203685477.58");
    WriteSeed(folder, "junk", std::string("\x03\x03", 2) + "12a 3.x");
}

void WriteCsvSeeds(const fs::path& folder)
{
    // The separator byte (0 tab, 1 ";", 2 ",", 3 "|", 4 "\u00A7"; the top bit: a cut preview), the
    // options byte, four bytes of column types (a half byte each, the first column lowest), then
    // the file.
    WriteSeed(folder, "export",
              std::string("\x01\x12\x21\x43\x76\x98", 6) +
                  "Date;Description;Quantity;Sum;Notes;Category;Family member;Section\r\n"
                  "2024-03-05;\"Bread; rye\";2;-12.50;\"two\nloaves\";Food:Bakery;Anna;Home\r\n"
                  "2024-03-01;'=1+1;1;1000.00;;Salary;;\r\n");
    WriteSeed(folder, "bank",
              std::string("\x01\x42\x21\x04\x00\x00", 6) + "\xEF\xBB\xBF"
                                                           "Buchungstag;Text;Betrag\r\n05.03.2024;B\xE4"
                                                           "cker;-12,50 \xE2\x82\xAC\r\n"
                                                           "06.03.2024;Gehalt;1.000,00\r\n;leer;\r\n");
    WriteSeed(folder, "us",
              std::string("\x02\x22\x21\x04\x00\x00", 6) + "03/13/2024,\"Coffee, large\",($3.50)\n"
                                                           "3/5/24,Tea,2.00-\n");
    WriteSeed(folder, "windows1252", std::string("\x00\x02\x21\x04\x00\x00", 6) + "05.03.2024\tM\xFCller \x80\t5\r\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    fuzz::QuietEnvironment();
    const fs::path folder = argv[1];
    const fs::path scratch = fuzz::ScratchFolder();
    const bool written = WriteBaseSeed(folder / "base", scratch, "household.qbk", MakeHousehold) &&
                         WriteBaseSeed(folder / "base", scratch, "new.qbk", MakeNewBase) &&
                         WriteBaseSeed(folder / "base", scratch, "longtext.qbk", MakeLongTexts);
    WriteOldBase(folder / "base");
    WriteLanguageSeeds(folder / "langfile");
    WriteIniSeeds(folder / "inifile");
    WriteMoneySeeds(folder / "money");
    WriteCsvSeeds(folder / "csv");
    fs::remove_all(scratch);
    if (!written) {
        std::fprintf(stderr, "fuzz_seeds: a base could not be written\n");
        return 1;
    }
    return 0;
}
