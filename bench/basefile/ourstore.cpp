// Our side: the base file through the finance database, exactly as the main window uses it.
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "bench/basefile/stores.h"

namespace bench {

namespace {

class COurStore final : public CStore {
public:
    explicit COurStore(const std::string& path)
    {
        if (!Base.Open(path))
            throw std::runtime_error("cannot open " + path);
    }
    ~COurStore() override
    {
        Batch.reset();
        Base.Close();
    }

    CScreen ShowStoredInterval() override { return Show(); }

    CScreen ShowInterval(TDateTime begin, TDateTime end) override
    {
        if (!Base.SetInterval(begin, end))
            throw std::runtime_error("SetInterval refused");
        return Show();
    }

    void SetDurability(EDurability durability) override
    {
        Batch.reset();
        // Inside a batch every change is handed to the operating system and the whole batch is
        // synced once when it ends; outside one each change is synced before it returns.
        if (durability == EDurability::OperatingSystem)
            Batch.emplace(Base);
    }

    uint32_t Add(const CTransactionItem& item) override { return Base.AddTransaction(item); }

    bool Edit(uint32_t id, Currency amount, const AnsiString& description) override
    {
        CTransactionItem item = Base.GetTransaction(id);
        item.Body.FromAmount = amount;
        item.Body.ToAmount = amount;
        item.Description = description;
        return Base.EditTransaction(item);
    }

    bool Delete(uint32_t id) override { return Base.DelTransaction(id); }

    void Flush() override
    {
        if (Batch && !Batch->End())
            throw std::runtime_error("sync failed");
        Batch.reset();
    }

private:
    CScreen Show()
    {
        CScreen screen;
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        if (!Base.GetTransactionIndex(first, last))
            throw std::runtime_error("GetTransactionIndex failed");
        for (auto ref = first; ref != last; ++ref) {
            const AnsiString description = Base.GetString(ref->Index->Body.DescriptionId);
            ++screen.Transactions;
            screen.IdSum += ref->Id;
            screen.TextBytes += description.size();
        }
        for (const CAccountItem& account : Base.GetAccountItems()) {
            screen.TextBytes += account.Name.size();
            screen.Accounts.push_back({account.Id, account.Balance.Raw, account.PlannedIncoming.Raw,
                                       account.PlannedOutgoing.Raw, account.BudgetSpent.Raw});
        }
        std::sort(screen.Accounts.begin(), screen.Accounts.end(),
                  [](const CAccountLine& a, const CAccountLine& b) { return a.Id < b.Id; });
        return screen;
    }

    CDataBase Base;
    std::optional<CDataBase::CWriteBatch> Batch;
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
    for (const auto& entry : base.TransactionIndexes)
        ids.push_back(entry.first);
    return ids;
}

}  // namespace bench
