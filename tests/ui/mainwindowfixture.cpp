/*
 * Gives main-window tests their own folders and a fixed date. The constructor makes the work
 * folder inside the documents temp folder. MakeWindow builds a window and then marks today as the
 * last update check. Show has the builder close its handle before the window opens the same file.
 * MakeBase writes a fresh base file, with one dollar account when a name is given.
 */
#include "ui/mainwindowfixture.h"

#include "platform/files.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "ui/main/unitmain.h"

namespace testing_support {

MainWindowFixture::MainWindowFixture()
{
    EXPECT_TRUE(CreateDir(WorkFolder()));
}

MainWindowFixture::~MainWindowFixture() = default;

TDateTime MainWindowFixture::Today()
{
    return Day(2025, 3, 14);
}

std::string MainWindowFixture::WorkFolder() const
{
    return documents_.Path() + "/Tallybrook Data/";
}

std::unique_ptr<TFormMain> MainWindowFixture::UncheckedWindow()
{
    return std::make_unique<TFormMain>(nullptr, install_.Path());
}

std::unique_ptr<TFormMain> MainWindowFixture::MakeWindow()
{
    auto window = UncheckedWindow();
    // This runs after the window is built, so the stored check is today's date and the update
    // reminder stays quiet.
    GetSettings()->SetLastUpdatesCheck(Today());
    return window;
}

void MainWindowFixture::Show(TFormMain& window, BaseBuilder& base)
{
    // The builder closes its handle first, so the window is not opening a file the builder still
    // holds.
    base->Close();
    window.OpenBase(base.Path());
    ASSERT_EQ(window.DataBase->GetFileName(), base.Path());
}

void MainWindowFixture::MakeBase(const std::string& path, const AnsiString& accountName)
{
    CDataBase base;
    base.NewBase(path);
    ASSERT_EQ(base.GetFileName(), path);
    if (!accountName.empty()) {
        CAccountItem account;
        account.Name = accountName;
        account.Body.CurrencyId = kDollar;
        // AddAccount returning 0 counts as failure here, so a zero id fails the test.
        ASSERT_NE(base.AddAccount(account), 0u);
    }
}

}  // namespace testing_support
