#pragma once
// A realistic household base for benchmarks and manual tests, written through the database's own
// operations: 12 accounts in 3 currencies with exchange rates, about 150 categories in a tree,
// 6 family members, 8 sections, descriptions drawn from 2,000 texts with a skewed frequency,
// transactions over ten years up to "today" and 40 planned transactions of every period kind.
// The same seed and "today" always give the same records.
#include <cstdint>
#include <memory>
#include <vector>

#include "database/plinqdb.h"
#include "platform/ansistring.h"
#include "platform/datetime.h"

namespace genbase {

// SplitMix64: small, fast and the same on every platform (the standard distributions are not).
class CRandom {
public:
    explicit CRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // Uniform in [0, bound); bound must be above 0.
    uint32_t Below(uint32_t bound);
    // Uniform in [0, 1).
    double Unit();
    bool Chance(double probability) { return Unit() < probability; }

private:
    uint64_t state_;
};

// Picks ranks 0 .. n-1 with a probability proportional to 1 / (rank + 1): the first few are met
// very often, the tail rarely.
class CZipf {
public:
    explicit CZipf(size_t n);
    size_t Pick(CRandom& random) const;

private:
    std::vector<double> cumulative_;
};

struct CGenerateOptions {
    uint32_t Transactions = 10000;
    uint64_t Seed = 1;
    TDateTime Today = 0.0;  // the last day of the ten years; 0 takes today's date
    // The transactions are written in random date order instead of day by day, as entries made
    // late, imports and bookings leave a base after years of use.
    bool Shuffle = false;
    // After the base is written and opened again, this share of its transactions (in percent) is
    // deleted and as many new ones added, which take the freed slots under new ids: the ids no
    // longer rise in file order.
    uint32_t ReplacedPercent = 0;
};

// The habits of one household: the records it keeps and how it spends. Build() adds the
// currencies, rates, accounts and categories to an open base; afterwards MakeTransaction draws
// transactions that name them.
class CHousehold {
public:
    CHousehold(uint64_t seed, TDateTime today);

    // False when the base refuses a record (logged by the base).
    bool Build(CDataBase& base);
    // A transaction on that day, not stored: mostly expenses, some incomes and a few transfers.
    CTransactionItem MakeTransaction(TDateTime date);
    // count transactions dated from ten years before today up to today, in rising order with a
    // few entered late, or in random order when shuffled; false when one cannot be stored.
    bool AddTransactions(CDataBase& base, uint32_t count, bool shuffle = false);
    // Deletes percent of the base's transactions, picked at random, and adds as many new ones on
    // random days; false when a change is refused.
    bool ReplaceTransactions(CDataBase& base, uint32_t percent);
    // 8 planned transactions of each period kind, none of them due before tomorrow.
    bool AddPlannedTransactions(CDataBase& base);

    TDateTime Today() const { return todayDay_; }
    TDateTime FirstDay() const { return first_; }
    CRandom& Random() { return rand_; }

private:
    struct CAccount {
        uint32_t Id = 0;
        uint32_t CurrencyId = 0;
        uint32_t Weight = 0;  // how often it pays
    };
    struct CDescription {
        AnsiString Text;
        uint32_t CategoryId = 0;
        double TypicalAmount = 0.0;
    };

    bool AddCurrencies(CDataBase& base);
    bool AddAccounts(CDataBase& base);
    bool AddCategories(CDataBase& base);
    bool AddPeople(CDataBase& base);
    void MakeDescriptions();
    const CAccount& PayingAccount();
    const CAccount& AccountInCurrency(uint32_t currencyId, uint32_t otherThan);
    Currency Amount(double typical);
    AnsiString Comment();
    void FillExpense(CTransactionItem& item);
    void FillIncome(CTransactionItem& item);
    void FillTransfer(CTransactionItem& item);

    CRandom rand_;
    TDateTime todayDay_ = 0.0;
    TDateTime first_ = 0.0;
    std::vector<uint32_t> currencyIds_;
    std::vector<CAccount> accounts_;
    uint32_t accountWeights_ = 0;
    std::vector<uint32_t> expenseCategories_;  // the leaves
    std::vector<uint32_t> incomeCategories_;
    std::vector<uint32_t> transferCategories_;
    std::vector<uint32_t> members_;
    std::vector<uint32_t> sections_;
    std::vector<CDescription> descriptions_;  // by rank: the first are the most frequent
    CZipf descriptionRanks_;
    std::vector<double> rates_;  // units of the currency per dollar, by position in currencyIds_
};

// Creates the base at path (a file there is replaced), fills it and leaves it open in base. The
// records are written without waiting for the disk and synced once at the end. Returns the
// household, which can make more transactions of the same kind; null when the base cannot be
// created or a record cannot be stored (logged).
std::unique_ptr<CHousehold> GenerateBase(CDataBase& base, const AnsiString& path, const CGenerateOptions& options);

}  // namespace genbase
