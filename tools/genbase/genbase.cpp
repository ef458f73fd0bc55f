/*
 * Builds a synthetic base for tests from one seed. GenerateBase makes a new base and then, within
 * one write batch, sets the interval to today's month and has a CHousehold add currencies,
 * accounts, categories, members and sections, followed by ten years of transactions and a set of
 * planned ones. Every random choice comes from the household's CRandom, so the same seed, date and
 * options repeat the same sequence of draws. Build must run first, because MakeTransaction reads
 * the ids, rates and descriptions it stores. When ReplacedPercent is above zero, the base is
 * closed and reopened, and a share of its transactions is deleted and added anew in a second
 * batch.
 */
#include "tools/genbase/genbase.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string_view>

#include "database/schedule.h"

namespace genbase {

namespace {

// Transactions span the ten years that end today; the first day is the one after the same date ten
// years back.
constexpr int kYears = 10;
// Also the number of Zipf ranks. There are 40 everyday texts and 50 place words × 45 shop kinds =
// 2250 shop names, so the 1960 shop names needed always exist.
constexpr uint32_t kDescriptionCount = 2000;
// Number of planned transactions made for each period kind from NotSet through DayOfMonth.
constexpr int kPlannedPerKind = 8;

// Categories as paths below their root; the parents are made on the way.
// clang-format off
constexpr std::string_view kExpensePaths[] = {
    "Food/Groceries", "Food/Bakery", "Food/Butcher", "Food/Greengrocer", "Food/Dining out", "Food/Coffee",
    "Food/Lunch at work", "Food/Takeaway", "Food/Snacks", "Food/Drinks", "Home/Rent", "Home/Utilities/Electricity",
    "Home/Utilities/Water", "Home/Utilities/Heating", "Home/Utilities/Internet", "Home/Utilities/Waste",
    "Home/Repairs", "Home/Furniture", "Home/Appliances", "Home/Cleaning", "Home/Garden", "Home/Decoration",
    "Home/Home insurance", "Home/Security", "Home/Moving", "Transport/Fuel", "Transport/Public transport",
    "Transport/Taxi", "Transport/Parking", "Transport/Tolls", "Transport/Car/Service", "Transport/Car/Tyres",
    "Transport/Car/Insurance", "Transport/Car/Tax", "Transport/Car/Washing", "Transport/Car/Loan",
    "Transport/Bicycle", "Transport/Car rental", "Health/Pharmacy", "Health/Doctor", "Health/Dentist",
    "Health/Optician", "Health/Hospital", "Health/Health insurance", "Health/Fitness", "Health/Therapy",
    "Health/Vitamins", "Children/School", "Children/Childcare", "Children/Toys", "Children/Children's clothes",
    "Children/Activities", "Children/Pocket money", "Children/Books for school", "Children/Birthday parties",
    "Clothing/Clothes", "Clothing/Shoes", "Clothing/Accessories", "Clothing/Tailoring", "Clothing/Workwear",
    "Leisure/Cinema", "Leisure/Theatre", "Leisure/Concerts", "Leisure/Books", "Leisure/Music", "Leisure/Games",
    "Leisure/Hobbies", "Leisure/Sports club", "Leisure/Streaming", "Leisure/Museums", "Leisure/Photography",
    "Leisure/Camping", "Travel/Flights", "Travel/Trains", "Travel/Hotels", "Travel/Holiday rentals",
    "Travel/Excursions", "Travel/Travel insurance", "Travel/Souvenirs", "Travel/Visa fees",
    "Communication/Mobile phone", "Communication/Landline", "Communication/Post", "Communication/Software",
    "Finance/Bank fees", "Finance/Card fees", "Finance/Taxes", "Finance/Loan interest", "Finance/Life insurance",
    "Finance/Liability insurance", "Finance/Advisors", "Gifts/Birthdays", "Gifts/Christmas", "Gifts/Weddings",
    "Gifts/Charity", "Gifts/Flowers", "Pets/Pet food", "Pets/Vet", "Pets/Pet insurance", "Pets/Pet supplies",
    "Education/Courses", "Education/Textbooks", "Education/Tuition", "Education/Languages",
    "Personal care/Hairdresser", "Personal care/Cosmetics", "Personal care/Spa", "Electronics/Computers",
    "Electronics/Phones", "Electronics/Accessories", "Electronics/Repairs", "Office/Stationery",
    "Office/Printing", "Office/Furniture", "Celebrations/Parties", "Celebrations/Decorations",
    "Celebrations/Catering",
};
// clang-format on
constexpr std::string_view kIncomePaths[] = {
    "Salary/Main job", "Salary/Second job", "Bonus",          "Interest",  "Dividends",
    "Rental income",   "Refunds",           "Gifts received", "Sales",     "Child benefit",
    "Tax refund",      "Side jobs",         "Pension",        "Freelance",
};
constexpr std::string_view kTransferPaths[] = {
    "Savings",     "Cash withdrawal", "Currency exchange", "Card payment",
    "Investments", "Loan repayment",  "Between family",    "Pocket money",
};
// Added as sub types under the Member root; FillExpense and FillIncome draw from them uniformly.
constexpr std::string_view kMembers[] = {"Anna", "Ben", "Clara", "David", "Emma", "Family"};
constexpr std::string_view kSections[] = {"Household", "Car",    "Holiday", "Work",
                                          "Hobby",     "Garden", "Health",  "Renovation"};

// A description paired with the category it is booked to and a typical amount. Category must
// appear verbatim in kExpensePaths, or in kIncomePaths for income texts, because it is looked up
// with std::find.
struct CUsualText {
    std::string_view Text;
    std::string_view Category;  // an expense path, or an income path for incomes
    double TypicalAmount;       // in dollars
};

// The descriptions met most often, most frequent first.
// clang-format off
constexpr CUsualText kEverydayTexts[] = {
    {"Bread", "Food/Bakery", 3}, {"Groceries", "Food/Groceries", 45}, {"Coffee", "Food/Coffee", 3.5},
    {"Milk", "Food/Groceries", 1.2}, {"Lunch", "Food/Lunch at work", 9},
    {"Bus ticket", "Transport/Public transport", 2.5},
    {"Fuel", "Transport/Fuel", 60}, {"Supermarket", "Food/Groceries", 70}, {"Vegetables", "Food/Greengrocer", 8},
    {"Fruit", "Food/Greengrocer", 6}, {"Newspaper", "Leisure/Books", 2}, {"Pharmacy", "Health/Pharmacy", 12},
    {"Snacks", "Food/Snacks", 4}, {"Beer", "Food/Drinks", 6}, {"Pizza", "Food/Takeaway", 18},
    {"Parking", "Transport/Parking", 4}, {"Taxi", "Transport/Taxi", 22}, {"Cinema tickets", "Leisure/Cinema", 25},
    {"Pocket money", "Children/Pocket money", 10}, {"Pet food", "Pets/Pet food", 20},
    {"Haircut", "Personal care/Hairdresser", 25}, {"Electricity bill", "Home/Utilities/Electricity", 80},
    {"Water bill", "Home/Utilities/Water", 35}, {"Internet", "Home/Utilities/Internet", 40},
    {"Mobile phone", "Communication/Mobile phone", 30}, {"Streaming subscription", "Leisure/Streaming", 13},
    {"Ice cream", "Food/Snacks", 4}, {"Train ticket", "Travel/Trains", 45}, {"Stamps", "Communication/Post", 5},
    {"School lunch", "Children/School", 4}, {"Cleaning supplies", "Home/Cleaning", 15}, {"Books", "Leisure/Books", 18},
    {"Flowers", "Gifts/Flowers", 20}, {"Dinner out", "Food/Dining out", 60}, {"Gym", "Health/Fitness", 35},
    {"Car wash", "Transport/Car/Washing", 12}, {"Toys", "Children/Toys", 25}, {"Shoes", "Clothing/Shoes", 80},
    {"Rent", "Home/Rent", 1200}, {"Bank fee", "Finance/Bank fees", 5},
};
// clang-format on

struct CShopKind {
    std::string_view Name;
    // Must match an entry of kExpensePaths exactly.
    std::string_view Category;
    double TypicalAmount;
};

// Shop names are a place word and a kind of shop; the kind decides the category.
// clang-format off
constexpr std::string_view kPlaceWords[] = {
    "Green", "Corner", "City", "Old Town", "Sunny", "Royal", "Golden", "Blue", "River", "Park", "Hill", "Market",
    "Main Street", "Station", "Harbour", "North", "South", "East", "West", "Central", "Village", "Oak", "Maple",
    "Lake", "Bridge", "Castle", "Garden", "Forest", "Star", "Moon", "Silver", "Happy", "Fresh", "Daily", "Family",
    "Metro", "Urban", "Country", "Little", "Grand", "Red", "White", "Black", "Orange", "Apple", "Rose", "Lily",
    "Cedar", "Pine", "Willow",
};
// clang-format on
// clang-format off
constexpr CShopKind kShopKinds[] = {
    {"Bakery", "Food/Bakery", 6}, {"Market", "Food/Groceries", 35}, {"Cafe", "Food/Coffee", 7},
    {"Pharmacy", "Health/Pharmacy", 15}, {"Bookshop", "Leisure/Books", 20}, {"Garage", "Transport/Car/Service", 250},
    {"Bistro", "Food/Dining out", 35}, {"Grill", "Food/Dining out", 28}, {"Deli", "Food/Groceries", 18},
    {"Store", "Food/Groceries", 40}, {"Boutique", "Clothing/Clothes", 70}, {"Kiosk", "Food/Snacks", 5},
    {"Pub", "Food/Drinks", 25}, {"Diner", "Food/Dining out", 22}, {"Shoes", "Clothing/Shoes", 85},
    {"Fashion", "Clothing/Clothes", 60}, {"Hardware", "Home/Repairs", 30}, {"Florist", "Gifts/Flowers", 25},
    {"Butchers", "Food/Butcher", 22}, {"Pizzeria", "Food/Takeaway", 24}, {"Sushi Bar", "Food/Dining out", 40},
    {"Opticians", "Health/Optician", 150}, {"Dental Care", "Health/Dentist", 120}, {"Clinic", "Health/Doctor", 60},
    {"Gym", "Health/Fitness", 40}, {"Cinema", "Leisure/Cinema", 24}, {"Toys", "Children/Toys", 30},
    {"Pet Shop", "Pets/Pet supplies", 25}, {"Electronics", "Electronics/Accessories", 90},
    {"Furniture", "Home/Furniture", 300}, {"Car Wash", "Transport/Car/Washing", 12},
    {"Petrol Station", "Transport/Fuel", 55}, {"Hotel", "Travel/Hotels", 180},
    {"Travel Agency", "Travel/Excursions", 400},
    {"Hair Studio", "Personal care/Hairdresser", 35}, {"Laundry", "Home/Cleaning", 14},
    {"Stationery", "Office/Stationery", 9}, {"Wine Shop", "Food/Drinks", 30}, {"Tea House", "Food/Coffee", 8},
    {"Ice Cream", "Food/Snacks", 6}, {"Music Store", "Leisure/Music", 45}, {"Sports", "Leisure/Sports club", 50},
    {"Garden Centre", "Home/Garden", 40}, {"Bike Shop", "Transport/Bicycle", 60},
    {"Post Office", "Communication/Post", 8},
};
// clang-format on

// clang-format off
constexpr CUsualText kIncomeTexts[] = {
    {"Salary", "Salary/Main job", 3200}, {"Salary partner", "Salary/Second job", 2400}, {"Interest", "Interest", 15},
    {"Dividend", "Dividends", 120}, {"Tax refund", "Tax refund", 600}, {"Refund", "Refunds", 40},
    {"Gift from grandparents", "Gifts received", 100}, {"Sold on the flea market", "Sales", 35},
    {"Child benefit", "Child benefit", 250}, {"Rent from the tenant", "Rental income", 700},
    {"Freelance invoice", "Freelance", 900}, {"Bonus", "Bonus", 1500},
};
// clang-format on

// clang-format off
constexpr CUsualText kTransferTexts[] = {
    {"To savings", "Savings", 300}, {"ATM withdrawal", "Cash withdrawal", 100},
    {"Currency exchange", "Currency exchange", 250}, {"Credit card settlement", "Card payment", 800},
    {"Investment", "Investments", 500},
};
// clang-format on

// clang-format off
constexpr std::string_view kComments[] = {
    "paid by card", "receipt kept", "shared with Ben", "discount", "for the weekend", "birthday present",
    "cash back", "reimbursed later", "on sale", "two for one",
    "bought on the way home after work, the usual shop was closed for the holiday",
    "split between Anna and Clara, to be settled at the end of the month",
};
// clang-format on

struct CNewAccount {
    std::string_view Name;
    // Index into currencyIds_, which AddCurrencies sorts by id and then extends with the pound.
    size_t Currency;  // position in the base's currencies
    // Share of this account in PayingAccount's weighted draw.
    uint32_t Weight;
    // Gives the account a budget of 20000 units over the whole current calendar year.
    bool Budget;
};

// The base's own "Cash" account is the first of the twelve.
// clang-format off
constexpr CNewAccount kNewAccounts[] = {
    {"Checking", 0, 30, true},  {"Savings", 0, 1, false},      {"Credit card", 0, 25, true},
    {"Wallet EUR", 1, 10, false}, {"Bank EUR", 1, 8, true},    {"Savings EUR", 1, 1, false},
    {"Travel card", 1, 3, false}, {"Bank GBP", 2, 4, false},   {"Cash GBP", 2, 2, false},
    {"Brokerage", 0, 1, false}, {"Piggy bank", 0, 1, false},
};
// clang-format on
constexpr uint32_t kCashWeight = 15;

// Drops the time of day, so every stored date is a whole day.
TDateTime WholeDay(TDateTime date)
{
    return static_cast<TDateTime>(DayOf(date));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Random numbers

uint64_t CRandom::Next()
{
    // Each call advances the state by a fixed odd constant and then mixes it (the SplitMix64
    // step), so the sequence depends only on the seed.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint32_t CRandom::Below(uint32_t bound)
{
    // Maps the top 32 bits into [0, bound) with a multiply and a shift instead of a division. For
    // example, top bits 0x80000000 with bound 12 give 6. A bound of 0 always gives 0.
    return static_cast<uint32_t>((Next() >> 32) * bound >> 32);
}

double CRandom::Unit()
{
    // Uses the top 53 bits scaled by 2^-53, so the result lies in [0, 1) and never reaches 1.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

// Stores cumulative weights 1/(rank+1). For n = 3 they are 1, 1.5 and 1.833, so rank 0 is drawn
// with probability 1/1.833 ≈ 55%.
CZipf::CZipf(size_t n) : cumulative_(n)
{
    double sum = 0.0;
    for (size_t rank = 0; rank < n; ++rank)
        cumulative_[rank] = sum += 1.0 / static_cast<double>(rank + 1);
}

size_t CZipf::Pick(CRandom& random) const
{
    // Needs n ≥ 1, since back() is read.
    const double target = random.Unit() * cumulative_.back();
    // The first cumulative weight above the target gives the rank; with weights 1, 1.5, 1.833 a
    // target of 1.2 picks rank 1.
    const auto found = std::upper_bound(cumulative_.begin(), cumulative_.end(), target);
    // The min keeps the result in range should rounding put the target at or past the last weight.
    return std::min(static_cast<size_t>(found - cumulative_.begin()), cumulative_.size() - 1);
}

// ---------------------------------------------------------------------------------------------
// The household

CHousehold::CHousehold(uint64_t seed, TDateTime today)
    : rand_(seed), todayDay_(WholeDay(today)), descriptionRanks_(kDescriptionCount)
{
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(todayDay_, year, month, day);
    TDateTime first = 0.0;
    // When today is a February 29th and ten years back is not a leap year, the 28th is used
    // instead.
    if (!TryEncodeDate(year - kYears, month, day, first))  // February 29th
        first = EncodeDate(year - kYears, month, day - 1);
    // Starting one day after the date ten years back keeps that day from being covered twice.
    first_ = first + 1;
}

bool CHousehold::Build(CDataBase& base)
{
    // The order matters: accounts take their currencies from currencyIds_, and MakeDescriptions
    // needs expenseCategories_. Stops at the first failure.
    if (!AddCurrencies(base) || !AddAccounts(base) || !AddCategories(base) || !AddPeople(base))
        return false;
    MakeDescriptions();
    return true;
}

bool CHousehold::AddCurrencies(CDataBase& base)
{
    // The new base holds the dollar and the euro; the pound makes three.
    for (const CCurrencyItem& currency : base.GetCurrencyItems())
        currencyIds_.push_back(currency.Id);
    // Sorting makes the lowest id index 0, the currency that rates_ treats as the base at 1.0.
    std::sort(currencyIds_.begin(), currencyIds_.end());
    CCurrencyItem pound;
    pound.Name = "\xC2\xA3";
    pound.FullName = "Pound";
    const uint32_t poundId = base.AddCurrency(pound);
    // Fails unless the new base brought exactly two currencies. The pound is added before this
    // check.
    if (currencyIds_.size() != 2 || poundId == 0)
        return false;
    currencyIds_.push_back(poundId);
    // Units of each currency per unit of currencyIds_[0]; the indexes match currencyIds_.
    rates_ = {1.0, 0.92, 0.79};
    // The third rate is the cross rate 0.79 / 0.92 ≈ 0.859, which keeps the three pairs consistent
    // with each other.
    return base.SetExchangeRate(currencyIds_[0], currencyIds_[1], rates_[1]) &&
           base.SetExchangeRate(currencyIds_[0], currencyIds_[2], rates_[2]) &&
           base.SetExchangeRate(currencyIds_[1], currencyIds_[2], rates_[2] / rates_[1]);
}

bool CHousehold::AddAccounts(CDataBase& base)
{
    // The base's own accounts come first and weigh kCashWeight. FillIncome takes accounts_[1] to
    // be Checking, which holds only when the base brought exactly one account.
    for (const auto& [id, index] : base.AccountIndexes)
        accounts_.push_back({id, index->Body.CurrencyId, kCashWeight});
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(todayDay_, year, month, day);
    for (const CNewAccount& wanted : kNewAccounts) {
        CAccountItem account;
        account.Name = AnsiString(wanted.Name);
        account.Body.CurrencyId = currencyIds_[wanted.Currency];
        // Random icon 0..11.
        account.Body.IconIndex = rand_.Below(12);
        if (wanted.Budget) {
            account.Body.BudgetEnabled = 1;
            account.Body.BudgetBegin = EncodeDate(year, 1, 1);
            account.Body.BudgetEnd = EncodeDate(year, 12, 31);
            account.Body.BudgetSum = Currency::FromUnits(20000);
            account.Comment = "Budget for " + IntToStr(year);
        }
        const uint32_t id = base.AddAccount(account);
        if (id == 0)
            return false;
        accounts_.push_back({id, account.Body.CurrencyId, wanted.Weight});
    }
    // With one account of the base's own, the total is 15 + 86 = 101, so Checking is picked 30
    // times in 101.
    for (const CAccount& account : accounts_)
        accountWeights_ += account.Weight;
    return true;
}

bool CHousehold::AddCategories(CDataBase& base)
{
    // Keyed by root id plus the path prefix, so parents shared by several paths are made once.
    std::map<AnsiString, uint32_t> made;  // "root/path" to id
    // Walks the path one segment at a time. "Home/Utilities/Water" reuses "Home" and
    // "Home/Utilities" if an earlier path made them, and adds only "Water". Returns the leaf id,
    // or 0 when any AddSubType fails.
    const auto addPath = [&](uint32_t root, std::string_view path) -> uint32_t {
        uint32_t parent = root;
        size_t start = 0;
        while (true) {
            const size_t slash = path.find('/', start);
            // substr with npos takes the whole path at the last segment.
            const AnsiString key = IntToStr(root) + "/" + AnsiString(path.substr(0, slash));
            auto found = made.find(key);
            if (found == made.end()) {
                CSubTypeItem category;
                category.Name = AnsiString(path.substr(start, slash - start));
                category.Body.ParentId = parent;
                category.Body.ShowTotalQuantity = rand_.Chance(0.1) ? 1 : 0;
                // A failed add is stored as 0, and the check below then returns 0.
                found = made.emplace(key, base.AddSubType(category)).first;
            }
            parent = found->second;
            if (parent == 0 || slash == std::string_view::npos)
                return parent;
            start = slash + 1;
        }
    };
    // Leaves are pushed in the order of the path array, so an index into kExpensePaths is also an
    // index into expenseCategories_. Returns true only if no leaf is 0.
    const auto addAll = [&](uint32_t root, const auto& paths, std::vector<uint32_t>& leaves) {
        for (std::string_view path : paths)
            leaves.push_back(addPath(root, path));
        return std::find(leaves.begin(), leaves.end(), 0u) == leaves.end();
    };
    return addAll(SubTypeRoot::Expense, kExpensePaths, expenseCategories_) &&
           addAll(SubTypeRoot::Income, kIncomePaths, incomeCategories_) &&
           addAll(SubTypeRoot::Transfer, kTransferPaths, transferCategories_);
}

bool CHousehold::AddPeople(CDataBase& base)
{
    // Stops at the first AddSubType that returns 0.
    const auto addUnder = [&](uint32_t root, const auto& names, std::vector<uint32_t>& ids) {
        for (std::string_view name : names) {
            CSubTypeItem item;
            item.Name = AnsiString(name);
            item.Body.ParentId = root;
            const uint32_t id = base.AddSubType(item);
            if (id == 0)
                return false;
            ids.push_back(id);
        }
        return true;
    };
    return addUnder(SubTypeRoot::Member, kMembers, members_) && addUnder(SubTypeRoot::Section, kSections, sections_);
}

// The everyday texts first, then shop names in an order of the seed.
void CHousehold::MakeDescriptions()
{
    // Position in kExpensePaths, which matches the position in expenseCategories_ because
    // AddCategories fills it in the same order.
    const auto categoryOf = [](std::string_view path) {
        const auto* found = std::find(std::begin(kExpensePaths), std::end(kExpensePaths), path);
        return static_cast<size_t>(found - std::begin(kExpensePaths));
    };
    // The everyday texts come first, so they hold the lowest Zipf ranks. Rank 0, "Bread", is drawn
    // with probability 1/H(2000) ≈ 1/8.18 ≈ 12%.
    for (const CUsualText& usual : kEverydayTexts)
        descriptions_.push_back(
            {AnsiString(usual.Text), expenseCategories_[categoryOf(usual.Category)], usual.TypicalAmount});
    // Each number encodes place × 45 + kind, covering all 2250 combinations.
    std::vector<uint32_t> shops(std::size(kPlaceWords) * std::size(kShopKinds));
    std::iota(shops.begin(), shops.end(), 0u);
    // Fisher–Yates shuffle driven by rand_.
    for (size_t i = shops.size() - 1; i > 0; --i)
        std::swap(shops[i], shops[rand_.Below(static_cast<uint32_t>(i + 1))]);
    // The first 1960 shuffled names bring the list up to 2000.
    for (size_t i = 0; descriptions_.size() < kDescriptionCount; ++i) {
        const CShopKind& kind = kShopKinds[shops[i] % std::size(kShopKinds)];
        const std::string_view place = kPlaceWords[shops[i] / std::size(kShopKinds)];
        descriptions_.push_back({AnsiString(place) + " " + AnsiString(kind.Name),
                                 expenseCategories_[categoryOf(kind.Category)], kind.TypicalAmount});
    }
}

const CHousehold::CAccount& CHousehold::PayingAccount()
{
    // Weighted pick. For example, with Cash at weight 15 first, a pick of 20 passes Cash, leaves
    // 5, and returns Checking at weight 30.
    uint32_t pick = rand_.Below(accountWeights_);
    for (const CAccount& account : accounts_) {
        if (pick < account.Weight)
            return account;
        pick -= account.Weight;
    }
    // Reached only when the pick exceeds the sum of the weights.
    return accounts_.front();
}

const CHousehold::CAccount& CHousehold::AccountInCurrency(uint32_t currencyId, uint32_t otherThan)
{
    // Up to 64 random tries for an account in the wanted currency that is not the excluded one.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const CAccount& account = accounts_[rand_.Below(static_cast<uint32_t>(accounts_.size()))];
        if (account.CurrencyId == currencyId && account.Id != otherThan)
            return account;
    }
    // The fallback ignores the currency; FillTransfer converts with the rate of the account it
    // actually gets.
    return accounts_.front().Id != otherThan ? accounts_.front() : accounts_.back();
}

// Around the typical sum, in cents.
Currency CHousehold::Amount(double typical)
{
    // Scales the typical sum by a factor in [0.4, 1.6). With typical 45 and Unit 0.5 the factor is
    // 1.0, so the amount is 4500 cents. At least one cent is always kept.
    const double value = typical * (0.4 + 1.2 * rand_.Unit());
    return Currency::FromRaw(std::max<int64_t>(1, std::llround(value * 100.0)) * (Currency::Scale / 100));
}

AnsiString CHousehold::Comment()
{
    AnsiString comment(kComments[rand_.Below(std::size(kComments))]);
    if (rand_.Chance(0.3))
        comment += ", no. " + IntToStr(1000 + rand_.Below(9000));
    return comment;
}

CTransactionItem CHousehold::MakeTransaction(TDateTime date)
{
    CTransactionItem item;
    item.Body.Date = WholeDay(date);
    // 2% transfers, 5% incomes (0.02 to 0.07) and 93% expenses.
    const double kind = rand_.Unit();
    if (kind < 0.02)
        FillTransfer(item);
    else if (kind < 0.07)
        FillIncome(item);
    else
        FillExpense(item);
    if (rand_.Chance(0.1))
        item.Comment = Comment();
    return item;
}

void CHousehold::FillExpense(CTransactionItem& item)
{
    // The description is drawn by Zipf rank, so the early entries dominate.
    const CDescription& description = descriptions_[descriptionRanks_.Pick(rand_)];
    const CAccount& account = PayingAccount();
    const size_t currency = static_cast<size_t>(
        std::find(currencyIds_.begin(), currencyIds_.end(), account.CurrencyId) - currencyIds_.begin());
    item.Description = description.Text;
    item.Body.FromAccountId = account.Id;
    // Converts the dollar sum into the account's currency; a Groceries line (45) on a euro account
    // has a typical sum of 45 × 0.92 = 41.4.
    item.Body.FromAmount = Amount(description.TypicalAmount * rates_[std::min(currency, rates_.size() - 1)]);
    item.Body.ToAmount = item.Body.FromAmount;
    item.Body.CategoryId = description.CategoryId;
    if (rand_.Chance(0.15))
        item.Body.Quantity =
            rand_.Chance(0.5) ? 2.0 + rand_.Below(5) : std::round(rand_.Unit() * 3000.0) / 1000.0 + 0.1;
    if (rand_.Chance(0.7))
        item.Body.MemberId = members_[rand_.Below(static_cast<uint32_t>(members_.size()))];
    if (rand_.Chance(0.4))
        item.Body.SectionId = sections_[rand_.Below(static_cast<uint32_t>(sections_.size()))];
}

void CHousehold::FillIncome(CTransactionItem& item)
{
    const size_t pick = rand_.Below(std::size(kIncomeTexts));
    const CUsualText& income = kIncomeTexts[pick];
    const CAccount& checking = accounts_[1];  // the first account added after "Cash"
    // Checking in 70% of cases, otherwise a weighted draw.
    const CAccount& account = rand_.Chance(0.7) ? checking : PayingAccount();
    item.Description = AnsiString(income.Text);
    item.Body.ToAccountId = account.Id;
    item.Body.ToAmount = Amount(income.TypicalAmount);
    item.Body.FromAmount = item.Body.ToAmount;
    item.Body.CategoryId = incomeCategories_[static_cast<size_t>(
        std::find(std::begin(kIncomePaths), std::end(kIncomePaths), income.Category) - std::begin(kIncomePaths))];
    // Only indexes 0 and 1, the two salaries, are marked as booked from a plan.
    item.Body.BookedFromPlanned = pick < 2 ? 1 : 0;  // the salaries come from a plan
    item.Body.MemberId = members_[rand_.Below(static_cast<uint32_t>(members_.size()))];
}

void CHousehold::FillTransfer(CTransactionItem& item)
{
    const CUsualText& transfer = kTransferTexts[rand_.Below(std::size(kTransferTexts))];
    const CAccount& from = PayingAccount();
    const bool abroad = rand_.Chance(0.3);
    // In 30% of cases the target currency is any of the three, which may still equal the source
    // currency.
    const uint32_t toCurrency =
        abroad ? currencyIds_[rand_.Below(static_cast<uint32_t>(currencyIds_.size()))] : from.CurrencyId;
    const CAccount& to = AccountInCurrency(toCurrency, from.Id);
    const auto rateOf = [&](uint32_t currencyId) {
        return rates_[static_cast<size_t>(std::find(currencyIds_.begin(), currencyIds_.end(), currencyId) -
                                          currencyIds_.begin())];
    };
    // Units of the target per unit of the source. From dollars to euros this is 0.92 / 1, so 100
    // dollars become 92 euros.
    const double rate = rateOf(to.CurrencyId) / rateOf(from.CurrencyId);
    item.Description = AnsiString(transfer.Text);
    item.Body.FromAccountId = from.Id;
    item.Body.ToAccountId = to.Id;
    item.Body.FromAmount = Amount(transfer.TypicalAmount * rateOf(from.CurrencyId));
    const double toCents = static_cast<double>(item.Body.FromAmount.Raw) * rate / 100.0;
    // The converted raw value is rounded to a multiple of 100 raw units.
    item.Body.ToAmount = Currency::FromRaw(std::llround(toCents) * 100);
    if (to.CurrencyId != from.CurrencyId)
        item.Body.Quantity = rate;
    // The category is drawn uniformly over all transfer categories, independent of the text.
    item.Body.CategoryId = transferCategories_[rand_.Below(static_cast<uint32_t>(transferCategories_.size()))];
}

bool CHousehold::AddTransactions(CDataBase& base, uint32_t count, bool shuffle)
{
    const int64_t firstDay = DayOf(first_);
    const int64_t days = DayOf(todayDay_) - firstDay + 1;
    const auto dayOf = [&](uint32_t i) {
        // Spreads the transactions evenly over the span. With 1000 transactions over 3653 days,
        // number 500 lands 1826 days after the first. The max avoids dividing by zero when count
        // is 0.
        int64_t day = firstDay + static_cast<int64_t>(i) * days / std::max<uint32_t>(count, 1);
        if (rand_.Chance(0.05))  // entered late
            day = std::max(firstDay, day - 1 - rand_.Below(14));
        return day;
    };
    if (!shuffle) {
        // Added in date order.
        for (uint32_t i = 0; i < count; ++i)
            if (base.AddTransaction(MakeTransaction(static_cast<TDateTime>(dayOf(i)))) == 0)
                return false;
        return true;
    }
    // The same days, in an order of their own.
    std::vector<int64_t> order(count);
    // All days, and their late-entry draws, are fixed before the shuffle. The shuffle then uses
    // its own generator, seeded from rand_.
    for (uint32_t i = 0; i < count; ++i)
        order[i] = dayOf(i);
    CRandom shuffler(rand_.Next());
    // Fisher–Yates shuffle from the end.
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[shuffler.Below(static_cast<uint32_t>(i))]);
    // MakeTransaction draws in the shuffled order, so the contents differ from the unshuffled run.
    for (const int64_t day : order)
        if (base.AddTransaction(MakeTransaction(static_cast<TDateTime>(day))) == 0)
            return false;
    return true;
}

bool CHousehold::ReplaceTransactions(CDataBase& base, uint32_t percent)
{
    std::vector<uint32_t> ids;
    ids.reserve(base.TransactionIndexes.size());
    for (const auto& entry : base.TransactionIndexes)
        ids.push_back(entry.first);
    // uint64 keeps size × percent from overflowing, and percent is capped at 100. With 1000
    // transactions and 25%, 250 are replaced.
    const auto count = static_cast<uint32_t>(uint64_t{ids.size()} * std::min<uint32_t>(percent, 100) / 100);
    for (uint32_t i = 0; i < count; ++i) {
        // A partial Fisher–Yates shuffle, so the deleted ids are distinct; ids.size() - i is at
        // least 1 because i < count ≤ size.
        std::swap(ids[i], ids[i + rand_.Below(static_cast<uint32_t>(ids.size()) - i)]);
        if (!base.DelTransaction(ids[i]))
            return false;
    }
    const int64_t firstDay = DayOf(first_);
    const auto days = static_cast<uint32_t>(DayOf(todayDay_) - firstDay + 1);
    // All deletions happen first, and the same number of new transactions then land on uniformly
    // random days in the span.
    for (uint32_t i = 0; i < count; ++i)
        if (base.AddTransaction(MakeTransaction(static_cast<TDateTime>(firstDay + rand_.Below(days)))) == 0)
            return false;
    return true;
}

bool CHousehold::AddPlannedTransactions(CDataBase& base)
{
    const int64_t today = DayOf(todayDay_);
    for (uint8_t kind = PeriodKind::NotSet; kind <= PeriodKind::DayOfMonth; ++kind) {
        for (int i = 0; i < kPlannedPerKind; ++i) {
            // The pattern is dated today and uses rand_ exactly as an ordinary transaction would.
            const CTransactionItem pattern = MakeTransaction(todayDay_);
            CPlnTransactionItem planned;
            planned.Description = pattern.Description;
            planned.Comment = pattern.Comment;
            planned.Body.Template = pattern.Body;
            planned.Body.Template.BookedFromPlanned = 1;
            CPlnSchedule& rule = planned.Body.Schedule;
            rule.PeriodKind = kind;
            rule.ReferenceDate = todayDay_;
            switch (kind) {
            case PeriodKind::Once:
                // A single date between 5 and 304 days after today.
                rule.OnceDate = static_cast<TDateTime>(today + 5 + rand_.Below(300));
                break;
            case PeriodKind::EveryNDays: {
                static constexpr uint16_t kPeriods[] = {1, 7, 14, 30, 90};
                rule.PeriodCode = kPeriods[rand_.Below(std::size(kPeriods))];
                // The first occurrence falls on a day after today, as the schedule editor arranges.
                rule.ReferenceDate = static_cast<TDateTime>(today + 1 + rand_.Below(rule.PeriodCode) - rule.PeriodCode);
                break;
            }
            case PeriodKind::Weekdays:
                // Sets one or two weekdays; the same index drawn twice leaves one.
                rule.Weekdays[rand_.Below(7)] = 1;
                rule.Weekdays[rand_.Below(7)] = 1;
                break;
            case PeriodKind::DayOfMonth: {
                static constexpr uint16_t kMonths[] = {1, 1, 1, 2, 3, 12};
                // The first rule of this kind uses day 31 to exercise month ends; the others use
                // days 1 to 28.
                const uint16_t dayOfMonth = i == 0 ? 31 : static_cast<uint16_t>(1 + rand_.Below(28));
                // Monthly repeats make up 3 of the 6 entries, so half the rules repeat each month.
                rule.PeriodCode = MonthlyPeriodCode(kMonths[rand_.Below(std::size(kMonths))], dayOfMonth);
                break;
            }
            // NotSet and any other kind keep only the reference date.
            default:
                break;
            }
            if (base.AddPlnTransaction(planned) == 0)
                return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<CHousehold> GenerateBase(CDataBase& base, const AnsiString& path, const CGenerateOptions& options)
{
    // A Today of 0 means the current date; any other value is cut to a whole day.
    const TDateTime today = options.Today != 0.0 ? WholeDay(options.Today) : Date();
    base.NewBase(path);
    // Returns null when the new base did not open.
    if (!base.CheckOpened("GenerateBase"))
        return nullptr;
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(today, year, month, day);
    auto household = std::make_unique<CHousehold>(options.Seed, today);
    {
        CDataBase::CWriteBatch batch(base);
        // The interval covers today's month from its first day to its last.
        const bool written =
            base.SetInterval(EncodeDate(year, month, 1), EncodeDate(year, month, DaysInAMonth(year, month))) &&
            household->Build(base) && household->AddTransactions(base, options.Transactions, options.Shuffle) &&
            household->AddPlannedTransactions(base);
        // End runs before the result is tested, so the batch is closed even when a step failed.
        if (!batch.End() || !written)
            return nullptr;
    }
    // A percent of 0 leaves the base as the first session wrote it.
    if (options.ReplacedPercent == 0)
        return household;
    // Opened again, as a later session: the freed slots are reused from then on.
    base.Close();
    if (!base.Open(path))
        return nullptr;
    CDataBase::CWriteBatch batch(base);
    const bool replaced = household->ReplaceTransactions(base, options.ReplacedPercent);
    // End runs first here as well; the household is returned only when both the batch and the
    // replacement succeed.
    return batch.End() && replaced ? std::move(household) : nullptr;
}

}  // namespace genbase
