#pragma once
// What the tests of the finance database share: a base made by the database itself on a fixed
// "today", a few builders of items, and a database that records every occurrence its forecast
// meets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basefixture.h"
#include "database/plinqdb.h"
#include "support/builders.h"
#include "support/recordbuilders.h"

namespace testing_support {

// Records the date of every occurrence handed to AddPlnSummary, counted or not.
class CObservedDataBase : public CDataBase {
public:
    void AddPlnSummary(const TDateTime& start, const TDateTime& date, const CPlnTransactionRecord& body,
                       TPlnSummaries& summaries) override;
    std::vector<TDateTime> SummaryDates;
};

class FinanceTest : public BaseFileFixture {
protected:
    FinanceTest() { log_.Clear(); }

    // A new base at Path (its currencies 101 and 102, account 103), open, with the log cleared.
    void NewBase();
    void Reopen();
    bool LogHasPrefix(const std::string& prefix) const;
    // The bytes of a live record's body, read from the file.
    template <typename TIndexes>
    std::string BodyBytes(const TIndexes& indexes, uint32_t id, size_t size) const
    {
        return Bytes().substr(indexes.at(id)->Offset + 12, size);
    }
    // The state byte of the string record of a text id, found by scanning the file.
    int TextState(uint32_t textId) const;

    // These return the new record's id, or 0 when the base refuses it.
    uint32_t AddAccount(const AnsiString& name, uint32_t currencyId = 101);
    uint32_t AddCategory(uint32_t parentId, const AnsiString& name);
    // Both sides carry the amount, whether an account is there or not: a base that counted a side
    // without an account would show it.
    uint32_t AddTransaction(TDateTime date, uint32_t from, uint32_t to, Currency amount,
                            const AnsiString& description = "");
    // The dates of the transactions, in id order.
    std::vector<TDateTime> TransactionDates();

    FixedClock clock_{Day(2024, 2, 14) + 0.5};
    CObservedDataBase base_;
};

}  // namespace testing_support
