/*
 * Tests how planned transaction rules are forecast with CalcPlnTransactions and booked with
 * ExecutePlnTransactions, and how each path moves the rule's reference date. The fixture builds
 * rules from a short CRule and forecasts by reading the SummaryDates that the walk fills in. It
 * books by setting the clock to a given day and executing. The tests compare booked transaction
 * dates, the in-memory reference date and the reference bytes in the file, and use write faults
 * and the log to drive failure paths. Each case deletes its plans and transactions, so
 * TransactionDates sees only that case's bookings.
 */
#include <gtest/gtest.h>

#include <limits>

#include "database/schedule.h"
#include "financefixture.h"
#include "platform/formatsettings.h"

using namespace testing_support;

namespace {

// These feed damaged dates and limits into the rules and forecasts below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Holds the schedule fields a test case sets, all defaulted, so cases brace-initialize only the
// leading ones. For DayOfMonth, Code is months * 50 + day (3 * 50 + 28 is day 28 every 3 months);
// for EveryNDays it is N.
struct CRule {
    uint8_t Kind = PeriodKind::NotSet;
    TDateTime Reference = 0.0;
    TDateTime Once = 0.0;
    uint16_t Code = 0;
    // Holds one flag per weekday, with Monday at index 0, as mondayAndFriday marks indexes 0 and
    // 4.
    std::array<uint8_t, 7> Weekdays{};
};

class PlannedTest : public FinanceTest {
protected:
    void SetUp() override { NewBase(); }

    // Every rule books from account 103 with the same amount on both sides and no ToAccountId, so
    // summary tests read summaries[103] for the outgoing side and summaries[0] for the incoming
    // side.
    uint32_t AddPlanned(const CRule& rule, Currency amount = Units(10))
    {
        CPlnTransactionItem item;
        item.Body.Schedule.PeriodKind = rule.Kind;
        item.Body.Schedule.ReferenceDate = rule.Reference;
        item.Body.Schedule.OnceDate = rule.Once;
        item.Body.Schedule.PeriodCode = rule.Code;
        item.Body.Schedule.Weekdays = rule.Weekdays;
        item.Body.Template.FromAccountId = 103;
        item.Body.Template.FromAmount = amount;
        item.Body.Template.ToAmount = amount;
        item.Description = "Rent";
        return base_.AddPlnTransaction(item);
    }

    // The occurrences that the forecast walk meets up to limit, counted or not.
    std::vector<TDateTime> ForecastDates(TDateTime limit)
    {
        // Cleared first so the returned vector holds only the dates met by this walk.
        base_.SummaryDates.clear();
        CDataBase::TPlnSummaries summaries;
        // A start of 0.0 keeps the interval start from cutting off any occurrence; only the limit
        // bounds the walk.
        base_.CalcPlnTransactions(true, 0.0, limit, summaries);
        return base_.SummaryDates;
    }

    // Books everything due with "today" on the given day.
    void BookUpTo(TDateTime today)
    {
        // Setting the clock to midday keeps "now" inside the given day; booked dates still come
        // out as whole days.
        clock_.Set(today + 0.5);
        base_.ExecutePlnTransactions();
    }

    // at() throws for an id that is not indexed.
    TDateTime ReferenceOf(uint32_t id) { return base_.PlnTransactionIndexes.at(id)->Body.Schedule.ReferenceDate; }

    // The reference date as the file holds it.
    TDateTime StoredReferenceOf(uint32_t id) { return F64At(BodyBytes(base_.PlnTransactionIndexes, id, 16), 8); }
};

}  // namespace

TEST_F(PlannedTest, OccurrencesOfEachKindAreForecastAndBooked)
{
    const std::array<uint8_t, 7> mondayAndFriday = {1, 0, 0, 0, 1, 0, 0};
    struct Case {
        const char* Name;
        CRule Rule;
        TDateTime Limit;
        std::vector<TDateTime> Occurrences;
        TDateTime ReferenceAfter;  // once they are booked
    };
    // June 5 2024 is a Wednesday, so Monday and Friday up to the 12th give the 7th and the 10th. A
    // once date on the reference's own day counts as already booked, so nothing occurs and the
    // reference stays. For "once, due", the reference ends on the booking day (the 12th), not on
    // the once date. EveryNDays keeps the reference's time of day (+0.25), while DayOfMonth ends
    // on the whole occurrence day. A period of 0 days yields nothing, but a month count of 0 acts
    // as 1.
    const std::vector<Case> cases = {
        {"Monday and Friday from Wednesday 5",
         {PeriodKind::Weekdays, Day(2024, 6, 5), 0, 0, mondayAndFriday},
         Day(2024, 6, 12),
         {Day(2024, 6, 7), Day(2024, 6, 10)},
         Day(2024, 6, 10)},
        {"no weekday chosen", {PeriodKind::Weekdays, Day(2024, 6, 5)}, Day(2024, 6, 12), {}, Day(2024, 6, 5)},
        {"once on the reference day",
         {PeriodKind::Once, Day(2024, 6, 5) + 0.3, Day(2024, 6, 5)},
         Day(2024, 6, 12),
         {},
         Day(2024, 6, 5) + 0.3},
        {"once after the limit",
         {PeriodKind::Once, Day(2024, 6, 5), Day(2024, 6, 20)},
         Day(2024, 6, 12),
         {},
         Day(2024, 6, 5)},
        {"once, due",
         {PeriodKind::Once, Day(2024, 6, 5), Day(2024, 6, 8)},
         Day(2024, 6, 12),
         {Day(2024, 6, 8)},
         Day(2024, 6, 12)},
        {"every 3 days",
         {PeriodKind::EveryNDays, Day(2024, 6, 10) + 0.25, 0, 3},
         Day(2024, 6, 19),
         {Day(2024, 6, 13), Day(2024, 6, 16), Day(2024, 6, 19)},
         Day(2024, 6, 19) + 0.25},
        {"every 0 days", {PeriodKind::EveryNDays, Day(2024, 6, 10), 0, 0}, Day(2024, 6, 19), {}, Day(2024, 6, 10)},
        {"day 31 in a 30-day month",
         {PeriodKind::DayOfMonth, Day(2024, 5, 31), 0, 1 * 50 + 31},
         Day(2024, 6, 30),
         {},
         Day(2024, 5, 31)},
        {"day 15 every 5 months from 20 November",
         {PeriodKind::DayOfMonth, Day(2024, 11, 19), 0, 5 * 50 + 15},
         Day(2025, 9, 30),
         {Day(2025, 4, 15), Day(2025, 9, 15)},
         Day(2025, 9, 15)},
        {"day 10 from the 10th",
         {PeriodKind::DayOfMonth, Day(2024, 6, 10), 0, 1 * 50 + 10},
         Day(2024, 8, 10),
         {Day(2024, 7, 10), Day(2024, 8, 10)},
         Day(2024, 8, 10)},
        {"0 months count as 1",
         {PeriodKind::DayOfMonth, Day(2024, 6, 10), 0, 10},
         Day(2024, 8, 10),
         {Day(2024, 7, 10), Day(2024, 8, 10)},
         Day(2024, 8, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const uint32_t id = AddPlanned(c.Rule);
        EXPECT_EQ(ForecastDates(c.Limit), c.Occurrences);
        // The forecast only reads the rule; it must leave the reference date alone.
        EXPECT_EQ(ReferenceOf(id), c.Rule.Reference);  // the forecast changes nothing

        BookUpTo(c.Limit);
        EXPECT_EQ(TransactionDates(), c.Occurrences);
        EXPECT_EQ(ReferenceOf(id), c.ReferenceAfter);
        // The file must hold the same reference as memory after booking.
        EXPECT_EQ(StoredReferenceOf(id), c.ReferenceAfter);
        BookUpTo(c.Limit);  // each occurrence is booked once
        EXPECT_EQ(TransactionDates().size(), c.Occurrences.size());

        // Removes this case's plan and bookings so the next case starts with none.
        base_.DelPlnTransaction(id);
        while (!base_.TransactionIndexes.empty())
            base_.DelTransaction(base_.TransactionIndexes.begin()->first);
    }
}

// The view books whatever is due each time it is shown, so a rule may be booked day by day or once
// after a long pause; either way, and in the forecast, it must meet the same days.
TEST_F(PlannedTest, MonthlyRulesMeetTheSameDaysBookedDailyAllAtOnceAndForecast)
{
    struct Case {
        const char* Name;
        CRule Rule;
        TDateTime Until;
        std::vector<TDateTime> Occurrences;
    };
    // Months without the day are skipped, but the cadence keeps counting from the reference month.
    // Day 31 every 2 months from January 2024 meets March, May and July, finds no 31st in
    // September or November, and resumes in January 2025. A leap-day rule every 12 months first
    // meets a 29 February in 2028.
    const std::vector<Case> cases = {
        {"day 28 every 3 months from 28 November",
         {PeriodKind::DayOfMonth, Day(2024, 11, 28), 0, 3 * 50 + 28},
         Day(2024, 11, 28) + 400,
         {Day(2025, 2, 28), Day(2025, 5, 28), Day(2025, 8, 28), Day(2025, 11, 28)}},
        {"day 31 every 2 months from 31 January: no 31st in September and November",
         {PeriodKind::DayOfMonth, Day(2024, 1, 31), 0, 2 * 50 + 31},
         Day(2025, 3, 31),
         {Day(2024, 3, 31), Day(2024, 5, 31), Day(2024, 7, 31), Day(2025, 1, 31), Day(2025, 3, 31)}},
        {"day 30 every 2 months from 30 December: none in February",
         {PeriodKind::DayOfMonth, Day(2023, 12, 30) + 0.4, 0, 2 * 50 + 30},
         Day(2024, 10, 31),
         {Day(2024, 4, 30), Day(2024, 6, 30), Day(2024, 8, 30), Day(2024, 10, 30)}},
        {"day 15 every 3 months from the last day of November",
         {PeriodKind::DayOfMonth, Day(2024, 11, 30), 0, 3 * 50 + 15},
         Day(2025, 12, 31),
         {Day(2024, 12, 15), Day(2025, 3, 15), Day(2025, 6, 15), Day(2025, 9, 15), Day(2025, 12, 15)}},
        {"day 1 every 2 months from the day before",
         {PeriodKind::DayOfMonth, Day(2024, 1, 31), 0, 2 * 50 + 1},
         Day(2024, 8, 1),
         {Day(2024, 2, 1), Day(2024, 4, 1), Day(2024, 6, 1), Day(2024, 8, 1)}},
        {"day 15 every 5 months from 20 November",
         {PeriodKind::DayOfMonth, Day(2024, 11, 19), 0, 5 * 50 + 15},
         Day(2026, 2, 15),
         {Day(2025, 4, 15), Day(2025, 9, 15), Day(2026, 2, 15)}},
        {"day 29 every 12 months from a leap day",
         {PeriodKind::DayOfMonth, Day(2024, 2, 29), 0, 12 * 50 + 29},
         Day(2028, 3, 1),
         {Day(2028, 2, 29)}},
        {"day 31 every month",
         {PeriodKind::DayOfMonth, Day(2024, 1, 31), 0, 1 * 50 + 31},
         Day(2024, 6, 30),
         {Day(2024, 3, 31), Day(2024, 5, 31)}},
    };
    // Deletes every plan and transaction so the day-by-day pass starts from an empty base.
    const auto clear = [this] {
        while (!base_.PlnTransactionIndexes.empty())
            base_.DelPlnTransaction(base_.PlnTransactionIndexes.begin()->first);
        while (!base_.TransactionIndexes.empty())
            base_.DelTransaction(base_.TransactionIndexes.begin()->first);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AddPlanned(c.Rule);
        EXPECT_EQ(ForecastDates(c.Until), c.Occurrences) << "forecast";
        BookUpTo(c.Until);
        EXPECT_EQ(TransactionDates(), c.Occurrences) << "booked at once";
        clear();

        const uint32_t id = AddPlanned(c.Rule);
        // The cast truncates the reference to its whole day, so the loop visits each day from the
        // reference's day through Until.
        for (auto day = static_cast<int64_t>(c.Rule.Reference); day <= c.Until; ++day) {
            BookUpTo(static_cast<TDateTime>(day));
            // What is still to come is forecast from the rule as booking left it.
            const std::vector<TDateTime> booked = TransactionDates();
            ASSERT_LE(booked.size(), c.Occurrences.size()) << "on day " << DateToStr(static_cast<TDateTime>(day));
            // next points at the first occurrence not yet booked. For example, after day 28 every
            // 3 months is booked on 28 February 2025, one is booked and the forecast must still
            // give May, August and November.
            const auto next = c.Occurrences.begin() + static_cast<std::ptrdiff_t>(booked.size());
            ASSERT_EQ(booked, std::vector<TDateTime>(c.Occurrences.begin(), next));
            ASSERT_EQ(ForecastDates(c.Until), std::vector<TDateTime>(next, c.Occurrences.end()))
                << "forecast on day " << DateToStr(static_cast<TDateTime>(day));
        }
        EXPECT_EQ(TransactionDates(), c.Occurrences) << "booked day by day";
        // After the last booking, the reference sits on the last occurrence, so the rule resumes
        // from there.
        EXPECT_EQ(ReferenceOf(id), c.Occurrences.back());
        clear();
    }
}

TEST_F(PlannedTest, OnceRuleGivenTodayOrAPastDayIsBookedOnThatDayOnce)
{
    for (const TDateTime day : {Date(), Date() - 10}) {
        SCOPED_TRACE(DateToStr(day));
        CPlnSchedule rule;
        rule.PeriodKind = PeriodKind::Once;
        rule.OnceDate = day;
        // The reference is computed from an empty schedule, as for a new plan, before the rule is
        // booked once on that day.
        rule.ReferenceDate = OnceRuleReference(CPlnSchedule{}, day);
        const uint32_t id = AddPlanned({rule.PeriodKind, rule.ReferenceDate, rule.OnceDate});
        base_.ExecutePlnTransactions();
        EXPECT_EQ(TransactionDates(), std::vector<TDateTime>{day});

        // Given the same day again (the plan edited), it is not booked again.
        CPlnTransactionItem plan = base_.GetPlnTransaction(id);
        // Recomputed from the schedule as booked, so the edited plan keeps a reference that does
        // not let the same day be booked again.
        plan.Body.Schedule.ReferenceDate = OnceRuleReference(plan.Body.Schedule, day);
        ASSERT_TRUE(base_.EditPlnTransaction(plan));
        base_.ExecutePlnTransactions();
        EXPECT_EQ(TransactionDates().size(), 1u);

        base_.DelPlnTransaction(id);
        base_.DelTransaction(base_.TransactionIndexes.begin()->first);
    }
}

TEST_F(PlannedTest, RulesWithDamagedDatesHaveNoOccurrenceAndDoNotStopTheOthers)
{
    // Covers NaN and infinite references, a reference before year 1, a NaN once date, and a 0-day
    // period.
    const std::vector<CRule> damaged = {
        {PeriodKind::EveryNDays, kNaN, 0, 1},
        {PeriodKind::EveryNDays, kInfinity, 0, 1},
        {PeriodKind::Weekdays, -kInfinity, 0, 0, {1, 1, 1, 1, 1, 1, 1}},
        {PeriodKind::DayOfMonth, -700000.0, 0, 60},  // before the year 1
        {PeriodKind::Once, Day(2024, 6, 1), kNaN},
        {PeriodKind::EveryNDays, Day(2024, 6, 1), 0, 0},
    };
    std::vector<uint32_t> ids;
    for (const CRule& rule : damaged)
        ids.push_back(AddPlanned(rule));
    // The healthy rule, every 5 days from June 1, meets the 6th and 11th before the 12th; the
    // damaged rules must not hide or shift these.
    AddPlanned({PeriodKind::EveryNDays, Day(2024, 6, 1), 0, 5});

    EXPECT_EQ(ForecastDates(Day(2024, 6, 12)), (std::vector<TDateTime>{Day(2024, 6, 6), Day(2024, 6, 11)}));
    BookUpTo(Day(2024, 6, 12));
    EXPECT_EQ(TransactionDates(), (std::vector<TDateTime>{Day(2024, 6, 6), Day(2024, 6, 11)}));
    // Only the first five rules are checked in the log; the 0-day rule is checked just by adding
    // no dates.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(
            log_.Contains("[CalcPlnTransactions] Damaged dates in planned transaction ID: " + std::to_string(ids[i])));

    // A damaged limit (an interval end read from a damaged header) walks nothing.
    EXPECT_TRUE(ForecastDates(kInfinity).empty());
}

TEST_F(PlannedTest, WithoutRepetitionCountedOnceInEveryForecastAndNeverBooked)
{
    AddPlanned({PeriodKind::NotSet, Day(2024, 6, 1)}, Units(7));
    // Kind 9 is not a known period kind; like NotSet, it is counted once.
    AddPlanned({uint8_t{9}, Day(2024, 6, 1)}, Units(1));
    CDataBase::TPlnSummaries summaries;
    base_.CalcPlnTransactions(true, Day(2024, 6, 1), Day(2024, 6, 30), summaries);
    // 7 + 1 units from the two rules, counted once each, not once per day of June.
    EXPECT_EQ(summaries[103].Outgoing, Units(8));
    EXPECT_EQ(summaries[0].Incoming, Units(8));  // the missing side has its entry too
    BookUpTo(Day(2024, 6, 30));
    EXPECT_TRUE(base_.TransactionIndexes.empty());
}

TEST_F(PlannedTest, ForecastCountsOnlyTheOccurrencesFromItsStart)
{
    const uint32_t id = AddPlanned({PeriodKind::EveryNDays, Day(2024, 6, 1), 0, 1});
    CDataBase::TPlnSummaries summaries;
    base_.CalcPlnTransactions(true, Day(2024, 6, 10), Day(2024, 6, 12), summaries);
    // Every day from June 1, only the 10th, 11th and 12th fall in the interval: 3 times Units(10).
    EXPECT_EQ(summaries[103].Outgoing, Units(30));
    EXPECT_EQ(ReferenceOf(id), Day(2024, 6, 1));
    EXPECT_TRUE(base_.TransactionIndexes.empty());
}

TEST_F(PlannedTest, BookedTransactionCopiesThePlanWithTextsOfItsOwn)
{
    CPlnTransactionItem plan;
    plan.Body.Schedule.PeriodKind = PeriodKind::Once;
    plan.Body.Schedule.ReferenceDate = Day(2024, 2, 1);
    plan.Body.Schedule.OnceDate = Day(2024, 2, 10) + 0.8;
    CTransactionRecord& t = plan.Body.Template;
    t.FromAccountId = 103;
    t.ToAccountId = 150;
    t.FromAmount = Units(12);
    t.ToAmount = Units(360);
    t.Quantity = 2.5;
    // Set to 0 here so the test can show booking sets it to 1.
    t.BookedFromPlanned = 0;
    t.MemberId = 201;
    t.CategoryId = 202;
    t.SectionId = 203;
    plan.Description = "Rent";
    plan.Comment = "monthly";
    const uint32_t id = base_.AddPlnTransaction(plan);
    const CPlnTransactionRecord stored = base_.PlnTransactionIndexes.at(id)->Body;

    base_.ExecutePlnTransactions();  // today is 14 February
    ASSERT_EQ(base_.TransactionIndexes.size(), 1u);
    const uint32_t bookedId = base_.TransactionIndexes.begin()->first;
    const CTransactionItem booked = base_.GetTransaction(bookedId);
    // The booked date is the once date's whole day; its 0.8 fraction is dropped.
    EXPECT_EQ(booked.Body.Date, Day(2024, 2, 10));
    EXPECT_EQ(booked.Body.BookedFromPlanned, 1);
    EXPECT_EQ(booked.Body.FromAccountId, 103u);
    EXPECT_EQ(booked.Body.ToAccountId, 150u);
    EXPECT_EQ(booked.Body.FromAmount, Units(12));
    EXPECT_EQ(booked.Body.ToAmount, Units(360));
    EXPECT_EQ(booked.Body.Quantity, 2.5);
    EXPECT_EQ(booked.Body.MemberId, 201u);
    EXPECT_EQ(booked.Body.CategoryId, 202u);
    EXPECT_EQ(booked.Body.SectionId, 203u);
    EXPECT_EQ(booked.Description, "Rent");
    EXPECT_EQ(booked.Comment, "monthly");
    // The booked copy gets its own text records, so deleting it leaves the plan's description in
    // place.
    EXPECT_NE(booked.Body.DescriptionId, stored.Template.DescriptionId);
    // After booking, a once rule's reference moves to today, which stops it from being booked
    // again.
    EXPECT_EQ(ReferenceOf(id), Day(2024, 2, 14));

    ASSERT_TRUE(base_.DelTransaction(bookedId));
    EXPECT_EQ(base_.GetPlnTransaction(id).Description, "Rent");

    // Booking one at once ("Apply now") leaves the rule as it is.
    ASSERT_TRUE(base_.BookPlnTransaction(Date() + 0.6, base_.GetPlnTransaction(id).Body));
    // The 0.6 time is dropped from the booked date.
    EXPECT_EQ(TransactionDates(), std::vector<TDateTime>{Day(2024, 2, 14)});
    EXPECT_EQ(ReferenceOf(id), Day(2024, 2, 14));
}

TEST_F(PlannedTest, OccurrenceThatCannotBeBookedStaysDue)
{
    const uint32_t id = AddPlanned({PeriodKind::EveryNDays, Day(2024, 2, 10), 0, 2});
    const std::string plan = BodyBytes(base_.PlnTransactionIndexes, id, 104);
    // Every write at file position 1024 or beyond fails, so the booking of the due occurrence
    // fails.
    faults_.BeforeWrite = [this](int64_t position, int64_t) { faults_.FailWrites = position >= 1024; };
    base_.ExecutePlnTransactions();
    ClearFaults();
    EXPECT_TRUE(base_.TransactionIndexes.empty());
    EXPECT_EQ(ReferenceOf(id), Day(2024, 2, 10));
    // The plan's first 104 stored bytes are unchanged, so the failed run left the rule as it was
    // in the file.
    EXPECT_EQ(BodyBytes(base_.PlnTransactionIndexes, id, 104), plan);

    base_.ExecutePlnTransactions();
    // With faults cleared, both due days, the 12th and the 14th, are booked in one run.
    EXPECT_EQ(TransactionDates(), (std::vector<TDateTime>{Day(2024, 2, 12), Day(2024, 2, 14)}));
    EXPECT_EQ(StoredReferenceOf(id), Day(2024, 2, 14));
}

TEST_F(PlannedTest, RuleThatCannotBeStoredStopsAndKeepsWhatTheFileHolds)
{
    const uint32_t id = AddPlanned({PeriodKind::EveryNDays, Day(2024, 2, 10), 0, 2});
    const int64_t body = base_.PlnTransactionIndexes.at(id)->Offset + 12;
    // Only the write at the plan record's Offset + 12 fails, so the booking succeeds but the rule
    // update fails.
    faults_.BeforeWrite = [this, body](int64_t position, int64_t) { faults_.FailWrites = position == body; };
    base_.ExecutePlnTransactions();
    ClearFaults();
    EXPECT_TRUE(log_.Contains("[CalcPlnTransactions] Can't store planned transaction ID: " + std::to_string(id)));
    // The 12th is booked, but the walk stops after the failed store, so the 14th is not.
    EXPECT_EQ(TransactionDates(), std::vector<TDateTime>{Day(2024, 2, 12)});
    EXPECT_EQ(ReferenceOf(id), Day(2024, 2, 10));
    EXPECT_EQ(StoredReferenceOf(id), Day(2024, 2, 10));
}

TEST_F(PlannedTest, ForecastSumsSaturate)
{
    const Currency huge = Currency::FromRaw(std::numeric_limits<int64_t>::max());
    AddPlanned({PeriodKind::NotSet, Day(2024, 6, 1)}, huge);
    AddPlanned({PeriodKind::NotSet, Day(2024, 6, 1)}, huge);
    CDataBase::TPlnSummaries summaries;
    base_.CalcPlnTransactions(true, Day(2024, 6, 1), Day(2024, 6, 30), summaries);
    // Two maximum raw amounts sum to the maximum instead of wrapping around.
    EXPECT_EQ(summaries[103].Outgoing, huge);
}

TEST_F(PlannedTest, ClosedBaseWalksNothing)
{
    AddPlanned({PeriodKind::EveryNDays, Day(2024, 2, 10), 0, 2});
    base_.Close();
    // Cleared so the expected message can come only from the call below.
    log_.Clear();
    base_.ExecutePlnTransactions();
    EXPECT_TRUE(log_.Contains("[CalcPlnTransactions] Base not opened"));
}
