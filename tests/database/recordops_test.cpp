/*
 * Tests adding, reading, editing and deleting records through the base that FinanceTest opens.
 * Each test checks both what the getters return and the bytes or text slots left in the file.
 * SetUp makes a new base for each test, so the ids the tests expect come from one known starting
 * state. The helpers add categories and planned transactions, and can arm a write fault for one
 * exact position and size. That lets a single write inside an operation fail while the test
 * watches which texts stay stored and which are freed. TextState returns 0 for a text slot in use
 * and 1 for a freed one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "financefixture.h"

using namespace testing_support;

namespace {

class RecordOpsTest : public FinanceTest {
protected:
    // A new base per test keeps ids predictable: account 103 named by text 105, two currencies,
    // and new records starting at 104.
    void SetUp() override { NewBase(); }

    // Returns the names of the direct children of parentId in the order GetSubTypeItems gives
    // them, so a test can compare the sort order in one assertion.
    std::vector<AnsiString> SubTypeNames(uint32_t parentId)
    {
        std::vector<AnsiString> names;
        for (const CSubTypeItem& item : base_.GetSubTypeItems(parentId))
            names.push_back(item.Name);
        return names;
    }

    // Adds a planned payment of 5 units from account 103, described as Rent, with the given period
    // kind and dates, and returns the id that AddPlnTransaction hands out. once defaults to 0.0
    // for kinds that do not use it.
    uint32_t AddPlanned(uint8_t kind, TDateTime reference, TDateTime once = 0.0)
    {
        CPlnTransactionItem item;
        item.Body.Schedule.PeriodKind = kind;
        item.Body.Schedule.ReferenceDate = reference;
        item.Body.Schedule.OnceDate = once;
        item.Body.Template.FromAccountId = 103;
        item.Body.Template.FromAmount = Units(5);
        item.Description = "Rent";
        return base_.AddPlnTransaction(item);
    }

    // Writes fail while the stream is at this offset with this many bytes to write.
    void FailWriteAt(int64_t offset, int64_t count)
    {
        // The hook runs before every write and recomputes FailWrites each time. Only a write of
        // exactly count bytes at exactly offset fails, and the next write clears the flag again.
        // The lambda copies offset and count, so a later call to FailWriteAt replaces the fault
        // rather than adding a second one.
        faults_.BeforeWrite = [this, offset, count](int64_t position, int64_t bytes) {
            faults_.FailWrites = position == offset && bytes == count;
        };
    }
};

}  // namespace

TEST_F(RecordOpsTest, AddStoresTextsAndBodyAndIgnoresTheItemsId)
{
    // The Id of 999 set on the item is not used: AddCurrency hands out the next id, 104 in a new
    // base.
    CCurrencyItem empty;
    empty.Id = 999;
    empty.Body.Reserved = 77;  // carried through unchanged
    const uint32_t id = base_.AddCurrency(empty);
    EXPECT_EQ(id, 104u);
    // With both names empty, the 12-byte body holds text id 0 for the name and the full name, with
    // Reserved kept between them. Empty texts take no slot.
    EXPECT_EQ(BodyBytes(base_.CurrencyIndexes, id, 12), U32(0) + U32(77) + U32(0));
    const CCurrencyItem read = base_.GetCurrency(id);
    EXPECT_EQ(read.Id, id);
    EXPECT_EQ(read.Name, "");
    EXPECT_EQ(read.FullName, "");

    CTransactionItem transaction;
    transaction.Body.FromAccountId = 103;
    transaction.Description = "Bread";
    transaction.Comment = "fresh";
    const uint32_t transactionId = base_.AddTransaction(transaction);
    const CTransactionItem stored = base_.GetTransaction(transactionId);
    EXPECT_EQ(stored.Description, "Bread");
    EXPECT_EQ(stored.Comment, "fresh");
    // Bytes 56 to 63 of the 64-byte transaction body hold the description and comment ids. The
    // texts were stored description first, taking 106 and 107, the ids after the fixture's text
    // 105.
    EXPECT_EQ(BodyBytes(base_.TransactionIndexes, transactionId, 64).substr(56), U32(106) + U32(107));
    // An id with no record reads back as an item whose Id is 0, not as a failure.
    EXPECT_EQ(base_.GetTransaction(555).Id, 0u);
}

// Editing stores the name again under a new text id even though it is unchanged (105 becomes 106).
// The body is written with the new id, and the old slot is then marked freed.
TEST_F(RecordOpsTest, EditGivesNewTextIdsAndFreesTheOldOnes)
{
    CAccountItem cash = base_.GetAccount(103);
    ASSERT_EQ(cash.Body.NameId, 105u);
    cash.Body.IconIndex = 4;
    ASSERT_TRUE(base_.EditAccount(cash));
    const CAccountItem edited = base_.GetAccount(103);
    EXPECT_EQ(edited.Name, "Cash");
    EXPECT_EQ(edited.Body.IconIndex, 4u);
    EXPECT_EQ(edited.Body.NameId, 106u);
    // The account body begins with NameId and IconIndex, so its first 8 bytes show that both the
    // new text id and the new icon were written.
    EXPECT_EQ(BodyBytes(base_.AccountIndexes, 103, 8), U32(106) + U32(4));
    EXPECT_EQ(TextState(105), 1);
    EXPECT_EQ(TextState(106), 0);

    // Whole-file bytes are captured so the test can show that editing an id with no record writes
    // nothing at all.
    const std::string before = Bytes();
    cash.Id = 555;
    EXPECT_FALSE(base_.EditAccount(cash));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(RecordOpsTest, ClosedBaseRefusesEveryOperationWithItsTag)
{
    base_.Close();
    log_.Clear();
    TTransactionRefs::const_iterator first;
    TPlnTransactionInterval::const_iterator planFirst;
    TPlnTransactionInterval::const_iterator planLast;
    // Each case pairs the tag that its log line must carry with a call that must return its empty
    // or failing value. The tag names the inner routine, so GetAccountCurrency logs under
    // GetAccount and the planned list under GetItems.
    const std::vector<std::pair<std::string, std::function<bool()>>> refusals = {
        {"AddItem:", [&] { return base_.AddCurrency(CCurrencyItem()) == 0; }},
        {"GetCurrency", [&] { return base_.GetCurrency(101).Id == 0; }},
        {"GetCurrencyItems", [&] { return base_.GetCurrencyItems().empty(); }},
        {"EditItem", [&] { return !base_.EditCurrency(CCurrencyItem()); }},
        {"GetAccount", [&] { return base_.GetAccount(103).Id == 0; }},
        {"GetAccount", [&] { return base_.GetAccountCurrency(103) == 0; }},
        {"GetAccountItems", [&] { return base_.GetAccountItems().empty(); }},
        {"GetSubType", [&] { return base_.GetSubType(101).Id == 0; }},
        {"GetSubTypeItems", [&] { return base_.GetSubTypeItems(1).empty(); }},
        {"DelSubType", [&] { return !base_.DelSubType(101, true); }},
        {"GetTransaction", [&] { return base_.GetTransaction(101).Id == 0; }},
        {"GetItemsInterval", [&] { return !base_.GetTransactionIndex(first, first); }},
        {"GetPlnTransaction", [&] { return base_.GetPlnTransaction(101).Id == 0; }},
        {"GetItems", [&] { return !base_.GetPlnTransactionItems(planFirst, planLast); }},
    };
    // log_ is cleared before each case, so every message is matched against the call that produced
    // it and not an earlier one.
    for (const auto& [tag, refused] : refusals) {
        SCOPED_TRACE(tag);
        log_.Clear();
        EXPECT_TRUE(refused());
        EXPECT_TRUE(log_.Contains("[" + tag + "] Base not opened"));
    }
    // The two deletions are only checked to fail; their log tags are not checked.
    EXPECT_FALSE(base_.DelCurrency(101));
    EXPECT_FALSE(base_.DelAnyTransaction(101));
}

TEST_F(RecordOpsTest, ListsAreSortedByteWiseByName)
{
    CCurrencyItem lower;
    lower.Name = "d";
    lower.FullName = "dollar";
    base_.AddCurrency(lower);
    std::vector<AnsiString> fullNames;
    for (const CCurrencyItem& item : base_.GetCurrencyItems())
        fullNames.push_back(item.FullName);
    // The list is ordered by the name bytes: the added currency, named "d", follows the fixture's
    // two because uppercase bytes are lower than lowercase ones. The full names are compared here
    // only because they tell the three apart.
    EXPECT_EQ(fullNames, (std::vector<AnsiString>{"Dollar", "Euro", "dollar"}));

    const uint32_t salary = AddCategory(1, "Salary");
    AddCategory(1, "\xC3\x89tude");  // a UTF-8 letter sorts after every ASCII one
    AddCategory(1, "bonus");
    AddCategory(1, "Bonus");
    AddCategory(salary, "Overtime");
    AddCategory(2, "Food");
    // Byte order puts "Bonus" before "Salary" before "bonus". Only direct children of 1 appear, so
    // Overtime (under Salary) and Food (under 2) are absent.
    EXPECT_EQ(SubTypeNames(1), (std::vector<AnsiString>{"Bonus", "Salary", "bonus", "\xC3\x89tude"}));
    EXPECT_EQ(SubTypeNames(salary), std::vector<AnsiString>{"Overtime"});
}

// Deleting Home without its children moves its direct children up to Home's parent 2, where they
// are listed by name with the others. Grandchildren keep their own parent, and Home's name text is
// freed.
TEST_F(RecordOpsTest, DelSubTypeWithoutChildrenMovesThemUp)
{
    const uint32_t parent = AddCategory(2, "Home");
    const uint32_t child = AddCategory(parent, "Repairs");
    AddCategory(parent, "Rent");
    const uint32_t grandchild = AddCategory(child, "Paint");
    const uint32_t nameId = base_.GetSubType(parent).Body.NameId;

    EXPECT_TRUE(base_.DelSubType(parent, false));
    EXPECT_EQ(base_.SubTypeIndexes.count(parent), 0u);
    EXPECT_EQ(TextState(nameId), 1);
    EXPECT_EQ(SubTypeNames(2), (std::vector<AnsiString>{"Rent", "Repairs"}));
    EXPECT_EQ(base_.GetSubType(grandchild).Body.ParentId, child);
}

TEST_F(RecordOpsTest, DelSubTypeWithChildrenRemovesTheSubtreeDeepestFirst)
{
    const uint32_t home = AddCategory(2, "Home");
    const uint32_t repairs = AddCategory(home, "Repairs");
    const uint32_t rent = AddCategory(home, "Rent");
    const uint32_t paint = AddCategory(repairs, "Paint");
    AddCategory(2, "Food");
    // Slot offsets are recorded before the delete so that the order in which the slots are reused
    // can be checked afterwards.
    std::map<uint32_t, uint32_t> offsets;
    for (const uint32_t id : {home, repairs, rent, paint})
        offsets[id] = base_.SubTypeIndexes.at(id)->Offset;

    EXPECT_TRUE(base_.DelSubType(home, true));
    EXPECT_EQ(SubTypeNames(2), std::vector<AnsiString>{"Food"});
    EXPECT_EQ(base_.SubTypeIndexes.size(), 1u);

    // Freed slots are reused last freed first. Rent went first (siblings by name), then Repairs
    // after its child Paint, and Home last.
    for (const uint32_t freed : {home, repairs, paint, rent}) {
        // Each add takes one freed slot, and its offset must equal that of the record freed most
        // recently.
        const uint32_t id = AddCategory(2, "New");
        EXPECT_EQ(base_.SubTypeIndexes.at(id)->Offset, offsets[freed]);
    }
}

// Both children of the missing parent 999 are deleted. The call still returns false because 999
// itself has no record.
TEST_F(RecordOpsTest, DelSubTypeWithChildrenOfAMissingParentStillDeletesThem)
{
    AddCategory(999, "Orphan");
    AddCategory(999, "Another orphan");
    EXPECT_FALSE(base_.DelSubType(999, true));
    EXPECT_TRUE(base_.SubTypeIndexes.empty());
}

// EditSubType is used to bend parent links into cycles: First and Second name each other, and Self
// names itself. A delete with children must still end and remove every record in the loop.
TEST_F(RecordOpsTest, DelSubTypeEndsOnACycleOfParents)
{
    const uint32_t first = AddCategory(2, "First");
    const uint32_t second = AddCategory(first, "Second");
    CSubTypeItem looped = base_.GetSubType(first);
    looped.Body.ParentId = second;
    ASSERT_TRUE(base_.EditSubType(looped));
    const uint32_t self = AddCategory(2, "Self");
    CSubTypeItem own = base_.GetSubType(self);
    own.Body.ParentId = self;
    ASSERT_TRUE(base_.EditSubType(own));

    EXPECT_TRUE(base_.DelSubType(first, true));
    EXPECT_TRUE(base_.DelSubType(self, true));
    EXPECT_TRUE(base_.SubTypeIndexes.empty());

    // Deleting A without children moves its child B up to A's parent. Since A's parent was set to
    // B, B ends up as its own parent.
    const uint32_t a = AddCategory(2, "A");
    const uint32_t b = AddCategory(a, "B");
    looped = base_.GetSubType(a);
    looped.Body.ParentId = b;
    ASSERT_TRUE(base_.EditSubType(looped));
    EXPECT_TRUE(base_.DelSubType(a, false));
    EXPECT_EQ(base_.GetSubType(b).Body.ParentId, b);
}

TEST_F(RecordOpsTest, DeleteByRecordKind)
{
    const uint32_t transaction = AddTransaction(Day(2024, 2, 1), 103, 0, Units(1), "Bread");
    const uint32_t planned = AddPlanned(PeriodKind::NotSet, Day(2024, 2, 1));
    const uint32_t other = AddPlanned(PeriodKind::NotSet, Day(2024, 2, 1));

    // DelRecord refuses currency 101 and keeps its index, and refuses a planned id given as a
    // plain transaction. The same id is deleted once the matching kind is passed.
    EXPECT_FALSE(base_.DelRecord(RecordType::Currency, 101));
    EXPECT_EQ(base_.CurrencyIndexes.count(101), 1u);
    EXPECT_FALSE(base_.DelRecord(RecordType::Transaction, planned));
    EXPECT_TRUE(base_.DelRecord(RecordType::PlnTransaction, planned));
    // DelAnyTransaction finds the record whichever of the two transaction kinds the id belongs to.
    EXPECT_TRUE(base_.DelAnyTransaction(other));
    EXPECT_TRUE(base_.PlnTransactionIndexes.empty());
    const uint32_t descriptionId = base_.TransactionIndexes.at(transaction)->Body.DescriptionId;
    EXPECT_TRUE(base_.DelAnyTransaction(transaction));
    EXPECT_TRUE(base_.TransactionIndexes.empty());
    // Deleting the transaction frees its description text; a second delete of the same id then
    // fails.
    EXPECT_EQ(TextState(descriptionId), 1);
    EXPECT_FALSE(base_.DelAnyTransaction(transaction));
}

// Before the range is returned, the once-only planned transaction due on the 13th is booked as a
// real transaction marked BookedFromPlanned. The range then holds that booking and the transaction
// on the 29th, in date order, while the ones on 31 January and 1 March lie outside it.
TEST_F(RecordOpsTest, TransactionRangeBooksDuePlannedTransactionsFirst)
{
    AddTransaction(Day(2024, 1, 31), 103, 0, Units(1));
    const uint32_t inside = AddTransaction(Day(2024, 2, 29), 103, 0, Units(1));
    AddTransaction(Day(2024, 3, 1), 103, 0, Units(1));
    AddPlanned(PeriodKind::Once, Day(2024, 2, 12), Day(2024, 2, 13));  // due yesterday

    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    ASSERT_TRUE(base_.GetTransactionIndex(first, last));
    ASSERT_EQ(last - first, 2);
    EXPECT_EQ(first->Index->Body.Date, Day(2024, 2, 13));
    EXPECT_EQ(first->Index->Body.BookedFromPlanned, 1);
    EXPECT_EQ((first + 1)->Id, inside);
}

// The descriptions of the range, which every view of it shows, are fetched with it: showing them
// reads nothing more. Comments and the descriptions of other months are read when asked for.
TEST_F(RecordOpsTest, TransactionRangeFetchesItsDescriptionsAhead)
{
    AddTransaction(Day(2024, 1, 31), 103, 0, Units(1), "January");
    for (const char* description : {"Bread", "Milk", "", "Bread"})
        AddTransaction(Day(2024, 2, 10), 103, 0, Units(1), description);
    CTransactionItem commented = base_.GetTransaction(AddTransaction(Day(2024, 2, 11), 103, 0, Units(1), "Tea"));
    commented.Comment = "For the office";
    ASSERT_TRUE(base_.EditTransaction(commented));
    // After reopening, the interval is set to February, so the range holds the five February
    // transactions and not January's.
    Reopen();
    base_.SetInterval(Day(2024, 2, 1), Day(2024, 2, 29));

    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    ASSERT_TRUE(base_.GetTransactionIndex(first, last));
    ASSERT_EQ(last - first, 5);
    // The read counter is taken only after the range is built. Listing the five descriptions, the
    // empty one included, must not raise it, while fetching the comment must.
    const int64_t reads = faults_.Reads;
    std::vector<AnsiString> shown;
    for (auto ref = first; ref != last; ++ref)
        shown.push_back(base_.GetString(ref->Index->Body.DescriptionId));
    EXPECT_EQ(shown, (std::vector<AnsiString>{"Bread", "Milk", "", "Bread", "Tea"}));
    EXPECT_EQ(faults_.Reads, reads);
    EXPECT_EQ(base_.GetTransaction(commented.Id).Comment, "For the office");
    EXPECT_GT(faults_.Reads, reads);
    // No step, including the empty description, writes anything to the log.
    EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(RecordOpsTest, PlannedTransactionsListInIdOrder)
{
    const uint32_t a = AddPlanned(PeriodKind::NotSet, Day(2024, 2, 1));
    const uint32_t b = AddPlanned(PeriodKind::NotSet, Day(2024, 2, 1));
    TPlnTransactionInterval::const_iterator first;
    TPlnTransactionInterval::const_iterator last;
    ASSERT_TRUE(base_.GetPlnTransactionItems(first, last));
    ASSERT_EQ(last - first, 2);
    EXPECT_EQ(first->Id, a);
    EXPECT_EQ((first + 1)->Id, b);
    // Each listed entry points at the very index object that PlnTransactionIndexes holds, not at a
    // copy.
    EXPECT_EQ((first + 1)->Index, base_.PlnTransactionIndexes.at(b).get());
    EXPECT_EQ(base_.GetPlnTransaction(a).Description, "Rent");
    EXPECT_EQ(base_.GetAccountCurrency(103), 101u);
    // The account lookup returns 0 for a planned transaction's id, since that id is not an
    // account's.
    EXPECT_EQ(base_.GetAccountCurrency(a), 0u);
}

// Texts are stored only once the base is known to be writable, and freed only once the record
// no longer names them.
TEST_F(RecordOpsTest, RefusedAddLeavesNoTextBehind)
{
    // The fault hits the header probe that the open check writes. The add is refused before any
    // text is stored, and the only message shown is the stream error.
    const std::string before = Bytes();
    FailWriteAt(256, 4);  // the open check's probe
    CCurrencyItem pound;
    pound.Name = "L";
    pound.FullName = "Pound";
    EXPECT_EQ(base_.AddCurrency(pound), 0u);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(messages_.Texts(),
              std::vector<std::string>{"Can't initialize file stream.\nFile is corrupted or read only!"});

    ClearFaults();
    pound.FullName = std::string(70000, 'x');  // cannot be stored
    EXPECT_EQ(base_.AddCurrency(pound), 0u);
    EXPECT_EQ(TextState(106), 1);  // the short name, stored first, is freed again
    // No currency record was added, so only the fixture's two remain.
    EXPECT_EQ(base_.CurrencyIndexes.size(), 2u);
}

// Only the 48-byte body write after the record's 12-byte header fails. The edit is refused after
// the new name was stored, so that name is freed while the old one stays in use.
TEST_F(RecordOpsTest, FailedEditFreesNothing)
{
    const uint32_t offset = base_.AccountIndexes.at(103)->Offset;
    FailWriteAt(offset + 12, 48);
    CAccountItem cash = base_.GetAccount(103);
    cash.Name = "Wallet";
    EXPECT_FALSE(base_.EditAccount(cash));
    ClearFaults();
    EXPECT_EQ(base_.GetAccount(103).Name, "Cash");
    EXPECT_EQ(TextState(105), 0);
    EXPECT_EQ(TextState(106), 1);  // the new name, freed again
    // Reopening shows that the file itself still names Cash, not just the in-memory index.
    Reopen();
    EXPECT_EQ(base_.GetAccount(103).Name, "Cash");
}

// Failing the 12-byte header write at the record's offset makes the delete fail. The name text
// stays in use and the account still reads back.
TEST_F(RecordOpsTest, FailedDeleteKeepsTheTexts)
{
    const uint32_t offset = base_.AccountIndexes.at(103)->Offset;
    FailWriteAt(offset, 12);
    EXPECT_FALSE(base_.DelAccount(103));
    ClearFaults();
    EXPECT_EQ(TextState(105), 0);
    EXPECT_EQ(base_.GetAccount(103).Name, "Cash");
}
