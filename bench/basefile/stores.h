#pragma once
// The two stores the benchmark compares: our base file through CDataBase, and the same records in
// SQLite with the schema a careful SQLite application would use. Both answer the same questions
// (what the main window shows for a month) and take the same single changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/plinqdb.h"

namespace bench {

// When a change counts as done.
enum class EDurability {
    OperatingSystem,  // handed to the operating system (a crash of the machine may lose it)
    StableStorage,    // on stable storage (fdatasync / fsync)
};

// One account as the accounts panel shows it.
struct CAccountLine {
    uint32_t Id = 0;
    int64_t Balance = 0;
    int64_t PlannedIncoming = 0;
    int64_t PlannedOutgoing = 0;
    int64_t BudgetSpent = 0;
    bool operator==(const CAccountLine&) const = default;
};

// What the main window shows for an interval: its transactions with their descriptions, and every
// account with its balance, planned sums and budget spending. Small enough to compare.
struct CScreen {
    size_t Transactions = 0;
    uint64_t IdSum = 0;
    uint64_t TextBytes = 0;              // of the descriptions and the account names
    std::vector<CAccountLine> Accounts;  // by id
    bool operator==(const CScreen&) const = default;
    std::string Digest() const;  // one line, for a child process to report
};

class CStore {
public:
    virtual ~CStore() = default;
    // The screen of the interval the store holds (what opening shows first).
    virtual CScreen ShowStoredInterval() = 0;
    // Stores the interval (as view state: not waited for on disk) and shows it.
    virtual CScreen ShowInterval(TDateTime begin, TDateTime end) = 0;

    // Single changes, each done at the durability set here.
    virtual void SetDurability(EDurability durability) = 0;
    virtual uint32_t Add(const CTransactionItem& item) = 0;
    // Reads the transaction as the editor would, then stores it with a new sum and description.
    virtual bool Edit(uint32_t id, Currency amount, const AnsiString& description) = 0;
    virtual bool Delete(uint32_t id) = 0;
    // Ends a run of changes: whatever was only handed to the operating system goes to disk (not
    // part of the timed changes).
    virtual void Flush() = 0;
};

// Our base file. Opening fails with an exception.
std::unique_ptr<CStore> OpenOurStore(const std::string& path);
// The SQLite database. Opening fails with an exception.
std::unique_ptr<CStore> OpenSqliteStore(const std::string& path);
// Writes every record of the open base into a new SQLite database at path, ids kept.
void CopyToSqlite(CDataBase& base, const std::string& path);

// The ids of the base's transactions, in id order.
std::vector<uint32_t> TransactionIds(CDataBase& base);

}  // namespace bench
