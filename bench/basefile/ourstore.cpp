// Our side: the base file through the finance database, exactly as the main window uses it.
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "bench/basefile/stores.h"

namespace bench {

namespace {

// Drives a CDataBase as the window does. Show reads whatever interval the base currently holds,
// and a write batch exists only at operating-system durability.
class COurStore final : public CStore {
public:
    explicit COurStore(const std::string& path)
    {
        // An open that fails throws, ending that child or that run.
        if (!base_.Open(path))
            throw std::runtime_error("cannot open " + path);
    }
    ~COurStore() override
    {
        // The batch is dropped before the base it was made on is closed.
        batch_.reset();
        base_.Close();
    }

    CScreen ShowStoredInterval() override { return Show(); }

    CScreen ShowInterval(TDateTime begin, TDateTime end) override
    {
        if (!base_.SetInterval(begin, end))
            throw std::runtime_error("SetInterval refused");
        return Show();
    }

    void SetDurability(EDurability durability) override
    {
        // Resetting first ends any earlier batch, so at most one exists at a time; stable storage
        // leaves none.
        batch_.reset();
        // Inside a batch every change is handed to the operating system and the whole batch is
        // synced once when it ends; outside one each change is synced before it returns.
        if (durability == EDurability::OperatingSystem)
            batch_.emplace(base_);
    }

    uint32_t Add(const CTransactionItem& item) override { return base_.AddTransaction(item); }

    bool Edit(uint32_t id, Currency amount, const AnsiString& description) override
    {
        CTransactionItem item = base_.GetTransaction(id);
        item.Body.FromAmount = amount;
        // Both amounts get the same value, as in the SQLite update.
        item.Body.ToAmount = amount;
        item.Description = description;
        return base_.EditTransaction(item);
    }

    bool Delete(uint32_t id) override { return base_.DelTransaction(id); }

    void Flush() override
    {
        // With no batch, as at stable storage, there is nothing to end.
        if (batch_ && !batch_->End())
            throw std::runtime_error("sync failed");
        batch_.reset();
    }

private:
    CScreen Show()
    {
        CScreen screen;
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        if (!base_.GetTransactionIndex(first, last))
            throw std::runtime_error("GetTransactionIndex failed");
        for (auto ref = first; ref != last; ++ref) {
            // Each description is fetched by its id, so looking up texts is part of every screen.
            const AnsiString description = base_.GetString(ref->Index->Body.DescriptionId);
            ++screen.Transactions;
            screen.IdSum += ref->Id;
            screen.TextBytes += description.size();
        }
        for (const CAccountItem& account : base_.GetAccountItems()) {
            screen.TextBytes += account.Name.size();
            screen.Accounts.push_back({account.Id, account.Balance.Raw, account.PlannedIncoming.Raw,
                                       account.PlannedOutgoing.Raw, account.BudgetSpent.Raw});
        }
        // Sorted by id to match SQLite's ORDER BY id, because the screen comparison and the digest
        // depend on the order.
        std::sort(screen.Accounts.begin(), screen.Accounts.end(),
                  [](const CAccountLine& a, const CAccountLine& b) { return a.Id < b.Id; });
        return screen;
    }

    CDataBase base_;
    std::optional<CDataBase::CWriteBatch> batch_;
};

}  // namespace

std::unique_ptr<CStore> OpenOurStore(const std::string& path)
{
    return std::make_unique<COurStore>(path);
}

std::vector<uint32_t> TransactionIds(CDataBase& base)
{
    std::vector<uint32_t> ids;
    ids.reserve(base.TransactionIndexes.size());
    // The ids come in the index's own iteration order.
    for (const auto& entry : base.TransactionIndexes)
        ids.push_back(entry.first);
    return ids;
}

}  // namespace bench
