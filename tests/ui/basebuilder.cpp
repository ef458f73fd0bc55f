#include "ui/basebuilder.h"

#include <gtest/gtest.h>

namespace ui_testing {

TDateTime Day(int year, int month, int day)
{
    return EncodeDate(year, month, day);
}

Currency Money(int64_t cents)
{
    return Currency::FromRaw(cents * 100);
}

BaseBuilder::BaseBuilder() : path_(dir_.File("base.qbk"))
{
    base_.NewBase(path_);
    EXPECT_EQ(base_.GetFileName(), path_) << "the test base could not be made";
}

void BaseBuilder::Clear()
{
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
    EXPECT_NE(id, 0u);
    return id;
}

uint32_t BaseBuilder::AddAccount(const AnsiString& name, uint32_t currencyId, uint32_t iconIndex,
                                 const AnsiString& comment)
{
    CAccountItem item;
    item.Name = name;
    item.Comment = comment;
    item.Body.CurrencyId = currencyId;
    item.Body.IconIndex = iconIndex;
    const uint32_t id = base_.AddAccount(item);
    EXPECT_NE(id, 0u);
    return id;
}

uint32_t BaseBuilder::AddCategory(uint32_t parentId, const AnsiString& name)
{
    CSubTypeItem item;
    item.Name = name;
    item.Body.ParentId = parentId;
    const uint32_t id = base_.AddSubType(item);
    EXPECT_NE(id, 0u);
    return id;
}

uint32_t BaseBuilder::AddTransaction(TDateTime date, uint32_t from, uint32_t to, Currency amount,
                                     const AnsiString& description)
{
    CTransactionItem item;
    item.Body.Date = date;
    item.Body.FromAccountId = from;
    item.Body.ToAccountId = to;
    item.Body.FromAmount = from != 0 ? amount : Currency();
    item.Body.ToAmount = to != 0 ? amount : Currency();
    item.Description = description;
    const uint32_t id = base_.AddTransaction(item);
    EXPECT_NE(id, 0u);
    return id;
}

void BaseBuilder::Reopen()
{
    base_.Close();
    EXPECT_TRUE(base_.Open(path_));
}

}  // namespace ui_testing
