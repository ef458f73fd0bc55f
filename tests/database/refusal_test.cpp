// Changes the base does not make: each says why, for the window that asked to tell its user, and
// a base whose id counters a damage has run out still takes new records and texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "financefixture.h"

using namespace testing_support;

namespace {

// The highest 32-bit id, which the exhausted-id tests write into header counters and records.
constexpr uint32_t kLastId = std::numeric_limits<uint32_t>::max();

// The reason given by every refusal that names a missing or deleted record.
const std::string kRecordGone = "The record is no longer in the base.";

class RefusalTest : public FinanceTest {
protected:
    // Each test starts from a new base holding a Bank account, a February transaction paid from it
    // and a Food category under 2. The messages from setup are cleared so that each test sees only
    // its own.
    void SetUp() override
    {
        NewBase();
        account_ = AddAccount("Bank");
        bread_ = AddTransaction(Day(2024, 2, 10), account_, 0, Units(5), "Bread");
        food_ = base_.AddSubType(Category("Food"));
        ASSERT_NE(food_, 0u);
        messages_.Clear();
    }

    // Builds an unsaved category item with the given name and parent 2.
    static CSubTypeItem Category(const AnsiString& name)
    {
        CSubTypeItem item;
        item.Name = name;
        item.Body.ParentId = 2;
        return item;
    }

    uint32_t account_ = 0;
    uint32_t bread_ = 0;
    uint32_t food_ = 0;
};

// A base written byte by byte, with counters and records as a damage left them.
class ExhaustedIdsTest : public FinanceTest {
protected:
    // Writes a header with the given item and text counters followed by the raw records, then
    // opens the file. Tests thus start from exact bytes rather than from a base built through the
    // API.
    void OpenBytes(const std::string& records, uint32_t lastItemId, uint32_t lastStringId)
    {
        testing_support::WriteFileBytes(path_, BaseHeader(lastItemId, lastStringId) + records);
        ASSERT_TRUE(base_.Open(path_));
    }

    // A type-206 record with a 64-byte transaction body dated 1 February 2024, paying 10000 raw
    // units from from, with quantity 1. The description id is the only text id it sets.
    static std::string Transaction(uint32_t id, uint32_t from, uint32_t descriptionId = 0)
    {
        return Record(0, 206, id, 64,
                      F64(Day(2024, 2, 1)) + U32(from) + U32(0) + I64(10000) + I64(10000) + F64(1.0) + U8(0) +
                          Zeros(3) + U32(0) + U32(0) + U32(0) + U32(descriptionId) + U32(0));
    }

    static std::string CurrencyRecord(uint32_t id, uint32_t nameId)
    {
        // A type-100 record whose 12-byte body names nameId for both of its texts.
        return Record(0, 100, id, 12, U32(nameId) + U32(0) + U32(nameId));
    }

    // Adds a default transaction that carries only a description. An empty description stores no
    // text, so only the item counter moves.
    uint32_t AddNamed(const AnsiString& description)
    {
        CTransactionItem item;
        item.Description = description;
        return base_.AddTransaction(item);
    }

    // The header keeps the item counter at byte 256 and the text counter at 260. They are read
    // straight from the file to check what was written.
    uint32_t LastItemInFile() const { return U32At(Bytes(), 256); }
    uint32_t LastStringInFile() const { return U32At(Bytes(), 260); }
};

}  // namespace

TEST_F(RefusalTest, EachRefusedChangeSaysWhy)
{
    const std::string tooLong = "A text is longer than 65535 bytes.";
    const struct {
        const char* Change;
        std::function<bool(CDataBase&)> Run;  // true when the change was made
        std::string Reason;
    } cases[] = {
        {"a transaction with a text too long",
         [](CDataBase& base) {
             CTransactionItem item;
             item.Description = AnsiString(65536, 'x');
             return base.AddTransaction(item) != 0;
         },
         tooLong},
        {"an account edited with a comment too long",
         [this](CDataBase& base) {
             CAccountItem account = base.GetAccount(account_);
             account.Comment = AnsiString(70000, 'c');
             return base.EditAccount(account);
         },
         tooLong},
        {"an edit of a deleted transaction",
         [this](CDataBase& base) {
             // The item is read before the delete, so the edit targets an id that no longer
             // exists.
             CTransactionItem gone = base.GetTransaction(bread_);
             base.DelTransaction(bread_);
             gone.Description = "Rye bread";
             return base.EditTransaction(gone);
         },
         kRecordGone},
        {"a deleted account deleted again",
         [this](CDataBase& base) { return base.DelAccount(account_) && base.DelAccount(account_); }, kRecordGone},
        {"a currency that is not there", [](CDataBase& base) { return base.DelCurrency(4000); }, kRecordGone},
        {"a category that is not there", [](CDataBase& base) { return base.DelSubType(4000, true); }, kRecordGone},
        {"a planned transaction that is not there", [](CDataBase& base) { return base.DelPlnTransaction(4000); },
         kRecordGone},
        {"a rate of a currency to itself", [](CDataBase& base) { return base.SetExchangeRate(101, 101, 2.0); },
         "A currency has no rate to itself."},
        {"a rate of 0", [](CDataBase& base) { return base.SetExchangeRate(101, 102, 0.0); },
         "A rate must be a number above 0."},
        {"a password the scrambling would cut short",
         [](CDataBase& base) { return base.SetPassword("1" + AnsiString(48, 'a')); },  // 49 - 49 is a zero byte
         "One of its characters cannot be kept in a password of this length; change a character or the length."},
        {"a currency added to a closed base",
         [](CDataBase& base) {
             base.Close();
             CCurrencyItem item;
             item.Name = "F";
             item.FullName = "Franc";
             return base.AddCurrency(item) != 0;
         },
         "No base is open."},
    };
    // Each case runs on a freshly reopened base, so a delete or close in one case does not carry
    // into the next. Every refusal must carry its reason, not be marked as told, and show no
    // message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Change);
        Reopen();
        EXPECT_FALSE(c.Run(base_));
        EXPECT_EQ(base_.LastRefusal().Reason, c.Reason);
        EXPECT_FALSE(base_.LastRefusal().Told);
        EXPECT_TRUE(messages_.Texts().empty());  // telling the user is the window's part
    }
}

// A change that succeeds clears the last refusal. A later refused change sets it again, and the
// reads after that leave it as it is.
TEST_F(RefusalTest, AChangeThatIsMadeForgetsTheRefusalBeforeIt)
{
    EXPECT_FALSE(base_.DelAccount(4000));
    ASSERT_EQ(base_.LastRefusal().Reason, kRecordGone);
    CTransactionItem item = base_.GetTransaction(bread_);
    item.Description = "Rye bread";
    ASSERT_TRUE(base_.EditTransaction(item));
    EXPECT_EQ(base_.LastRefusal().Reason, "");
    // Reading changes nothing and keeps what the last change said.
    EXPECT_FALSE(base_.DelTransaction(4000));
    base_.GetTransaction(bread_);
    base_.GetAccountItems();
    EXPECT_EQ(base_.LastRefusal().Reason, kRecordGone);
}

TEST_F(RefusalTest, AFileThatWouldPassFourGibibytesRefusesNewRecordsButTakesEdits)
{
    // The reported size leaves 40 bytes below the 32-bit limit. A new transaction record needs a
    // 12-byte header and a 64-byte body, 76 bytes, so the add is refused without telling the user.
    faults_.ReportedSize = int64_t{0xFFFFFFFF} - 40;
    CTransactionItem item;
    item.Body.Date = Day(2024, 2, 11);
    EXPECT_EQ(base_.AddTransaction(item), 0u);
    EXPECT_EQ(base_.LastRefusal().Reason, "The base file would grow beyond 4 GiB.");
    EXPECT_FALSE(base_.LastRefusal().Told);
    EXPECT_TRUE(messages_.Texts().empty());

    CTransactionItem bread = base_.GetTransaction(bread_);
    bread.Description = "";  // no new text: nothing is appended
    bread.Body.FromAmount = Units(6);
    // The edit appends no text and the delete writes within the file, so both still succeed at
    // that size.
    EXPECT_TRUE(base_.EditTransaction(bread));
    EXPECT_TRUE(base_.DelTransaction(bread_));
}

TEST_F(RefusalTest, AWriteThatFailsIsToldOnceByTheBaseAndMarkedSo)
{
    // Here the write itself fails, so the base shows the stream error once and marks the refusal
    // as told, unlike the refusals above.
    faults_.FailWrites = true;
    CTransactionItem item;
    item.Description = "Milk";
    EXPECT_EQ(base_.AddTransaction(item), 0u);
    EXPECT_EQ(base_.LastRefusal().Reason, "The base file could not be written.");
    EXPECT_TRUE(base_.LastRefusal().Told);
    EXPECT_EQ(messages_.Texts(),
              std::vector<std::string>{"Can't initialize file stream.\nFile is corrupted or read only!"});
}

// Each case gives the used ids and the bounds. The run sought lies in (Low, High]: Low is never
// part of it, High can be. For {101, 103} in (100, 104], 102 and 104 are both one wide, so the
// lowest, 102, is chosen, and when every id is used nothing is found.
TEST(WidestUnusedRun, FindsTheWidestRunOfIdsThatNoneUses)
{
    const struct {
        std::vector<uint32_t> Used;
        uint32_t Low;
        uint32_t High;
        bool Found;
        uint32_t First;
        uint32_t Last;
    } cases[] = {
        {{}, 100, 200, true, 101, 200},
        {{101, 102, 103}, 100, 200, true, 104, 200},
        {{150, 101}, 100, 200, true, 151, 200},               // unsorted
        {{190, 110, 110, 5, 300}, 100, 200, true, 111, 189},  // doubles and ids outside are ignored
        {{101, 102, 200}, 100, 200, true, 103, 199},
        {{105, 200}, 100, 200, true, 106, 199},
        {{101, 103}, 100, 104, true, 102, 102},  // of equal width the lowest
        {{101, 102, 103, 104}, 100, 104, false, 0, 0},
        {{kLastId}, 100, kLastId, true, 101, kLastId - 1},
        {{kLastId - 1}, kLastId - 2, kLastId, true, kLastId, kLastId},
    };
    for (const auto& c : cases) {
        const std::optional<CIdRun> run = WidestUnusedRun(c.Used, c.Low, c.High);
        ASSERT_EQ(run.has_value(), c.Found) << c.Low << ".." << c.High;
        if (run) {
            EXPECT_EQ(run->First, c.First) << c.Low << ".." << c.High;
            EXPECT_EQ(run->Last, c.Last) << c.Low << ".." << c.High;
        }
    }
}

TEST_F(ExhaustedIdsTest, ARecordHoldingTheHighestIdLeavesTheIdsBelowToNewRecords)
{
    // A damaged transaction holds the highest id; the header's counters are sound.
    OpenBytes(StringRecord(0, 1, 101, "Milk") + CurrencyRecord(102, 101) + Transaction(103, 0, 101) +
                  Transaction(kLastId, 0, 0),
              103, 101);
    // The header counters are sound at item 103 and text 101, so new ids follow them (104 for the
    // transaction, 105 for the account). The id-104 transaction's Bread text takes text id 102,
    // and no refusal is recorded.
    const uint32_t first = AddNamed("Bread");
    EXPECT_EQ(first, 104u);
    EXPECT_EQ(base_.LastRefusal().Reason, "");
    CAccountItem account;
    account.Name = "Bank";
    account.Body.CurrencyId = 102;
    const uint32_t bank = base_.AddAccount(account);
    EXPECT_EQ(bank, 105u);
    EXPECT_EQ(LastItemInFile(), 105u);

    // After reopening, the record at the highest id is still indexed and the counter still goes on
    // from 105.
    Reopen();
    EXPECT_EQ(base_.GetTransaction(first).Description, "Bread");
    EXPECT_EQ(base_.GetAccount(bank).Name, "Bank");
    EXPECT_EQ(base_.GetTransaction(103).Description, "Milk");
    EXPECT_TRUE(base_.TransactionIndexes.find(kLastId) != base_.TransactionIndexes.end());
    EXPECT_EQ(AddNamed("Butter"), 106u);
}

TEST_F(ExhaustedIdsTest, CountersRunOutInTheHeaderAreSetBackToWhatTheFileUses)
{
    // The highest ids the records use are item 103, the transaction, and text 101, named by both
    // the currency and the transaction.
    OpenBytes(StringRecord(0, 1, 101, "Milk") + CurrencyRecord(102, 101) + Transaction(103, 0, 101), kLastId, kLastId);
    // Set back when the base is opened, and written.
    EXPECT_EQ(LastItemInFile(), 103u);
    EXPECT_EQ(LastStringInFile(), 101u);
    // The next item id follows the reset counter, and reopening shows that the new text did not
    // overwrite Milk.
    const uint32_t id = AddNamed("Bread");
    EXPECT_EQ(id, 104u);
    Reopen();
    EXPECT_EQ(base_.GetTransaction(id).Description, "Bread");
    EXPECT_EQ(base_.GetTransaction(103).Description, "Milk");
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(ExhaustedIdsTest, ATextHoldingTheHighestIdLeavesTheIdsBelowToNewTexts)
{
    OpenBytes(StringRecord(0, 1, 101, "Milk") + StringRecord(0, 1, kLastId, "Damaged") + Transaction(102, 0, 101) +
                  Transaction(103, 0, kLastId),
              103, 101);
    // A text stored at the highest id does not stop new texts: they take ids below it, and both
    // old texts still read back after reopening.
    const uint32_t id = AddNamed("Bread");
    ASSERT_NE(id, 0u);
    Reopen();
    EXPECT_EQ(base_.GetTransaction(id).Description, "Bread");
    EXPECT_EQ(base_.GetTransaction(102).Description, "Milk");
    EXPECT_EQ(base_.GetTransaction(103).Description, "Damaged");
    EXPECT_EQ(base_.GetTransaction(AddNamed("Butter")).Description, "Butter");
}

TEST_F(ExhaustedIdsTest, AnIdThatARecordStillNamesIsNeverHandedOutAgain)
{
    // Transaction 101 names account 0x80000000, deleted long ago; a damaged record holds the
    // highest id. The widest unused run starts right above the named id.
    const uint32_t named = 0x80000000u;
    // The ids in use are 101, 0x80000000 and the highest. The run from 0x80000001 to one below the
    // highest is wider than 102 to 0x7FFFFFFF, so the new account gets that run's first id.
    OpenBytes(Transaction(101, named) + Transaction(kLastId, 0), 101, 100);
    CAccountItem account;
    account.Name = "Bank";
    account.Body.CurrencyId = 101;
    const uint32_t id = base_.AddAccount(account);
    EXPECT_EQ(id, named + 1);
    EXPECT_EQ(base_.GetAccountItems().size(), 1u);
    EXPECT_EQ(base_.GetAccountItems().front().Balance, Units(0));  // not the old account's transaction
}

// The text counter runs out while the base is open: the ids start again above the last one in
// use, never on it, whatever names it (a record's text, or a header slot's: the password's).
TEST_F(ExhaustedIdsTest, ATextCounterThatRunsOutWhileTheBaseIsOpenNeverTakesAnIdInUse)
{
    // Each pass writes the file again with the text counter one below the highest id, so the
    // description case and the password case start from the same bytes.
    for (const bool password : {false, true}) {
        SCOPED_TRACE(password ? "a new password" : "a new description");
        OpenBytes(StringRecord(0, 1, 101, "Milk") + Transaction(102, 0, 101), 102, kLastId - 1);
        const uint32_t bread = AddNamed("Bread");  // takes the last text id
        ASSERT_NE(bread, 0u);
        uint32_t butter = 0;
        if (password)
            ASSERT_TRUE(base_.SetPassword("pw"));
        else
            ASSERT_NE(butter = AddNamed("Butter"), 0u);
        // The checks run on the open base and again after reopening, to show that the ids chosen
        // in memory are the ones written to the file.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "open" : "reopened");
            EXPECT_EQ(base_.GetTransaction(102).Description, "Milk");
            EXPECT_EQ(base_.GetTransaction(bread).Description, "Bread");
            if (password)
                EXPECT_EQ(base_.GetPassword(), "pw");
            else
                EXPECT_EQ(base_.GetTransaction(butter).Description, "Butter");
            Reopen();
        }
        // The base is closed before the next pass opens the rewritten file.
        base_.Close();
    }
}

TEST_F(ExhaustedIdsTest, ACounterThatRunsOutWhileTheBaseIsOpenStartsAgainBelow)
{
    // With the item counter two below the highest, the first two adds take the last two ids. The
    // used ids are then 101, 102 and the top two, so the widest free run starts at 103.
    OpenBytes(CurrencyRecord(101, 0) + Transaction(102, 0), kLastId - 2, 100);
    EXPECT_EQ(AddNamed(""), kLastId - 1);
    EXPECT_EQ(AddNamed(""), kLastId);
    const uint32_t id = AddNamed("Bread");
    EXPECT_EQ(id, 103u);
    EXPECT_NE(AddNamed("Butter"), 0u);
    Reopen();
    EXPECT_EQ(base_.GetTransaction(id).Description, "Bread");
    // The five transactions are 102, the two at the top, Bread and Butter; 101 is the currency.
    EXPECT_EQ(base_.TransactionIndexes.size(), 5u);
}
