/*
 * CIndexToItem turns an entry of an index map into a full item. It copies the id and the record
 * body, and it looks up each text id in the engine to fill the item's strings. The tests cover
 * each item kind and check that a text id below the first one gives an empty string without
 * logging anything.
 */
#include <gtest/gtest.h>

#include "basefixture.h"
#include "database/functors.h"

using namespace testing_support;

namespace {

class IndexToItemTest : public BaseFileTest {
protected:
    // A fixed clock keeps any time-dependent value the same from run to run.
    testing_support::FixedClock clock_{45000};
};

}  // namespace

TEST_F(IndexToItemTest, EachKindGetsItsIdBodyAndTexts)
{
    OpenBase();
    const uint32_t symbol = engine_.AddString("$");
    const uint32_t fullName = engine_.AddString("Dollar");
    const uint32_t comment = engine_.AddString("note");
    const CIndexToItem toItem(&engine_);

    CCurrencyRecord currencyBody{symbol, 9, fullName};
    const uint32_t currency = engine_.AddItem(currencyBody);
    // Dereferencing the iterator gives the id and index pair that the functor takes.
    const CCurrencyItem currencyItem = toItem(*engine_.CurrencyIndexes.find(currency));
    EXPECT_EQ(currencyItem.Id, currency);
    EXPECT_EQ(currencyItem.Name, "$");
    EXPECT_EQ(currencyItem.FullName, "Dollar");
    // The body's non-text fields are copied unchanged, here the 9 given as the second field.
    EXPECT_EQ(currencyItem.Body.Reserved, 9u);

    CAccountRecord accountBody;
    accountBody.NameId = fullName;
    accountBody.CommentId = comment;
    accountBody.BudgetSum = Currency::FromUnits(3);
    const uint32_t account = engine_.AddItem(accountBody);
    const CAccountItem accountItem = toItem(*engine_.AccountIndexes.find(account));
    EXPECT_EQ(accountItem.Name, "Dollar");
    EXPECT_EQ(accountItem.Comment, "note");
    // FromUnits(3) stores 30000 raw, which is four decimal places: 3 × 10000.
    EXPECT_EQ(accountItem.Body.BudgetSum.Raw, 30000);
    // With no transactions, the computed balance, planned and budget-spent figures are all zero.
    EXPECT_EQ(accountItem.Balance.Raw, 0);
    EXPECT_EQ(accountItem.PlannedIncoming.Raw, 0);
    EXPECT_EQ(accountItem.PlannedOutgoing.Raw, 0);
    EXPECT_EQ(accountItem.BudgetSpent.Raw, 0);

    // The first field is the name's text id and the third is the parent id, as the checks below
    // show.
    const uint32_t subType = engine_.AddItem(CSubTypeRecord{comment, 0, 2, 1});
    const CSubTypeItem subTypeItem = toItem(*engine_.SubTypeIndexes.find(subType));
    EXPECT_EQ(subTypeItem.Name, "note");
    EXPECT_EQ(subTypeItem.Body.ParentId, 2u);

    CTransactionRecord transactionBody;
    transactionBody.DescriptionId = fullName;
    transactionBody.CommentId = comment;
    transactionBody.Date = 44000;
    const uint32_t transaction = engine_.AddItem(transactionBody);
    const CTransactionItem transactionItem = toItem(*engine_.TransactionIndexes.find(transaction));
    EXPECT_EQ(transactionItem.Description, "Dollar");
    EXPECT_EQ(transactionItem.Comment, "note");
    EXPECT_EQ(transactionItem.Body.Date, 44000.0);

    CPlnTransactionRecord plannedBody;
    // For a planned transaction, the description and comment text ids are taken from the template
    // body.
    plannedBody.Template.DescriptionId = comment;
    plannedBody.Template.CommentId = symbol;
    const uint32_t planned = engine_.AddItem(plannedBody);
    const CPlnTransactionItem plannedItem = toItem(*engine_.PlnTransactionIndexes.find(planned));
    EXPECT_EQ(plannedItem.Id, planned);
    EXPECT_EQ(plannedItem.Description, "note");
    EXPECT_EQ(plannedItem.Comment, "$");
}

TEST_F(IndexToItemTest, TextIdsBelowTheFirstMeanNoText)
{
    OpenBase();
    // Name id 0 and full-name id 99 are both below the first text id.
    const uint32_t id = engine_.AddItem(CCurrencyRecord{0, 0, 99});
    const CCurrencyItem item = CIndexToItem(&engine_)(*engine_.CurrencyIndexes.find(id));
    EXPECT_EQ(item.Name, "");
    EXPECT_EQ(item.FullName, "");
    // The empty log shows that these ids are treated as no text, not as a failed lookup.
    EXPECT_TRUE(log_.Entries().empty());
}
