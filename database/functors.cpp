/*
 * Builds the items the program works with from entries of the id maps. ToItem takes the id from
 * the key, copies the body, then fills each text field from the base's text store; the five
 * operators only choose the item type.
 */
#include "database/functors.h"

template <typename TItem, typename TEntry>
TItem CIndexToItem::ToItem(const TEntry& entry) const
{
    TItem item;
    item.Id = entry.first;
    item.Body = entry.second->Body;
    const auto texts = TextFields(item);
    const auto ids = TextIdsOf(item.Body);
    // Fields and text ids are paired by position; an id below 100 or a failed read leaves the
    // field empty.
    for (size_t i = 0; i < texts.size(); ++i)
        *texts[i] = base_->GetString(ids[i]);
    return item;
}

CCurrencyItem CIndexToItem::operator()(const TCurrencyIndexes::value_type& entry) const
{
    return ToItem<CCurrencyItem>(entry);
}

CAccountItem CIndexToItem::operator()(const TAccountIndexes::value_type& entry) const
{
    return ToItem<CAccountItem>(entry);
}

CSubTypeItem CIndexToItem::operator()(const TSubTypeIndexes::value_type& entry) const
{
    return ToItem<CSubTypeItem>(entry);
}

CTransactionItem CIndexToItem::operator()(const TTransactionIndexes::value_type& entry) const
{
    return ToItem<CTransactionItem>(entry);
}

CPlnTransactionItem CIndexToItem::operator()(const TPlnTransactionIndexes::value_type& entry) const
{
    return ToItem<CPlnTransactionItem>(entry);
}
