// The main window's life cycle, driven headless: its folders, the first activation, opening bases,
// the update reminder, the texts and what it stores when it closes.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "database/plinqdb.h"
#include "platform/files.h"
#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "platform/gui/mnemonics.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "services/weblinks.h"
#include "support/testsupport.h"
#include "tools/demobases/demobases.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/unitpasswordcheck.h"
#include "ui/dialogs/unittransfer.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// True when any account of the base is named exactly `name`. The tests give two bases different
// account names and use this to tell which one was really opened.
bool HasAccount(CDataBase& base, const AnsiString& name)
{
    const TAccountItems& accounts = base.GetAccountItems();
    return std::any_of(accounts.begin(), accounts.end(), [&](const CAccountItem& a) { return a.Name == name; });
}

// Every test below builds on the inherited MainWindowFixture members: the window factories, the
// install, documents and application data folders, the clock and the settings.
class MainWindowTest : public MainWindowFixture {
protected:
    // The settings file is the program file's name with its extension replaced by ".ini", placed
    // in the application data folder. Tests write damaged or translated settings here before a
    // window is made, and read it back after one is destroyed.
    std::string IniFile() const { return appData_.File(ChangeFileExt(ExtractFileName(ProgramFileName()), ".ini")); }
};

// ---- The first activation --------------------------------------------------------------------

TEST_F(MainWindowTest, FirstActivationOpensTheDemonstrationBaseCopiedIntoTheWorkFolder)
{
    // The demonstration base is written only into the install's Data folder. The work folder
    // starts without it, so activation has to copy it before it can open anything.
    ASSERT_TRUE(CreateDir(install_.File("Data")));
    ASSERT_TRUE(demobases::WriteDemoBase(install_.File("Data/demo2.qbk"), demobases::Households().front(), Today()));
    // Before activation no base is open, so the add button is disabled and the first status panel
    // shows the no-file text.
    auto window = MakeWindow();
    EXPECT_FALSE(window->BtNew->isEnabled());
    EXPECT_EQ(window->StatusBar1->PanelText(0), "No file opened");

    // This single call both copies the installed base and opens the copy.
    window->FormActivate();

    // The open file is the copy in the work folder, not the installed original.
    EXPECT_EQ(window->DataBase->GetFileName(), WorkFolder() + "demo2.qbk");
    // Equal sizes are a cheap check that the whole file was copied.
    EXPECT_EQ(ReadFileBytes(WorkFolder() + "demo2.qbk").size(), ReadFileBytes(install_.File("Data/demo2.qbk")).size());
    // The last-opened setting stores the copy relative to the work folder ("../demo2.qbk"), while
    // the recent list holds the full path.
    EXPECT_EQ(GetSettings()->GetLastOpened(""), "../demo2.qbk");
    EXPECT_EQ(GetSettings()->GetLastOpenedList(), std::vector<AnsiString>{WorkFolder() + "demo2.qbk"});
    EXPECT_EQ(window->StatusBar1->PanelText(0), "Ready");
    // The label and the calendar button both name the month of the fixture clock's today.
    EXPECT_EQ(window->LbCurrentDate->Caption(), "March, 2025");
    EXPECT_EQ(window->BtCalendar->text(), "March, 2025");
    // Controls that need an open base become enabled once it is open. The object name in the
    // failure message tells which control failed.
    for (QWidget* control : {static_cast<QWidget*>(window->BtAccountsDir), static_cast<QWidget*>(window->BtPrevMonth),
                             static_cast<QWidget*>(window->TransactionsTab)})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(window->BtSaveBase->isEnabled());
}

// A household's records, and what the settings and the log tell of them, are for its owner only.
TEST_F(MainWindowTest, TheDemonstrationCopyTheSettingsAndTheLogAreForTheirOwnerOnly)
{
    // A umask of 022 would leave newly made files readable by group and others, so the check below
    // shows the program narrows the modes itself. The previous mask is kept and restored once the
    // window is gone.
    const mode_t umask = ::umask(022);
    ASSERT_TRUE(CreateDir(install_.File("Data")));
    // The installed file is readable by all, so the copy cannot get owner-only mode by inheriting
    // it.
    ASSERT_TRUE(demobases::WriteDemoBase(install_.File("Data/demo2.qbk"), demobases::Households().front(), Today()));
    ::chmod(install_.File("Data/demo2.qbk").c_str(), 0644);  // as installed
    {
        // The window lives in an inner scope so that its destruction has written the settings and
        // the log before their modes are read.
        auto window = MakeWindow();
        window->FormActivate();
        ASSERT_EQ(window->DataBase->GetFileName(), WorkFolder() + "demo2.qbk");
    }
    ::umask(umask);
    // The copied base, the settings file and the log must each have mode 0600. Masking with 0777
    // drops the file type bits from st_mode.
    for (const std::string& file : {WorkFolder() + "demo2.qbk", IniFile(), appData_.File("log.html")}) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
}

TEST_F(MainWindowTest, TheUsersCopyInTheWorkFolderIsNeverReplaced)
{
    ASSERT_TRUE(CreateDir(install_.File("Data")));
    // Both files are valid bases, each made with its own account name, which HasAccount looks for
    // below.
    MakeBase(install_.File("Data/demo2.qbk"), "Shipped");
    MakeBase(WorkFolder() + "demo2.qbk", "Mine");
    auto window = MakeWindow();

    // The work folder already holds a demo2.qbk, so activation must open it as it is and copy
    // nothing over it.
    window->FormActivate();

    ASSERT_EQ(window->DataBase->GetFileName(), WorkFolder() + "demo2.qbk");
    // Finding "Mine" and not "Shipped" proves the file opened is the user's own, not a fresh copy
    // of the installed one.
    EXPECT_TRUE(HasAccount(*window->DataBase, "Mine"));
    EXPECT_FALSE(HasAccount(*window->DataBase, "Shipped"));
}

TEST_F(MainWindowTest, ActivationRunsItsStepsOnlyOnce)
{
    auto window = UncheckedWindow();  // no base, and never checked for updates
    {
        // The answers are queued in the order the messages come: Ok for the report of the missing
        // last-opened base, then No for the update question.
        UiScript script;
        script.OnMessage(mrOk).OnMessage(mrNo);
        // On this first activation the last-opened "../demo2.qbk" does not exist yet, so both
        // messages appear.
        window->FormActivate();
        EXPECT_EQ(script.MessageTexts(),
                  (std::vector<AnsiString>{"Can't open file: ../demo2.qbk\nThe file is no longer there.",
                                           "Check for New Version? (Internet connection required)"}));
    }
    // Coming back from a dialog or another program neither reopens nor asks again.
    MakeBase(WorkFolder() + "demo2.qbk");
    // No answers are queued here, so any message shown would be recorded and fail the emptiness
    // check below.
    UiScript quiet;
    // The base now exists, yet neither a second FormActivate call nor a real WindowActivate event
    // sent through Qt may open it or ask anything.
    window->FormActivate();
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activation);
    EXPECT_TRUE(window->DataBase->GetFileName().empty());
    EXPECT_TRUE(quiet.Messages().empty());
}

TEST_F(MainWindowTest, AMaximisedWindowIsRestoredMaximised)
{
    auto window = MakeWindow();
    // The maximised flag is set after the window is made, so it is the activation step that
    // applies it.
    GetSettings()->SetWindowMaximized(true);
    // A base to open lets activation finish without a missing-file message needing an answer.
    MakeBase(WorkFolder() + "demo2.qbk");
    window->FormActivate();
    EXPECT_TRUE(window->isMaximized());
}

// ---- Opening bases ---------------------------------------------------------------------------

TEST_F(MainWindowTest, PathsInTheWorkFolderAreStoredRelativeToIt)
{
    // A base outside the work folder, whose path must be stored exactly as given.
    const std::string elsewhere = documents_.File("elsewhere.qbk");
    MakeBase(WorkFolder() + "mine.qbk");
    MakeBase(elsewhere);
    struct TCase {
        std::string Given;
        std::string Opened;
        std::string Stored;
    };
    // Each case gives the path passed to OpenBase, the file the base then reports, and the stored
    // last-opened value. A relative path and a full path into the work folder both store
    // "../mine.qbk"; a path elsewhere is stored in full.
    const TCase cases[] = {
        {"../mine.qbk", WorkFolder() + "mine.qbk", "../mine.qbk"},
        {WorkFolder() + "mine.qbk", WorkFolder() + "mine.qbk", "../mine.qbk"},
        {elsewhere, elsewhere, elsewhere},
    };
    auto window = MakeWindow();
    // One window opens every case in turn, so each open also replaces the previous base.
    for (const TCase& c : cases) {
        window->OpenBase(c.Given);
        EXPECT_EQ(window->DataBase->GetFileName(), c.Opened) << c.Given;
        EXPECT_EQ(GetSettings()->GetLastOpened(""), c.Stored) << c.Given;
        // The head of the recent list always holds the full path, whichever form was given.
        EXPECT_EQ(GetSettings()->GetLastOpenedList().front(), c.Opened) << c.Given;
    }
}

TEST_F(MainWindowTest, AMissingBaseIsReportedAndStillRemembered)
{
    MakeBase(WorkFolder() + "mine.qbk");
    auto window = MakeWindow();
    // Opening a real base first puts one entry in the recent list and leaves a base open that the
    // failing open must close.
    window->OpenBase("../mine.qbk");
    UiScript script;
    script.OnMessage(mrOk);

    // The failed open still closes the earlier base and returns the window to its empty state, as
    // the checks below show.
    window->OpenBase("../gone.qbk");

    EXPECT_EQ(script.MessageTexts(),
              std::vector<AnsiString>{"Can't open file: ../gone.qbk\nThe file is no longer there."});
    EXPECT_TRUE(window->DataBase->GetFileName().empty());
    EXPECT_EQ(window->StatusBar1->PanelText(0), "No file opened");
    EXPECT_TRUE(window->LbCurrentDate->Caption().empty());
    EXPECT_FALSE(window->BtNew->isEnabled());
    EXPECT_FALSE(window->BtSections->isChecked());
    // The missing path still becomes last-opened, in relative form. In the recent list its full
    // path goes ahead of mine.qbk.
    EXPECT_EQ(GetSettings()->GetLastOpened(""), "../gone.qbk");
    EXPECT_EQ(GetSettings()->GetLastOpenedList(),
              (std::vector<AnsiString>{WorkFolder() + "gone.qbk", WorkFolder() + "mine.qbk"}));
}

// A name that is no base file to read says why: gone, a folder, a device.
TEST_F(MainWindowTest, ANameThatIsNoFileToReadIsReportedWithTheCause)
{
    // A folder named like a base, so opening it must report that it is a folder.
    ASSERT_TRUE(CreateDir(WorkFolder() + "folder.qbk"));
    // Each case pairs a path with the exact message expected: the open-failure text with the path
    // as given, then the cause on a second line.
    const struct {
        std::string Path;
        std::string Told;
    } cases[] = {
        {"../gone.qbk", "Can't open file: ../gone.qbk\nThe file is no longer there."},
        {"../folder.qbk", "Can't open file: ../folder.qbk\nIt is a folder."},
        {"/dev/null", "Can't open file: /dev/null\nIt is not a plain file."},
    };
    auto window = MakeWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        // A fresh script for each case, each expecting one message answered with Ok.
        UiScript script;
        script.OnMessage(mrOk);
        window->OpenBase(c.Path);
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{c.Told});
        EXPECT_TRUE(window->DataBase->GetFileName().empty());
    }
}

// A damaged settings file with paths of megabytes: the program starts on the default base without
// showing or copying them, and its texts stay English.
TEST_F(MainWindowTest, OverlongPathsInTheSettingsAreIgnoredAtStart)
{
    // Ten million characters, far longer than any real path.
    const std::string huge(10'000'000, 'x');
    const std::string mine = WorkFolder() + "mine.qbk";
    MakeBase(WorkFolder() + "demo2.qbk");
    MakeBase(mine);
    // The last-opened value, the first recent entry and the language file name all get the huge
    // value. Only the second recent entry names a real base.
    WriteFileBytes(IniFile(), "[Main]\nLastOpened=" + huge + "\nLastOpened_0=" + huge + "\nLastOpened_1=" + mine +
                                  "\nLocaleFileName=" + huge + "\n");
    auto window = MakeWindow();
    UiScript quiet;

    // Activation ignores the huge last-opened value and falls back to demo2.qbk in the work
    // folder, with no message.
    window->FormActivate();

    EXPECT_TRUE(quiet.Messages().empty());
    EXPECT_EQ(window->DataBase->GetFileName(), WorkFolder() + "demo2.qbk");
    EXPECT_EQ(GetSettings()->GetLastOpened(""), "../demo2.qbk");
    // The huge recent entry is dropped. demo2.qbk now heads the list, and mine.qbk from the
    // damaged file follows.
    EXPECT_EQ(GetSettings()->GetLastOpenedList(), (std::vector<AnsiString>{WorkFolder() + "demo2.qbk", mine}));
    // The reopen menu lists the same two full paths, in the same order.
    std::vector<QString> reopen;
    for (const QAction* item : window->ReopenMenu->actions())
        reopen.push_back(item->text());
    EXPECT_EQ(reopen, (std::vector<QString>{ToQString(WorkFolder() + "demo2.qbk"), ToQString(mine)}));
    // The English "Add" shows that the huge language file name was not used.
    EXPECT_EQ(window->BtNew->text(), "Add");
    // The settings file written back is smaller than one huge value, so none of them was stored
    // again.
    EXPECT_LT(ReadFileBytes(IniFile()).size(), huge.size());
}

TEST_F(MainWindowTest, AnEmptyPathOnlyClosesTheBase)
{
    MakeBase(WorkFolder() + "mine.qbk");
    auto window = MakeWindow();
    window->OpenBase("../mine.qbk");

    // An empty path closes the open base and records nothing.
    window->OpenBase("");

    EXPECT_TRUE(window->DataBase->GetFileName().empty());
    // The last-opened value is unchanged, and the list still holds only mine.qbk.
    EXPECT_EQ(GetSettings()->GetLastOpened(""), "../mine.qbk");
    EXPECT_EQ(GetSettings()->GetLastOpenedList().size(), 1u);
}

TEST_F(MainWindowTest, ABaseWithAPasswordOpensOnlyWithIt)
{
    {
        // The password base is made in an inner scope so that its CDataBase object is gone before
        // the window opens the file.
        CDataBase base;
        base.NewBase(WorkFolder() + "locked.qbk");
        ASSERT_TRUE(base.SetPassword("s3cret"));
    }
    // A label, how to answer the password dialog, whether the base should open, and the messages
    // that should appear.
    struct TCase {
        const char* What;
        std::function<void(TFormPasswordCheck&)> Answer;
        bool Opened;
        std::vector<AnsiString> Messages;
    };
    // The right password opens the base. One that differs only in letter case fails with "Invalid
    // password!", and Cancel fails with no message.
    const TCase cases[] = {
        {"the password",
         [](TFormPasswordCheck& f) {
             TypeText(f.EdPassword, QStringLiteral("s3cret"));
             Click(f.BtOk);
         },
         true,
         {}},
        {"another case",
         [](TFormPasswordCheck& f) {
             TypeText(f.EdPassword, QStringLiteral("S3cret"));
             Click(f.BtOk);
         },
         false,
         {"Invalid password!"}},
        {"cancelled", [](TFormPasswordCheck& f) { Click(f.BtCancel); }, false, {}},
    };
    auto window = MakeWindow();
    for (const TCase& c : cases) {
        UiScript script;
        // The password form is answered by the case's lambda, and one Ok is queued for each
        // message the case expects.
        script.OnForm<TFormPasswordCheck>(c.Answer);
        for (size_t i = 0; i < c.Messages.size(); ++i)
            script.OnMessage(mrOk);
        window->OpenBase("../locked.qbk");
        EXPECT_EQ(!window->DataBase->GetFileName().empty(), c.Opened) << c.What;
        EXPECT_EQ(window->BtAccountsDir->isEnabled(), c.Opened) << c.What;
        EXPECT_EQ(script.MessageTexts(), c.Messages) << c.What;
        // The status bar shows "Ready" only when the base opened, and the no-file text otherwise.
        EXPECT_EQ(window->StatusBar1->PanelText(0), c.Opened ? "Ready" : "No file opened") << c.What;
        // The last-opened value is set in every case, including the failed ones.
        EXPECT_EQ(GetSettings()->GetLastOpened(""), "../locked.qbk") << c.What;
    }
}

// ---- Recent files and the update reminder ----------------------------------------------------

TEST_F(MainWindowTest, ReopenMenuShowsPathsAsTheyAre)
{
    auto window = MakeWindow();
    window->BuildReopenMenu();
    ASSERT_EQ(window->ReopenMenu->actions().size(), 1);
    QAction* none = window->ReopenMenu->actions().front();
    EXPECT_EQ(none->objectName(), "OpenNone");
    EXPECT_EQ(none->text(), "<none>");
    EXPECT_FALSE(none->isEnabled());

    // An ampersand in the path, which a menu would otherwise read as a mnemonic marker.
    const std::string path = documents_.File("R&D budget.qbk");
    MakeBase(path);
    // Opening and then closing puts the path into the recent list with no base left open.
    window->OpenBase(path);
    window->OpenBase("");

    ASSERT_EQ(window->ReopenMenu->actions().size(), 1);
    QAction* item = window->ReopenMenu->actions().front();
    EXPECT_EQ(item->objectName(), "OpenLast_0");
    // The item's text escapes the ampersand so it shows as written, while its status tip carries
    // the plain path.
    EXPECT_EQ(item->text(), EscapeAmpersands(path));
    EXPECT_EQ(item->statusTip(), ToQString(path));
    // Triggering the item reopens exactly that path.
    item->trigger();
    EXPECT_EQ(window->DataBase->GetFileName(), path);
}

// A folder whose name is not UTF-8: the recent list keeps its bytes and reopening finds the base.
TEST_F(MainWindowTest, ReopeningKeepsTheBytesOfAPathThatIsNotUtf8)
{
    const std::string folder = documents_.File("caf\xE9");
    ASSERT_TRUE(CreateDir(folder));
    // The literal is split after the \xFC escape so that the "d" that follows is not read as a
    // further hex digit of it.
    const std::string path = folder + "/b\xFC"
                                      "dget.qbk";
    MakeBase(path, "Mine");
    MakeBase(WorkFolder() + "other.qbk");
    auto window = MakeWindow();
    window->OpenBase(path);
    // Opening another base moves the first path to second place, index 1 of the reopen menu.
    window->OpenBase("../other.qbk");

    QAction* item = window->ReopenMenu->actions().at(1);
    EXPECT_EQ(item->text(), EscapeAmpersands(path));
    // Triggering that item must reach the same bytes on disk, as the "Mine" account then confirms.
    item->trigger();

    EXPECT_EQ(window->DataBase->GetFileName(), path);
    EXPECT_TRUE(HasAccount(*window->DataBase, "Mine"));
    EXPECT_EQ(GetSettings()->GetLastOpened(""), path);
    // The reopened path goes back to the head of the list with its bytes unchanged.
    EXPECT_EQ(GetSettings()->GetLastOpenedList(), (std::vector<AnsiString>{path, WorkFolder() + "other.qbk"}));
}

TEST_F(MainWindowTest, UpdateReminderComesAfterAWeekOrWhenNeverChecked)
{
    MakeBase(WorkFolder() + "demo2.qbk");
    // The clock's today, the stored date of the last check, and whether activation asks about
    // updates.
    struct TCase {
        TDateTime Today;
        TDateTime LastCheck;  // 0: never
        bool Asks;
    };
    // A check 7 days old does not ask, and one 8 days old does. Of the two fixed days with no
    // check ever stored, the earlier does not ask and the next day does, so never having checked
    // asks only from a threshold day on.
    const TCase cases[] = {
        {Today(), 0, true},           {Today(), Today() - 7, false}, {Today(), Today() - 8, true},
        {Day(2007, 5, 27), 0, false}, {Day(2007, 5, 28), 0, true},
    };
    for (const TCase& c : cases) {
        // The clock is set before the window is made, so the window sees the case's today.
        clock_.Set(c.Today);
        // A fresh window for each case, because activation runs its steps only once per window.
        auto window = UncheckedWindow();
        // Set after the window is made, this replaces whatever last-check date the window held.
        GetSettings()->SetLastUpdatesCheck(c.LastCheck);
        UiScript script;
        // A No is queued only for cases that should ask.
        if (c.Asks)
            script.OnMessage(mrNo);
        window->FormActivate();
        // A No counts as a check as well.
        EXPECT_EQ(GetSettings()->GetLastUpdatesCheck(), c.Asks ? c.Today : c.LastCheck) << DateToStr(c.Today);
        // No address is opened, because each case either answers No or asks nothing.
        EXPECT_TRUE(script.Urls().empty());
    }
}

TEST_F(MainWindowTest, UpdateQueryNamesTheProductAndVersion)
{
    // The update address with the product parameter; the cases below add the platform and version
    // parameters after it.
    const std::string query = WebLinks::UpdateUrl + "?product=" + WebLinks::ProductCode;
    auto window = MakeWindow();
    {
        UiScript script;
        // Answering Yes to the confirmation opens the update address with "&version=2.2" appended.
        script.OnMessage(mrYes);
        window->CheckUpdates->trigger();
        EXPECT_EQ(script.Urls(), std::vector<AnsiString>{query + "&version=2.2"});
    }
    // While this variable is set for the scope, the query gains "&platform=u3" before the version.
    const EnvironmentScope serial("U3_DEVICE_SERIAL", "0042");
    UiScript script;
    script.OnMessage(mrYes);
    window->CheckUpdates->trigger();
    EXPECT_EQ(script.Urls(), std::vector<AnsiString>{query + "&platform=u3&version=2.2"});
}

// ---- Closing ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, ClosingStoresTheBoundsOfANormalWindowOnly)
{
    {
        auto window = MakeWindow();
        // The window is moved and resized to bounds that fit the 800 x 600 test screen, so nothing
        // is clipped when they are restored.
        window->move(33, 44);
        window->resize(780, 560);  // within the test screen of 800 x 600
        window->FormClose();
        // The default passed is true, so the false read back shows the flag was really written.
        EXPECT_FALSE(GetSettings()->GetWindowMaximized(true));
    }
    {
        // A new window restores the bounds stored by the first one.
        auto window = UncheckedWindow();
        EXPECT_EQ(window->pos(), QPoint(33, 44));
        EXPECT_EQ(window->size(), QSize(780, 560));
        window->move(10, 10);
        window->resize(700, 500);
        // After moving and resizing, the window is maximised before it closes.
        window->setWindowState(Qt::WindowMaximized);
        window->FormClose();
        // The default passed is false, so the true read back shows the flag was written.
        EXPECT_TRUE(GetSettings()->GetWindowMaximized(false));
    }
    // The third window still gets the first window's bounds. Closing while maximised stored only
    // the flag, not 10,10 and 700 x 500.
    auto window = UncheckedWindow();
    EXPECT_EQ(window->pos(), QPoint(33, 44));
    EXPECT_EQ(window->size(), QSize(780, 560));
}

TEST_F(MainWindowTest, ClosingStoresTheColumnWidthsByKind)
{
    auto window = MakeWindow();
    // ColumnKinds gives a kind to each header section after the first: sections 1 and 2 take kinds
    // 0 and 3, and kind 5 has no section.
    window->ColumnKinds = {0, 3, 5};  // one kind more than the header shows
    window->FundsHeader->AddSection(QStringLiteral("Name"), 180, 150);
    window->FundsHeader->AddSection(QStringLiteral("Date"), 90, 1);
    window->FundsHeader->AddSection(QStringLiteral("Sum"), 120, 1);

    // Closing stores each section's width under its kind.
    window->FormClose();

    Settings::CSettingsStorage& settings = *GetSettings();
    // The first section's width (180) goes under NameColumnKind, 90 under kind 0 and 120 under
    // kind 3. Kind 5 keeps the default -1.
    EXPECT_EQ(settings.GetColumnWidth(Settings::NameColumnKind, -1), 180);
    EXPECT_EQ(settings.GetColumnWidth(0, -1), 90);
    EXPECT_EQ(settings.GetColumnWidth(3, -1), 120);
    EXPECT_EQ(settings.GetColumnWidth(5, -1), -1);
}

TEST_F(MainWindowTest, DestructionLeavesTheSettingsAndTheBaseWritten)
{
    MakeBase(WorkFolder() + "mine.qbk");
    {
        auto window = MakeWindow();
        window->OpenBase("../mine.qbk");
        // A change made in the open base, which must reach the file once the window is closed and
        // destroyed.
        window->DataBase->SetSelectedCurrencyRow(1);
        window->FormClose();
    }
    // The settings file on disk holds the relative last-opened path.
    EXPECT_NE(ReadFileBytes(IniFile()).find("LastOpened=../mine.qbk"), std::string::npos);
    CDataBase base;
    // Reopening the file in a separate CDataBase shows that the selected currency row was saved.
    ASSERT_TRUE(base.Open(WorkFolder() + "mine.qbk"));
    EXPECT_EQ(base.GetSelectedCurrencyRow(), 1u);
}

// ---- Folders ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, AnApplicationDataFolderThatCannotBeWrittenIsToldOnceAndSettingsLiveInMemory)
{
    // A plain file stands where a folder would be needed.
    WriteFileBytes(install_.File("file"), "not a folder");
    // The application data path points below that file, so the folder can never be created.
    const EnvironmentScope unwritable("U3_APP_DATA_PATH", install_.File("file") + "/program");
    // The window is constructed directly with the install path rather than through the fixture.
    TFormMain window(nullptr, install_.Path());
    // With today's date stored as the last check, activation asks nothing about updates, so the
    // folder warning is the only message.
    GetSettings()->SetLastUpdatesCheck(Today());
    // Settings still work, kept in memory.
    GetSettings()->SetLastOpened("../mine.qbk");
    EXPECT_EQ(GetSettings()->GetLastOpened(""), "../mine.qbk");
    MakeBase(WorkFolder() + "mine.qbk");
    UiScript script;
    script.OnMessage(mrOk);

    // Activation shows the warning exactly once and still opens mine.qbk from the in-memory
    // last-opened value.
    window.FormActivate();

    ASSERT_EQ(script.MessageTexts().size(), 1u);
    EXPECT_NE(script.MessageTexts().front().find("cannot write in the folder " + install_.File("file") + "/program/"),
              std::string::npos);
    EXPECT_EQ(window.DataBase->GetFileName(), WorkFolder() + "mine.qbk");
}

TEST_F(MainWindowTest, TheLogAndTheSettingsGoToTheApplicationDataFolder)
{
    {
        // The window is destroyed at the end of the scope, which writes the settings to their
        // file.
        auto window = MakeWindow();
        GetSettings()->SetLastOpened("../x.qbk");
    }
    EXPECT_TRUE(FileExists(appData_.File("log.html")));
    EXPECT_NE(ReadFileBytes(IniFile()).find("LastOpened=../x.qbk"), std::string::npos);
    // The log goes to the application data folder and never to the install folder.
    EXPECT_FALSE(FileExists(install_.File("log.html")));
}

// ---- Texts -----------------------------------------------------------------------------------

TEST_F(MainWindowTest, EveryCaptionHasItsEnglishTextWithoutALanguageFile)
{
    // No language file is named, so every text must be the built-in English.
    auto window = MakeWindow();
    TFormMain& w = *window;
    // Each shown caption, tooltip or status tip is paired with its expected text. The current-date
    // label and the calendar button stay empty because no base is open.
    const std::pair<QString, const char*> captions[] = {
        {w.windowTitle(), "Tallybrook 2.2"},
        {w.BtCurrencesDir->text(), "Currencies"},
        {w.BtCurrencesDir->toolTip(), "Currencies list"},
        {w.BtAccountsDir->text(), "Accounts"},
        {w.BtAccountsDir->toolTip(), "Accounts list"},
        {w.BtTypesDir->text(), "Categories"},
        {w.BtTypesDir->toolTip(), "Categories list"},
        {w.AccountsPageControl->tabText(0), "Accounts"},
        {w.AccountsPageControl->tabText(1), "Summary"},
        {w.TransactionsTab->TabBar()->tabText(0), "Transactions"},
        {w.TransactionsTab->TabBar()->tabText(1), "Scheduler"},
        {w.BtSections->toolTip(), "Show\\Hide Sections"},
        {w.BtMembers->toolTip(), "Show\\Hide Family members"},
        {w.BtTypes->toolTip(), "Show\\Hide Categoryes and Types"},
        {w.BtGroups->toolTip(), "Group Transactions with same name"},
        {w.BtSections->text(), "Sections"},
        {w.BtMembers->text(), "Family"},
        {w.BtTypes->text(), "Categories"},
        {w.BtGroups->text(), "Groups"},
        {w.BtPrevMonth->toolTip(), "Previous month"},
        {w.BtNextMonth->toolTip(), "Next month"},
        {w.BtNew->text(), "Add"},
        {w.BtNewCopy->text(), "Add copy"},
        {w.BtEdit->text(), "Edit"},
        {w.BtDel->text(), "Delete"},
        {w.New2->text(), "Add"},
        {w.New_Copy->text(), "Add copy"},
        {w.Edit->text(), "Edit"},
        {w.Delete->text(), "Delete"},
        {w.File->title(), "File"},
        {w.ReopenMenu->title(), "Reopen"},
        {w.BtMenuPrint->text(), "Print..."},
        {w.Exit1->text(), "Exit"},
        {w.BtMenuTransaction->title(), "Transaction"},
        {w.BtNewMenu->text(), "Add"},
        {w.BtNewCopyMenu->text(), "Add copy"},
        {w.BtEditMenu->text(), "Edit"},
        {w.BtDelMenu->text(), "Delete"},
        {w.BtOpenBase->text(), "Open..."},
        {w.BtNewBase->text(), "New..."},
        {w.BtSaveBase->text(), "Save as..."},
        {w.Help1->title(), "Help"},
        {w.TallybrookHomePage1->text(), "Tallybrook Home Page"},
        {w.About1->text(), "About..."},
        {w.BtFastExpence->text(), "Quick Expense"},
        {w.BtCalendar->toolTip(), "Custom interval"},
        {w.Tallybrookhelp1->text(), "On-line Help"},
        {w.CheckUpdates->text(), "Check for New Version"},
        {w.BtDBSettings->text(), "DataBase Settings"},
        {w.BtExport->text(), "Export"},
        {w.BtMenuExport->text(), "Export"},
        {w.BtTools->title(), "Tools"},
        {w.BtImport->text(), "Import"},
        {w.BtMenuImport->text(), "Import"},
        {w.BtExport->toolTip(), "Data export"},
        {w.BtImport->toolTip(), "Data import"},
        {w.BtSettings->text(), "Settings"},
        {w.BtSettings->toolTip(), "Application settings"},
        {w.BtMembersList->text(), "Family"},
        {w.BtMembersList->toolTip(), "Family members list"},
        {w.BtSectionsList->text(), "Sections"},
        {w.BtSectionsList->toolTip(), "Sections list"},
        {w.BtMenuDBSettings->text(), "Data base"},
        {w.BtMenuDBSettings->statusTip(), "DataBase settings"},
        {w.BtExchangeRate->text(), "Edit exchange rate"},
        {w.LbCurrency->text(), "Base currency"},
        {w.LbExchangeRate->text(), "Exchange rate"},
        {w.BtMenuApplynow->text(), "Apply now"},
        {w.BtPrintWizard->text(), "Print"},
        {w.BtMenuPrintWizard->text(), "Print wizard"},
        {w.BtPrintWizard->toolTip(), "Print wizard"},
        {w.BtMenuCurrencies->text(), "Currencies"},
        {w.BtMenuAccounts->text(), "Accounts"},
        {w.BtMenuCategories->text(), "Categories"},
        {w.BtMenuMembers->text(), "Family"},
        {w.BtMenuSections->text(), "Sections"},
        {w.BtMenuSettings->text(), "Settings"},
        {w.LbBalance->text(), "Balance"},
        {w.LbScheduled->text(), "Scheduled"},
        {w.LbCurrentDate->text(), ""},
        {w.BtCalendar->text(), ""},
    };
    // Menu captions carry a mnemonic of the window's own; their text is the one given.
    for (const auto& [shown, expected] : captions)
        EXPECT_EQ(WithoutMnemonic(shown).toStdString(), expected);

    // Texts used outside the widgets: status and message texts, month names, and the captions the
    // two trees use.
    const std::pair<AnsiString, const char*> texts[] = {
        {w.Texts.Incomings, "Incomings"},
        {w.Texts.Expenses, "Expenses"},
        {w.Texts.Transfers, "Transfers"},
        {w.Texts.Planned, "Planned expenditures"},
        {w.Texts.DeleteQuestion, "Delete Transaction"},
        {w.Texts.Reading, "Reading file..."},
        {w.Texts.NoFile, "No file opened"},
        {w.Texts.Loading, "Loading..."},
        {w.Texts.Building, "Building Tree..."},
        {w.Texts.Calculation, "Calculation..."},
        {w.Texts.Ready, "Ready"},
        {w.Texts.ReportTitle, "Tallybrook report."},
        {w.Texts.OpenFailure, "Can't open file"},
        {w.Texts.WrongPassword, "Invalid password!"},
        {w.Texts.UpdateQuestion, "Check for New Version? (Internet connection required)"},
        {w.Texts.Budget, "Budget"},
        {w.MonthNames[0], "January"},
        {w.MonthNames[11], "December"},
        {w.TransactionsTree->IncomingsCaption, "Incomings"},
        {w.PlannedTree->TransfersCaption, "Transfers"},
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(text, expected);
    // The plain print item is hidden.
    EXPECT_FALSE(w.BtMenuPrint->isVisible());
}

TEST_F(MainWindowTest, TextsComeFromTheLanguageFileTheSettingsName)
{
    // The language file gives each of ten ids the text "#" followed by the id, so any translated
    // text shown can be traced back to its id. Lines end in CRLF.
    ASSERT_TRUE(CreateDir(install_.File("Lang")));
    std::string lines;
    for (const uint32_t id : {4u, 100u, 1003u, 1004u, 1038u, 1052u, 1062u, 1063u, 1068u, 1090u})
        lines += std::to_string(id) + " = \"#" + std::to_string(id) + "\"\r\n";
    WriteFileBytes(install_.File("Lang/mine.txt"), lines);
    // The settings name the language file relative to the install folder.
    WriteFileBytes(IniFile(), "[Main]\r\nLocaleFileName=Lang/mine.txt\r\n");

    auto window = MakeWindow();

    // One translated id reaches both a toolbar button and its menu item. The accounts button has
    // no entry in the file and keeps its English text.
    const std::pair<QString, const char*> captions[] = {
        {window->BtCurrencesDir->text(), "#1003"},
        {window->BtMenuCurrencies->text(), "#1003"},
        {window->BtCurrencesDir->toolTip(), "#1004"},
        {window->BtNew->text(), "#4"},
        {window->BtNewMenu->text(), "#4"},
        {window->BtExport->text(), "#1062"},
        {window->BtMenuExport->text(), "#1062"},
        {window->BtTools->title(), "#1063"},
        {window->BtMenuSettings->text(), "#1068"},
        {window->BtAccountsDir->text(), "Accounts"},
    };
    // Menu captions carry a mnemonic of the window's own; their text is the one given.
    for (const auto& [shown, expected] : captions)
        EXPECT_EQ(WithoutMnemonic(shown).toStdString(), expected);
    // Only the first month has an entry; the second falls back to English.
    EXPECT_EQ(window->MonthNames[0], "#100");
    EXPECT_EQ(window->MonthNames[1], "February");
    EXPECT_EQ(window->TransactionsTree->IncomingsCaption, "#1038");
    EXPECT_EQ(window->PlannedTree->TransfersCaption, "#1090");

    UiScript script;
    script.OnMessage(mrOk);
    window->OpenBase("../gone.qbk");
    // The open-failure text is replaced by the translation, while the path and the cause after it
    // stay unchanged.
    EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"#1052: ../gone.qbk\nThe file is no longer there."});
}

// ---- The keyboard ------------------------------------------------------------------------------

namespace {

// The letter after a lone "&"; none when the caption has no mnemonic.
std::optional<QChar> Mnemonic(const QString& caption)
{
    // The loop stops one character short of the end, because a trailing "&" has no letter after
    // it.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        // The letter is lowercased, so "&File" and "&file" count as the same mnemonic. "Save &as"
        // gives 'a'.
        if (caption[i] == u'&' && caption[i + 1] != u'&')
            return caption[i + 1].toLower();
        // "&&" stands for a literal ampersand, so both characters are skipped. "R&&D &budget"
        // gives 'b'.
        if (caption[i] == u'&')
            ++i;
    }
    return std::nullopt;
}

// Every captioned item of the list has a mnemonic of its own.
void ExpectMnemonicsOfTheirOwn(const QList<QAction*>& items, const char* where)
{
    // The letters already used by earlier items of this list.
    QString taken;
    for (const QAction* item : items) {
        // Separators and items without text take no mnemonic.
        if (item->isSeparator() || item->text().isEmpty())
            continue;
        const std::optional<QChar> letter = Mnemonic(item->text());
        // An ASSERT inside this helper ends only the helper, so the test carries on with its next
        // menu.
        ASSERT_TRUE(letter) << where << ": " << item->text().toStdString();
        EXPECT_FALSE(taken.contains(*letter)) << where << ": " << item->text().toStdString();
        taken += *letter;
    }
}

}  // namespace

TEST_F(MainWindowTest, MenusHaveMnemonicsOfTheirOwnAndTheUsualShortcuts)
{
    auto window = MakeWindow();
    TFormMain& w = *window;
    // The second pass runs after LocalizeForm rebuilds the texts and checks that the rebuilt
    // captions keep the same mnemonics.
    for (int pass = 0; pass < 2; ++pass) {  // the texts are made again after the settings dialog
        EXPECT_EQ(w.File->title(), "&File");
        EXPECT_EQ(w.BtMenuTransaction->title(), "&Transaction");
        EXPECT_EQ(w.BtTools->title(), "&Tools");  // Alt+T again moves on from Transaction to Tools
        EXPECT_EQ(w.Help1->title(), "&Help");
        // Inside each menu, every item's mnemonic must differ from the others'.
        for (QMenu* menu : {w.File, w.BtMenuTransaction, w.BtTools, w.Help1, w.FundsMenu})
            ExpectMnemonicsOfTheirOwn(menu->actions(), menu->objectName().toLatin1().constData());
        w.LocalizeForm();
    }
    // Each action paired with the key sequence it must carry.
    const std::pair<QAction*, QKeySequence> shortcuts[] = {
        {w.BtOpenBase, QKeySequence(QStringLiteral("Ctrl+O"))},
        {w.BtNewMenu, QKeySequence(QStringLiteral("Ctrl+N"))},
        {w.Exit1, QKeySequence(QStringLiteral("Ctrl+Q"))},
        {w.Tallybrookhelp1, QKeySequence(QStringLiteral("F1"))},
    };
    for (const auto& [item, key] : shortcuts)
        EXPECT_EQ(item->shortcut(), key) << item->objectName().toStdString();

    MakeBase(WorkFolder() + "mine.qbk");
    w.OpenBase("../mine.qbk");
    // The window is shown and made active so the key presses below reach its actions.
    w.show();
    QApplication::setActiveWindow(&w);
    {
        UiScript script;
        // F1 opens the help address. Ctrl+O brings a file dialog, which is answered with no file.
        // Ctrl+N brings the transfer form, which is cancelled. Done checks that every queued
        // answer was used.
        script.OnFileDialog(std::nullopt).OnForm<TFormTransfer>([](TFormTransfer& f) { Click(f.BtCancel); });
        QTest::keyClick(&w, Qt::Key_F1);
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Urls(), std::vector<AnsiString>{WebLinks::HelpUrl});
    }
    // Ctrl+Q closes the window, leaving it hidden.
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
}

// Translated captions get their mnemonics the same way; one a translation brings is kept, and the
// language file's texts are taken without any.
TEST_F(MainWindowTest, TranslatedMenusGetMnemonicsAndKeepTheTranslators)
{
    ASSERT_TRUE(CreateDir(install_.File("Lang")));
    // Three plain translated titles, and a Help title that brings its own "&".
    WriteFileBytes(install_.File("Lang/mine.txt"), "1030 = \"Datei\"\r\n1033 = \"Buchung\"\r\n"
                                                   "1063 = \"Extras\"\r\n12 = \"&Dokumentation\"\r\n");
    WriteFileBytes(IniFile(), "[Main]\r\nLocaleFileName=Lang/mine.txt\r\n");
    auto window = MakeWindow();
    // The three plain titles begin with different letters, and each gets an "&" before its first
    // one. The Help title keeps the translator's own mnemonic.
    EXPECT_EQ(window->File->title(), "&Datei");
    EXPECT_EQ(window->BtMenuTransaction->title(), "&Buchung");
    EXPECT_EQ(window->BtTools->title(), "&Extras");
    EXPECT_EQ(window->Help1->title(), "&Dokumentation");
}

// ---- The smallest window ------------------------------------------------------------------------

// Made as small as it goes, the window keeps every control apart and within its place, in English
// and in a language whose captions are longer.
TEST_F(MainWindowTest, TheSmallestWindowKeepsEveryControlApart)
{
    // Texts longer than the English ones, for the captions whose layout is checked below.
    const std::string longer = "1011 = \"Transaktionen und Buchungen\"\r\n1087 = \"Gruppierungen\"\r\n"
                               "1072 = \"Bereiche der Ausgaben\"\r\n1070 = \"Familienmitglieder\"\r\n"
                               "1007 = \"Kategorien und Arten\"\r\n1049 = \"Schnelle Ausgabe eingeben\"\r\n"
                               "108 = \"Septembermonatsende\"\r\n";
    ASSERT_TRUE(CreateDir(install_.File("Lang")));
    WriteFileBytes(install_.File("Lang/long.txt"), longer);
    // A long folder name makes the full path too wide for its status bar panel.
    const std::string path = documents_.File("a folder with a rather long name for the status bar/mine.qbk");
    ASSERT_TRUE(CreateDir(documents_.File("a folder with a rather long name for the status bar")));
    MakeBase(path);
    // The first pass names a language file this test never writes, so it runs in English. The
    // second uses the long texts.
    for (const char* language : {"Lang/english.txt", "Lang/long.txt"}) {
        SCOPED_TRACE(language);
        WriteFileBytes(IniFile(), std::string("[Main]\nLocaleFileName=") + language + "\n");
        auto window = MakeWindow();
        TFormMain& w = *window;
        w.OpenBase(path);
        w.show();
        // Asking for 1 x 1 leaves the window at its smallest allowed size, and processEvents lets
        // the layout settle.
        w.resize(1, 1);
        QApplication::processEvents();
        ASSERT_GE(w.height(), 200);
        // Maps a control's rectangle into window coordinates, so controls with different parents
        // can be compared.
        const auto within = [&w](const QWidget* control) {
            return QRect(control->mapTo(&w, QPoint(0, 0)), control->size());
        };
        // Pairs of controls that must not overlap.
        const std::pair<QWidget*, QWidget*> apart[] = {
            {w.AccountsPageControl, w.TransactionsTab},
            {w.AccountsPageControl, w.BtPrevMonth},
            {w.BtNextMonth, w.LbCurrentDate},
            {w.LbCurrentDate, w.BtCalendar},
            {w.TransactionsTab->TabBar(), w.ToolBar2},
            {w.BtFastExpence, w.BtNew},
            {w.FundsTree, w.BtNew},
            {w.FundsScroll, w.BtFastExpence},
        };
        for (const auto& [a, b] : apart)
            EXPECT_FALSE(within(a).intersects(within(b)))
                << a->objectName().toStdString() << " " << b->objectName().toStdString();
        // The tab bar is also checked at its size hint, so tabs that would only fit by being
        // squeezed still count as overlapping.
        const QRect tabs(w.TransactionsTab->TabBar()->mapTo(&w, QPoint(0, 0)), w.TransactionsTab->TabBar()->sizeHint());
        EXPECT_FALSE(tabs.intersects(within(w.ToolBar2)));
        // These controls must lie wholly inside the central widget.
        const QRect client = within(w.centralWidget());
        for (QWidget* control : {static_cast<QWidget*>(w.BtCalendar), static_cast<QWidget*>(w.ToolBar2),
                                 static_cast<QWidget*>(w.BtDel), static_cast<QWidget*>(w.AccountsPageControl)})
            EXPECT_TRUE(client.contains(within(control))) << control->objectName().toStdString();
        // The funds tree keeps room for at least five rows of 20 pixels, 100 in all.
        EXPECT_GE(w.FundsTree->height(), 5 * 20);

        // Every label the interval can have fits beside the custom-interval button.
        const QFontMetrics label(w.LbCurrentDate->font());
        // Each whole-month label of one year is set, and its rendered width must fit within the
        // label.
        for (int month = 1; month <= 12; ++month) {
            w.SetIntervalLabels(Day(2088, month, 1), Day(2088, month, DaysInAMonth(2088, month)), false);
            EXPECT_LE(label.horizontalAdvance(w.LbCurrentDate->text()), w.LbCurrentDate->width())
                << w.LbCurrentDate->text().toStdString();
        }
        // An interval of a year is labelled by its two dates, the widest form, and it must fit as
        // well.
        w.SetIntervalLabels(Day(2088, 12, 28), Day(2089, 12, 28), false);
        EXPECT_LE(label.horizontalAdvance(w.LbCurrentDate->text()), w.LbCurrentDate->width());

        // The base's path gives way in the status bar, keeping its name.
        TStatusPanel* file = w.StatusBar1->Panel(1);
        // PanelText keeps the full path, while the shown text is shortened to fit the panel but
        // still ends with the file name.
        EXPECT_EQ(w.StatusBar1->PanelText(1), path);
        EXPECT_TRUE(file->text().endsWith(QStringLiteral("mine.qbk"))) << file->text().toStdString();
        EXPECT_LE(file->fontMetrics().horizontalAdvance(file->text()), file->contentsRect().width());
        w.close();
    }
}

// Bounds and column widths from a damaged settings file: the window fits the screen and shows,
// and no column is wider than a table can scroll.
TEST_F(MainWindowTest, BoundsAndColumnWidthsFromTheSettingsFitTheScreen)
{
    // The usable area of the primary screen, which the restored bounds must respect.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Each case damages the settings differently: huge sizes, positions at the limits of int, a
    // negative height, and huge or negative column widths.
    const std::string cases[] = {
        "WindowWidth=1000000\nWindowHeight=2147483647\n",
        "PositionX=-2147483648\nPositionY=2147483647\n",
        "PositionX=2147483647\nPositionY=-2147483648\nWindowWidth=2147483647\nWindowHeight=-5\n",
        "ColumnWidth_1=2000000000\nColumnWidth_3=2000000000\nColumnWidth_0=-7\n",
    };
    MakeBase(WorkFolder() + "mine.qbk");
    for (const std::string& lines : cases) {
        SCOPED_TRACE(lines);
        WriteFileBytes(IniFile(), "[Main]\n" + lines);
        auto window = MakeWindow();
        window->OpenBase("../mine.qbk");
        window->show();
        QApplication::processEvents();
        // The width may exceed the screen's only when the window's minimum width needs more.
        EXPECT_LE(window->width(), std::max(screen.width(), window->minimumWidth()));
        EXPECT_LE(window->height(), std::max(screen.height(), window->minimumHeight()));
        // The window's centre lies on some screen, so the window can be seen.
        EXPECT_NE(QGuiApplication::screenAt(window->geometry().center()), nullptr);
        const THeaderControl& header = *window->FundsHeader;
        for (int section = 0; section < header.SectionCount(); ++section) {
            // Every section is between 1 and 4000 pixels wide.
            EXPECT_LE(header.SectionWidth(section), 4000) << section;
            EXPECT_GE(header.SectionWidth(section), 1) << section;
        }
        // Two widths of 2,000,000,000 add up to 4,000,000,000, beyond the int maximum of
        // 2,147,483,647. A positive total and a scroll maximum that is not negative show the
        // widths were brought into range before being summed.
        EXPECT_GT(header.TotalWidth(), 0);
        EXPECT_GE(window->FundsScroll->maximum(), 0);
        window->close();
    }
}

// ---- The interval ----------------------------------------------------------------------------

TEST_F(MainWindowTest, IntervalIsLabelledByItsMonthOrByItsDates)
{
    MakeBase(WorkFolder() + "mine.qbk");
    auto window = MakeWindow();
    window->OpenBase("../mine.qbk");
    // The interval asked for, the label expected, and the interval the base then holds.
    struct TCase {
        TDateTime Begin;
        TDateTime End;
        const char* Label;
        TDateTime StoredBegin;
        TDateTime StoredEnd;
    };
    // All of February 2024 (29 days) is named by its month. Leaving out the 29th, a day at either
    // end, or crossing months gives a date range instead. In the last case the begin comes after
    // the end; the label and the stored interval stay those of the case before, so a reversed
    // interval is ignored.
    const TCase cases[] = {
        {Day(2024, 2, 1), Day(2024, 2, 29), "February, 2024", Day(2024, 2, 1), Day(2024, 2, 29)},
        // A part of a month keeps its days and is named by them.
        {Day(2024, 2, 5), Day(2024, 2, 20), "05/02/2024 - 20/02/2024", Day(2024, 2, 5), Day(2024, 2, 20)},
        {Day(2024, 2, 1), Day(2024, 2, 28), "01/02/2024 - 28/02/2024", Day(2024, 2, 1), Day(2024, 2, 28)},
        {Day(2024, 12, 2), Day(2024, 12, 31), "02/12/2024 - 31/12/2024", Day(2024, 12, 2), Day(2024, 12, 31)},
        {Day(2025, 3, 7), Day(2025, 3, 7), "07/03/2025 - 07/03/2025", Day(2025, 3, 7), Day(2025, 3, 7)},
        {Day(2025, 1, 15), Day(2025, 2, 10), "15/01/2025 - 10/02/2025", Day(2025, 1, 15), Day(2025, 2, 10)},
        {Day(2025, 1, 1), Day(2025, 2, 28), "01/01/2025 - 28/02/2025", Day(2025, 1, 1), Day(2025, 2, 28)},
        {Day(2025, 3, 2), Day(2025, 3, 1), "01/01/2025 - 28/02/2025", Day(2025, 1, 1), Day(2025, 2, 28)},
    };
    for (const TCase& c : cases) {
        window->SetIntervalLabels(c.Begin, c.End, false);
        EXPECT_EQ(window->LbCurrentDate->Caption(), c.Label);
        // The calendar button always shows the same text as the label.
        EXPECT_EQ(window->BtCalendar->text().toStdString(), c.Label);
        EXPECT_EQ(window->DataBase->GetIntervalBegin(), c.StoredBegin) << c.Label;
        EXPECT_EQ(window->DataBase->GetIntervalEnd(), c.StoredEnd) << c.Label;
    }
}

}  // namespace
