#pragma once
// Records as tests write them, ready to be added to a base. Only for the test programs that link
// the database.
#include <cstdint>
#include <optional>

#include "database/records.h"
#include "platform/ansistring.h"
#include "platform/currency.h"
#include "platform/datetime.h"

namespace testing_support {

// One transaction. Both accounts set is a transfer, only From an expense, only To an income. The
// amount is on each side that names an account; ToAmount gives the receiving side its own.
struct TransactionEntry {
    TDateTime Date = 0.0;
    uint32_t From = 0;
    uint32_t To = 0;
    Currency Amount{};
    AnsiString Description{};
    uint32_t Category = 0;
    uint32_t Member = 0;
    uint32_t Section = 0;
    double Quantity = 1.0;
    std::optional<Currency> ToAmount{};
};

inline CTransactionRecord TransactionBody(const TransactionEntry& entry)
{
    CTransactionRecord body;
    InitTransactionRecord(body);
    body.Date = entry.Date;
    body.FromAccountId = entry.From;
    body.ToAccountId = entry.To;
    body.FromAmount = entry.From ? entry.Amount : Currency();
    body.ToAmount = entry.To ? entry.ToAmount.value_or(entry.Amount) : Currency();
    body.CategoryId = entry.Category;
    body.MemberId = entry.Member;
    body.SectionId = entry.Section;
    body.Quantity = entry.Quantity;
    return body;
}

inline CTransactionItem TransactionItem(const TransactionEntry& entry)
{
    CTransactionItem item;
    item.Body = TransactionBody(entry);
    item.Description = entry.Description;
    return item;
}

inline CAccountItem AccountItem(const AnsiString& name, uint32_t currencyId, uint32_t iconIndex = 0,
                                const AnsiString& comment = "")
{
    CAccountItem item;
    item.Name = name;
    item.Comment = comment;
    item.Body.CurrencyId = currencyId;
    item.Body.IconIndex = iconIndex;
    return item;
}

// A category, family member or section under a root (SubTypeRoot) or under another category.
inline CSubTypeItem CategoryItem(uint32_t parentId, const AnsiString& name, bool showQuantity = false)
{
    CSubTypeItem item;
    item.Name = name;
    item.Body.ParentId = parentId;
    item.Body.ShowTotalQuantity = showQuantity ? 1 : 0;
    return item;
}

}  // namespace testing_support
