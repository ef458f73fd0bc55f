// genbase [--transactions N] [--seed S] [--today YYYY-MM-DD] [--shuffle] [--replace PERCENT] [--log FILE]
//         BASE.qbk
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/logger.h"
#include "tools/genbase/genbase.h"

namespace {

// Prints the usage to stderr and returns 2, the exit status main hands back for any malformed
// command line.
int Usage()
{
    std::fprintf(stderr,
                 "usage: genbase [--transactions N] [--seed S] [--today YYYY-MM-DD] [--shuffle] [--replace PERCENT]\n"
                 "               [--log FILE] BASE.qbk\n"
                 "Writes a household base of N transactions (default 10000) over ten years up to today.\n"
                 "--shuffle writes them in random date order instead of day by day; --replace then opens the\n"
                 "base again and replaces PERCENT of them by new ones, which take the freed slots under new ids.\n");
    return 2;
}

bool ParseNumber(const char* text, uint64_t& value)
{
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    // Accepted only when at least one digit was read and nothing follows it: "12x" stops at the x
    // and is refused.
    return end != text && *end == '\0';
}

bool ParseDay(const std::string& text, TDateTime& day)
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    char tail = 0;
    // The trailing %c catches extra characters: "2024-01-31x" makes sscanf return 4 and is
    // refused. TryEncodeDate then refuses dates that do not exist, such as month 13.
    return std::sscanf(text.c_str(), "%d-%d-%d%c", &year, &month, &dayOfMonth, &tail) == 3 &&
           TryEncodeDate(year, month, dayOfMonth, day);
}

}  // namespace

int main(int argc, char** argv)
{
    genbase::CGenerateOptions options;
    std::string path;
    std::string logFile;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An argument without a leading "--" is the base path, and a second such argument is an
        // error.
        if (argument.rfind("--", 0) != 0) {
            if (!path.empty())
                return Usage();
            path = argument;
            continue;
        }
        if (argument == "--shuffle") {
            options.Shuffle = true;
            continue;
        }
        // Every option but --shuffle takes the next argument as its value, so an option in last
        // place has none.
        if (i + 1 == argc)
            return Usage();
        const char* value = argv[++i];
        uint64_t number = 0;
        // Each branch checks the name and the value together, so a known option with a bad value
        // falls through to Usage. The limits match the fields: a 32-bit count and a percent of at
        // most 100.
        if (argument == "--transactions" && ParseNumber(value, number) && number <= UINT32_MAX)
            options.Transactions = static_cast<uint32_t>(number);
        else if (argument == "--seed" && ParseNumber(value, number))
            options.Seed = number;
        else if (argument == "--today" && ParseDay(value, options.Today))
            continue;
        else if (argument == "--replace" && ParseNumber(value, number) && number <= 100)
            options.ReplacedPercent = static_cast<uint32_t>(number);
        else if (argument == "--log")
            logFile = value;
        else
            return Usage();
    }
    if (path.empty())
        return Usage();
    if (!logFile.empty())
        CLogger::Init(logFile);

    const auto start = std::chrono::steady_clock::now();
    CDataBase base;
    const bool written = genbase::GenerateBase(base, path, options) != nullptr;
    // Read before Close, while the base is still open.
    const size_t transactions = base.TransactionIndexes.size();
    base.Close();
    // The time covers generation and closing.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!written) {
        std::fprintf(stderr, "genbase: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %zu transactions in %.1f s\n", path.c_str(), transactions, seconds);
    return 0;
}
