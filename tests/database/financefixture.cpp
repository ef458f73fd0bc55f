/*
 * Helpers shared by the finance database tests. The observed database notes each forecast
 * occurrence date and then lets the real database handle it. The setup helpers make or reopen the
 * base and clear the log, so each test sees only its own messages. TextState scans the raw file
 * for a text record, and the Add helpers build items and return the ids the base assigns.
 */
#include "financefixture.h"

#include <algorithm>

namespace testing_support {

void CObservedDataBase::AddPlnSummary(const TDateTime& start, const TDateTime& date, const CPlnTransactionRecord& body,
                                      TPlnSummaries& summaries)
{
    // The date is noted before delegating, so it is recorded whether or not the base counts the
    // occurrence.
    SummaryDates.push_back(date);
    CDataBase::AddPlnSummary(start, date, body, summaries);
}

void FinanceTest::NewBase()
{
    base_.NewBase(path_);
    ASSERT_TRUE(base_.CheckOpened("test"));
    log_.Clear();
}

void FinanceTest::Reopen()
{
    base_.Close();
    ASSERT_TRUE(base_.Open(path_));
    log_.Clear();
}

bool FinanceTest::LogHasPrefix(const std::string& prefix) const
{
    const auto entries = log_.Entries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
}

int FinanceTest::TextState(uint32_t textId) const
{
    const std::string bytes = Bytes();
    // Record types 1 to 7 are text slots of these fixed body sizes. For example, type 3 takes 12 +
    // 256 bytes.
    static constexpr uint32_t kSlotSizes[] = {16, 64, 256, 1024, 4096, 16384, 65536};
    // Each record starts with a 12-byte head: byte 0 is the state, byte 1 is the type, bytes 4 to
    // 7 are the id, and bytes 8 to 11 are the body size for the other types. The scan stops when
    // no full head is left, and returns -1 if no text record has this id.
    for (size_t offset = kHeaderSize; offset + 12 <= bytes.size();) {
        const uint8_t type = U8At(bytes, offset + 1);
        if (type >= 1 && type <= 7 && U32At(bytes, offset + 4) == textId)
            return U8At(bytes, offset);
        offset += 12 + (type >= 1 && type <= 7 ? kSlotSizes[type - 1] : U32At(bytes, offset + 8));
    }
    return -1;
}

uint32_t FinanceTest::AddAccount(const AnsiString& name, uint32_t currencyId)
{
    return base_.AddAccount(AccountItem(name, currencyId));
}

uint32_t FinanceTest::AddCategory(uint32_t parentId, const AnsiString& name)
{
    return base_.AddSubType(CategoryItem(parentId, name));
}

uint32_t FinanceTest::AddTransaction(TDateTime date, uint32_t from, uint32_t to, Currency amount,
                                     const AnsiString& description)
{
    CTransactionItem item =
        TransactionItem({.Date = date, .From = from, .To = to, .Amount = amount, .Description = description});
    item.Body.FromAmount = amount;
    item.Body.ToAmount = amount;
    return base_.AddTransaction(item);
}

std::vector<TDateTime> FinanceTest::TransactionDates()
{
    std::vector<TDateTime> dates;
    // The index map iterates in id order, so the dates come out in that order.
    for (const auto& [id, index] : base_.TransactionIndexes)
        dates.push_back(index->Body.Date);
    return dates;
}

}  // namespace testing_support
