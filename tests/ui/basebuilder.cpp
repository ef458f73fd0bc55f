/*
 * Builds a database file for the form tests through the database's own calls. The constructor
 * creates the file in a temporary folder and keeps it open, each Add helper inserts one record and
 * returns its id, and Reopen closes and opens the same path. Every helper checks its result with a
 * non-fatal gtest expectation, so a failure is reported while the test goes on with whatever id
 * came back.
 */
#include "ui/basebuilder.h"

#include <gtest/gtest.h>

namespace testing_support {

// Members are initialized in declaration order, dir_ before path_, so the temporary folder exists
// when its file name is taken.
BaseBuilder::BaseBuilder() : path_(dir_.File("base.qbk"))
{
    base_.NewBase(path_);
    EXPECT_EQ(base_.GetFileName(), path_) << "the test base could not be made";
}

void BaseBuilder::Clear()
{
    // Accounts go before currencies, since each account holds a currency id.
    const TAccountItems accounts = base_.GetAccountItems();
    for (const CAccountItem& account : accounts)
        EXPECT_TRUE(base_.DelAccount(account.Id));
    const TCurrencyItems currencies = base_.GetCurrencyItems();
    for (const CCurrencyItem& currency : currencies)
        EXPECT_TRUE(base_.DelCurrency(currency.Id));
}

uint32_t BaseBuilder::AddCurrency(const AnsiString& shortName, const AnsiString& fullName)
{
    CCurrencyItem item;
    item.Name = shortName;
    item.FullName = fullName;
    const uint32_t id = base_.AddCurrency(item);
    // An id of 0 is taken as a failed insert.
    EXPECT_NE(id, 0u);
    return id;
}

uint32_t BaseBuilder::AddAccount(const AnsiString& name, uint32_t currencyId, uint32_t iconIndex,
                                 const AnsiString& comment)
{
    const uint32_t id = base_.AddAccount(AccountItem(name, currencyId, iconIndex, comment));
    EXPECT_NE(id, 0u);
    return id;
}

uint32_t BaseBuilder::AddCategory(uint32_t parentId, const AnsiString& name, bool showQuantity)
{
    const uint32_t id = base_.AddSubType(CategoryItem(parentId, name, showQuantity));
    EXPECT_NE(id, 0u);
    return id;
}

uint32_t BaseBuilder::AddTransaction(TDateTime date, uint32_t from, uint32_t to, Currency amount,
                                     const AnsiString& description)
{
    // Fields the designated initializer leaves out keep their defaults in TransactionEntry.
    return AddTransaction({.Date = date, .From = from, .To = to, .Amount = amount, .Description = description});
}

uint32_t BaseBuilder::AddTransaction(const TransactionEntry& entry)
{
    const uint32_t id = base_.AddTransaction(TransactionItem(entry));
    EXPECT_NE(id, 0u);
    return id;
}

void BaseBuilder::Reopen()
{
    // Closing first makes later reads come from the file rather than from what stays in memory.
    base_.Close();
    EXPECT_TRUE(base_.Open(path_));
}

}  // namespace testing_support
