// The most used descriptions of the newest transactions, offered again as suggestions and quick
// expenses. Only the newest transactions are looked at: the walk goes from the highest id down and
// is bounded, so its cost does not grow with the base.
#include <algorithm>
#include <map>

#include "database/plinqdb.h"

namespace {

// The walk stops once it has met this many distinct texts per wanted entry, or once its counter
// has passed this limit: it counts at most 1002 transactions.
constexpr uint64_t kTextsPerEntry = 16;
constexpr uint32_t kCounterLimit = 1000;

}  // namespace

bool CompareField3Desc(const CLastTransaction& a, const CLastTransaction& b)
{
    return a.UseCount > b.UseCount;
}

bool CompareAnsiText(const CLastTransaction& a, const CLastTransaction& b)
{
    return CompareBytes(a.Description, b.Description) < 0;
}

TLastTransactions GetLastTransactions(CDataBase* base, uint32_t fromAccountId, uint32_t toAccountId, uint32_t count,
                                      bool categoryFilter, uint32_t categoryId)
{
    TLastTransactions result;
    if (base == nullptr || !base->CheckBaseOpen("GetLastTransactions"))
        return result;
    // Without accounts every transaction counts, whatever its category.
    const bool byAccounts = fromAccountId != 0 || toAccountId != 0;
    const uint64_t maxTexts = kTextsPerEntry * count;
    std::map<AnsiString, CLastTransaction> byText;
    uint32_t counted = 0;
    for (auto entry = base->TransactionIndexes.rbegin(); entry != base->TransactionIndexes.rend(); ++entry) {
        const CTransactionRecord& transaction = entry->second->Body;
        if (byAccounts && (transaction.FromAccountId != fromAccountId || transaction.ToAccountId != toAccountId ||
                           (categoryFilter && transaction.CategoryId != categoryId)))
            continue;
        const AnsiString text = base->GetString(transaction.DescriptionId);
        // The first transaction met with a text is its newest.
        ++byText.try_emplace(text, CLastTransaction{text, entry->first, 0}).first->second.UseCount;
        if (byText.size() >= maxTexts || counted > kCounterLimit)
            break;
        ++counted;
    }
    for (auto& [text, description] : byText)
        result.push_back(std::move(description));
    std::sort(result.begin(), result.end(), CompareField3Desc);
    if (result.size() > count)
        result.resize(count);
    std::sort(result.begin(), result.end(), CompareAnsiText);
    return result;
}
