/*
 * Writes a demo household base. WriteDemoBase creates a new base under path plus ".part", fills it
 * inside a write batch through CHouseholdWriter, and renames it into place only when everything
 * succeeded; otherwise it deletes the partial file. The writer renames the new base's default
 * currencies and cash account, adds accounts and a category tree, books a year of days ending
 * today, adds planned transactions and shows the current month. Amounts come from a generator
 * seeded from the texts' FileName, so the same texts and day give the same base. Any failed add
 * logs, clears ok_ and makes the result false.
 */
#include "tools/demobases/demobases.h"

#include <cmath>
#include <cstdio>

#include "database/schedule.h"
#include "platform/files.h"
#include "services/include.h"

namespace demobases {

namespace {

// The days booked run from 364 days before today up to today, inclusive.
constexpr int64_t kDaysShown = 365;

// A small generator of our own, so that every run of the same day gives the same base.
class CRandom {
public:
    // A seed gives a fixed sequence; SeedOf derives one from a name.
    explicit CRandom(uint64_t seed) : state_(seed) {}

    // Uniform in [0, 1).
    double Unit()
    {
        // Unsigned arithmetic wraps modulo 2^64, so the overflow here is well defined.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Shifting right by 11 leaves 53 bits; the divisor is one above the largest 53-bit value,
        // so the result stays below 1.
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    // Lies in [low, high), because Unit never reaches 1.
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    // A probability of 0 never holds and one of 1 always does.
    bool Chance(double probability) { return Unit() < probability; }

private:
    uint64_t state_;
};

// A day decoded once, so the checks in AddDay compare plain integers.
struct TDay {
    TDateTime Date = 0.0;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Weekday = 0;  // 0 Monday
};

// Keeps references to the base and the texts, so both must outlive the writer.
class CHouseholdWriter {
public:
    CHouseholdWriter(CDataBase& base, const THouseholdTexts& texts, TDateTime today, uint64_t seed)
        : base_(base), t_(texts), today_(today), random_(seed)
    {
    }

    // Order matters: AddCurrencies sets cash_, main_ and second_, which the accounts use, and the
    // categories must exist before any transaction. Days go oldest first, ending today, and the
    // loop stops at the first failure.
    bool Write()
    {
        AddCurrencies();
        AddAccounts();
        AddCategories();
        if (!ok_)
            return false;
        for (int64_t n = kDaysShown - 1; n >= 0 && ok_; --n)
            AddDay(DayAt(DayOf(today_) - n));
        AddPlannedTransactions();
        return ok_ && SetCurrentMonth();
    }

private:
    // ---- Records -----------------------------------------------------------------------------

    uint32_t Check(uint32_t id, const char* what)
    {
        // Id 0 means the base refused the record; the 0 is still returned, so the field stays 0.
        if (id == 0) {
            LogError(AnsiString("[demobases] Can't add ") + what);
            ok_ = false;
        }
        return id;
    }

    // A new base must hold exactly one account and two currencies. The account's currency becomes
    // main_ and the other one second_; the rate is set as MainPerSecond units of main_ per unit of
    // second_.
    void AddCurrencies()
    {
        // The new base's two currencies become the household's own and the travel currency.
        const TAccountItems accounts = base_.GetAccountItems();
        const TCurrencyItems currencies = base_.GetCurrencyItems();
        if (accounts.size() != 1 || currencies.size() != 2) {
            LogError("[demobases] A new base without its default records");
            ok_ = false;
            return;
        }
        cash_ = accounts.front().Id;
        main_ = accounts.front().Body.CurrencyId;
        second_ = currencies[0].Id == main_ ? currencies[1].Id : currencies[0].Id;
        ok_ = EditCurrency(main_, t_.MainShort, t_.MainFull) && EditCurrency(second_, t_.SecondShort, t_.SecondFull) &&
              base_.SetExchangeRate(second_, main_, t_.MainPerSecond);
    }

    bool EditCurrency(uint32_t id, const char* shortName, const char* fullName)
    {
        CCurrencyItem item = base_.GetCurrency(id);
        item.Name = shortName;
        item.FullName = fullName;
        return base_.EditCurrency(item);
    }

    void AddAccounts()
    {
        CAccountItem cash = base_.GetAccount(cash_);
        cash.Name = t_.Cash;
        cash.Comment = t_.CashComment;
        cash.Body.IconIndex = 0;  // the wallet
        // Skips the edit once something has failed.
        ok_ = ok_ && base_.EditAccount(cash);
        checking_ = AddAccount(t_.Checking, t_.CheckingComment, 2, main_);  // the bank
        card_ = AddAccount(t_.Card, t_.CardComment, 3, main_);              // the card
        savings_ = AddAccount(t_.Savings, t_.SavingsComment, 4, main_);     // the piggy bank
        travel_ = AddAccount(t_.Travel, t_.TravelComment, 12, second_);     // the globe
        AddCardBudget();
    }

    uint32_t AddAccount(const char* name, const char* comment, uint32_t icon, uint32_t currency)
    {
        CAccountItem item;
        item.Name = name;
        item.Comment = comment;
        item.Body.IconIndex = icon;
        item.Body.CurrencyId = currency;
        return Check(base_.AddAccount(item), name);
    }

    // The card carries this month's budget for everyday spending.
    void AddCardBudget()
    {
        // The budget spans the current calendar month, from day 1 to DaysInAMonth. For today in
        // month 2 of a leap year this is days 1 to 29.
        CAccountItem card = base_.GetAccount(card_);
        const TDay today = DayAt(DayOf(today_));
        card.Body.BudgetEnabled = 1;
        card.Body.BudgetBegin = EncodeDate(today.Year, today.Month, 1);
        card.Body.BudgetEnd = EncodeDate(today.Year, today.Month, DaysInAMonth(today.Year, today.Month));
        card.Body.BudgetSum = Money(900);
        ok_ = ok_ && base_.EditAccount(card);
    }

    // Parent is either a SubTypeRoot constant or an id added earlier; only fuel shows a total
    // quantity.
    uint32_t AddCategory(uint32_t parent, const char* name, bool showQuantity = false)
    {
        CSubTypeItem item;
        item.Name = name;
        item.Body.ParentId = parent;
        item.Body.ShowTotalQuantity = showQuantity ? 1 : 0;
        return Check(base_.AddSubType(item), name);
    }

    void AddCategories()
    {
        // Parents are added before their children, which need their ids. Parents that are never
        // booked on directly stay local; home_ is kept because the planned cleaning books on it.
        salary_ = AddCategory(SubTypeRoot::Income, t_.Salary);
        bonus_ = AddCategory(SubTypeRoot::Income, t_.Bonus);
        interest_ = AddCategory(SubTypeRoot::Income, t_.Interest);
        gifts_ = AddCategory(SubTypeRoot::Income, t_.GiftsReceived);

        const uint32_t food = AddCategory(SubTypeRoot::Expense, t_.Food);
        groceries_ = AddCategory(food, t_.Groceries);
        bakery_ = AddCategory(food, t_.Bakery);
        diningOut_ = AddCategory(food, t_.DiningOut);
        home_ = AddCategory(SubTypeRoot::Expense, t_.Home);
        rent_ = AddCategory(home_, t_.Rent);
        electricity_ = AddCategory(home_, t_.Electricity);
        water_ = AddCategory(home_, t_.Water);
        internet_ = AddCategory(home_, t_.Internet);
        const uint32_t transport = AddCategory(SubTypeRoot::Expense, t_.Transport);
        fuel_ = AddCategory(transport, t_.Fuel, true);
        publicTransport_ = AddCategory(transport, t_.PublicTransport);
        carService_ = AddCategory(transport, t_.CarService);
        const uint32_t health = AddCategory(SubTypeRoot::Expense, t_.Health);
        pharmacy_ = AddCategory(health, t_.Pharmacy);
        doctor_ = AddCategory(health, t_.Doctor);
        const uint32_t children = AddCategory(SubTypeRoot::Expense, t_.Children);
        school_ = AddCategory(children, t_.School);
        toys_ = AddCategory(children, t_.Toys);
        pocketMoney_ = AddCategory(children, t_.PocketMoney);
        clothing_ = AddCategory(SubTypeRoot::Expense, t_.Clothing);
        const uint32_t leisure = AddCategory(SubTypeRoot::Expense, t_.Leisure);
        cinema_ = AddCategory(leisure, t_.Cinema);
        books_ = AddCategory(leisure, t_.Books);
        sports_ = AddCategory(leisure, t_.Sports);
        holiday_ = AddCategory(SubTypeRoot::Expense, t_.Holiday);

        savingsDeposit_ = AddCategory(SubTypeRoot::Transfer, t_.SavingsDeposit);
        withdrawal_ = AddCategory(SubTypeRoot::Transfer, t_.CashWithdrawal);
        exchange_ = AddCategory(SubTypeRoot::Transfer, t_.CurrencyExchange);
        cardPayment_ = AddCategory(SubTypeRoot::Transfer, t_.CardPayment);

        // One member category per text, in order, into members_; Parent(0), Parent(1) and Child()
        // read slots 0, 1 and 2.
        for (size_t i = 0; i < t_.Members.size(); ++i)
            members_[i] = AddCategory(SubTypeRoot::Member, t_.Members[i]);
        household_ = AddCategory(SubTypeRoot::Section, t_.HouseholdSection);
        car_ = AddCategory(SubTypeRoot::Section, t_.CarSection);
        holidaySection_ = AddCategory(SubTypeRoot::Section, t_.HolidaySection);
    }

    // ---- Amounts -------------------------------------------------------------------------------

    // A dollar's worth in the household's currency, in whole units where its units are small.
    Currency Money(double dollars) const { return Rounded(dollars * t_.PriceLevel); }

    // Dividing by MainPerSecond gives the same worth in the second currency. At a PriceLevel of 1
    // and a rate of 1.1, 1200 becomes 1090.909…, rounded to 1090.91.
    Currency TravelMoney(double dollars) const { return Rounded(dollars * t_.PriceLevel / t_.MainPerSecond); }

    // Rounds to whole units when PriceLevel is at least 10, else to hundredths. For 39.99 at level
    // 1 this is round(3999) times the raw value of 0.01, i.e. 39.99 exactly.
    Currency Rounded(double value) const
    {
        const double step = t_.PriceLevel >= 10 ? 1.0 : 0.01;
        return Currency::FromRaw(std::llround(value / step) * std::llround(step * Currency::Scale));
    }

    // ---- Transactions --------------------------------------------------------------------------

    struct TEntry {
        // Account and category ids of 0 leave that side or field unset: an expense has no To, and
        // an income has no From.
        uint32_t From = 0;
        uint32_t To = 0;
        Currency FromAmount{};
        Currency ToAmount{};
        uint32_t Category = 0;
        uint32_t Member = 0;
        uint32_t Section = 0;
        const char* Description = "";
        const char* Comment = "";
        double Quantity = 1.0;
    };

    // Starts from InitTransactionRecord's defaults so fields the entry does not carry keep them.
    CTransactionRecord Body(const TEntry& entry, TDateTime date) const
    {
        CTransactionRecord body;
        InitTransactionRecord(body);
        body.Date = date;
        body.FromAccountId = entry.From;
        body.ToAccountId = entry.To;
        body.FromAmount = entry.FromAmount;
        body.ToAmount = entry.ToAmount;
        body.CategoryId = entry.Category;
        body.MemberId = entry.Member;
        body.SectionId = entry.Section;
        body.Quantity = entry.Quantity;
        return body;
    }

    // Everything paid from the card adds up in cardOwed_ until PayOffCard. The payoff itself goes
    // from checking, so it is not counted.
    void Add(TDateTime date, const TEntry& entry)
    {
        if (entry.From == card_)
            cardOwed_ = SaturatingAdd(cardOwed_, entry.FromAmount);
        CTransactionItem item;
        item.Body = Body(entry, date);
        item.Description = entry.Description;
        item.Comment = entry.Comment;
        Check(base_.AddTransaction(item), entry.Description);
    }

    void Expense(TDateTime date, uint32_t account, Currency amount, uint32_t category, const char* description,
                 uint32_t member = 0, uint32_t section = 0, const char* comment = "")
    {
        Add(date, {.From = account,
                   .FromAmount = amount,
                   .Category = category,
                   .Member = member,
                   .Section = section,
                   .Description = description,
                   .Comment = comment});
    }

    // Income fills only the receiving side.
    void Income(TDateTime date, uint32_t account, Currency amount, uint32_t category, const char* description,
                uint32_t member = 0)
    {
        Add(date,
            {.To = account, .ToAmount = amount, .Category = category, .Member = member, .Description = description});
    }

    // Amount and received may differ, as in the currency exchange.
    void Transfer(TDateTime date, uint32_t from, uint32_t to, Currency amount, Currency received, uint32_t category,
                  const char* description)
    {
        Add(date, {.From = from,
                   .To = to,
                   .FromAmount = amount,
                   .ToAmount = received,
                   .Category = category,
                   .Description = description});
    }

    // Takes a whole day number; Weekday counts from 0 for Monday.
    static TDay DayAt(int64_t day)
    {
        TDay result;
        result.Date = static_cast<TDateTime>(day);
        DecodeDate(result.Date, result.Year, result.Month, result.Day);
        result.Weekday = WeekdayIndex(result.Date);
        return result;
    }

    // Members are read by slot, in the order of t_.Members.
    uint32_t Parent(int i) const { return members_[static_cast<size_t>(i)]; }
    uint32_t Child() const { return members_[2]; }

    // What this household does on one day.
    void AddDay(const TDay& d)
    {
        // Each random call consumes the generator, so adding, removing or reordering one changes
        // every later amount and chance in the base.
        const TDateTime date = d.Date;
        // Lets one-off events fall in a fixed month counted back from today, whatever today is.
        const int monthsAgo = MonthsAgo(d);

        // The monthly round of bills, wages and savings.
        if (d.Day == 1) {
            Expense(date, checking_, Money(1450), rent_, t_.RentText, 0, household_);
            Expense(date, checking_, Money(55), publicTransport_, t_.BusPassText, Child());
        }
        if (d.Day == 3)
            Expense(date, checking_, Money(30), sports_, t_.GymText, Parent(1));
        if (d.Day == 5)
            Expense(date, checking_, Money(39.99), internet_, t_.InternetText, 0, household_);
        if (d.Day == 10)
            Expense(date, checking_, Money(random_.Between(38, 52)), school_, t_.SchoolLunchText, Child());
        if (d.Day == 12)
            Expense(date, checking_, Money(random_.Between(58, 96)), electricity_, t_.ElectricityText, 0, household_);
        // Month % 3 == 0 picks months 3, 6, 9 and 12: a quarterly bill.
        if (d.Day == 15 && d.Month % 3 == 0)
            Expense(date, checking_, Money(random_.Between(90, 120)), water_, t_.WaterText, 0, household_);
        if (d.Day == 25)
            Income(date, checking_, Money(2100), salary_, t_.SalaryText, Parent(0));
        if (d.Day == 27) {
            Income(date, checking_, Money(2500), salary_, t_.SalaryText, Parent(1));
            Transfer(date, checking_, savings_, Money(800), Money(800), savingsDeposit_, t_.SavingsText);
        }
        if (d.Day == 28 && d.Month % 3 == 0)
            Income(date, savings_, Money(random_.Between(9, 14)), interest_, t_.InterestText);
        if (d.Day == 20 && monthsAgo == 7)
            Income(date, checking_, Money(1000), bonus_, t_.BonusText, Parent(1));
        if (d.Day == 9 && monthsAgo == 3)
            Income(date, cash_, Money(50), gifts_, t_.BirthdayGiftText, Child());

        // Everyday life.
        if (d.Weekday == 5)
            Expense(date, card_, Money(random_.Between(70, 140)), groceries_, t_.SupermarketText,
                    Parent(random_.Chance(0.5) ? 0 : 1), household_);
        // Weekdays 1 and 4 are Tuesday and Friday.
        if ((d.Weekday == 1 || d.Weekday == 4) && random_.Chance(0.8))
            Expense(date, cash_, Money(random_.Between(3, 8)), bakery_, t_.BreadText);
        if (d.Weekday == 6)
            Expense(date, cash_, Money(5), pocketMoney_, t_.PocketMoneyText, Child());
        if (d.Weekday == 4 && random_.Chance(0.5))
            Expense(date, card_, Money(random_.Between(35, 80)), diningOut_,
                    random_.Chance(0.5) ? t_.DinnerText : t_.PizzaText);
        // Falls on the 2nd, 14th and 26th.
        if (d.Day % 12 == 2)
            AddFuel(date);
        if (d.Day == 14)
            Transfer(date, checking_, cash_, Money(100), Money(100), withdrawal_, t_.WithdrawalText);
        // Runs after the groceries and dining checks, so card spending booked earlier on the 20th
        // is paid in the same transfer.
        if (d.Day == 20)
            PayOffCard(date);
        if (d.Day == 18)
            Expense(date, card_, Money(random_.Between(8, 30)), pharmacy_, t_.PharmacyText);
        if (d.Day == 21)
            Expense(date, card_, Money(random_.Between(24, 32)), cinema_, t_.CinemaText);
        // Picks the member by the month's remainder: month 8 gives slot 2, the child.
        if (d.Day == 8 && d.Month % 2 == 0)
            Expense(date, card_, Money(random_.Between(40, 120)), clothing_,
                    random_.Chance(0.6) ? t_.ClothesText : t_.ShoesText, members_[static_cast<size_t>(d.Month % 3)]);
        if (d.Day == 16 && random_.Chance(0.4))
            Expense(date, cash_, Money(random_.Between(10, 25)), books_, t_.BookText);
        if (d.Day == 23 && random_.Chance(0.3))
            Expense(date, card_, Money(random_.Between(15, 45)), toys_, t_.ToyText, Child());
        if (d.Day == 6 && (monthsAgo == 2 || monthsAgo == 9))
            Expense(date, card_, Money(60), doctor_, t_.DoctorText, Parent(0));
        if (d.Day == 11 && monthsAgo == 5)
            Expense(date, checking_, Money(320), carService_, t_.CarServiceText, 0, car_, t_.AnnualInspectionComment);

        // The whole holiday falls in the month four months back.
        if (monthsAgo == 4)
            AddHolidayDay(d);
    }

    // The card's spending so far is paid from the checking account.
    void PayOffCard(TDateTime date)
    {
        // Pays the whole amount owed, skips the transfer when nothing is owed, and starts the
        // count again at zero.
        const Currency owed = cardOwed_;
        if (owed.Raw > 0)
            Transfer(date, checking_, card_, owed, owed, cardPayment_, t_.CardPaymentText);
        cardOwed_ = Currency();
    }

    // Counts calendar months between d and today. With today in month 3 and d in month 11 of the
    // year before, this gives 12 + 3 - 11 = 4.
    int MonthsAgo(const TDay& d) const
    {
        const TDay today = DayAt(DayOf(today_));
        return (today.Year - d.Year) * 12 + today.Month - d.Month;
    }

    void AddFuel(TDateTime date)
    {
        // Whole litres, so the quantity shown is an integer; the price per litre is converted
        // through Money along with the total.
        const double litres = std::round(random_.Between(30, 48));
        const double pricePerLitre = random_.Between(1.45, 1.65);
        Add(date, {.From = card_,
                   .FromAmount = Money(litres * pricePerLitre),
                   .Category = fuel_,
                   .Section = car_,
                   .Description = t_.FuelText,
                   .Quantity = litres});
    }

    // A summer trip abroad: money changed beforehand, then a week paid in the other currency.
    void AddHolidayDay(const TDay& d)
    {
        if (d.Day == 2) {
            // Sends 1200 in the main currency and receives its worth in the travel currency.
            Transfer(d.Date, checking_, travel_, Money(1200), TravelMoney(1200), exchange_, t_.ExchangeText);
        }
        if (d.Day == 10)
            Expense(d.Date, travel_, TravelMoney(540), holiday_, t_.HotelText, 0, holidaySection_,
                    t_.SummerTripComment);
        // A restaurant every day from the 10th to the 16th, seven days in all.
        if (d.Day >= 10 && d.Day <= 16)
            Expense(d.Date, travel_, TravelMoney(random_.Between(30, 65)), holiday_, t_.RestaurantText, 0,
                    holidaySection_);
        if (d.Day == 13)
            Expense(d.Date, travel_, TravelMoney(48), holiday_, t_.MuseumText, 0, holidaySection_);
    }

    // ---- Planned transactions ------------------------------------------------------------------

    void AddPlanned(const CPlnSchedule& rule, const TEntry& entry)
    {
        // The template is dated today and marked as booked from a planned transaction.
        CPlnTransactionItem item;
        item.Body.Schedule = rule;
        item.Body.Template = Body(entry, today_);
        item.Body.Template.BookedFromPlanned = 1;
        item.Description = entry.Description;
        item.Comment = entry.Comment;
        Check(base_.AddPlnTransaction(item), entry.Description);
    }

    // Every rule starts from today, so nothing falls due before tomorrow.
    CPlnSchedule Rule(uint8_t kind) const
    {
        // Starts from InitPlnSchedule's defaults; the callers then set the period code or days.
        CPlnSchedule rule;
        InitPlnSchedule(rule);
        rule.PeriodKind = kind;
        rule.ReferenceDate = today_;
        return rule;
    }

    void AddPlannedTransactions()
    {
        // The amounts, days and sections mirror the rent, salary and water booked in AddDay.
        CPlnSchedule rent = Rule(PeriodKind::DayOfMonth);
        rent.PeriodCode = MonthlyPeriodCode(1, 1);
        AddPlanned(rent, {.From = checking_,
                          .FromAmount = Money(1450),
                          .Category = rent_,
                          .Section = household_,
                          .Description = t_.RentText});

        CPlnSchedule salary = Rule(PeriodKind::DayOfMonth);
        salary.PeriodCode = MonthlyPeriodCode(1, 25);
        AddPlanned(salary, {.To = checking_,
                            .ToAmount = Money(2100),
                            .Category = salary_,
                            .Member = Parent(0),
                            .Description = t_.SalaryText});

        CPlnSchedule water = Rule(PeriodKind::DayOfMonth);
        water.PeriodCode = MonthlyPeriodCode(3, 15);
        // 105 lies in the middle of the 90 to 120 range booked every quarter.
        AddPlanned(water, {.From = checking_,
                           .FromAmount = Money(105),
                           .Category = water_,
                           .Section = household_,
                           .Description = t_.WaterText});

        CPlnSchedule swimming = Rule(PeriodKind::Weekdays);
        // Index 2 is Wednesday, with 0 as Monday as in TDay.
        swimming.Weekdays[2] = 1;  // Wednesdays
        AddPlanned(swimming, {.From = cash_,
                              .FromAmount = Money(12),
                              .Category = sports_,
                              .Member = Child(),
                              .Description = t_.SwimmingText});

        CPlnSchedule cleaning = Rule(PeriodKind::EveryNDays);
        // Repeats every 14 days from today.
        cleaning.PeriodCode = 14;
        AddPlanned(cleaning, {.From = checking_,
                              .FromAmount = Money(60),
                              .Category = home_,
                              .Section = household_,
                              .Description = t_.CleaningText});

        CPlnSchedule insurance = Rule(PeriodKind::Once);
        // Due once, 40 days after today.
        insurance.OnceDate = today_ + 40;
        AddPlanned(insurance, {.From = checking_,
                               .FromAmount = Money(480),
                               .Category = carService_,
                               .Section = car_,
                               .Description = t_.CarInsuranceText,
                               .Comment = t_.PaidInAdvanceComment});
    }

    bool SetCurrentMonth()
    {
        const TDay today = DayAt(DayOf(today_));
        // Shows the month containing today, from its first to its last day.
        return base_.SetInterval(EncodeDate(today.Year, today.Month, 1),
                                 EncodeDate(today.Year, today.Month, DaysInAMonth(today.Year, today.Month)));
    }

    CDataBase& base_;
    const THouseholdTexts& t_;
    TDateTime today_;
    CRandom random_;
    bool ok_ = true;
    // Card spending not yet paid from checking.
    Currency cardOwed_;

    // Ids stay 0 until their records are created.
    uint32_t main_ = 0, second_ = 0;
    uint32_t cash_ = 0, checking_ = 0, card_ = 0, savings_ = 0, travel_ = 0;
    uint32_t salary_ = 0, bonus_ = 0, interest_ = 0, gifts_ = 0;
    uint32_t groceries_ = 0, bakery_ = 0, diningOut_ = 0;
    uint32_t home_ = 0, rent_ = 0, electricity_ = 0, water_ = 0, internet_ = 0;
    uint32_t fuel_ = 0, publicTransport_ = 0, carService_ = 0;
    uint32_t pharmacy_ = 0, doctor_ = 0;
    uint32_t school_ = 0, toys_ = 0, pocketMoney_ = 0;
    uint32_t clothing_ = 0, cinema_ = 0, books_ = 0, sports_ = 0, holiday_ = 0;
    uint32_t savingsDeposit_ = 0, withdrawal_ = 0, exchange_ = 0, cardPayment_ = 0;
    std::array<uint32_t, 3> members_{};
    uint32_t household_ = 0, car_ = 0, holidaySection_ = 0;
};

uint64_t SeedOf(const AnsiString& text)
{
    // Hashes each byte of the text, so different file names give different sequences; an empty
    // name gives the starting value.
    uint64_t seed = 1469598103934665603ULL;  // FNV-1a
    for (const char c : text)
        seed = (seed ^ static_cast<uint8_t>(c)) * 1099511628211ULL;
    return seed;
}

}  // namespace

bool WriteDemoBase(const AnsiString& path, const THouseholdTexts& texts, TDateTime today)
{
    // Writes beside the target, so a failed run never leaves a half-built base at path.
    const AnsiString partial = path + ".part";
    bool written = false;
    {
        // Scoping the base closes it before the rename.
        CDataBase base;
        base.NewBase(partial);
        // NewBase is judged by whether the base took the new file name.
        if (base.GetFileName() == partial) {
            CDataBase::CWriteBatch batch(base);
            // Today is cut to a whole day, so any time of that day gives the same base.
            written =
                CHouseholdWriter(base, texts, static_cast<TDateTime>(DayOf(today)), SeedOf(texts.FileName)).Write();
            // End runs even when writing failed, and both results must be true.
            written = batch.End() && written;
        }
    }
    // The rename runs only after a full write; if the write or the rename fails, the partial file
    // is logged and deleted.
    if (written && std::rename(partial.c_str(), path.c_str()) == 0)
        return true;
    LogError("[demobases] Can't write " + path);
    DeleteFile(partial);
    return false;
}

}  // namespace demobases
