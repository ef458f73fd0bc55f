#pragma once
// A base file for the tests of the forms: made by the database itself in a temporary folder and
// open while the builder lives, with small helpers to fill it.
//
//   BaseBuilder base;                       // Dollar 101, Euro 102 and the account Cash 103
//   const uint32_t card = base.AddAccount("Card", kDollar);
//   base.AddTransaction(Day(2024, 3, 5), card, 0, Cents(1250));   // an expense of 12.50
//   TFormAccounts form; form.Execute(&base.Base(), ...);
#include <cstdint>
#include <string>

#include "database/plinqdb.h"
#include "support/builders.h"
#include "support/recordbuilders.h"
#include "support/testsupport.h"

namespace testing_support {

// What NewBase puts into every new base.
constexpr uint32_t kDollar = 101;
constexpr uint32_t kEuro = 102;
constexpr uint32_t kCash = 103;

class BaseBuilder {
public:
    // A new base as NewBase makes it; the interval is the month of today's clock.
    BaseBuilder();
    BaseBuilder(const BaseBuilder&) = delete;
    BaseBuilder& operator=(const BaseBuilder&) = delete;

    CDataBase& Base() { return base_; }
    CDataBase* operator->() { return &base_; }
    const std::string& Path() const { return path_; }

    // Deletes every account and every currency: a base with nothing in it.
    void Clear();

    uint32_t AddCurrency(const AnsiString& shortName, const AnsiString& fullName);
    uint32_t AddAccount(const AnsiString& name, uint32_t currencyId, uint32_t iconIndex = 0,
                        const AnsiString& comment = "");
    // A category, family member or section under a root (1 income, 2 expense, 3 transfer,
    // 5 sections, 6 family members) or under another category.
    uint32_t AddCategory(uint32_t parentId, const AnsiString& name, bool showQuantity = false);
    // Both accounts set is a transfer of the same amount on both sides; only `from` an expense,
    // only `to` an income.
    uint32_t AddTransaction(TDateTime date, uint32_t from, uint32_t to, Currency amount,
                            const AnsiString& description = "");
    uint32_t AddTransaction(const TransactionEntry& entry);

    // Closes the base and opens its file again, so that what is seen is what was written.
    void Reopen();

private:
    TempDir dir_;
    std::string path_;
    CDataBase base_;
};

}  // namespace testing_support
