#pragma once
// Turns an entry of one of the engine's id maps into the item the rest of the program works with:
// the id from the key, a copy of the body, and the body's texts read from the text store.
#include "database/abstractdb.h"
#include "database/records.h"

class CIndexToItem {
public:
    // The database whose texts are read; a CDataBase passes itself.
    explicit CIndexToItem(CAbstractDB* base) : base_(base) {}

    CCurrencyItem operator()(const TCurrencyIndexes::value_type& entry) const;
    CAccountItem operator()(const TAccountIndexes::value_type& entry) const;  // the four sums stay 0
    CSubTypeItem operator()(const TSubTypeIndexes::value_type& entry) const;
    CTransactionItem operator()(const TTransactionIndexes::value_type& entry) const;
    CPlnTransactionItem operator()(const TPlnTransactionIndexes::value_type& entry) const;

private:
    template <typename TItem, typename TEntry>
    TItem ToItem(const TEntry& entry) const;

    CAbstractDB* base_;
};
