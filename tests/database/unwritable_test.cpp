// A base whose file cannot be written (read only, a drive pulled, the file deleted or moved away, a
// full disk): the user is told with the open check's message, once per change; nothing stored is
// damaged; what the base holds can still be shown; and once the file can be written again, so can
// the base.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "financefixture.h"

using namespace testing_support;

namespace {

const std::string kUnwritable = "Can't initialize file stream.\nFile is corrupted or read only!";
const std::string kDiskFull = kUnwritable + "\nThe disk is full.";
const std::string kGone = kUnwritable + "\nThe file is no longer there.";

class UnwritableBaseTest : public FinanceTest {
protected:
    void SetUp() override
    {
        NewBase();
        Account = AddAccount("Bank");
        Bread = AddTransaction(Day(2024, 2, 10), Account, 0, Units(5), "Bread");
        ASSERT_TRUE(Base.SetInterval(Day(2024, 2, 1), Day(2024, 2, 29)));
        Messages.Clear();
        Log.Clear();
    }

    uint32_t AddPlanned(const AnsiString& description, TDateTime reference)
    {
        CPlnTransactionItem daily;
        daily.Description = description;
        daily.Body.Schedule.PeriodKind = PeriodKind::EveryNDays;
        daily.Body.Schedule.PeriodCode = 1;
        daily.Body.Schedule.ReferenceDate = reference;
        daily.Body.Template.FromAccountId = Account;
        daily.Body.Template.FromAmount = Units(1);
        daily.Body.Template.ToAmount = Units(1);
        return Base.AddPlnTransaction(daily);
    }

    // Everything the main window reads to paint its rows.
    void ExpectEverythingReadable()
    {
        const TAccountItems& accounts = Base.GetAccountItems();
        ASSERT_EQ(accounts.size(), 2u);
        EXPECT_EQ(accounts.front().Name, "Bank");
        EXPECT_EQ(accounts.front().Balance, Units(-5));
        EXPECT_EQ(Base.GetAccount(Account).Name, "Bank");
        EXPECT_EQ(Base.GetAccountCurrency(Account), 101u);
        EXPECT_EQ(Base.GetCurrencyItems().size(), 2u);
        EXPECT_EQ(Base.GetCurrency(101).FullName, "Dollar");
        EXPECT_EQ(Base.GetTransaction(Bread).Description, "Bread");
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        ASSERT_TRUE(Base.GetTransactionIndex(first, last));
        EXPECT_EQ(last - first, 1);
        TPlnTransactionInterval::const_iterator firstPlanned;
        TPlnTransactionInterval::const_iterator lastPlanned;
        EXPECT_TRUE(Base.GetPlnTransactionItems(firstPlanned, lastPlanned));
        EXPECT_TRUE(Base.GetSubTypeItems(2).empty());
        EXPECT_EQ(GetLastTransactions(&Base, 0, 0, 5, false, 0).size(), 1u);
        EXPECT_EQ(Base.GetPassword(), "");
    }

    int Told() const { return static_cast<int>(Messages.Messages().size()); }

    uint32_t Account = 0;
    uint32_t Bread = 0;
};

}  // namespace

TEST_F(UnwritableBaseTest, AFailingFileStillShowsEverythingAndTellsOncePerChange)
{
    const std::string before = Bytes();
    Files.FailFromNow(TWriteFaults::TKind::Cut);  // a drive pulled, or its file system made read only

    ExpectEverythingReadable();
    EXPECT_EQ(Told(), 0);  // the views read without writing
    EXPECT_TRUE(Log.LeveledEntries().empty());

    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), Account, 0, Units(2), "Milk"), 0u);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{kUnwritable});
    EXPECT_TRUE(Log.Contains("[AddItem:] Can't initialize file stream."));
    EXPECT_TRUE(Log.Contains("[AddItem:] File is corrupted or read only!"));
    CTransactionItem bread = Base.GetTransaction(Bread);
    bread.Description = "Rye bread";
    EXPECT_FALSE(Base.EditTransaction(bread));
    EXPECT_FALSE(Base.DelTransaction(Bread));
    EXPECT_FALSE(Base.SetPassword("secret"));
    EXPECT_EQ(Told(), 4);
    EXPECT_EQ(Bytes(), before);
    ExpectEverythingReadable();

    // The file comes back: so do the changes.
    Files.Faults.Kind = TWriteFaults::TKind::None;
    const uint32_t milk = AddTransaction(Day(2024, 2, 11), Account, 0, Units(2), "Milk");
    ASSERT_NE(milk, 0u);
    Reopen();
    EXPECT_EQ(Base.GetTransaction(Bread).Description, "Bread");
    EXPECT_EQ(Base.GetTransaction(milk).Description, "Milk");
}

TEST_F(UnwritableBaseTest, BookingManyOccurrencesThatCannotBeWrittenTellsOnce)
{
    ASSERT_NE(AddPlanned("Coffee", Day(2024, 2, 10)), 0u);  // the 11th to the 14th are due
    Files.FailFromNow(TWriteFaults::TKind::Cut);
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    EXPECT_TRUE(Base.GetTransactionIndex(first, last));
    EXPECT_EQ(last - first, 1);  // nothing booked
    EXPECT_EQ(Told(), 1);
}

TEST_F(UnwritableBaseTest, AFullDiskFailsTheChangeTellsAndLeavesTheFileAsItWas)
{
    const int64_t size = static_cast<int64_t>(Bytes().size());
    Files.FailFromNow(TWriteFaults::TKind::DiskFull);

    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), Account, 0, Units(2), "Milk"), 0u);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{kDiskFull});
    EXPECT_TRUE(Log.Contains("[Write] The disk is full."));
    CTransactionItem bread = Base.GetTransaction(Bread);
    bread.Description = "Rye bread";  // its new text needs room
    EXPECT_FALSE(Base.EditTransaction(bread));
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{kDiskFull, kDiskFull}));
    EXPECT_EQ(Base.GetTransaction(Bread).Description, "Bread");
    EXPECT_EQ(static_cast<int64_t>(Bytes().size()), size);  // no half record at the end

    // What needs no room still works, and the base is still the one shown.
    const uint32_t planned = AddPlanned("Coffee", Day(2024, 3, 1));
    EXPECT_EQ(planned, 0u);
    EXPECT_TRUE(Base.DelTransaction(Bread));
    EXPECT_EQ(Told(), 3);
    Files.Faults.Kind = TWriteFaults::TKind::None;
    Reopen();
    EXPECT_EQ(Base.GetTransaction(Bread).Id, 0u);
    EXPECT_EQ(Base.TransactionIndexes.size(), 0u);
    EXPECT_EQ(Base.AccountIndexes.size(), 2u);
}

TEST_F(UnwritableBaseTest, ABaseDeletedWhileOpenRefusesChangesAndStillShowsItsRecords)
{
    ASSERT_EQ(::unlink(Path.c_str()), 0);
    ExpectEverythingReadable();
    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), Account, 0, Units(2), "Milk"), 0u);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{kGone});
    EXPECT_TRUE(Log.Contains("[Write] The file is no longer there."));
    EXPECT_FALSE(Base.CheckOpened("probe"));

    // Another base can be made and used.
    const std::string other = Dir.File("other.qbk");
    Base.NewBase(other);
    EXPECT_TRUE(Base.CheckOpened("probe"));
}

TEST_F(UnwritableBaseTest, ABaseMovedWhileOpenRefusesChangesAndOpensWhereItWent)
{
    const std::string moved = Dir.File("moved.qbk");
    ASSERT_EQ(std::rename(Path.c_str(), moved.c_str()), 0);
    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), Account, 0, Units(2), "Milk"), 0u);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{kGone});
    ExpectEverythingReadable();

    ASSERT_TRUE(Base.Open(moved));
    EXPECT_EQ(Base.GetTransaction(Bread).Description, "Bread");
    EXPECT_NE(AddTransaction(Day(2024, 2, 11), Account, 0, Units(2), "Milk"), 0u);
}

// The right to write is checked when a file is opened: the base keeps the handle it opened and
// goes on storing changes; only the next open is refused (for anyone but the superuser).
TEST_F(UnwritableBaseTest, AFileMadeReadOnlyWhileOpenStillTakesChanges)
{
    ASSERT_EQ(::chmod(Path.c_str(), 0444), 0);
    const uint32_t milk = AddTransaction(Day(2024, 2, 11), Account, 0, Units(2), "Milk");
    EXPECT_NE(milk, 0u);
    EXPECT_EQ(Told(), 0);
    Base.Close();
    if (::geteuid() != 0) {
        EXPECT_FALSE(Base.Open(Path));
        EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"Can't open: " + Path +
                                                             ".\nFile is corrupted or read only!\nThe file is read only."});
    }
    ASSERT_EQ(::chmod(Path.c_str(), 0600), 0);
    ASSERT_TRUE(Base.Open(Path));
    EXPECT_EQ(Base.GetTransaction(milk).Description, "Milk");
}

TEST_F(UnwritableBaseTest, NoMessageIsShownOverOneThatIsUp)
{
    Files.FailFromNow(TWriteFaults::TKind::Cut);
    // While the message is up, its event loop runs more of the program, which tries again.
    int shown = 0;
    const TMessageHandler recorder = SetMessageHandler([&](const TMessageRequest&) {
        ++shown;
        EXPECT_EQ(AddTransaction(Day(2024, 2, 12), Account, 0, Units(1), "Tea"), 0u);
        return static_cast<int>(mrOk);
    });
    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), Account, 0, Units(2), "Milk"), 0u);
    SetMessageHandler(recorder);
    EXPECT_EQ(shown, 1);
}

TEST_F(FinanceTest, AReadOnlyBaseFileIsRefusedWithTheMessageAndLeftAsItWas)
{
    NewBase();
    Base.Close();
    const std::string before = Bytes();
    ASSERT_EQ(::chmod(Path.c_str(), 0444), 0);
    // The superuser may write whatever the file's mode says: the opener refuses in the system's place.
    SetStreamOpener([](const AnsiString& path, TFileMode mode) -> std::unique_ptr<TStream> {
        if (mode != TFileMode::OpenRead)
            throw EFOpenError("Cannot open file \"" + path + "\". Permission denied", TFileFailure::ReadOnly);
        return std::make_unique<TFileStream>(path, mode);
    });
    EXPECT_FALSE(Base.Open(Path));
    SetStreamOpener({});
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"Can't open: " + Path +
                                                         ".\nFile is corrupted or read only!\nThe file is read only."});
    EXPECT_TRUE(Log.Contains("[Open] The file is read only."));
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(Base.CheckOpened("probe"));

    // The program goes on with another base.
    Base.NewBase(Dir.File("other.qbk"));
    EXPECT_TRUE(Base.CheckOpened("probe"));
}
