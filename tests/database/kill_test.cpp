// A child process changes a base at random and is killed with SIGKILL at a random moment, round
// after round. Before each change it tells the parent through a pipe what it is about to do, and
// after it, that it is done. After each kill the base must open with everything that was done, and
// the change in flight either done or not; ids stay unique and the next record gets a fresh one.
//
// TB_KILL_ROUNDS sets the number of rounds (a few dozen by default, to keep the suite quick).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "basedescription.h"
#include "financefixture.h"
#include "tools/genbase/genbase.h"

using namespace testing_support;

namespace {

// Used when TB_KILL_ROUNDS is not set.
constexpr int kDefaultRounds = 60;

int Rounds()
{
    const char* rounds = std::getenv("TB_KILL_ROUNDS");
    // atoi gives 0 for text that is not a number, and max raises that, and any negative value, to
    // 1 round.
    return rounds != nullptr ? std::max(1, std::atoi(rounds)) : kDefaultRounds;
}

// ---- what the child tells -----------------------------------------------------------------------

// One line: "intent" or "done", the record's key ("transaction 105"; an add in flight names only
// its kind), and its fields, "-" for a deleted record.
struct CReport {
    // The stage is "intent", "done", or "failed" when a change returned false.
    std::string Stage;
    std::string Key;
    std::string Value;
};

// A value meaning the record does not exist. It is used both for deletions and for keys missing
// from the base.
constexpr char kDeleted[] = "-";

std::string Line(const CReport& report)
{
    // Fields are joined by tabs and ended by a newline, the form that ParseLine and the parent's
    // line splitting expect.
    return report.Stage + "\t" + report.Key + "\t" + report.Value + "\n";
}

std::optional<CReport> ParseLine(const std::string& line)
{
    const size_t first = line.find('\t');
    // If the first tab is missing, second stays npos, so any line with fewer than two tabs gives
    // nullopt. The value keeps everything after the second tab.
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    return CReport{line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
}

// ---- the child: random changes --------------------------------------------------------------------

class CChild {
public:
    CChild(CDataBase& base, int pipe, uint64_t seed, genbase::CHousehold& household)
        : base_(base), pipe_(pipe), rand_(seed), household_(household)
    {
    }

    // Runs only in the forked child. Each exit uses _exit, so the exit handlers and buffers copied
    // from the parent test process are not run. Exit code 2 means the open failed, 3 a short pipe
    // write, and 0 that all changes were done. The parent treats each of these as a failure
    // because it expects a kill.
    [[noreturn]] void Run(const std::string& path)
    {
        if (!base_.Open(path))
            _exit(2);
        // The count is far more than fits before the kill.
        for (int change = 0; change < 100000; ++change)
            if (!ChangeSomething())
                Tell({"failed", "", ""});
        _exit(0);
    }

private:
    void Tell(const CReport& report)
    {
        const std::string line = Line(report);
        // A short write would leave a broken line in the pipe, so the child ends instead.
        if (::write(pipe_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            _exit(3);
    }

    template <typename TIndexes>
    uint32_t AnyId(const TIndexes& indexes)
    {
        if (indexes.empty())
            return 0;
        auto entry = indexes.begin();
        // Only the first 50 ids in id order can be picked. For example, with 200 transactions
        // Below(50) picks one of ids 1st to 50th. An empty map gives 0.
        std::advance(entry, rand_.Below(static_cast<uint32_t>(std::min<size_t>(indexes.size(), 50))));
        return entry->first;
    }

    AnsiString Text()
    {
        // The lengths include 0 and fall on both sides of 16 and 64 and past 256, which are among
        // the slot sizes that TextState lists.
        static constexpr uint32_t kLengths[] = {0, 5, 15, 16, 40, 63, 64, 200, 300};
        const uint32_t length = kLengths[rand_.Below(std::size(kLengths))];
        AnsiString text(length, 'a');
        for (char& c : text)
            c = static_cast<char>('a' + rand_.Below(26));
        return text;
    }

    // The change of an add: its kind alone before, with its id once done.
    template <typename TAdd>
    bool Add(const std::string& kind, const std::string& value, TAdd add)
    {
        // An add's id is not known until it is done, so the intent names only the kind. The parent
        // then checks that one new key of that kind appeared.
        Tell({"intent", kind, value});
        const uint32_t id = add();
        // On failure no done line is sent and the caller reports "failed".
        if (id == 0)
            return false;
        Tell({"done", RecordKey(kind, id), value});
        return true;
    }

    template <typename TChange>
    bool Change(const std::string& key, const std::string& value, TChange change)
    {
        Tell({"intent", key, value});
        if (!change())
            return false;
        Tell({"done", key, value});
        return true;
    }

    bool ChangeSomething()
    {
        // The dice bands: below 30 adds a transaction, 30 to 44 edits one, 45 to 54 deletes one.
        // Then come planned adds, edits and deletes, account comments, category adds and edits,
        // rates, passwords, currencies, and finally a reopen for 95 to 99.
        const uint32_t dice = rand_.Below(100);
        // An add is forced when no transaction exists, so the edit and delete branches below
        // always find an id.
        if (dice < 30 || base_.TransactionIndexes.empty()) {
            // Dates fall up to 399 days before the household's today.
            CTransactionItem item = household_.MakeTransaction(household_.Today() - rand_.Below(400));
            item.Comment = Text();
            return Add("transaction", Describe(item.Body, item.Description, item.Comment),
                       [&] { return base_.AddTransaction(item); });
        }
        if (dice < 45) {
            CTransactionItem item = base_.GetTransaction(AnyId(base_.TransactionIndexes));
            item.Description = Text();
            item.Body.FromAmount = Currency::FromUnits(rand_.Below(1000));
            return Change(RecordKey("transaction", item.Id), Describe(item.Body, item.Description, item.Comment),
                          [&] { return base_.EditTransaction(item); });
        }
        if (dice < 55) {
            const uint32_t id = AnyId(base_.TransactionIndexes);
            return Change(RecordKey("transaction", id), kDeleted, [&] { return base_.DelTransaction(id); });
        }
        // The same forced add keeps the planned edit and delete branches from meeting an empty
        // map.
        if (dice < 63 || base_.PlnTransactionIndexes.empty()) {
            CPlnTransactionItem item;
            item.Body.Schedule.PeriodKind = PeriodKind::EveryNDays;
            item.Body.Schedule.PeriodCode = static_cast<uint16_t>(1 + rand_.Below(30));
            item.Body.Schedule.ReferenceDate = household_.Today() + 1000;  // never due
            item.Body.Template = household_.MakeTransaction(household_.Today()).Body;
            item.Description = Text();
            item.Comment = Text();
            return Add("planned", Describe(item.Body, item.Description, item.Comment),
                       [&] { return base_.AddPlnTransaction(item); });
        }
        if (dice < 68) {
            CPlnTransactionItem item = base_.GetPlnTransaction(AnyId(base_.PlnTransactionIndexes));
            item.Comment = Text();
            return Change(RecordKey("planned", item.Id), Describe(item.Body, item.Description, item.Comment),
                          [&] { return base_.EditPlnTransaction(item); });
        }
        if (dice < 72) {
            const uint32_t id = AnyId(base_.PlnTransactionIndexes);
            return Change(RecordKey("planned", id), kDeleted, [&] { return base_.DelPlnTransaction(id); });
        }
        if (dice < 76) {
            CAccountItem item = base_.GetAccount(AnyId(base_.AccountIndexes));
            item.Comment = Text();
            return Change(RecordKey("account", item.Id), Describe(item.Body, item.Name, item.Comment),
                          [&] { return base_.EditAccount(item); });
        }
        if (dice < 80) {
            CSubTypeItem item;
            // The suffix keeps the name non-empty even when Text gives length 0.
            item.Name = Text() + "x";
            item.Body.ParentId = 2;
            return Add("category", Describe(item.Body, item.Name), [&] { return base_.AddSubType(item); });
        }
        if (dice < 84) {
            CSubTypeItem item = base_.GetSubType(AnyId(base_.SubTypeIndexes));
            item.Name = Text() + "y";
            return Change(RecordKey("category", item.Id), Describe(item.Body, item.Name),
                          [&] { return base_.EditSubType(item); });
        }
        if (dice < 88)
            return ChangeRate();
        if (dice < 92) {
            const AnsiString password = Text();
            // The password is sent under the fixed key "password", which the parent checks as a
            // change, never as an add.
            return Change("password", password, [&] { return base_.SetPassword(password); });
        }
        if (dice < 95) {
            CCurrencyItem item;
            item.Name = "C";
            item.FullName = Text();
            return Add("currency", Describe(item.Body, item.Name, item.FullName),
                       [&] { return base_.AddCurrency(item); });
        }
        // Opening again collects the freed text slots, which the next changes reuse.
        return Change("reopen", "", [&] {
            // The path is read before Close, while the base still holds it.
            const AnsiString path = base_.GetFileName();
            base_.Close();
            return base_.Open(path);
        });
    }

    // The larger currency id first: the rate is stored as given.
    bool ChangeRate()
    {
        // The first and last entries of the map are the smallest and largest currency ids. With
        // only one currency there is no pair, and the change counts as done without any report.
        const uint32_t low = base_.CurrencyIndexes.begin()->first;
        const uint32_t high = base_.CurrencyIndexes.rbegin()->first;
        if (low == high)
            return true;
        CExchangeRateRecord record;
        record.FirstCurrencyId = high;
        record.SecondCurrencyId = low;
        // Rates run from 0.5 to 10.49 in steps of 0.01, all valid for SetExchangeRate.
        record.Rate = 0.5 + rand_.Below(1000) / 100.0;
        const auto set = [&] { return base_.SetExchangeRate(high, low, record.Rate); };
        // An existing record makes this a change keyed by its record id. Otherwise it is an add
        // whose id is looked up after the set.
        if (const uint32_t existing = RateRecord(high, low))
            return Change(RecordKey("rate", existing), Describe(record), set);
        // A failed set returns 0, which Add treats as a failure.
        return Add("rate", Describe(record), [&] { return set() ? RateRecord(high, low) : 0u; });
    }

    uint32_t RateRecord(uint32_t high, uint32_t low) const
    {
        // A match needs the high id first, the order in which ChangeRate always stores the rate.
        for (const auto& [id, index] : base_.ExchangeRateIndexes)
            if (index->Body.FirstCurrencyId == high && index->Body.SecondCurrencyId == low)
                return id;
        return 0;
    }

    CDataBase& base_;
    int pipe_;
    genbase::CRandom rand_;
    genbase::CHousehold& household_;
};

// ---- the parent -----------------------------------------------------------------------------------

class KillTest : public ::testing::Test {
protected:
    // What the child has done, as the parent knows it, and the change in flight.
    struct CModel {
        // Done maps each record key to its described value. InFlight is the last intent that has
        // no done line yet.
        TDescription Done;
        std::optional<CReport> InFlight;
    };

    // A done line clears the change in flight. A reopen changes no record, so it updates nothing
    // else.
    static void Apply(CModel& model, const CReport& report)
    {
        if (report.Stage == "intent") {
            model.InFlight = report;
            return;
        }
        model.InFlight.reset();
        if (report.Key == "reopen")
            return;
        if (report.Value == kDeleted)
            model.Done.erase(report.Key);
        else
            model.Done[report.Key] = report.Value;
    }

    // Reads what the child tells until it is killed, some milliseconds after it started.
    static std::string ReadUntilKilled(pid_t child, int pipe, int killAfterMs)
    {
        std::string received;
        const auto start = std::chrono::steady_clock::now();
        char buffer[4096];
        for (;;) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            if (elapsed >= killAfterMs)
                break;
            // Each poll waits at most the time left. End of file or a read error stops the wait
            // early.
            pollfd waiting{pipe, POLLIN, 0};
            if (::poll(&waiting, 1, static_cast<int>(killAfterMs - elapsed)) > 0) {
                const ssize_t n = ::read(pipe, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                received.append(buffer, static_cast<size_t>(n));
            }
        }
        ::kill(child, SIGKILL);
        ssize_t n = 0;
        while ((n = ::read(pipe, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<size_t>(n));
        return received;
    }

    // The base as found after the kill against what was done: one record at most may differ, the
    // one the change in flight names, and it is either as before or as the change made it.
    static void ExpectDoneAndNothingElse(const TDescription& found, const CModel& model, const std::string& context)
    {
        // Collects the keys whose value differs, the keys found but not known, and the known keys
        // now missing.
        std::vector<std::string> differing;
        for (const auto& [key, value] : found) {
            const auto done = model.Done.find(key);
            if (done == model.Done.end() || done->second != value)
                differing.push_back(key);
        }
        for (const auto& [key, value] : model.Done)
            if (!found.contains(key))
                differing.push_back(key);
        if (differing.empty())
            return;
        // More than one differing key cannot come from a single change in flight.
        ASSERT_EQ(differing.size(), 1u) << context << ": " << differing.front() << " and more differ";
        const std::string& key = differing.front();
        ASSERT_TRUE(model.InFlight.has_value()) << context << ": " << key << " differs, with no change in flight";
        const CReport& change = *model.InFlight;
        const auto entry = found.find(key);
        // A missing key reads as the deleted value, so an interrupted delete compares equal to its
        // intent.
        const std::string now = entry == found.end() ? kDeleted : entry->second;
        // Add intents carry a bare kind with no space, and "password" is the only key without a
        // space that is a change. An add must have made a new key of that kind holding exactly the
        // intended value.
        if (change.Key.find(' ') == std::string::npos && change.Key != "password")  // an add of that kind
            EXPECT_TRUE(key.starts_with(change.Key + " ") && !model.Done.contains(key) && now == change.Value)
                << context << ": " << key << " is " << now << ", the add in flight " << change.Value;
        else
            EXPECT_TRUE(key == change.Key && now == change.Value)
                << context << ": " << key << " is " << now << ", the change in flight " << change.Key << " "
                << change.Value;
    }

    // The clock is fixed at noon on the generated base's today.
    testing_support::FixedClock clock_{Day(2024, 3, 15) + 0.5};
    testing_support::TempDir dir_;
    std::string path_ = dir_.File("base.qbk");
    testing_support::MessageRecorder messages_;
};

}  // namespace

TEST_F(KillTest, AfterEveryKillTheBaseOpensWithEverythingThatWasDone)
{
    // A generated household base with 50 transactions is the starting point of every round.
    genbase::CGenerateOptions options;
    options.Transactions = 50;
    options.Today = Day(2024, 3, 15);
    CModel model;
    std::unique_ptr<genbase::CHousehold> household;
    {
        CDataBase base;
        household = genbase::GenerateBase(base, path_, options);
        ASSERT_TRUE(household);
        model.Done = DescribeBase(base);
    }
    // A fixed seed makes the kill delays the same on each run.
    std::mt19937 timing(20240315);
    int changesDone = 0;
    for (int round = 0; round < Rounds(); ++round) {
        const std::string context = "round " + std::to_string(round);
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child closes the read end and opens the file with its own base. Run never returns.
        if (child == 0) {
            ::close(pipe[0]);
            CDataBase base;
            CChild(base, pipe[1], 1000 + static_cast<uint64_t>(round), *household).Run(path_);
        }
        ::close(pipe[1]);
        // Each child is killed between 1 and 40 ms after the fork.
        const std::string received = ReadUntilKilled(child, pipe[0], 1 + static_cast<int>(timing() % 40));
        ::close(pipe[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << context << ": the child ended by itself";

        size_t begin = 0;
        // Only whole lines are read. A line cut short by the kill has no newline and is ignored.
        for (size_t end = received.find('\n'); end != std::string::npos; end = received.find('\n', begin)) {
            const std::optional<CReport> report = ParseLine(received.substr(begin, end - begin));
            begin = end + 1;
            ASSERT_TRUE(report && report->Stage != "failed") << context << ": a change failed in the child";
            // Every done line counts, reopens included.
            changesDone += report->Stage == "done";
            Apply(model, *report);
        }

        CDataBase base;
        ASSERT_TRUE(base.Open(path_)) << context;
        ExpectDoneAndNothingElse(DescribeBase(base), model, context);
        std::vector<uint32_t> duplicates;
        // Every id in the base must be unique across all record kinds.
        const std::set<uint32_t> ids = AllIds(base, &duplicates);
        EXPECT_TRUE(duplicates.empty()) << context;
        CTransactionItem fresh;
        fresh.Description = "Fresh " + std::to_string(round);
        const uint32_t id = base.AddTransaction(fresh);
        ASSERT_NE(id, 0u) << context;
        // The new record gets an id above every id already in the base, so ids freed by a crash
        // are never handed out again.
        EXPECT_GT(id, *ids.rbegin()) << context;
        // The model restarts from what is actually in the base, the fresh transaction included, so
        // the next round is compared only against its own changes.
        model = CModel{DescribeBase(base), std::nullopt};
    }
    // More done changes than rounds shows that the children usually made progress before being
    // killed.
    EXPECT_GT(changesDone, Rounds());  // the children got some work done before they were killed
}
