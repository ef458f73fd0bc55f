// Damaged bases that fuzzing found handled badly: each opens, reads without harm, and takes new
// records and texts without losing them to what the damage left behind.
#include <gtest/gtest.h>

#include <string>

#include "financefixture.h"

using namespace testing_support;

namespace {

// A transaction body naming the given texts and accounts.
std::string TransactionBody(uint32_t from, uint32_t descriptionId, uint32_t commentId)
{
    return F64(Day(2024, 2, 1)) + U32(from) + U32(0) + I64(10000) + I64(10000) + F64(1.0) + U8(0) + Zeros(3) + U32(0) +
           U32(0) + U32(0) + U32(descriptionId) + U32(commentId);
}

class DamagedBaseTest : public FinanceTest {
protected:
    void OpenBytes(const std::string& records, uint32_t lastItemId, uint32_t lastStringId)
    {
        testing_support::WriteFileBytes(path_, BaseHeader(lastItemId, lastStringId) + records);
        ASSERT_TRUE(base_.Open(path_));
    }

    uint32_t AddNamed(const AnsiString& description, const AnsiString& comment)
    {
        CTransactionItem item;
        item.Description = description;
        item.Comment = comment;
        return base_.AddTransaction(item);
    }
};

}  // namespace

TEST_F(DamagedBaseTest, CountersBelowTheReservedIdsAreRaisedToThem)
{
    OpenBytes("", 0, 7);
    EXPECT_TRUE(log_.Contains("[LoadRecords] Last item ID raised from 0 to 100"));
    EXPECT_TRUE(log_.Contains("[LoadRecords] Last string ID raised from 7 to 100"));
    const uint32_t id = AddNamed("Bread", "");
    EXPECT_EQ(id, 101u);  // not 1, which would read as "none"
    Reopen();
    EXPECT_EQ(base_.GetTransaction(id).Description, "Bread");
}

TEST_F(DamagedBaseTest, AnEmptyTextInALiveSlotReadsEmpty)
{
    OpenBytes(StringRecord(0, 1, 101, "") + StringRecord(0, 1, 102, "Milk") +
                  Record(0, 206, 103, 64, TransactionBody(0, 101, 102)),
              103, 102);
    const CTransactionItem item = base_.GetTransaction(103);
    EXPECT_EQ(item.Description, "");
    EXPECT_EQ(item.Comment, "Milk");
    EXPECT_EQ(base_.GetString(101), "");
    EXPECT_EQ(base_.GetString(102), "Milk");
}

TEST_F(DamagedBaseTest, ANewTextNeverTakesTheIdOfATextThatADamagedRecordLost)
{
    // The record names texts 101 and 102, which the file lacks; its counter stands at 100.
    OpenBytes(Record(0, 206, 101, 64, TransactionBody(0, 101, 102)), 101, 100);
    const uint32_t fresh = AddNamed("Fresh", "new comment");
    EXPECT_EQ(base_.GetTransaction(101).Description, "");  // not "Fresh"

    // Editing the damaged record frees what it names, which must not be the new texts.
    CTransactionItem damaged = base_.GetTransaction(101);
    damaged.Description = "Mended";
    ASSERT_TRUE(base_.EditTransaction(damaged));
    Reopen();
    EXPECT_EQ(base_.GetTransaction(fresh).Description, "Fresh");
    EXPECT_EQ(base_.GetTransaction(fresh).Comment, "new comment");
    EXPECT_EQ(base_.GetTransaction(101).Description, "Mended");
}

TEST_F(DamagedBaseTest, AFreedTextThatARecordStillNamesIsNotReused)
{
    // Text 101 was freed before the record naming it was (as an older program deleted), and text
    // 102 is free and named by nobody.
    OpenBytes(StringRecord(1, 1, 101, "old") + StringRecord(1, 1, 102, "spare") +
                  Record(0, 206, 103, 64, TransactionBody(0, 101, 0)),
              103, 102);
    const uint32_t first = AddNamed("One", "");
    const uint32_t second = AddNamed("Two", "");
    EXPECT_EQ(base_.GetTransaction(103).Description, "");
    Reopen();
    EXPECT_EQ(base_.GetTransaction(103).Description, "");
    EXPECT_EQ(base_.GetTransaction(first).Description, "One");
    EXPECT_EQ(base_.GetTransaction(second).Description, "Two");
    EXPECT_EQ(TextState(101), 1);  // still free
}

TEST_F(DamagedBaseTest, ANewRecordNeverTakesTheIdOfARecordThatADamagedRecordLost)
{
    // The transaction's account 150 is missing, and the counter stands just below it.
    OpenBytes(Record(0, 206, 101, 64, TransactionBody(150, 0, 0)), 149, 100);
    const uint32_t account = AddAccount("New account");
    EXPECT_EQ(account, 151u);
    EXPECT_EQ(base_.GetAccountItems().front().Balance, Units(0));
}

// No program writes a text that several records or header slots name, but a damaged file may hold
// one: each of them keeps it whatever becomes of the others, and the last one frees it. A twin of a
// transaction, which the load leaves out, names nothing.
TEST_F(DamagedBaseTest, ATextThatSeveralOwnersNameStaysUntilTheLastLetsItGo)
{
    for (const bool twin : {false, true}) {
        SCOPED_TRACE(twin ? "with a twin left out" : "without a twin");
        std::string header = BaseHeader(104, 101);
        header.replace(512 + 4 * 5, 4, U32(101));  // header text slot 5
        const std::string transaction = Record(0, 206, 102, 64, TransactionBody(0, 101, 0));
        testing_support::WriteFileBytes(path_, header + StringRecord(0, 1, 101, "Groceries") + transaction +
                                                   Record(0, 206, 103, 64, TransactionBody(0, 101, 101)) +
                                                   Record(0, 102, 104, 16, U32(101) + U32(0) + U32(2) + U32(0)) +
                                                   (twin ? transaction : ""));
        ASSERT_TRUE(base_.Open(path_));
        EXPECT_TRUE(log_.Contains("[LoadRecords] String ID 101 is named 5 times: it is freed only by the last"));

        ASSERT_TRUE(base_.DelTransaction(103));
        CTransactionItem edited = base_.GetTransaction(102);
        EXPECT_EQ(edited.Description, "Groceries");
        edited.Description = "Food";
        ASSERT_TRUE(base_.EditTransaction(edited));
        EXPECT_EQ(base_.GetSubType(104).Name, "Groceries");
        Reopen();
        EXPECT_EQ(base_.GetSubType(104).Name, "Groceries");
        EXPECT_EQ(base_.GetLocalizedString(5, "Default"), "Groceries");

        ASSERT_TRUE(base_.DelSubType(104, false));
        EXPECT_EQ(base_.GetLocalizedString(5, "Default"), "Groceries");
        EXPECT_EQ(TextState(101), 0);
        ASSERT_TRUE(base_.SetLocalizedString(5, "Other"));
        EXPECT_EQ(TextState(101), 1);  // its last owner has let it go
        Reopen();
        EXPECT_EQ(base_.GetTransaction(102).Description, "Food");
        EXPECT_EQ(base_.GetLocalizedString(5, "Default"), "Other");
        base_.Close();
    }
}

// A new password wipes the old one's bytes: not when a record names them too.
TEST_F(DamagedBaseTest, ANewPasswordLeavesTheTextOfARecordThatNamesTheOldOne)
{
    std::string header = BaseHeader(102, 101);
    header.replace(512, 4, U32(101));  // the password slot
    testing_support::WriteFileBytes(path_, header + StringRecord(0, 1, 101, "Rent") +
                                               Record(0, 206, 102, 64, TransactionBody(0, 101, 0)));
    ASSERT_TRUE(base_.Open(path_));
    ASSERT_TRUE(base_.SetPassword("secret"));
    EXPECT_EQ(base_.GetTransaction(102).Description, "Rent");
    Reopen();
    EXPECT_EQ(base_.GetTransaction(102).Description, "Rent");
    EXPECT_EQ(base_.GetPassword(), "secret");
}
