#include "database/functors.h"

CCurrencyItem CIndexToItem::operator()(const TCurrencyIndexes::value_type& entry) const
{
    CCurrencyItem item;
    item.Id = entry.first;
    item.Body = entry.second->Body;
    item.Name = Base->GetString(item.Body.NameId);
    item.FullName = Base->GetString(item.Body.FullNameId);
    return item;
}

CAccountItem CIndexToItem::operator()(const TAccountIndexes::value_type& entry) const
{
    CAccountItem item;
    item.Id = entry.first;
    item.Body = entry.second->Body;
    item.Name = Base->GetString(item.Body.NameId);
    item.Comment = Base->GetString(item.Body.CommentId);
    return item;
}

CSubTypeItem CIndexToItem::operator()(const TSubTypeIndexes::value_type& entry) const
{
    CSubTypeItem item;
    item.Id = entry.first;
    item.Body = entry.second->Body;
    item.Name = Base->GetString(item.Body.NameId);
    return item;
}

CTransactionItem CIndexToItem::operator()(const TTransactionIndexes::value_type& entry) const
{
    CTransactionItem item;
    item.Id = entry.first;
    item.Body = entry.second->Body;
    item.Description = Base->GetString(item.Body.DescriptionId);
    item.Comment = Base->GetString(item.Body.CommentId);
    return item;
}

CPlnTransactionItem CIndexToItem::operator()(const TPlnTransactionIndexes::value_type& entry) const
{
    CPlnTransactionItem item;
    item.Id = entry.first;
    item.Body = entry.second->Body;
    item.Description = Base->GetString(item.Body.Template.DescriptionId);
    item.Comment = Base->GetString(item.Body.Template.CommentId);
    return item;
}
