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
        account_ = AddAccount("Bank");
        bread_ = AddTransaction(Day(2024, 2, 10), account_, 0, Units(5), "Bread");
        ASSERT_TRUE(base_.SetInterval(Day(2024, 2, 1), Day(2024, 2, 29)));
        messages_.Clear();
        log_.Clear();
    }

    uint32_t AddPlanned(const AnsiString& description, TDateTime reference)
    {
        CPlnTransactionItem daily;
        daily.Description = description;
        daily.Body.Schedule.PeriodKind = PeriodKind::EveryNDays;
        daily.Body.Schedule.PeriodCode = 1;
        daily.Body.Schedule.ReferenceDate = reference;
        daily.Body.Template.FromAccountId = account_;
        daily.Body.Template.FromAmount = Units(1);
        daily.Body.Template.ToAmount = Units(1);
        return base_.AddPlnTransaction(daily);
    }

    // Everything the main window reads to paint its rows.
    void ExpectEverythingReadable()
    {
        const TAccountItems& accounts = base_.GetAccountItems();
        ASSERT_EQ(accounts.size(), 2u);
        EXPECT_EQ(accounts.front().Name, "Bank");
        EXPECT_EQ(accounts.front().Balance, Units(-5));
        EXPECT_EQ(base_.GetAccount(account_).Name, "Bank");
        EXPECT_EQ(base_.GetAccountCurrency(account_), 101u);
        EXPECT_EQ(base_.GetCurrencyItems().size(), 2u);
        EXPECT_EQ(base_.GetCurrency(101).FullName, "Dollar");
        EXPECT_EQ(base_.GetTransaction(bread_).Description, "Bread");
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        ASSERT_TRUE(base_.GetTransactionIndex(first, last));
        EXPECT_EQ(last - first, 1);
        TPlnTransactionInterval::const_iterator firstPlanned;
        TPlnTransactionInterval::const_iterator lastPlanned;
        EXPECT_TRUE(base_.GetPlnTransactionItems(firstPlanned, lastPlanned));
        EXPECT_TRUE(base_.GetSubTypeItems(2).empty());
        EXPECT_EQ(GetLastTransactions(&base_, 0, 0, 5, false, 0).size(), 1u);
        EXPECT_EQ(base_.GetPassword(), "");
    }

    int Told() const { return static_cast<int>(messages_.Messages().size()); }

    uint32_t account_ = 0;
    uint32_t bread_ = 0;
};

}  // namespace

TEST_F(UnwritableBaseTest, AFailingFileStillShowsEverythingAndTellsOncePerChange)
{
    const std::string before = Bytes();
    files_.FailFromNow(TWriteFaults::TKind::Cut);  // a drive pulled, or its file system made read only

    ExpectEverythingReadable();
    EXPECT_EQ(Told(), 0);  // the views read without writing
    EXPECT_TRUE(log_.LeveledEntries().empty());

    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), account_, 0, Units(2), "Milk"), 0u);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kUnwritable});
    EXPECT_TRUE(log_.Contains("[AddItem:] Can't initialize file stream."));
    EXPECT_TRUE(log_.Contains("[AddItem:] File is corrupted or read only!"));
    CTransactionItem bread = base_.GetTransaction(bread_);
    bread.Description = "Rye bread";
    EXPECT_FALSE(base_.EditTransaction(bread));
    EXPECT_FALSE(base_.DelTransaction(bread_));
    EXPECT_FALSE(base_.SetPassword("secret"));
    EXPECT_EQ(Told(), 4);
    EXPECT_EQ(Bytes(), before);
    ExpectEverythingReadable();

    // The file comes back: so do the changes.
    files_.Faults.Kind = TWriteFaults::TKind::None;
    const uint32_t milk = AddTransaction(Day(2024, 2, 11), account_, 0, Units(2), "Milk");
    ASSERT_NE(milk, 0u);
    Reopen();
    EXPECT_EQ(base_.GetTransaction(bread_).Description, "Bread");
    EXPECT_EQ(base_.GetTransaction(milk).Description, "Milk");
}

TEST_F(UnwritableBaseTest, BookingManyOccurrencesThatCannotBeWrittenTellsOnce)
{
    ASSERT_NE(AddPlanned("Coffee", Day(2024, 2, 10)), 0u);  // the 11th to the 14th are due
    files_.FailFromNow(TWriteFaults::TKind::Cut);
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    EXPECT_TRUE(base_.GetTransactionIndex(first, last));
    EXPECT_EQ(last - first, 1);  // nothing booked
    EXPECT_EQ(Told(), 1);
}

TEST_F(UnwritableBaseTest, AFullDiskFailsTheChangeTellsAndLeavesTheFileAsItWas)
{
    const int64_t size = static_cast<int64_t>(Bytes().size());
    files_.FailFromNow(TWriteFaults::TKind::DiskFull);

    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), account_, 0, Units(2), "Milk"), 0u);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kDiskFull});
    EXPECT_TRUE(log_.Contains("[Write] The disk is full."));
    CTransactionItem bread = base_.GetTransaction(bread_);
    bread.Description = "Rye bread";  // its new text needs room
    EXPECT_FALSE(base_.EditTransaction(bread));
    EXPECT_EQ(messages_.Texts(), (std::vector<std::string>{kDiskFull, kDiskFull}));
    EXPECT_EQ(base_.GetTransaction(bread_).Description, "Bread");
    EXPECT_EQ(static_cast<int64_t>(Bytes().size()), size);  // no half record at the end

    // What needs no room still works, and the base is still the one shown.
    const uint32_t planned = AddPlanned("Coffee", Day(2024, 3, 1));
    EXPECT_EQ(planned, 0u);
    EXPECT_TRUE(base_.DelTransaction(bread_));
    EXPECT_EQ(Told(), 3);
    files_.Faults.Kind = TWriteFaults::TKind::None;
    Reopen();
    EXPECT_EQ(base_.GetTransaction(bread_).Id, 0u);
    EXPECT_EQ(base_.TransactionIndexes.size(), 0u);
    EXPECT_EQ(base_.AccountIndexes.size(), 2u);
}

TEST_F(UnwritableBaseTest, ABaseDeletedWhileOpenRefusesChangesAndStillShowsItsRecords)
{
    ASSERT_EQ(::unlink(path_.c_str()), 0);
    ExpectEverythingReadable();
    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), account_, 0, Units(2), "Milk"), 0u);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kGone});
    EXPECT_TRUE(log_.Contains("[Write] The file is no longer there."));
    EXPECT_FALSE(base_.CheckOpened("probe"));

    // Another base can be made and used.
    const std::string other = dir_.File("other.qbk");
    base_.NewBase(other);
    EXPECT_TRUE(base_.CheckOpened("probe"));
}

TEST_F(UnwritableBaseTest, ABaseMovedWhileOpenRefusesChangesAndOpensWhereItWent)
{
    const std::string moved = dir_.File("moved.qbk");
    ASSERT_EQ(std::rename(path_.c_str(), moved.c_str()), 0);
    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), account_, 0, Units(2), "Milk"), 0u);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kGone});
    ExpectEverythingReadable();

    ASSERT_TRUE(base_.Open(moved));
    EXPECT_EQ(base_.GetTransaction(bread_).Description, "Bread");
    EXPECT_NE(AddTransaction(Day(2024, 2, 11), account_, 0, Units(2), "Milk"), 0u);
}

// The right to write is checked when a file is opened: the base keeps the handle it opened and
// goes on storing changes; only the next open is refused (for anyone but the superuser).
TEST_F(UnwritableBaseTest, AFileMadeReadOnlyWhileOpenStillTakesChanges)
{
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    const uint32_t milk = AddTransaction(Day(2024, 2, 11), account_, 0, Units(2), "Milk");
    EXPECT_NE(milk, 0u);
    EXPECT_EQ(Told(), 0);
    base_.Close();
    if (::geteuid() != 0) {
        EXPECT_FALSE(base_.Open(path_));
        EXPECT_EQ(messages_.Texts(),
                  std::vector<std::string>{"Can't open: " + path_ +
                                           ".\nFile is corrupted or read only!\nThe file is read only."});
    }
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    ASSERT_TRUE(base_.Open(path_));
    EXPECT_EQ(base_.GetTransaction(milk).Description, "Milk");
}

TEST_F(UnwritableBaseTest, NoMessageIsShownOverOneThatIsUp)
{
    files_.FailFromNow(TWriteFaults::TKind::Cut);
    // While the message is up, its event loop runs more of the program, which tries again.
    int shown = 0;
    const TMessageHandler recorder = SetMessageHandler([&](const TMessageRequest&) {
        ++shown;
        EXPECT_EQ(AddTransaction(Day(2024, 2, 12), account_, 0, Units(1), "Tea"), 0u);
        return static_cast<int>(mrOk);
    });
    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), account_, 0, Units(2), "Milk"), 0u);
    SetMessageHandler(recorder);
    EXPECT_EQ(shown, 1);
}

TEST_F(FinanceTest, AReadOnlyBaseFileIsRefusedWithTheMessageAndLeftAsItWas)
{
    NewBase();
    base_.Close();
    const std::string before = Bytes();
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    // The superuser may write whatever the file's mode says: the opener refuses in the system's place.
    SetStreamOpener([](const AnsiString& path, TFileMode mode) -> std::unique_ptr<TStream> {
        if (mode != TFileMode::OpenRead)
            throw EFOpenError("Cannot open file \"" + path + "\". Permission denied", TFileFailure::ReadOnly);
        return std::make_unique<TFileStream>(path, mode);
    });
    EXPECT_FALSE(base_.Open(path_));
    SetStreamOpener({});
    EXPECT_EQ(messages_.Texts(),
              std::vector<std::string>{"Can't open: " + path_ +
                                       ".\nFile is corrupted or read only!\nThe file is read only."});
    EXPECT_TRUE(log_.Contains("[Open] The file is read only."));
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(base_.CheckOpened("probe"));

    // The program goes on with another base.
    base_.NewBase(dir_.File("other.qbk"));
    EXPECT_TRUE(base_.CheckOpened("probe"));
}
