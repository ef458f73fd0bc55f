/*
 * Tests the base file's life cycle. It covers creating a base and the layout of its header, and
 * the checks of type, version and size on opening. It also covers converting an older version and
 * refusals that leave the file's bytes untouched. Further tests cover the lock against a second
 * holder, the file mode, the selections and interval stored in the header, the scrambled password
 * and the header text slots, and giving the base up after a failed write. The header offsets
 * checked are: size at 0, version at 4, type string at 8, interval at 264 and 272, selections at
 * 280 and 284, and text slots from 512.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "financefixture.h"
#include "platform/filestream.h"

using namespace testing_support;

namespace {

// Writes raw bytes to the fixture's path and checks that opening them is refused without side
// effects.
class BaseFileOpenTest : public FinanceTest {
protected:
    void WriteFile(const std::string& bytes) { testing_support::WriteFileBytes(path_, bytes); }

    // Starts from the fixture's valid header and replaces only the size at offset 0 and the
    // version at 4, so one field at a time can be made wrong.
    std::string HeaderWith(uint32_t version, uint32_t headerSize = 1024)
    {
        std::string header = BaseHeader();
        header.replace(0, 4, U32(headerSize));
        header.replace(4, 4, U32(version));
        return header;
    }

    // Opening fails, nothing is written, and no base is left open. Returns what the open logged.
    std::vector<std::pair<int, std::string>> ExpectRefused(const std::string& message)
    {
        // The file is read before and after the open, so a refused open that wrote anything fails
        // the test. Clearing the log first leaves only what this open logged.
        const std::string before = Bytes();
        log_.Clear();
        EXPECT_FALSE(base_.Open(path_));
        const auto logged = log_.LeveledEntries();
        EXPECT_EQ(Bytes(), before);
        // An empty expected message means no message may be shown at all.
        if (message.empty())
            EXPECT_TRUE(messages_.Texts().empty());
        else
            EXPECT_EQ(messages_.Texts(), std::vector<std::string>{message});
        // Both checks are needed to show that no base is open after the refusal: the probe fails
        // and the file name is empty.
        EXPECT_FALSE(base_.CheckOpened("probe"));
        EXPECT_EQ(base_.GetFileName(), "");
        return logged;
    }
};

}  // namespace

TEST_F(FinanceTest, ConstructionLogsTheEngineVersion)
{
    // Constructing a database logs its engine version once, at level 1.
    const CDataBase base;
    EXPECT_EQ(log_.LeveledEntries(),
              (std::vector<std::pair<int, std::string>>{{1, "Plinq DataBase Engine v2.40 initialized"}}));
}

// NewBase writes a 1024-byte header: size 1024, version 240, and a ten-byte type string with its
// closing zero. The interval is the fixture clock's month, February 2024, stored as whole days.
// The last 512 bytes are zeros because no text slot is used yet.
TEST_F(FinanceTest, NewBaseHoldsTheDefaultRecordsAndTheCurrentMonth)
{
    base_.NewBase(path_);
    EXPECT_TRUE(log_.Contains("New base created: " + path_));
    ASSERT_TRUE(base_.CheckOpened("test"));
    EXPECT_EQ(base_.GetFileName(), path_);

    const std::string bytes = Bytes();
    EXPECT_EQ(U32At(bytes, 0), 1024u);
    EXPECT_EQ(U32At(bytes, 4), 240u);
    EXPECT_EQ(bytes.substr(8, 10), std::string("Plinq DBE\0", 10));
    EXPECT_EQ(U32At(bytes, 32), 100u);  // the probe of the open
    EXPECT_EQ(U32At(bytes, 256), 103u);
    EXPECT_EQ(U32At(bytes, 260), 105u);
    // February of a leap year.
    EXPECT_EQ(F64At(bytes, 264), Day(2024, 2, 1));
    EXPECT_EQ(F64At(bytes, 272), Day(2024, 2, 29));
    EXPECT_EQ(base_.GetIntervalBegin(), Day(2024, 2, 1));
    EXPECT_EQ(base_.GetIntervalEnd(), Day(2024, 2, 29));
    EXPECT_EQ(bytes.substr(512, 512), Zeros(512));

    // The default currencies and the Cash account are checked byte for byte through BodyBytes. A
    // change to the record layout, or to the ids NewBase hands out, shows here.
    const CCurrencyItem dollar = base_.GetCurrency(101);
    EXPECT_EQ(dollar.Name, "$");
    EXPECT_EQ(dollar.FullName, "Dollar");
    const CCurrencyItem euro = base_.GetCurrency(102);
    EXPECT_EQ(euro.Name, "\xE2\x82\xAC");  // the euro sign in UTF-8, not a code-page byte
    EXPECT_EQ(euro.FullName, "Euro");
    EXPECT_EQ(BodyBytes(base_.CurrencyIndexes, 102, 12), U32(103) + U32(0) + U32(104));
    const CAccountItem cash = base_.GetAccount(103);
    EXPECT_EQ(cash.Name, "Cash");
    EXPECT_EQ(cash.Comment, "");
    EXPECT_EQ(BodyBytes(base_.AccountIndexes, 103, 48),
              U32(105) + U32(0) + U32(101) + U32(0) + U32(0) + Zeros(4) + F64(0) + F64(0) + I64(0));
}

// Close resets the interval begin to 0 and the file name to empty. Reopening logs the version, the
// file size, the header size, and the count and record size of each kind at level 1. The interval
// comes back from the header.
TEST_F(FinanceTest, OpenLogsWhatItReadsAndCloseWritesTheCounters)
{
    NewBase();
    base_.Close();
    EXPECT_TRUE(log_.Contains("Base closed"));
    EXPECT_FALSE(base_.CheckOpened("test"));
    EXPECT_EQ(base_.GetFileName(), "");
    EXPECT_EQ(base_.GetIntervalBegin(), 0.0);
    log_.Clear();

    ASSERT_TRUE(base_.Open(path_));
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "Reading file: " + path_},
        {1, "| DataBase version: 2.40"},
        {1, "| File size: " + std::to_string(Bytes().size()) + " bytes"},
        {1, "| Header size: 1024 bytes"},
        {1, "| Currencies: 2 * 12 bytes"},
        {1, "| Accounts: 1 * 48 bytes"},
        {1, "| SubTypes: 0 * 16 bytes"},
        {1, "| Transactions: 0 * 64 bytes"},
        {1, "| PlnTransactions: 0 * 104 bytes"},
    };
    EXPECT_EQ(log_.LeveledEntries(), expected);
    EXPECT_EQ(base_.GetIntervalEnd(), Day(2024, 2, 29));
    EXPECT_EQ(base_.GetAccount(103).Name, "Cash");
}

// Only the first nine characters at offset 8 are compared: a changed tenth byte, at 17, still
// opens. A shorter type string is refused with a level-3 log entry and a message.
TEST_F(BaseFileOpenTest, MagicNeedsItsNineCharactersWhateverTheTenthByte)
{
    std::string header = BaseHeader();
    header[17] = 'X';
    WriteFile(header);
    EXPECT_TRUE(base_.Open(path_));
    base_.Close();

    header.replace(8, 10, std::string("Plinq DB\0\0", 10));
    WriteFile(header);
    const auto logged = ExpectRefused("Invalid file type!");
    EXPECT_EQ(logged.back(), (std::pair<int, std::string>{3, "Wrong file type!"}));
}

TEST_F(BaseFileOpenTest, VersionsThatCannotBeOpenedLeaveTheFileAlone)
{
    struct Case {
        uint32_t Version;
        std::vector<std::pair<int, std::string>> Log;
        std::string Message;
    };
    // Version 241 is newer and is refused with a request to update. 205 goes to conversion but is
    // unknown. 130 is tried and refused without any message. The level-2 entries show that
    // conversion was attempted, yet the file stays unchanged.
    const std::vector<Case> cases = {
        {241,
         {{3, "Invalid database version: 2.41"}},
         "Invalid database version: 2.41\nPlease, update software to latest version to open this file"},
        {205,
         {{2, "Try to convert old database. v2.05"}, {3, "Can't convert! Unknown version."}},
         "Can't convert! Unknown version."},
        {130, {{2, "Try to convert old database. v1.30"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Version);
        WriteFile(HeaderWith(c.Version) + Record(0, 100, 101, 12, Zeros(12)));
        messages_.Clear();
        auto logged = ExpectRefused(c.Message);
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.front().second, "Reading file: " + path_);
        // "Reading file" at level 0 comes first in every case. Removing it lets the rest be
        // compared as a whole.
        logged.erase(logged.begin());
        EXPECT_EQ(logged, c.Log);
    }
    // The file still holds the version-130 header, and converting it directly fails as well.
    EXPECT_FALSE(base_.ConvertOldBase(path_));
}

// Unlike the refused versions, version 220 is converted on open and rewritten as 240. The old
// 48-byte record's account id and raw amount arrive in ToAccountId and FromAmount of the new
// layout.
TEST_F(BaseFileOpenTest, ConvertibleVersionIsRewrittenAndItsOldRecordsConverted)
{
    const std::string oldIncome = F64(45000) + U32(105) + F32(2.0f) + I64(125000) + Zeros(20) + Zeros(4);
    WriteFile(HeaderWith(220) + Record(0, 200, 120, 48, oldIncome));
    ASSERT_TRUE(base_.Open(path_));
    EXPECT_TRUE(log_.Contains("Try to convert old database. v2.20"));
    EXPECT_TRUE(log_.Contains("| DataBase version: 2.40"));
    EXPECT_EQ(U32At(Bytes(), 4), 240u);
    const CTransactionItem converted = base_.GetTransaction(120);
    EXPECT_EQ(converted.Body.ToAccountId, 105u);
    EXPECT_EQ(converted.Body.FromAmount, Currency::FromRaw(125000));
}

TEST_F(BaseFileOpenTest, FilesThatAreNotBasesAreRefusedAsWrongType)
{
    // Files shorter than the header, or whose header size is below 1024 or past the file's end,
    // all count as the wrong type.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ten bytes", BaseHeader().substr(0, 10)},
        {"shorter than the header", BaseHeader().substr(0, 1000)},
        {"header size below 1024", HeaderWith(240, 512)},
        {"header size beyond the file", HeaderWith(240, 4096)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteFile(bytes);
        messages_.Clear();
        const auto logged = ExpectRefused("Invalid file type!");
        EXPECT_EQ(logged.back(), (std::pair<int, std::string>{3, "Wrong file type!"}));
    }
}

TEST_F(BaseFileOpenTest, BaseHeldByAnotherInstanceIsNotOpenedNorWritten)
{
    NewBase();
    base_.Close();
    // The open read-write stream stands for another program holding the file. The refusal logs
    // three level-3 entries, and the message adds a line about the other program.
    const TFileStream other(path_, TFileMode::OpenReadWrite);
    const auto logged = ExpectRefused("Can't open: " + path_ +
                                      ".\nFile is corrupted or read only!\nThe base is open in another program.");
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "Reading file: " + path_},
        {3, "[Open] Can't initialize file stream: " + path_},
        {3, "[Open] File is corrupted or read only!"},
        {3, "[Open] The base is open in another program."},
    };
    EXPECT_EQ(logged, expected);

    // Nor is it replaced by a new base.
    const std::string before = Bytes();
    // NewBase on the held path must not truncate it, and it leaves no base open.
    base_.NewBase(path_);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(base_.CheckOpened("probe"));
    EXPECT_TRUE(LogHasPrefix("[NewBase] Can't create file: " + path_));
}

TEST_F(BaseFileOpenTest, FailedLoadReleasesTheFile)
{
    NewBase();
    base_.Close();
    // 5 << 30 bytes is 5 GiB. Empty indexes afterwards, and a file that can be opened read-write
    // again, show that the failed load dropped what it had read and released its stream.
    faults_.ReportedSize = int64_t{5} << 30;  // too large for 32-bit record offsets
    ExpectRefused("Can't open: " + path_ + ".\nFile is corrupted or read only!");
    EXPECT_TRUE(base_.CurrencyIndexes.empty());
    EXPECT_NO_THROW(TFileStream(path_, TFileMode::OpenReadWrite));
}

TEST_F(BaseFileOpenTest, MissingFileLeavesTheOpenBaseOpen)
{
    NewBase();
    // A missing file is found before anything changes, so the base opened before stays open under
    // its own name.
    EXPECT_FALSE(base_.Open(dir_.File("missing.qbk")));
    EXPECT_TRUE(log_.Contains("File not exists: " + dir_.File("missing.qbk")));
    EXPECT_TRUE(base_.CheckOpened("probe"));
    EXPECT_EQ(base_.GetFileName(), path_);
}

TEST_F(FinanceTest, NewBaseThatCannotBeCreatedLeavesNoBaseOpen)
{
    NewBase();
    const std::string path = dir_.File("missing/base.qbk");
    // The folder does not exist, so the file cannot be created. The base opened before is closed
    // all the same.
    base_.NewBase(path);
    EXPECT_FALSE(base_.CheckOpened("probe"));
    EXPECT_TRUE(log_.Contains("Base closed"));
    EXPECT_TRUE(LogHasPrefix("[NewBase] Can't create file: " + path));
}

// Whatever name the open base's file is given, a new base is not made in its place.
TEST_F(FinanceTest, NewBaseNeverReplacesTheOpenBase)
{
    // The open base's file is reached by four names: its path, a path through "./", a symlink and
    // a hard link. The hard link is made again each round, after the base is made anew. For every
    // name, NewBase must leave the bytes as they were and close the base. Reopening must still
    // show both accounts.
    ASSERT_EQ(::symlink(path_.c_str(), dir_.File("link.qbk").c_str()), 0);
    for (const std::string& name : {path_, dir_.File("./base.qbk"), dir_.File("link.qbk"), dir_.File("hard.qbk")}) {
        SCOPED_TRACE(name);
        base_.Close();
        NewBase();
        AddAccount("Bank");
        ::unlink(dir_.File("hard.qbk").c_str());
        ASSERT_EQ(::link(path_.c_str(), dir_.File("hard.qbk").c_str()), 0);
        base_.Close();  // what the file holds, counters included
        ASSERT_TRUE(base_.Open(path_));
        const std::string before = Bytes();
        log_.Clear();

        base_.NewBase(name);
        EXPECT_EQ(Bytes(), before);
        EXPECT_FALSE(base_.CheckOpened("probe"));  // as after any base that cannot be made
        EXPECT_TRUE(LogHasPrefix("[NewBase] Can't create file: " + name));
        ASSERT_TRUE(base_.Open(path_));
        EXPECT_EQ(base_.AccountIndexes.size(), 2u);
    }
}

TEST_F(FinanceTest, NewBaseIsForItsOwnerOnly)
{
    // With umask 022 and an existing file at mode 0644, the new base still ends at 0600. The mode
    // therefore comes from NewBase itself, not from the umask or the old file. The umask is
    // restored before any assertion can end the test.
    const mode_t umask = ::umask(022);
    testing_support::WriteFileBytes(path_, "an old file");
    ::chmod(path_.c_str(), 0644);
    base_.NewBase(path_);
    ::umask(umask);
    EXPECT_TRUE(base_.CheckOpened("probe"));
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FinanceTest, SelectionsGoToTheHeaderOnCloseAndComeBackOnOpen)
{
    NewBase();
    // The selections reach the header at 280 and 284 only on Close. The values in memory outlive
    // the close. Open replaces them from the header, as resetting them to 0 first shows.
    base_.SetSelectedAccountIndex(3);
    base_.SetSelectedCurrencyRow(1);
    EXPECT_EQ(U32At(Bytes(), 280), 0u);  // only closing writes them
    base_.Close();
    EXPECT_EQ(U32At(Bytes(), 280), 3u);
    EXPECT_EQ(U32At(Bytes(), 284), 1u);
    EXPECT_EQ(base_.GetSelectedAccountIndex(), 3u);  // kept while no base is open

    base_.SetSelectedAccountIndex(0);
    base_.SetSelectedCurrencyRow(0);
    ASSERT_TRUE(base_.Open(path_));
    EXPECT_EQ(base_.GetSelectedAccountIndex(), 3u);
    EXPECT_EQ(base_.GetSelectedCurrencyRow(), 1u);
}

TEST_F(FinanceTest, SetIntervalStoresWholeDaysAndRefusesBeginAfterEnd)
{
    NewBase();
    // A begin at 0.7 and an end at 0.2 of the same day both cut to that day, so begin equals end
    // and the interval is accepted.
    EXPECT_TRUE(base_.SetInterval(Day(2024, 3, 1) + 0.7, Day(2024, 3, 1) + 0.2));  // one day
    EXPECT_EQ(F64At(Bytes(), 264), Day(2024, 3, 1));
    EXPECT_EQ(F64At(Bytes(), 272), Day(2024, 3, 1));
    EXPECT_EQ(base_.GetIntervalEnd(), Day(2024, 3, 1));

    const std::string before = Bytes();
    // Begin after end is refused, and so is a NaN, which fails every comparison. Neither writes to
    // the file, and the log gives dates as day/month/year.
    EXPECT_FALSE(base_.SetInterval(Day(2024, 3, 2), Day(2024, 3, 1)));
    EXPECT_TRUE(log_.Contains("[SetInterval] Wrong interval: 02/03/2024 - 01/03/2024"));
    EXPECT_FALSE(base_.SetInterval(std::numeric_limits<double>::quiet_NaN(), Day(2024, 3, 1)));
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(base_.GetIntervalBegin(), Day(2024, 3, 1));

    base_.Close();
    EXPECT_FALSE(base_.SetInterval(Day(2024, 3, 1), Day(2024, 3, 2)));
    EXPECT_TRUE(log_.Contains("[SetInterval] Base not opened"));
}

TEST_F(FinanceTest, PasswordIsScrambledInSlotZeroAndReadBack)
{
    // The password's text id sits in slot 0 at offset 512. Each byte is lowered by the length,
    // modulo 256: "abc" has length 3, so 'a' becomes '^'.
    NewBase();
    EXPECT_EQ(base_.GetPassword(), "");
    ASSERT_TRUE(base_.SetPassword("abc"));
    const uint32_t textId = U32At(Bytes(), 512);
    EXPECT_EQ(base_.GetString(textId), "^_`");  // each byte lowered by the length, 3
    Reopen();
    EXPECT_EQ(base_.GetPassword(), "abc");

    // Bytes wrap around, and a password whose byte would scramble to zero is refused.
    ASSERT_TRUE(base_.SetPassword(std::string("\x01z", 2)));
    EXPECT_EQ(base_.GetPassword(), std::string("\x01z", 2));
    const std::string before = Bytes();
    EXPECT_FALSE(base_.SetPassword("\x03xy"));
    EXPECT_FALSE(base_.SetPassword(std::string(255, 'a') + std::string(1, '\0')));  // length 256: zero stays zero
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(base_.GetPassword(), std::string("\x01z", 2));

    // Removing the password sets slot 0 to 0 and frees the old text, which then has state 1.
    const uint32_t oldText = U32At(Bytes(), 512);
    ASSERT_TRUE(base_.SetPassword(""));
    EXPECT_EQ(U32At(Bytes(), 512), 0u);
    EXPECT_EQ(TextState(oldText), 1);
    EXPECT_EQ(base_.GetPassword(), "");
}

// A password changed or removed leaves nothing of itself in the file: its freed slot (free, with
// its type and id, as any freed text) holds zeros.
TEST_F(FinanceTest, APasswordReplacedOrRemovedLeavesNoTraceInTheFile)
{
    // Mirrors the scrambling, so the test can search the raw file for the old password's stored
    // form.
    const auto scrambled = [](const std::string& password) {
        std::string bytes = password;
        for (char& byte : bytes)
            byte = static_cast<char>(static_cast<uint8_t>(byte) - password.size());
        return bytes;
    };
    struct Case {
        const char* Name;
        std::string Next;
    };
    const Case cases[] = {{"changed", "second secret"}, {"removed", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NewBase();
        const std::string old = "first secret words";
        ASSERT_TRUE(base_.SetPassword(old));
        const uint32_t oldText = U32At(Bytes(), 512);
        ASSERT_NE(Bytes().find(scrambled(old)), std::string::npos);

        ASSERT_TRUE(base_.SetPassword(c.Next));
        EXPECT_EQ(Bytes().find(scrambled(old)), std::string::npos);
        EXPECT_EQ(TextState(oldText), 1);  // the slot is free, its header kept
        Reopen();
        EXPECT_EQ(base_.GetPassword(), c.Next);
        base_.Close();
    }
}

// Slot n's text id is at 512 + 4 × n. The first read stores the default and later reads return the
// stored text. Setting a slot writes a new text and frees the old one.
TEST_F(FinanceTest, HeaderTextSlots)
{
    NewBase();
    EXPECT_EQ(base_.GetLocalizedString(5, "Default"), "Default");
    const uint32_t stored = U32At(Bytes(), 512 + 4 * 5);
    EXPECT_EQ(base_.GetString(stored), "Default");
    EXPECT_EQ(base_.GetLocalizedString(5, "Other default"), "Default");

    ASSERT_TRUE(base_.SetLocalizedString(5, "Changed"));
    EXPECT_NE(U32At(Bytes(), 512 + 4 * 5), stored);
    EXPECT_EQ(TextState(stored), 1);
    EXPECT_EQ(base_.GetLocalizedString(5, ""), "Changed");

    const std::string before = Bytes();
    // Slots below 0 or from 64 read as empty and cannot be set, and nothing is written.
    for (const int8_t slot : {int8_t{-1}, int8_t{64}, int8_t{-128}}) {
        EXPECT_EQ(base_.GetLocalizedString(slot, "x"), "");
        EXPECT_FALSE(base_.SetLocalizedString(slot, "x"));
    }
    EXPECT_EQ(Bytes(), before);

    base_.Close();
    EXPECT_EQ(base_.GetLocalizedString(5, "x"), "");
    EXPECT_TRUE(log_.Contains("[GetLocalizedString] Base not opened"));
}

// A failed counter write gives the base up at once; closing must still forget all of it.
TEST_F(FinanceTest, CloseAfterAFailedCounterWriteForgetsEverything)
{
    NewBase();
    ASSERT_TRUE(base_.SetExchangeRate(101, 102, 30.0));
    // Fails only the 8-byte write at offset 256, the one the add makes. The add returns id 0 and
    // the base is given up.
    faults_.BeforeWrite = [this](int64_t position, int64_t count) {
        faults_.FailWrites = position == 256 && count == 8;
    };
    EXPECT_EQ(AddTransaction(Day(2024, 2, 1), 103, 0, Units(1), "Bread"), 0u);
    EXPECT_FALSE(base_.CheckOpened("probe"));

    // Close must still clear every index and the rates, so the rate falls back to 1.0. Reopening
    // without faults shows that the file kept the rate of 30.
    base_.Close();
    EXPECT_TRUE(base_.CurrencyIndexes.empty());
    EXPECT_TRUE(base_.AccountIndexes.empty());
    EXPECT_TRUE(base_.ExchangeRateIndexes.empty());
    EXPECT_EQ(base_.GetExchangeRate(101, 102), 1.0);
    EXPECT_EQ(base_.GetFileName(), "");

    ClearFaults();
    ASSERT_TRUE(base_.Open(path_));
    EXPECT_EQ(base_.CurrencyIndexes.size(), 2u);
    EXPECT_EQ(base_.GetExchangeRate(101, 102), 30.0);
}

TEST_F(FinanceTest, ContainerOwnsOneDatabaseAndClosesItsBase)
{
    auto container = std::make_optional<CBaseContainer>();
    // The database is the same whatever name is asked for. Destroying the container closes its
    // base, and closing writes selection 7 into the header at 280.
    CDataBase* base = container->GetBase("any");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(container->GetBase("other"), base);
    base->NewBase(dir_.File("other.qbk"));
    base->SetSelectedAccountIndex(7);
    log_.Clear();
    container.reset();
    EXPECT_TRUE(log_.Contains("Base closed"));
    EXPECT_EQ(U32At(testing_support::ReadFileBytes(dir_.File("other.qbk")), 280), 7u);
}
