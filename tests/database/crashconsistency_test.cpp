// A scripted session of every kind of change is cut at every one of its writes, as a killed process
// or a pulled drive would cut it, and also run against a disk that fills up at every write. After
// each cut the base is opened again with the real file: it opens, every change that was reported
// done is there with its texts, nothing else has changed, the due planned transactions are booked
// exactly once, and the next record gets a fresh id.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "basedescription.h"
#include "financefixture.h"

using namespace testing_support;

namespace {

// ---- the session ------------------------------------------------------------------------------

TDateTime Today()
{
    // Every expected booking is counted from this fixed day, and clock_ is fixed to it as well, so
    // the due occurrences never depend on the real date.
    return Day(2024, 3, 15);
}

// The days each planned transaction of the session books, by the description it has then.
const std::map<std::string, std::set<TDateTime>>& ExpectedBookings()
{
    // Worked from the plans as of March 15. Coffee, every 3 days from March 5, is due on the 8th,
    // 11th and 14th, since the 17th is still ahead. Tax falls once on the 12th. The map has no
    // entry for Later, the plan that starts on Today.
    static const std::map<std::string, std::set<TDateTime>> bookings = {
        {"Rent", {Day(2024, 2, 1), Day(2024, 3, 1)}},
        {"Coffee", {Day(2024, 3, 8), Day(2024, 3, 11), Day(2024, 3, 14)}},
        {"Gym", {Day(2024, 3, 11), Day(2024, 3, 15)}},
        {"Tax", {Day(2024, 3, 12)}},
    };
    return bookings;
}

// Drives one base through the scripted steps and keeps the ids the adds return, so later steps can
// refer to earlier records by a name of the script.
class CSession {
public:
    CSession(CDataBase& base, std::string path) : Base(base), Path(std::move(path)) {}

    struct CStep {
        std::string Name;
        std::function<bool(CSession&)> Run;
        // An edit rewrites a record's body in place, in one write, as the format wants: a write
        // torn part-way (by the hardware, not by a killed process) leaves it half old, half new.
        bool RewritesInPlace = false;
    };
    static const std::vector<CStep>& Steps();

    CDataBase& Base;
    std::string Path;
    std::map<std::string, uint32_t> Ids;  // what the adds returned, by a name of the script
    std::vector<uint32_t> Returned;       // every id an add returned

    // Every add goes through here. A failed add still stores 0 under its name, so a later lookup
    // of that name gets 0, while Returned only gets real ids. The result tells the step whether
    // the add succeeded.
    bool Added(const std::string& name, uint32_t id)
    {
        Ids[name] = id;
        if (id != 0)
            Returned.push_back(id);
        return id != 0;
    }

    uint32_t Category(const std::string& name, const std::string& key, uint32_t parent)
    {
        // Stores the new subtype's id under key and returns it, or returns 0 when the add failed.
        CSubTypeItem item;
        item.Name = name;
        item.Body.ParentId = parent;
        return Added(key, Base.AddSubType(item)) ? Ids[key] : 0;
    }

    uint32_t Transaction(const std::string& key, TDateTime date, uint32_t from, uint32_t to, int64_t amount,
                         const std::string& description, const std::string& comment = "")
    {
        CTransactionItem item;
        item.Body.Date = date;
        item.Body.FromAccountId = from;
        item.Body.ToAccountId = to;
        item.Body.FromAmount = Units(amount);
        item.Body.ToAmount = Units(amount);
        // Every transaction is filed under Bakery and Anna, so those steps must have run first. A
        // name missing from Ids reads as 0 through operator[].
        item.Body.CategoryId = Ids["Bakery"];
        item.Body.MemberId = Ids["Anna"];
        item.Description = description;
        item.Comment = comment;
        return Added(key, Base.AddTransaction(item)) ? Ids[key] : 0;
    }

    bool Planned(const std::string& description, uint8_t kind, TDateTime reference, uint16_t code, TDateTime once = 0.0,
                 std::array<uint8_t, 7> weekdays = {})
    {
        // The id is keyed by the description, which the edit and delete steps and the booking
        // check look up. The template spends 30 from Bank.
        CPlnTransactionItem item;
        item.Description = description;
        item.Comment = "every " + description;
        item.Body.Schedule.PeriodKind = kind;
        item.Body.Schedule.ReferenceDate = reference;
        item.Body.Schedule.PeriodCode = code;
        item.Body.Schedule.OnceDate = once;
        item.Body.Schedule.Weekdays = weekdays;
        item.Body.Template.FromAccountId = Ids["Bank"];
        item.Body.Template.FromAmount = Units(30);
        item.Body.Template.ToAmount = Units(30);
        return Added(description, Base.AddPlnTransaction(item));
    }

    // Every due occurrence booked, and the base still writable.
    bool Book()
    {
        // The number that must be booked is the sum of the expected days: 2 + 3 + 2 + 1 = 8
        // transactions.
        size_t booked = 0;
        for (const auto& [description, days] : ExpectedBookings())
            booked += days.size();
        const size_t before = Base.TransactionIndexes.size();
        Base.ExecutePlnTransactions();
        // Booking must add exactly those transactions and leave the base open.
        return Base.TransactionIndexes.size() == before + booked && Base.CheckOpened("Book");
    }
};

const std::vector<CSession::CStep>& CSession::Steps()
{
    // Steps run in this order and read ids that earlier steps stored. Inserting or moving a step
    // changes what later steps refer to and the write numbers at which cuts fall.
    static const std::vector<CStep> steps = {
        {"new base",
         [](CSession& s) {
             // Runs on the empty file that RunSession leaves. Success is judged by whether the
             // base is open afterwards.
             s.Base.NewBase(s.Path);
             return s.Base.CheckOpened("NewBase");
         }},
        {"add a currency",
         [](CSession& s) {
             CCurrencyItem pound;
             pound.Name = "\xC2\xA3";
             pound.FullName = "Pound";
             return s.Added("Pound", s.Base.AddCurrency(pound));
         }},
        {"add a rate", [](CSession& s) { return s.Base.SetExchangeRate(101, s.Ids["Pound"], 0.79); }},
        {"add an account",
         [](CSession& s) {
             CAccountItem bank;
             bank.Name = "Bank";
             bank.Comment = "Salary comes here";
             bank.Body.CurrencyId = 101;
             bank.Body.BudgetEnabled = 1;
             bank.Body.BudgetBegin = Day(2024, 3, 1);
             bank.Body.BudgetEnd = Day(2024, 3, 31);
             bank.Body.BudgetSum = Units(900);
             return s.Added("Bank", s.Base.AddAccount(bank));
         }},
        {"add a second account",
         [](CSession& s) {
             CAccountItem savings;
             savings.Name = "Savings";
             savings.Body.CurrencyId = s.Ids["Pound"];
             return s.Added("Savings", s.Base.AddAccount(savings));
         }},
        {"add a category", [](CSession& s) { return s.Category("Food", "Food", 2) != 0; }},
        {"add a subcategory", [](CSession& s) { return s.Category("Bakery", "Bakery", s.Ids["Food"]) != 0; }},
        {"add an income category", [](CSession& s) { return s.Category("Salary", "Salary", 1) != 0; }},
        {"add a family member", [](CSession& s) { return s.Category("Anna", "Anna", 6) != 0; }},
        {"add an expense",
         [](CSession& s) {
             return s.Transaction("Bread", Day(2024, 3, 2), s.Ids["Bank"], 0, 3, "Bread", "fresh") != 0;
         }},
        {"add an income",
         [](CSession& s) { return s.Transaction("Pay", Day(2024, 3, 1), 0, s.Ids["Bank"], 2500, "March pay") != 0; }},
        {"add a transfer",
         [](CSession& s) {
             return s.Transaction("Transfer", Day(2024, 3, 3), s.Ids["Bank"], s.Ids["Savings"], 100, "To savings") != 0;
         }},
        {"edit an expense",
         [](CSession& s) {
             CTransactionItem bread = s.Base.GetTransaction(s.Ids["Bread"]);
             bread.Description = "Rye bread";
             // The comment grows from 5 to 100 characters while the description changes too, so
             // the edit touches both texts as well as the body.
             bread.Comment = std::string(100, 'r');
             bread.Body.FromAmount = Units(4);
             return s.Base.EditTransaction(bread);
         },
         true},
        {"delete an income", [](CSession& s) { return s.Base.DelTransaction(s.Ids["Pay"]); }},
        {"add a monthly plan",
         [](CSession& s) { return s.Planned("Rent", PeriodKind::DayOfMonth, Day(2024, 1, 15), 51); }},
        {"add a plan every 3 days",
         [](CSession& s) { return s.Planned("Coffee", PeriodKind::EveryNDays, Day(2024, 3, 5), 3); }},
        {"add a plan on weekdays",
         [](CSession& s) {
             // One flag per day of the week. With this reference date they must yield March 11 and
             // 15, as ExpectedBookings lists.
             return s.Planned("Gym", PeriodKind::Weekdays, Day(2024, 3, 10), 0, 0.0, {1, 0, 0, 0, 1, 0, 0});
         }},
        {"add a plan once",
         [](CSession& s) { return s.Planned("Tax", PeriodKind::Once, Day(2024, 3, 1), 0, Day(2024, 3, 12)); }},
        {"add a plan not due", [](CSession& s) { return s.Planned("Later", PeriodKind::EveryNDays, Today(), 7); }},
        {"book the due occurrences", [](CSession& s) { return s.Book(); }},
        {"edit a plan",
         [](CSession& s) {
             CPlnTransactionItem coffee = s.Base.GetPlnTransaction(s.Ids["Coffee"]);
             // Bookings already made keep the old description, which is why the booking check
             // still looks for Coffee once the plan is named Espresso.
             coffee.Description = "Espresso";
             coffee.Body.Template.FromAmount = Units(35);
             return s.Base.EditPlnTransaction(coffee);
         },
         true},
        {"delete a plan", [](CSession& s) { return s.Base.DelPlnTransaction(s.Ids["Later"]); }},
        {"delete a category, keeping its children", [](CSession& s) { return s.Base.DelSubType(s.Ids["Food"], false); },
         true},
        {"set a password", [](CSession& s) { return s.Base.SetPassword("s3cret"); }},
        {"add a long text",
         [](CSession& s) {
             // A 300-character description needs a string slot larger than the 256 bytes of
             // StringRecord's third slot class.
             return s.Transaction("Long", Day(2024, 3, 4), s.Ids["Bank"], 0, 12, std::string(300, 'l')) != 0;
         }},
        {"edit an account",
         [](CSession& s) {
             CAccountItem bank = s.Base.GetAccount(s.Ids["Bank"]);
             bank.Name = "Bank account";
             bank.Comment = "";
             return s.Base.EditAccount(bank);
         },
         true},
        {"change a rate", [](CSession& s) { return s.Base.SetExchangeRate(101, s.Ids["Pound"], 0.8); }, true},
        {"open the base again",
         [](CSession& s) {
             // Closing and opening again puts the rest of the session on what the load scan
             // rebuilt from the file, including the slots the deletes freed.
             s.Base.Close();
             return s.Base.Open(s.Path);
         }},
        {"add into freed slots",
         [](CSession& s) { return s.Transaction("Tea", Day(2024, 3, 5), s.Ids["Bank"], 0, 2, "Tea", "green") != 0; }},
        {"edit again",
         [](CSession& s) {
             CTransactionItem bread = s.Base.GetTransaction(s.Ids["Bread"]);
             bread.Description = "Bread";
             return s.Base.EditTransaction(bread);
         },
         true},
        {"add a category into a freed slot", [](CSession& s) { return s.Category("Dairy", "Dairy", 2) != 0; }},
        {"delete a category with its children", [](CSession& s) { return s.Base.DelSubType(s.Ids["Dairy"], true); }},
        {"delete an account", [](CSession& s) { return s.Base.DelAccount(s.Ids["Savings"]); }},
        {"remove the password", [](CSession& s) { return s.Base.SetPassword(""); }},
    };
    return steps;
}

// ---- running it with faults ----------------------------------------------------------------------

struct CRun {
    // One entry per step in the order of Steps(), so an index names the same step in every run.
    std::vector<bool> Succeeded;              // per step
    std::vector<TDescription> AfterEachStep;  // without bookings
    std::vector<uint32_t> Returned;           // ids the adds returned
    TDescription AtTheEnd;                    // with bookings, as the program held it
    // The number of writes the faulty streams saw. A clean run's count sets how many cuts the
    // tests try.
    int64_t Writes = 0;
};

class CrashConsistencyTest : public ::testing::Test {
protected:
    CrashConsistencyTest() { log_.Clear(); }

    // failFrom numbers the write from which faults start, and tornBytes is how much of the cut
    // write still reaches the file. Steps keep running after one fails, so the run also records
    // which later steps failed.
    CRun RunSession(TWriteFaults::TKind kind, int64_t failFrom, int64_t tornBytes = 0)
    {
        // This write happens before the CFaultyFiles below exists, so it is never faulted and
        // every run starts from the same empty file.
        testing_support::WriteFileBytes(path_, "");  // a fresh file for every run
        CFaultyFiles files;
        files.Faults.Kind = kind;
        files.Faults.FailFrom = failFrom;
        files.Faults.TornBytes = tornBytes;
        CRun run;
        {
            CDataBase base;
            CSession session(base, path_);
            for (const CSession::CStep& step : CSession::Steps()) {
                run.Succeeded.push_back(step.Run(session));
                // Taken even after a failed step, so the clean run's list gives the expected state
                // after every step.
                run.AfterEachStep.push_back(DescribeBase(base, false));
            }
            run.Returned = session.Returned;
            // AtTheEnd stays empty when the base is no longer open, and the disk-full test then
            // skips comparing the final state.
            if (base.CheckOpened("test"))
                run.AtTheEnd = DescribeBase(base, true);
        }
        run.Writes = files.Faults.Writes;
        // The entries of a run with faults are dropped, so the next run and the checks start with
        // an empty log and no recorded messages.
        log_.Clear();
        messages_.Clear();
        return run;
    }

    // The base as the real file holds it, opened afresh.
    bool Reopen(CDataBase& base) { return base.Open(path_); }

    // Books what is due and checks that every plan's occurrences are booked once each.
    void ExpectEachOccurrenceBookedOnce(CDataBase& base, const std::string& context)
    {
        // Booking first covers a cut before or during the booking step: what was not booked then
        // is booked now, and nothing already booked may be booked again.
        base.ExecutePlnTransactions();
        // A multiset keeps every booking of a day, so a day booked twice fails the comparison.
        std::map<std::string, std::multiset<TDateTime>> booked;
        for (const auto& [id, index] : base.TransactionIndexes)
            if (index->Body.BookedFromPlanned != 0)
                booked[base.GetString(index->Body.DescriptionId)].insert(index->Body.Date);
        std::set<std::string> plans;
        for (const auto& [id, index] : base.PlnTransactionIndexes)
            plans.insert(base.GetString(index->Body.Template.DescriptionId));
        for (const auto& [description, days] : ExpectedBookings()) {
            // Each plan is checked under its current name, since the edit renames Coffee to
            // Espresso while its bookings keep Coffee. A description with no plan in the base
            // expects no bookings at all.
            const bool planned = plans.contains(description) || (description == "Coffee" && plans.contains("Espresso"));
            const std::multiset<TDateTime> expected =
                planned ? std::multiset<TDateTime>(days.begin(), days.end()) : std::multiset<TDateTime>();
            // operator[] yields an empty multiset for a description nothing booked, which matches
            // what is expected when there is no plan.
            EXPECT_EQ(booked[description], expected) << context << ": " << description;
        }
    }

    // The next record of every kind gets an id no record had, and its texts stay its own.
    void ExpectFreshIds(CDataBase& base, const std::vector<uint32_t>& returned, const std::string& context)
    {
        std::vector<uint32_t> duplicates;
        const std::set<uint32_t> ids = AllIds(base, &duplicates);
        EXPECT_TRUE(duplicates.empty()) << context;
        CTransactionItem fresh;
        fresh.Description = "Fresh";
        fresh.Comment = "fresh comment";
        const uint32_t id = base.AddTransaction(fresh);
        ASSERT_NE(id, 0u) << context;
        EXPECT_FALSE(ids.contains(id)) << context;
        // Returned also holds ids whose records the cut may have lost. The new id must still be
        // above all of them, so ids never go back.
        for (const uint32_t earlier : returned)
            EXPECT_GT(id, earlier) << context;
        // Reading the texts back from the reopened file, not from memory, shows they were written
        // for this record.
        base.Close();
        ASSERT_TRUE(base.Open(path_)) << context;
        const CTransactionItem read = base.GetTransaction(id);
        EXPECT_EQ(read.Description, "Fresh") << context;
        EXPECT_EQ(read.Comment, "fresh comment") << context;
    }

    // A session cut at a write: the step that held it may be done or not, record by record;
    // every step before it is done, and none after it.
    void CheckCut(const CRun& clean, int64_t cut, int64_t tornBytes)
    {
        const std::string context =
            "cut at write " + std::to_string(cut) + " keeping " + std::to_string(tornBytes) + " bytes";
        const CRun run = RunSession(TWriteFaults::TKind::Cut, cut, tornBytes);
        // A cut after the last step hits the close: the whole session is done.
        const size_t steps = run.Succeeded.size();
        // Index of the first failed step. When every step succeeded and the cut hit the close
        // after the last one, it equals the step count.
        const size_t cutStep = std::find(run.Succeeded.begin(), run.Succeeded.end(), false) - run.Succeeded.begin();
        if (cutStep == 0)
            return;  // the base was never created: nothing was promised
        // The cut stops every write from then on, so the test expects no step after the cut step
        // to report success.
        for (size_t step = cutStep; step < steps; ++step)
            EXPECT_FALSE(run.Succeeded[step])
                << context << ": \"" << CSession::Steps()[step].Name << "\" after the cut";

        CDataBase base;
        ASSERT_TRUE(Reopen(base)) << context;
        const TDescription found = DescribeBase(base, false);
        // For a cut in step 13 (index 12), before is the clean state after index 11 and after is
        // the clean state after index 12. When every step succeeded, both are the last step's
        // state.
        const TDescription& before = clean.AfterEachStep[cutStep - 1];
        const TDescription& after = clean.AfterEachStep[std::min(cutStep, steps - 1)];
        // Keys come from all three descriptions, so a record that appears or disappears is checked
        // too.
        std::set<std::string> keys;
        for (const TDescription* description : {&found, &before, &after})
            for (const auto& [key, value] : *description)
                keys.insert(key);
        // Each record is judged alone, because the step in progress may have written some of its
        // records and not others.
        for (const std::string& key : keys) {
            const auto value = [&](const TDescription& description) {
                const auto entry = description.find(key);
                return entry == description.end() ? std::string("(none)") : entry->second;
            };
            const std::string now = value(found);
            // Only torn writes allow a value that is neither. That needs a cut step that rewrites
            // in place and a key that already existed and changed in that step, since a
            // half-written body can then hold anything.
            const bool tornInPlace = tornBytes > 0 && cutStep < steps && CSession::Steps()[cutStep].RewritesInPlace &&
                                     value(before) != value(after) && value(before) != "(none)";
            EXPECT_TRUE(now == value(before) || now == value(after) || tornInPlace)
                << context << ", in step " << cutStep << ": " << key << " is " << now << "\n  before: " << value(before)
                << "\n  after:  " << value(after);
        }
        // The reopened base must also carry on as usual: booking what is due and adding a record.
        ExpectEachOccurrenceBookedOnce(base, context);
        ExpectFreshIds(base, run.Returned, context);
    }

    // Constructed first, so the fixed day holds for every run and every check of the fixture.
    testing_support::FixedClock clock_{Today() + 0.5};
    testing_support::TempDir dir_;
    std::string path_ = dir_.File("base.qbk");
    testing_support::LogCapture log_;
    testing_support::MessageRecorder messages_;
};

}  // namespace

TEST_F(CrashConsistencyTest, TheSessionRunsWhole)
{
    const CRun clean = RunSession(TWriteFaults::TKind::None, 0);
    for (size_t step = 0; step < clean.Succeeded.size(); ++step)
        EXPECT_TRUE(clean.Succeeded[step]) << CSession::Steps()[step].Name;
    CDataBase base;
    ASSERT_TRUE(Reopen(base));
    EXPECT_EQ(DescribeBase(base, true), clean.AtTheEnd);
    ExpectEachOccurrenceBookedOnce(base, "whole session");
}

TEST_F(CrashConsistencyTest, ACutAtAnyWriteLosesNothingThatWasDone)
{
    const CRun clean = RunSession(TWriteFaults::TKind::None, 0);
    // More than 100 writes shows the faulty streams counted the session. Each cut below reruns the
    // whole session.
    ASSERT_GT(clean.Writes, 100);
    // Each cut is a whole new run from an empty file, so the loop costs one session per write of
    // the clean run.
    for (int64_t cut = 1; cut <= clean.Writes; ++cut)
        CheckCut(clean, cut, 0);
}

TEST_F(CrashConsistencyTest, AWriteTornAtAnyCutLosesNothingThatWasDone)
{
    const CRun clean = RunSession(TWriteFaults::TKind::None, 0);
    for (int64_t cut = 1; cut <= clean.Writes; ++cut)
        CheckCut(clean, cut, 7);  // a part of the header, or of a body
}

TEST_F(CrashConsistencyTest, ADiskFullAtAnyWriteKeepsTheFileAsTheProgramShowsIt)
{
    const CRun clean = RunSession(TWriteFaults::TKind::None, 0);
    for (int64_t full = 1; full <= clean.Writes; ++full) {
        const std::string context = "disk full from write " + std::to_string(full);
        const CRun run = RunSession(TWriteFaults::TKind::DiskFull, full);
        // A base that could not even be created promised nothing.
        if (!run.Succeeded[0])
            continue;
        CDataBase base;
        ASSERT_TRUE(Reopen(base)) << context;
        // If the base was still open at the end, the file must hold exactly what the program
        // showed, bookings included.
        if (!run.AtTheEnd.empty()) {
            EXPECT_EQ(DescribeBase(base, true), run.AtTheEnd) << context;
        }
        ExpectEachOccurrenceBookedOnce(base, context);
        ExpectFreshIds(base, run.Returned, context);
    }
}

// ---- old records converted by the load scan ----------------------------------------------------

namespace {

// A base of version 2.20 with a live record of every old type, a free one, and their texts.
std::string OldBase()
{
    // A 48-byte old body: 8 for the date, 4 account, 4 float, 8 amount, three fields of 4, 4
    // description, 4, and 4 zeros.
    const auto oneAccount = [](uint32_t account, int64_t amount, uint32_t description) {
        return F64(Day(2024, 3, 1)) + U32(account) + F32(2.0f) + I64(amount) + U32(0) + U32(0) + U32(0) +
               U32(description) + U32(0) + Zeros(4);
    };
    // 8 + 4 + 4 + 8 + 8 + 4 + five fields of 4 = 56 bytes, the length given to type 204.
    const std::string old204 = F64(Day(2024, 3, 2)) + U32(102) + U32(0) + I64(50000) + I64(50000) + F32(1.0f) + U32(0) +
                               U32(0) + U32(0) + U32(121) + U32(0);
    // 1 + 7 + 8 + 8 + 2 + 7 + 7 = 40 bytes, so the type-205 record has 40 + 56 = 96 bytes.
    const std::string schedule =
        U8(4) + Zeros(7) + F64(Day(2024, 3, 1)) + F64(0) + U16(51) + Zeros(7) + Zeros(7);  // the 1st, monthly
    // Counters 110 and 122, with version 220 written at offset 4 over the 240 that BaseHeader puts
    // there.
    std::string header = BaseHeader(110, 122);
    header.replace(4, 4, U32(220));
    // Only the type-201 record with id 105 has state 1. Description ids 121 and 122 point at the
    // string records Bread and Rent.
    return header + StringRecord(0, 1, 120, "Wallet") + StringRecord(0, 1, 121, "Bread") +
           StringRecord(0, 1, 122, "Rent") + Record(0, 100, 101, 12, U32(0) + U32(0) + U32(0)) +
           Record(0, 101, 102, 16, U32(120) + U32(0) + U32(101) + U32(0)) +
           Record(0, 200, 103, 48, oneAccount(102, 900000, 0)) + Record(0, 201, 104, 48, oneAccount(102, 30000, 121)) +
           Record(1, 201, 105, 48, oneAccount(102, 40000, 121)) + Record(0, 202, 106, 48, oneAccount(102, 70000, 122)) +
           Record(0, 203, 107, 64, oneAccount(102, 10000, 0) + U32(0) + Zeros(4) + I64(10000)) +
           Record(0, 204, 108, 56, old204) + Record(0, 205, 109, 96, schedule + old204);
}

// The ids of the live records of the record kinds, as often as the file holds them.
std::multiset<uint32_t> LiveRecordIds(const std::string& bytes)
{
    // Body sizes of the record types this scan knows. They agree with the lengths OldBase writes.
    static const std::map<uint8_t, uint32_t> kSizes = {{100, 12}, {101, 16}, {102, 16}, {103, 48}, {104, 16},
                                                       {200, 48}, {201, 48}, {202, 48}, {203, 64}, {204, 56},
                                                       {205, 96}, {206, 64}, {207, 104}};
    static constexpr uint32_t kSlotSizes[] = {16, 64, 256, 1024, 4096, 16384, 65536};
    std::multiset<uint32_t> ids;
    // Walks the record area while a full 12-byte head fits: byte 0 is the state, byte 1 the type,
    // 4 the id and 8 the length.
    for (size_t offset = kHeaderSize; offset + 12 <= bytes.size();) {
        const uint8_t type = U8At(bytes, offset + 1);
        const auto kind = kSizes.find(type);
        // Only types in kSizes count, and records with state 1 are left out, so string records and
        // free ones are never counted.
        if (kind != kSizes.end() && U8At(bytes, offset) != 1)
            ids.insert(U32At(bytes, offset + 4));
        // Types 1 to 7 advance by their slot size, so a class-1 string takes 12 + 16 = 28 bytes.
        // Known types advance by their fixed size, and any other type by its stored length.
        offset += 12 + (type >= 1 && type <= 7 ? kSlotSizes[type - 1]
                        : kind != kSizes.end() ? kind->second
                                               : U32At(bytes, offset + 8));
    }
    return ids;
}

}  // namespace

TEST_F(CrashConsistencyTest, ACutWhileOldRecordsAreConvertedLeavesEachOnceAndNothingComesBack)
{
    // Writes the old base afresh and opens it with the given faults, so what the load scan writes
    // while converting can be cut. writes returns how many writes that open made.
    const auto openOld = [&](TWriteFaults::TKind kind, int64_t failFrom, int64_t& writes) {
        testing_support::WriteFileBytes(path_, OldBase());
        CFaultyFiles files;
        files.Faults.Kind = kind;
        files.Faults.FailFrom = failFrom;
        CDataBase base;
        const bool opened = base.Open(path_);
        writes = files.Faults.Writes;
        return opened;
    };
    int64_t writes = 0;
    ASSERT_TRUE(openOld(TWriteFaults::TKind::None, 0, writes));
    CDataBase converted;
    // A second open without faults gives the converted state that every cut must reopen to.
    ASSERT_TRUE(converted.Open(path_));
    const TDescription expected = DescribeBase(converted, true);
    converted.Close();

    for (int64_t cut = 1; cut <= writes; ++cut) {
        const std::string context = "cut at write " + std::to_string(cut);
        int64_t unused = 0;
        // Whether this faulty open succeeds does not matter; only the file it leaves behind is
        // checked.
        openOld(TWriteFaults::TKind::Cut, cut, unused);
        CDataBase base;
        // The CFaultyFiles of openOld is gone by now, so this open goes to the real file.
        ASSERT_TRUE(base.Open(path_)) << context;
        EXPECT_EQ(DescribeBase(base, true), expected) << context;
        const std::multiset<uint32_t> live = LiveRecordIds(testing_support::ReadFileBytes(path_));
        // Comparing the multiset with a set of the same ids finds an id held by two live records.
        EXPECT_EQ(live.size(), std::set<uint32_t>(live.begin(), live.end()).size())
            << context << ": a record is in the file twice";

        // Nothing deleted comes back.
        const TTransactionIndexes& transactions = base.TransactionIndexes;
        // transactions refers to the live index, so the loop ends once every delete has removed
        // its entry. The ASSERT ends the test if a delete fails, instead of looping.
        while (!transactions.empty())
            ASSERT_TRUE(base.DelTransaction(transactions.begin()->first)) << context;
        base.Close();
        ASSERT_TRUE(base.Open(path_)) << context;
        // After the reopen's load scan, no deleted transaction may be live again.
        EXPECT_TRUE(base.TransactionIndexes.empty()) << context;
    }
    log_.Clear();
}
