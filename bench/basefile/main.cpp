// basefile_bench: our base file against SQLite and against the disk, at several sizes.
//
//   basefile_bench [--sizes 10000,100000,1000000] [--runs 5] [--write-runs 3] [--ops 10000]
//                  [--seed 1] [--dir DIR] [--keep]
//
// For each size it generates two household bases, one written day by day (date order) and one as
// years of use leave a file (random order: transactions written in random date order, then a
// tenth of them replaced by new ones in the freed slots, under new ids), copies the records of
// each into SQLite, and times, as the median of several runs: opening in a fresh process up to
// what the main window shows first and switching the shown month, for both orders, interleaved
// run by run so that both meet the same load; single adds, edits and deletes at two durabilities
// (date order); the peak memory after opening; and reading the whole file once from the page
// cache. The screens of both stores are compared, so the two do the same work; a difference ends
// the run with an error.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/basefile/stores.h"
#include "tools/genbase/genbase.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Returns the span from start to now in seconds as a double, so times well under a second keep
// their fraction; the steady clock does not jump when the wall clock is set.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <typename TWork>
double Time(TWork work)
{
    // The clock is read right around the single call of work, so any setup the caller does before
    // calling Time is not counted.
    const auto start = Clock::now();
    work();
    return SecondsSince(start);
}

double Median(std::vector<double> samples)
{
    // No samples give 0.0 instead of reading out of bounds.
    if (samples.empty())
        return 0.0;
    // The samples are taken by value, so sorting leaves the caller's vector as it was.
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    // An odd count takes the middle: {3, 1, 2} sorts to {1, 2, 3} and gives 2. An even count
    // averages the two middles: {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
    return samples.size() % 2 != 0 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2.0;
}

std::string FormatTime(double seconds)
{
    char text[32];
    // The unit is picked by size: 0.0004 s prints as "400.0 µs", 0.25 s as "250.00 ms" and 3 s as
    // "3.00 s".
    if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.1f µs", seconds * 1e6);
    else if (seconds < 1.0)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

std::string FormatBytes(double bytes)
{
    char text[32];
    // Uses decimal megabytes: 1,500,000 bytes prints as "1.5 MB".
    std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    return text;
}

std::string FormatRatio(double ours, double theirs)
{
    char text[32];
    // The ratio is SQLite's value over ours, so above 1 means ours was lower. Ours at 2 ms and
    // SQLite at 5 ms give "2.5x". A zero for ours prints "0.0x" instead of dividing by zero.
    std::snprintf(text, sizeof text, "%.1fx", ours > 0.0 ? theirs / ours : 0.0);
    return text;
}

std::string WithSeparators(uint64_t value)
{
    std::string digits = std::to_string(value);
    // Inserts a comma every three digits from the right. Going right to left keeps the positions
    // still to come valid: "1234567" gets a comma at 4 ("1234,567") and then at 1 ("1,234,567").
    // Values under 1,000 start at zero or below and stay as they are.
    for (int position = static_cast<int>(digits.size()) - 3; position > 0; position -= 3)
        digits.insert(static_cast<size_t>(position), ",");
    return digits;
}

// Peak resident memory of this process in kB.
long PeakResidentKb()
{
    // VmHWM is the kernel's high-water mark of resident memory. stol skips the spaces after the
    // tag and stops at " kB". Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

int64_t FileSize(const std::string& path)
{
    struct stat info {};
    // A file that cannot be stat-ed counts as size 0, so a missing file shows as 0.0 MB instead of
    // ending the run.
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

// Reads the whole file with large reads, as fast as the page cache gives it.
double ReadWholeFile(const std::string& path)
{
    // The 1 MiB buffer is allocated before the clock starts, so only the open, the reads and the
    // close are timed.
    std::vector<char> buffer(1 << 20);
    return Time([&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot read " + path);
        // Reads until read returns 0 at the end of the file, or -1 on an error. The bytes are
        // thrown away.
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    });
}

// Holds the command-line settings with their defaults. Main fills them, and each CSizeRun keeps a
// reference to them for its whole run.
struct COptions {
    // Sizes are transaction counts, one report each. Runs is the sample count for the floor, the
    // opens and the month switches; WriteRuns is the count for the changes. Operations is the
    // number of adds, edits and deletes in each write run.
    std::vector<uint32_t> Sizes = {10000, 100000, 1000000};
    int Runs = 5;
    int WriteRuns = 3;
    uint32_t Operations = 10000;
    uint64_t Seed = 1;
    // An empty Dir makes Main create a temporary folder.
    std::string Dir;
    // When set, neither the base files nor a temporary folder are removed.
    bool Keep = false;
};

// ---------------------------------------------------------------------------------------------
// The open workload, in a child process

// What a child reports: the time from its start to the screen, its peak memory and the screen.
struct COpenResult {
    // Seconds from the start of RunChild in the child to its first screen, so the exec and the
    // loading of the program are not included.
    double Seconds = 0.0;
    // The child's VmHWM, so it covers everything the process touched, not only the store.
    long PeakKb = 0;
    // The CScreen::Digest of the first screen, which MeasureOpen compares across the two stores.
    std::string Digest;
};

int RunChild(const std::string& store, const std::string& path)
{
    // The clock starts inside the child, after exec, so both stores are timed from the same point.
    const auto start = Clock::now();
    // Any store name other than "ours" opens SQLite.
    std::unique_ptr<CStore> opened = store == "ours" ? OpenOurStore(path) : OpenSqliteStore(path);
    const CScreen screen = opened->ShowStoredInterval();
    const double seconds = SecondsSince(start);
    // Writes one line, "seconds peak digest", to stdout, which OpenInChild has made the write end
    // of its pipe. The digest contains spaces, so it must come last.
    std::printf("%.9f %ld %s\n", seconds, PeakResidentKb(), screen.Digest().c_str());
    return 0;
}

COpenResult OpenInChild(const std::string& store, const std::string& path)
{
    // Each open runs in a new process made by re-executing this program with --child. That way
    // every open starts with no store state and a fresh memory high-water mark.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // In the child, stdout now goes to the pipe, and both original ends are closed so that
        // only the duplicate holds the write side. /proc/self/exe is this binary, and Main takes
        // exactly these four arguments as child mode. _exit(127) is reached only if execv fails.
        const char* arguments[] = {"basefile_bench", "--child", store.c_str(), path.c_str(), nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(arguments));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent has already closed its write end. Without that, the read loop would never see end
    // of file after the child exits.
    std::string output;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(count));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that threw (main returns 1), failed to exec (127) or crashed ends the whole
    // benchmark here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the " + store + " child failed");
    COpenResult result;
    std::istringstream fields(output);
    // Parses the line back: the two numbers, then, after skipping the blank, the rest of the line
    // as the digest.
    fields >> result.Seconds >> result.PeakKb;
    std::getline(fields >> std::ws, result.Digest);
    return result;
}

// ---------------------------------------------------------------------------------------------
// One size

struct CRow {
    // A row built from three values keeps Time true and prints as times. PrintReport uses Ours and
    // Theirs both for the cells and for the ratio.
    std::string Workload;
    double Ours = 0.0;
    double Theirs = 0.0;
    bool Time = true;  // else bytes
};

struct CSizeReport {
    uint32_t Transactions = 0;
    std::vector<CRow> Sizes;  // of the files, by order
    // The median seconds of one whole read of the date-order base file, which PrintReport sets
    // against our open.
    double Floor = 0.0;
    // MeasureOpen pushes its rows first, so Rows[0] and Rows[1] are the open times of date and
    // random order, which PrintReport reads by position.
    std::vector<CRow> Rows;
};

// One of the bases a size is measured on.
struct CBase {
    std::string Order;  // "date order" or "random order"
    std::string OurPath;
    std::string SqlitePath;
    // Stays alive after Prepare closes the base: MeasureMonths takes its Today, and MeasureChanges
    // takes its random source and new transactions.
    std::unique_ptr<genbase::CHousehold> Household;
    // The ids of the transactions as generated, read before the base is closed. MeasureChanges
    // picks the ones to edit from them.
    std::vector<uint32_t> OriginalIds;
};

// Turns a failed check into an exception, which main reports with exit code 1.
void Expect(bool condition, const std::string& what)
{
    if (!condition)
        throw std::runtime_error(what);
}

// Measures one transaction count on both bases and collects the rows in report_, which Run fills
// and returns.
class CSizeRun {
public:
    CSizeRun(const COptions& options, uint32_t transactions) : options_(options), transactions_(transactions)
    {
        // A Dir of DIR and 10,000 transactions give "DIR/base-10000.qbk" and
        // "DIR/base-10000.sqlite", with "-random" before the extension for the random-order pair.
        const std::string stem = options.Dir + "/base-" + std::to_string(transactions);
        bases_[0].Order = "date order";
        bases_[0].OurPath = stem + ".qbk";
        bases_[0].SqlitePath = stem + ".sqlite";
        bases_[1].Order = "random order";
        bases_[1].OurPath = stem + "-random.qbk";
        bases_[1].SqlitePath = stem + "-random.sqlite";
    }

    CSizeReport Run()
    {
        report_.Transactions = transactions_;
        for (CBase& base : bases_) {
            // The second element of bases_ is the random-order base; comparing addresses tells it
            // apart. File sizes are taken right after Prepare, before any measurement writes to
            // the files.
            Prepare(base, &base == &bases_[1]);
            report_.Sizes.push_back({"file size, " + base.Order, static_cast<double>(FileSize(base.OurPath)),
                                     static_cast<double>(FileSize(base.SqlitePath)), false});
        }
        // The order matters. The opens run before this process opens any store. The changes, which
        // alter original transactions, come after the opens and the month switches, so those see
        // the bases exactly as generated.
        MeasureFloor();
        MeasureOpen();
        for (CBase& base : bases_) {
            std::unique_ptr<CStore> ours = OpenOurStore(base.OurPath);
            std::unique_ptr<CStore> sqlite = OpenSqliteStore(base.SqlitePath);
            // Both stores of a base stay open together in this process, so each month switch runs
            // against a store that is already open.
            MeasureMonths(base, *ours, *sqlite);
        }
        {
            // Only the date-order base is changed. The same pair of stores serves both
            // durabilities, the operating-system level first.
            std::unique_ptr<CStore> ours = OpenOurStore(bases_[0].OurPath);
            std::unique_ptr<CStore> sqlite = OpenSqliteStore(bases_[0].SqlitePath);
            for (const EDurability durability : {EDurability::OperatingSystem, EDurability::StableStorage})
                MeasureChanges(*ours, *sqlite, durability);
        }
        if (!options_.Keep) {
            for (const CBase& base : bases_) {
                // Besides the two main files, this removes SQLite's WAL and shared-memory side
                // files; filesystem::remove returns false without error when a file is absent.
                std::filesystem::remove(base.OurPath);
                std::filesystem::remove(base.SqlitePath);
                std::filesystem::remove(base.SqlitePath + "-wal");
                std::filesystem::remove(base.SqlitePath + "-shm");
            }
        }
        return report_;
    }

private:
    void Prepare(CBase& prepared, bool randomOrder)
    {
        // Printed before generating, so a large size shows progress.
        std::printf("\n%s transactions, %s\n", WithSeparators(transactions_).c_str(), prepared.Order.c_str());
        // A fresh base for each call. GenerateBase writes OurPath through it, and it stays open so
        // that CopyToSqlite and TransactionIds read the same records.
        CDataBase base;
        genbase::CGenerateOptions generate;
        generate.Transactions = transactions_;
        generate.Seed = options_.Seed;
        // Only the random-order base sets Shuffle and a ReplacedPercent of 10. Both bases use the
        // same seed and count.
        if (randomOrder) {
            generate.Shuffle = true;
            generate.ReplacedPercent = 10;
        }
        const double generating =
            Time([&] { prepared.Household = genbase::GenerateBase(base, prepared.OurPath, generate); });
        // A null household means generation failed, and the run ends before anything is copied.
        Expect(prepared.Household != nullptr, "cannot generate " + prepared.OurPath);
        std::printf("  generated in %s\n", FormatTime(generating).c_str());
        const double copying = Time([&] { CopyToSqlite(base, prepared.SqlitePath); });
        std::printf("  copied into SQLite in %s\n", FormatTime(copying).c_str());
        // Read after the copy and before Close, while the base is still open.
        prepared.OriginalIds = TransactionIds(base);
        base.Close();
    }

    void MeasureFloor()
    {
        std::vector<double> samples;
        // Makes Runs + 1 reads and drops the first one: with 5 runs, that is 6 reads and the
        // median of the last 5.
        for (int run = 0; run < options_.Runs + 1; ++run)
            samples.push_back(ReadWholeFile(bases_[0].OurPath));
        samples.erase(samples.begin());  // the first read may still fill the page cache
        report_.Floor = Median(samples);
    }

    // Both orders and both stores in turn, run after run, so that a change of the machine's load
    // meets all four alike.
    void MeasureOpen()
    {
        // Indexed as seconds[order][store]: order 0 is date and 1 is random; store 0 is ours and 1
        // is SQLite.
        std::vector<double> seconds[2][2];  // [order][ours, SQLite]
        std::vector<double> peaks[2][2];
        for (const CBase& base : bases_) {
            // Reads each of the four files once first, so the first timed open does not read from
            // disk while the later ones read from the page cache.
            ReadWholeFile(base.OurPath);
            ReadWholeFile(base.SqlitePath);
        }
        for (int run = 0; run < options_.Runs; ++run) {
            for (size_t order = 0; order < bases_.size(); ++order) {
                const COpenResult our = OpenInChild("ours", bases_[order].OurPath);
                const COpenResult their = OpenInChild("sqlite", bases_[order].SqlitePath);
                // A differing digest means the two stores showed different first screens, and the
                // run stops.
                Expect(our.Digest == their.Digest, "the first screens of the " + bases_[order].Order +
                                                       " base differ:\n  ours   " + our.Digest + "\n  sqlite " +
                                                       their.Digest);
                seconds[order][0].push_back(our.Seconds);
                seconds[order][1].push_back(their.Seconds);
                // VmHWM is in kB, and multiplying by 1024 gives bytes for FormatBytes: 20,000 kB
                // becomes 20,480,000 bytes, shown as "20.5 MB".
                peaks[order][0].push_back(static_cast<double>(our.PeakKb) * 1024.0);
                peaks[order][1].push_back(static_cast<double>(their.PeakKb) * 1024.0);
            }
        }
        // The open rows go first, date order then random order, because PrintReport takes Rows[0]
        // and Rows[1] as these.
        for (size_t order = 0; order < bases_.size(); ++order)
            report_.Rows.push_back({"open (fresh process, first screen), " + bases_[order].Order,
                                    Median(seconds[order][0]), Median(seconds[order][1])});
        // The memory rows set Time to false, so they print in MB.
        for (size_t order = 0; order < bases_.size(); ++order)
            report_.Rows.push_back({"peak memory after open, " + bases_[order].Order, Median(peaks[order][0]),
                                    Median(peaks[order][1]), false});
    }

    // Twelve months back from the stored one, each switch timed on its own, in every run.
    void MeasureMonths(const CBase& base, CStore& ours, CStore& sqlite)
    {
        genbase::CHousehold& household = *base.Household;
        // The stored interval is compared once before any switch, so both stores start from the
        // same screen.
        Expect(ours.ShowStoredInterval() == sqlite.ShowStoredInterval(), "the stored interval's screens differ");
        int year = 0;
        int month = 0;
        int day = 0;
        // Today is the generated household's last day, and the months are counted back from its
        // month.
        DecodeDate(household.Today(), year, month, day);
        std::vector<double> ourSwitches;
        std::vector<double> theirSwitches;
        std::vector<double> ourTwelve;
        std::vector<double> theirTwelve;
        for (int run = 0; run < options_.Runs; ++run) {
            double ourTotal = 0.0;
            double theirTotal = 0.0;
            for (int back = 1; back <= 12; ++back) {
                // Each month is a single count from year zero. For month M of year Y and b months
                // back, the index is Y*12 + M - 1 - b. So M = 3 with b = 3 gives Y*12 - 1, which
                // is year Y - 1, month 12.
                const int index = year * 12 + month - 1 - back;
                const int shownYear = index / 12;
                const int shownMonth = index % 12 + 1;
                const TDateTime begin = EncodeDate(shownYear, shownMonth, 1);
                // The interval spans the whole month, from day 1 to its last day.
                const TDateTime end = EncodeDate(shownYear, shownMonth, DaysInAMonth(shownYear, shownMonth));
                CScreen ourScreen;
                CScreen theirScreen;
                // Each store's switch is timed on its own, and the assignment of the returned
                // screen is inside the timed lambda.
                ourSwitches.push_back(Time([&] { ourScreen = ours.ShowInterval(begin, end); }));
                theirSwitches.push_back(Time([&] { theirScreen = sqlite.ShowInterval(begin, end); }));
                // The screens of every switch are compared, not only the first, and a mismatch
                // names the month.
                Expect(ourScreen == theirScreen,
                       "the screens of " + std::to_string(shownYear) + "-" + std::to_string(shownMonth) + " differ");
                ourTotal += ourSwitches.back();
                theirTotal += theirSwitches.back();
            }
            ourTwelve.push_back(ourTotal);
            theirTwelve.push_back(theirTotal);
        }
        // The first run shows each month for the first time: the texts are not held yet.
        const auto firstRun = [](const std::vector<double>& switches) {
            // Each run appends twelve samples, so the first twelve are run 0. Parsing keeps Runs
            // at 1 or more, so they always exist.
            return Median(std::vector<double>(switches.begin(), switches.begin() + 12));
        };
        report_.Rows.push_back(
            {"month (one switch, first time shown), " + base.Order, firstRun(ourSwitches), firstRun(theirSwitches)});
        // The median over all Runs × 12 switches, so from the second run on it includes months
        // that were shown before.
        report_.Rows.push_back({"month (one switch), " + base.Order, Median(ourSwitches), Median(theirSwitches)});
        // Each run's twelve switches are summed, and the median is taken over the runs.
        report_.Rows.push_back({"month (twelve switches), " + base.Order, Median(ourTwelve), Median(theirTwelve)});
    }

    // Per run: adds of new transactions over the ten years, edits of existing ones, and deletes of
    // the ones added, so that the base keeps its size from run to run.
    void MeasureChanges(CStore& ours, CStore& sqlite, EDurability durability)
    {
        // The changes use the date-order base only. Its household's random source is shared and
        // keeps advancing across runs and durabilities, so each run draws new days and ids.
        genbase::CHousehold& household = *bases_[0].Household;
        const std::vector<uint32_t>& originalIds = bases_[0].OriginalIds;
        const char* level = durability == EDurability::OperatingSystem ? "os" : "disk";
        std::vector<double> adds[2];
        std::vector<double> edits[2];
        std::vector<double> deletes[2];
        genbase::CRandom& random = household.Random();
        const int64_t firstDay = DayOf(household.FirstDay());
        // Counts both the first day and today: a first day D and a today of D + 9 give 10 days.
        const auto days = static_cast<uint32_t>(DayOf(household.Today()) - firstDay + 1);
        for (int run = 0; run < options_.WriteRuns; ++run) {
            std::vector<CTransactionItem> items;
            std::vector<CTransactionItem> changes;
            std::vector<uint32_t> edited;
            // Each step makes one new transaction on a random day and one change dated today,
            // whose amount and description feed an edit. It also picks one original id to edit;
            // the same id may be drawn more than once.
            for (uint32_t i = 0; i < options_.Operations; ++i) {
                items.push_back(household.MakeTransaction(static_cast<TDateTime>(firstDay + random.Below(days))));
                changes.push_back(household.MakeTransaction(household.Today()));
                edited.push_back(originalIds[random.Below(static_cast<uint32_t>(originalIds.size()))]);
            }
            // deleteOrder starts as 0 to Operations - 1 and is shuffled from the back, each slot
            // swapping with one drawn among the slots up to it. The added transactions are then
            // deleted in a random order, not the order they were added.
            std::vector<size_t> deleteOrder(options_.Operations);
            for (size_t i = 0; i < deleteOrder.size(); ++i)
                deleteOrder[i] = i;
            for (size_t i = deleteOrder.size(); i > 1; --i)
                std::swap(deleteOrder[i - 1], deleteOrder[random.Below(static_cast<uint32_t>(i))]);

            // Both stores get the very same items, edits and delete order: ours first, SQLite
            // second.
            CStore* stores[2] = {&ours, &sqlite};
            for (int side = 0; side < 2; ++side) {
                CStore& store = *stores[side];
                // Set again in each run because our store's Flush drops its write batch. The
                // operating-system level therefore needs a new batch before the next timed adds.
                store.SetDurability(durability);
                std::vector<uint32_t> added;
                adds[side].push_back(Time([&] {
                    for (const CTransactionItem& item : items)
                        added.push_back(store.Add(item));
                }));
                // Add returns 0 for a failed add on either side, and that ends the run.
                Expect(std::find(added.begin(), added.end(), 0u) == added.end(), "an add failed");
                bool allEdited = true;
                // allEdited collects every Edit's result. It is checked only after the timed loop,
                // so the check costs no measured time.
                edits[side].push_back(Time([&] {
                    for (size_t i = 0; i < edited.size(); ++i)
                        allEdited &= store.Edit(edited[i], changes[i].Body.FromAmount, changes[i].Description);
                }));
                Expect(allEdited, "an edit failed");
                bool allDeleted = true;
                deletes[side].push_back(Time([&] {
                    // Deleting exactly the ids just added brings the base back to its transaction
                    // count for the next run and the next durability.
                    for (size_t i : deleteOrder)
                        allDeleted &= store.Delete(added[i]);
                }));
                Expect(allDeleted, "a delete failed");
                // Not timed. It ends our batch, which syncs it, or checkpoints SQLite's WAL, so
                // the next run starts with nothing pending.
                store.Flush();
            }
        }
        const std::string count = WithSeparators(options_.Operations);
        // Medians over WriteRuns, one row per kind of change, labelled "os" or "disk" after the
        // durability.
        report_.Rows.push_back({"add " + count + " (" + level + ")", Median(adds[0]), Median(adds[1])});
        report_.Rows.push_back({"edit " + count + " (" + level + ")", Median(edits[0]), Median(edits[1])});
        report_.Rows.push_back({"delete " + count + " (" + level + ")", Median(deletes[0]), Median(deletes[1])});
    }

    const COptions& options_;
    uint32_t transactions_;
    std::array<CBase, 2> bases_;  // date order, random order
    CSizeReport report_;
};

void PrintReport(const CSizeReport& report)
{
    // Prints one Markdown table per size, whose last column is SQLite over ours.
    std::printf("\n| %s transactions | ours | SQLite | SQLite / ours |\n|---|---:|---:|---:|\n",
                WithSeparators(report.Transactions).c_str());
    // File-size rows leave the ratio column empty.
    for (const CRow& row : report.Sizes)
        std::printf("| %s | %s | %s | |\n", row.Workload.c_str(), FormatBytes(row.Ours).c_str(),
                    FormatBytes(row.Theirs).c_str());
    for (const CRow& row : report.Rows) {
        const std::string ours = row.Time ? FormatTime(row.Ours) : FormatBytes(row.Ours);
        const std::string theirs = row.Time ? FormatTime(row.Theirs) : FormatBytes(row.Theirs);
        std::printf("| %s | %s | %s | %s |\n", row.Workload.c_str(), ours.c_str(), theirs.c_str(),
                    FormatRatio(row.Ours, row.Theirs).c_str());
    }
    // Rows[0] and Rows[1] are the open rows that MeasureOpen pushed first: our open in date order
    // and in random order.
    const double open = report.Rows[0].Ours;
    const double randomOpen = report.Rows[1].Ours;
    // Open over floor: an open of 30 ms against a floor of 10 ms prints "3.0x".
    std::printf("| floor: read the base file once (date order) | %s | | open / floor: %.1fx |\n",
                FormatTime(report.Floor).c_str(), report.Floor > 0.0 ? open / report.Floor : 0.0);
    // How much slower our open is on the random-order base; 1.00x means no difference.
    std::printf("| our open, random order / date order | %.2fx | | |\n", open > 0.0 ? randomOpen / open : 0.0);
}

bool ParseSizes(const std::string& text, std::vector<uint32_t>& sizes)
{
    // Cleared first, so the given list replaces the defaults instead of adding to them.
    sizes.clear();
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(part.c_str(), &end, 10);
        // Each comma-separated part must be all digits, from 1 to 50,000,000. "10000,,5" fails on
        // the empty part and "1e6" on the "e". An empty text yields no parts and fails below.
        if (end == part.c_str() || *end != '\0' || value == 0 || value > 50000000)
            return false;
        sizes.push_back(static_cast<uint32_t>(value));
    }
    return !sizes.empty();
}

bool ParsePositive(const char* text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    value = static_cast<int>(parsed);
    // Accepts 1 to 999,999 with nothing after the number.
    return end != text && *end == '\0' && parsed > 0 && parsed < 1000000;
}

int Usage()
{
    std::fprintf(stderr, "usage: basefile_bench [--sizes N,N,...] [--runs R] [--write-runs R] [--ops N] [--seed S] "
                         "[--dir DIR] [--keep]\n");
    // Exit code 2 marks a bad command line, apart from 1 for a failed run.
    return 2;
}

int Main(int argc, char** argv)
{
    // Only the exact form "--child STORE PATH", which OpenInChild passes, selects child mode.
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], argv[3]);
    COptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // --keep is the one flag without a value; every other flag takes the next argument.
        if (argument == "--keep") {
            options.Keep = true;
            continue;
        }
        // A flag in last place has no value, which is a usage error.
        if (i + 1 == argc)
            return Usage();
        const char* value = argv[++i];
        int number = 0;
        // A --sizes list that ParseSizes rejects falls through to ParsePositive. Because --sizes
        // matches no later branch, it ends in Usage either way.
        if (argument == "--dir")
            options.Dir = value;
        else if (argument == "--sizes" && ParseSizes(value, options.Sizes))
            continue;
        else if (!ParsePositive(value, number))
            return Usage();
        else if (argument == "--runs")
            options.Runs = number;
        else if (argument == "--write-runs")
            options.WriteRuns = number;
        else if (argument == "--ops")
            options.Operations = static_cast<uint32_t>(number);
        else if (argument == "--seed")
            options.Seed = static_cast<uint64_t>(number);
        else
            return Usage();
    }
    bool madeDir = false;
    if (options.Dir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tb-bench.XXXXXX").string();
        // mkdtemp replaces the XXXXXX with a unique name and creates the folder.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        options.Dir = pattern;
        // A folder made here is removed at the end unless --keep is given. A folder given with
        // --dir is never removed; only each size's files are.
        madeDir = !options.Keep;
    }
    // Creates a given --dir if it is missing; a folder made by mkdtemp already exists.
    std::filesystem::create_directories(options.Dir);
    std::printf("basefile_bench: files in %s; medians of %d runs (%d for the changes)\n", options.Dir.c_str(),
                options.Runs, options.WriteRuns);
    std::printf("durability: os = each change handed to the operating system (ours: inside one write batch;\n"
                "SQLite: WAL, synchronous=OFF); disk = each change on stable storage before it returns (ours:\n"
                "fdatasync per change; SQLite: WAL, synchronous=FULL)\n");
    std::vector<CSizeReport> reports;
    // Sizes run one after another, and all tables are printed together at the end.
    for (const uint32_t size : options.Sizes)
        reports.push_back(CSizeRun(options, size).Run());
    for (const CSizeReport& report : reports)
        PrintReport(report);
    if (madeDir)
        std::filesystem::remove_all(options.Dir);
    return 0;
}

}  // namespace

std::string CScreen::Digest() const
{
    // Packs a screen into one line of numbers, so a child can send it through the pipe and the
    // parent can compare ours with SQLite's. It holds the counts, the id sum, the text bytes, then
    // "id:balance/incoming/outgoing/spent" per account. The order of Accounts matters, so both
    // stores list accounts by id.
    std::string digest = std::to_string(Transactions) + " " + std::to_string(IdSum) + " " + std::to_string(TextBytes);
    for (const CAccountLine& account : Accounts)
        digest += " " + std::to_string(account.Id) + ":" + std::to_string(account.Balance) + "/" +
                  std::to_string(account.PlannedIncoming) + "/" + std::to_string(account.PlannedOutgoing) + "/" +
                  std::to_string(account.BudgetSpent);
    return digest;
}

}  // namespace bench

int main(int argc, char** argv)
{
    try {
        // Any exception, in the parent or in a child, prints its message and exits with 1.
        return bench::Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "basefile_bench: %s\n", e.what());
        return 1;
    }
}
