// The main window's commands around base files and the outside world, driven headless: opening,
// creating and copying bases, the base-file manager, the recent files, the web pages, the
// dialogs and the horizontal scrolling of the transactions table.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "database/plinqdb.h"
#include "platform/files.h"
#include "platform/gui/convert.h"
#include "platform/gui/mnemonics.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "services/weblinks.h"
#include "support/faultystream.h"
#include "support/testsupport.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/unitabout.h"
#include "ui/dialogs/unitapplicationsettings.h"
#include "ui/dialogs/unitdbmanager.h"
#include "ui/dialogs/unitdbsettings.h"
#include "ui/dialogs/unitprintwizard.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// The account names of a closed base file; empty when it does not open.
std::vector<AnsiString> AccountsIn(const std::string& path)
{
    // A separate CDataBase reads the file, so the result shows what was written to disk and not
    // the window's own base.
    std::vector<AnsiString> names;
    CDataBase base;
    // If Open fails, the list stays empty, so a comparison against expected names fails instead of
    // reading a base that is not there.
    if (base.Open(path))
        for (const CAccountItem& account : base.GetAccountItems())
            names.push_back(account.Name);
    return names;
}

// Adds to MainWindowFixture one window owned for the whole test, plus helpers that name the
// work-folder base and read the recent-files list from the settings.
class MainFilesTest : public MainWindowFixture {
protected:
    // The window on a base of the work folder, "mine.qbk", with the account "Mine".
    TFormMain& Open()
    {
        // The file must exist before OpenBase; the expectation then confirms the window really
        // took it, so the tests below start from a known open base.
        MakeBase(Mine(), "Mine");
        window_ = MakeWindow();
        window_->OpenBase(Mine());
        EXPECT_EQ(window_->DataBase->GetFileName(), Mine());
        return *window_;
    }

    std::string Mine() const { return WorkFolder() + "mine.qbk"; }
    // The list is newest first: after opening another base, that base comes before Mine().
    std::vector<AnsiString> Recent() const { return GetSettings()->GetLastOpenedList(); }

    // Assigning a new window here replaces any earlier one; tests that need no open base call
    // MakeWindow directly.
    std::unique_ptr<TFormMain> window_;
};

// ---- New ------------------------------------------------------------------------------------------

TEST_F(MainFilesTest, NewBaseGetsTheExtensionUnlessItHasItExactlyAndIsOpened)
{
    TFormMain& w = Open();
    struct TCase {
        const char* Chosen;
        const char* Made;
    };
    // Worked cases: "budget" gains ".qbk". "budget.QBK" matches the extension only when case is
    // ignored, so it still gains one and becomes "budget.QBK.qbk". "house.qbk" is kept as chosen.
    const TCase cases[] = {
        {"budget", "budget.qbk"},
        {"budget.QBK", "budget.QBK.qbk"},
        {"house.qbk", "house.qbk"},
    };
    for (const TCase& c : cases) {
        // A fresh script in each round answers exactly one file dialog, so the size check below
        // counts only this round's dialog.
        UiScript script;
        script.OnFileDialog(WorkFolder() + c.Chosen);
        w.BtNewBase->trigger();

        ASSERT_EQ(script.FileDialogs().size(), 1u);
        const TFileDialogRequest& request = script.FileDialogs().front();
        EXPECT_EQ(request.Kind, TFileDialogKind::Save);
        EXPECT_EQ(request.Filter, "Tallybrook Base (*.qbk)|*.qbk");
        EXPECT_EQ(request.InitialDir, WorkFolder());
        EXPECT_TRUE(request.OverwritePrompt);
        EXPECT_EQ(w.DataBase->GetFileName(), WorkFolder() + c.Made) << c.Chosen;
        // The setting keeps a relative name ("../" plus the made name), while the recent list just
        // below holds the full path.
        EXPECT_EQ(GetSettings()->GetLastOpened(""), std::string("../") + c.Made);
        EXPECT_EQ(Recent().front(), WorkFolder() + c.Made);
        EXPECT_EQ(w.AccountList.size(), 1u);  // the Cash account of every new base
        EXPECT_TRUE(w.BtNew->isEnabled());
    }
    // Only the extended names became files; the names as typed were never written.
    EXPECT_FALSE(FileExists(WorkFolder() + "budget"));
    EXPECT_FALSE(FileExists(WorkFolder() + "budget.QBK"));
}

TEST_F(MainFilesTest, NewBaseAsksBeforeReplacingAFileTheDialogDidNotAskAbout)
{
    MakeBase(WorkFolder() + "budget.qbk", "Old");
    TFormMain& w = Open();
    {
        UiScript script;
        // The chosen name lacks the extension, so the dialog's own overwrite prompt could not know
        // about budget.qbk; the window asks itself, and No declines.
        script.OnFileDialog(WorkFolder() + "budget").OnMessage(mrNo);
        w.BtNewBaseClick();
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"Replace file: \"budget.qbk\"?"});
    }
    // Declining keeps the window on its base and leaves budget.qbk with its old accounts.
    EXPECT_EQ(w.DataBase->GetFileName(), Mine());
    EXPECT_EQ(AccountsIn(WorkFolder() + "budget.qbk"), (std::vector<AnsiString>{"Cash", "Old"}));

    // This time Yes is given: the old file is replaced by a new base holding only Cash.
    UiScript script;
    script.OnFileDialog(WorkFolder() + "budget").OnMessage(mrYes);
    w.BtNewBaseClick();
    EXPECT_EQ(w.DataBase->GetFileName(), WorkFolder() + "budget.qbk");
    ASSERT_EQ(w.AccountList.size(), 1u);
    EXPECT_EQ(w.AccountList.front().Name, "Cash");
}

// The message says why: a folder that is not there, a name that cannot be a file, a full disk.
TEST_F(MainFilesTest, NewBaseThatCannotBeMadeIsReportedWithItsCause)
{
    // A regular file named "plain" makes any path under it fail as not a directory.
    WriteFileBytes(documents_.File("plain"), "a file, not a folder");
    // These full-disk faults are applied only through the stream opener installed for the third
    // case.
    testing_support::TWriteFaults full;
    full.Kind = testing_support::TWriteFaults::TKind::DiskFull;
    full.FailFrom = 1;
    const struct {
        std::string Name;
        const char* Cause;
        bool DiskFull;
    } cases[] = {
        {documents_.File("missing/budget.qbk"), "No such file or directory.", false},
        {documents_.File("plain/budget.qbk"), "Not a directory.", false},
        {documents_.File("full.qbk"), "The disk is full.", true},
    };
    // The window is opened once; after the first failed create, the later cases run with no base
    // open.
    TFormMain& w = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the disk-full case sends stream opening through TFaultyStream. The lambda holds
        // "full" by reference, which stays valid because the opener is cleared right after the
        // click.
        if (c.DiskFull)
            SetStreamOpener([&full](const AnsiString& path, TFileMode mode) -> std::unique_ptr<TStream> {
                return std::make_unique<testing_support::TFaultyStream>(std::make_unique<TFileStream>(path, mode),
                                                                        full);
            });
        UiScript script;
        script.OnFileDialog(c.Name).OnMessage(mrOk);
        w.BtNewBaseClick();
        // Cleared at once, so later cases and the checks read files through plain streams.
        SetStreamOpener({});
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"Can't create file: " + c.Name + "\n" + c.Cause});
        // A failed create leaves the window with no base at all: the name is empty and the status
        // bar says no file is open.
        EXPECT_TRUE(w.DataBase->GetFileName().empty());
        EXPECT_EQ(w.StatusBar1->PanelText(0), "No file opened");
        // None of the failed paths enters the recent list.
        EXPECT_EQ(Recent(), std::vector<AnsiString>{Mine()});
    }
}

// A base cannot be made anew while it is open, here or in another program: the window says so
// and stays on its base, and the file keeps its records.
TEST_F(MainFilesTest, NewBaseNeverReplacesABaseThatIsOpen)
{
    MakeBase(WorkFolder() + "held.qbk", "Held");
    TFormMain& w = Open();
    // Holding held.qbk in a read-write stream makes it a base open in another program for the
    // whole test.
    const TFileStream otherProgram(WorkFolder() + "held.qbk", TFileMode::OpenReadWrite);
    // The symlink gives the open base a second name that differs from its own path.
    ASSERT_EQ(::symlink(Mine().c_str(), documents_.File("link.qbk").c_str()), 0);
    struct TCase {
        std::string Chosen;
        AnsiString Message;
    };
    // Three names reach the open base: its path, the name without extension (which gains .qbk) and
    // the link, which the message shows as chosen. The fourth is held by the stream and fails as a
    // create.
    const TCase cases[] = {
        {Mine(), "Can't replace the open base: " + Mine()},
        {WorkFolder() + "mine", "Can't replace the open base: " + WorkFolder() + "mine.qbk"},
        {documents_.File("link.qbk"), "Can't replace the open base: " + documents_.File("link.qbk")},
        {WorkFolder() + "held",
         "Can't create file: " + WorkFolder() + "held.qbk\nThe base is open in another program."},
    };
    // A byte snapshot proves below that none of the refusals wrote to the open base.
    const std::string mine = ReadFileBytes(Mine());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Chosen);
        UiScript script;
        script.OnFileDialog(c.Chosen).OnMessage(mrOk);
        w.BtNewBaseClick();
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{c.Message});
        EXPECT_EQ(w.DataBase->GetFileName(), Mine());
        EXPECT_TRUE(w.BtNew->isEnabled());
    }
    EXPECT_EQ(ReadFileBytes(Mine()), mine);
    EXPECT_EQ(w.AccountList.size(), 2u);
    // An empty name leaves the window without a base, so AccountsIn reads a file that the window
    // no longer holds.
    w.OpenBase("");
    EXPECT_EQ(AccountsIn(Mine()), (std::vector<AnsiString>{"Cash", "Mine"}));
    EXPECT_EQ(Recent(), std::vector<AnsiString>{Mine()});
}

TEST_F(MainFilesTest, CancelledFileDialogsChangeNothing)
{
    TFormMain& w = Open();
    UiScript script;
    // Three cancelled answers, one each for open, new and save-as, in the order clicked.
    script.OnFileDialog(std::nullopt).OnFileDialog(std::nullopt).OnFileDialog(std::nullopt);
    w.BtOpenBaseClick();
    w.BtNewBaseClick();
    w.BtSaveBaseClick();
    EXPECT_EQ(w.DataBase->GetFileName(), Mine());
    EXPECT_TRUE(w.BtNew->isEnabled());
    // No file was made, so only the fixture's own base remains.
    EXPECT_EQ(ListFiles(WorkFolder(), ".qbk"), std::vector<AnsiString>{"mine.qbk"});
}

// ---- Open and the recent files --------------------------------------------------------------------

TEST_F(MainFilesTest, OpenTakesTheChosenBase)
{
    // The base lies in the documents folder, not the work folder, so the dialog's starting folder
    // below is not simply where the file is.
    const std::string other = documents_.File("other.qbk");
    MakeBase(other, "Other");
    TFormMain& w = Open();
    UiScript script;
    script.OnFileDialog(other);
    w.BtOpenBase->trigger();
    EXPECT_EQ(script.FileDialogs().front().Kind, TFileDialogKind::Open);
    EXPECT_EQ(script.FileDialogs().front().InitialDir, WorkFolder());
    EXPECT_EQ(w.DataBase->GetFileName(), other);
    // The newly opened base goes in front of the one it replaced.
    EXPECT_EQ(Recent(), (std::vector<AnsiString>{other, Mine()}));
}

TEST_F(MainFilesTest, ReopenMenuKeepsTheFiveNewestAndReopeningMovesOneToTheTop)
{
    window_ = MakeWindow();
    TFormMain& w = *window_;
    std::vector<AnsiString> paths;
    // Opens base1 through base6 in order, so base6 is the newest.
    for (int n = 1; n <= 6; ++n) {
        paths.push_back(WorkFolder() + "base" + std::to_string(n) + ".qbk");
        MakeBase(paths.back());
        w.OpenBase(paths.back());
    }
    const auto captions = [&w] {
        std::vector<AnsiString> shown;
        for (QAction* item : w.ReopenMenu->actions())
            shown.push_back(ToAnsi(item->statusTip()));
        return shown;
    };
    // The menu keeps five entries, newest first: base6 down to base2, with base1 dropped.
    EXPECT_EQ(captions(), (std::vector<AnsiString>{paths[5], paths[4], paths[3], paths[2], paths[1]}));
    // Item names count from the top of the menu, starting at zero.
    EXPECT_EQ(w.ReopenMenu->actions().at(2)->objectName(), "OpenLast_2");

    // Index 2 is base4 (paths[3]).
    w.ReopenMenu->actions().at(2)->trigger();

    EXPECT_EQ(w.DataBase->GetFileName(), paths[3]);
    // base4 moves to the top and the other entries keep their order.
    EXPECT_EQ(captions(), (std::vector<AnsiString>{paths[3], paths[5], paths[4], paths[2], paths[1]}));
    EXPECT_EQ(GetSettings()->GetLastOpened(""), "../base4.qbk");
}

// ---- Save as ---------------------------------------------------------------------------------------

TEST_F(MainFilesTest, SaveAsCopiesTheOpenBaseAndStaysOnIt)
{
    TFormMain& w = Open();
    {
        UiScript script;
        script.OnFileDialog(WorkFolder() + "copy");
        w.BtSaveBase->trigger();
        EXPECT_EQ(script.FileDialogs().front().FileName, Mine());  // proposed: the base's own name
    }
    // Save as copies without switching bases, and the copy does not enter the recent list.
    EXPECT_EQ(w.DataBase->GetFileName(), Mine());
    EXPECT_EQ(Recent(), std::vector<AnsiString>{Mine()});
    // "copy" gained the extension, and the copy matches the open base byte for byte.
    EXPECT_EQ(ReadFileBytes(WorkFolder() + "copy.qbk"), ReadFileBytes(Mine()));

    UiScript script;
    script.OnFileDialog(WorkFolder() + "copy2.qbk");
    w.BtSaveBaseClick();
    EXPECT_EQ(script.FileDialogs().front().FileName, WorkFolder() + "copy.qbk");  // the last name chosen
    EXPECT_EQ(AccountsIn(WorkFolder() + "copy2.qbk"), (std::vector<AnsiString>{"Cash", "Mine"}));
}

TEST_F(MainFilesTest, SaveAsOntoTheOpenBaseLeavesItWhole)
{
    TFormMain& w = Open();
    const std::string before = ReadFileBytes(Mine());
    // Three spellings of the open base's own path: the full name, the name without extension, and
    // a name with "./".
    for (const std::string& chosen : {Mine(), WorkFolder() + "mine", WorkFolder() + "./mine.qbk"}) {
        UiScript script;
        script.OnFileDialog(chosen);
        w.BtSaveBaseClick();
        // Neither a replace prompt nor an error is shown when the target is the open base itself.
        EXPECT_TRUE(script.Messages().empty()) << chosen;
    }
    EXPECT_EQ(ReadFileBytes(Mine()), before);

    // The base goes on writing into its file.
    CAccountItem card;
    card.Name = "Card";
    card.Body.CurrencyId = kDollar;
    // The check treats a returned zero as a failed add.
    ASSERT_NE(w.DataBase->AddAccount(card), 0u);
    // Reading the file after the window lets it go shows the new account reached the same file, so
    // saving onto itself did not detach the base from it.
    w.OpenBase("");
    EXPECT_EQ(AccountsIn(Mine()), (std::vector<AnsiString>{"Card", "Cash", "Mine"}));
}

TEST_F(MainFilesTest, SaveAsAsksBeforeReplacingAnotherBaseAndReportsAFailedCopy)
{
    MakeBase(WorkFolder() + "other.qbk", "Other");
    TFormMain& w = Open();
    {
        UiScript script;
        // Saving as "other" resolves to other.qbk, which exists, so the window asks first; No
        // leaves it unchanged.
        script.OnFileDialog(WorkFolder() + "other").OnMessage(mrNo);
        w.BtSaveBaseClick();
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"Replace file: \"other.qbk\"?"});
    }
    EXPECT_EQ(AccountsIn(WorkFolder() + "other.qbk"), (std::vector<AnsiString>{"Cash", "Other"}));
    {
        UiScript script;
        // With Yes, other.qbk becomes a copy of mine.qbk, as the account check after this block
        // shows.
        script.OnFileDialog(WorkFolder() + "other").OnMessage(mrYes);
        w.BtSaveBaseClick();
    }
    EXPECT_EQ(AccountsIn(WorkFolder() + "other.qbk"), (std::vector<AnsiString>{"Cash", "Mine"}));

    const std::string nowhere = documents_.File("missing/copy.qbk");
    UiScript script;
    script.OnFileDialog(nowhere).OnMessage(mrOk);
    w.BtSaveBaseClick();
    EXPECT_EQ(script.MessageTexts(),
              std::vector<AnsiString>{"Can't create file: " + nowhere + "\nNo such file or directory."});
    // Unlike a failed create, a failed copy keeps the window on its base.
    EXPECT_EQ(w.DataBase->GetFileName(), Mine());
}

// Another program's base keeps its file: replacing it would leave that program writing to a file
// that nobody finds again.
TEST_F(MainFilesTest, SaveAsNeverReplacesABaseOpenInAnotherProgram)
{
    MakeBase(WorkFolder() + "other.qbk", "Other");
    TFormMain& w = Open();
    // The read-write stream makes other.qbk a base open in another program.
    const TFileStream otherProgram(WorkFolder() + "other.qbk", TFileMode::OpenReadWrite);
    const std::string before = ReadFileBytes(WorkFolder() + "other.qbk");
    UiScript script;
    script.OnFileDialog(WorkFolder() + "other.qbk").OnMessage(mrOk);
    w.BtSaveBaseClick();
    EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"Can't create file: " + WorkFolder() +
                                                             "other.qbk\nThe base is open in another program."});
    EXPECT_EQ(ReadFileBytes(WorkFolder() + "other.qbk"), before);
    // The stream still sits at its path, so the file it holds was not replaced under it. The
    // const_cast is needed because the stream was declared const.
    EXPECT_TRUE(const_cast<TFileStream&>(otherProgram).IsAtPath());
    EXPECT_EQ(w.DataBase->GetFileName(), Mine());
}

// ---- The base-file manager ------------------------------------------------------------------------

TEST_F(MainFilesTest, BaseFileManagerOpensTheBaseChosenThere)
{
    MakeBase(WorkFolder() + "other.qbk", "Other");
    TFormMain& w = Open();
    // WithoutMnemonic drops the accelerator marker so only the visible caption is compared.
    EXPECT_EQ(WithoutMnemonic(w.BtMenuDBManager->text()), QStringLiteral("DataBase Manager..."));
    {
        UiScript script;
        // Closing the manager without a choice leaves the open base as it was.
        script.OnForm<TFormDBManager>([](TFormDBManager& f) { Click(f.BtClose); });
        w.BtMenuDBManager->trigger();
    }
    EXPECT_EQ(w.DataBase->GetFileName(), Mine());

    UiScript script;
    script.OnForm<TFormDBManager>([](TFormDBManager& f) {
        ASSERT_EQ(f.LBFiles->ItemText(1), "other.qbk");
        ClickRow(f.LBFiles, 1);
        Click(f.BtOpen);
    });
    w.BtMenuDBManager->trigger();
    EXPECT_EQ(w.DataBase->GetFileName(), WorkFolder() + "other.qbk");
    EXPECT_EQ(GetSettings()->GetLastOpened(""), "../other.qbk");
}

TEST_F(MainFilesTest, BaseFileManagerOpensABaseWhoseNameIsNotUtf8)
{
    // The literal is split because a hex escape takes every following hex digit; without the
    // split, "d" would join the escape.
    const std::string name = "b\xFC"
                             "dget.qbk";
    MakeBase(WorkFolder() + name, "Latin");
    TFormMain& w = Open();
    UiScript script;
    script.OnForm<TFormDBManager>([&name](TFormDBManager& f) {
        // The row is found by comparing raw bytes, since the name cannot be matched by a fixed row
        // here.
        for (int row = 0; row < f.LBFiles->count(); ++row)
            if (f.LBFiles->ItemText(row) == name)
                ClickRow(f.LBFiles, row);
        Click(f.BtOpen);
    });
    w.BtMenuDBManager->trigger();
    EXPECT_EQ(w.DataBase->GetFileName(), WorkFolder() + name);
    // The setting keeps the name's bytes as they are, relative like other names.
    EXPECT_EQ(GetSettings()->GetLastOpened(""), "../" + name);
}

TEST_F(MainFilesTest, BaseFileManagerWorksWithoutAnOpenBase)
{
    // This base gets no account name; the window is made without opening any base.
    MakeBase(WorkFolder() + "other.qbk");
    window_ = MakeWindow();
    EXPECT_TRUE(window_->BtMenuDBManager->isEnabled());
    UiScript script;
    script.OnForm<TFormDBManager>([](TFormDBManager& f) {
        // Row 0 is taken, with no base open beforehand.
        ClickRow(f.LBFiles, 0);
        Click(f.BtOpen);
    });
    window_->BtDBManagerClick();
    EXPECT_EQ(window_->DataBase->GetFileName(), WorkFolder() + "other.qbk");
}

// ---- The outside world and the dialogs ------------------------------------------------------------

TEST_F(MainFilesTest, HelpMenuOpensTheWebPages)
{
    window_ = MakeWindow();
    UiScript script;
    window_->TallybrookHomePage1->trigger();
    window_->Tallybrookhelp1->trigger();
    // The script collects the URLs the two menu items ask to open, in trigger order.
    EXPECT_EQ(script.Urls(), (std::vector<AnsiString>{WebLinks::SiteUrl, WebLinks::HelpUrl}));
}

TEST_F(MainFilesTest, AboutBoxAndPrintWizardAreShown)
{
    TFormMain& w = Open();
    UiScript script;
    // Each dialog is closed by its own button; the test passes when both appear and close.
    script.OnForm<TAboutBox>([](TAboutBox& f) { Click(f.BtOk); }).OnForm<TPrintWizardForm>([](TPrintWizardForm& f) {
        Click(f.BtClose);
    });
    w.About1->trigger();
    Click(w.BtPrintWizard);
}

TEST_F(MainFilesTest, BaseSettingsNeedAnOpenBase)
{
    TFormMain& w = Open();
    {
        UiScript script;
        script.OnForm<TFormDBSettings>([](TFormDBSettings& f) { Click(f.BtCancel); });
        Click(w.BtDBSettings);
    }
    w.OpenBase("");
    // This script answers no form, and the click with no base must show no settings dialog.
    UiScript nothing;
    w.BtDBSettingsClick();
    EXPECT_FALSE(w.BtDBSettings->isEnabled());
}

TEST_F(MainFilesTest, ApplicationSettingsApplyTheNewLanguageAndCancelKeepsTheOld)
{
    ASSERT_TRUE(CreateDir(install_.File("Lang")));
    // A language file with five numbered entries; the checks at the end show which window texts
    // each one reaches.
    WriteFileBytes(install_.File("Lang/deutsch.txt"), "102 = \"M\xC3\xA4rz\"\r\n1003 = \"W\xC3\xA4hrungen\"\r\n"
                                                      "1091 = \"#1091\"\r\n1092 = \"#1092\"\r\n1093 = \"#1093\"\r\n");
    // An empty second language file, so the list holds more than one choice.
    WriteFileBytes(install_.File("Lang/english.txt"), "");
    TFormMain& w = Open();
    ASSERT_EQ(w.LbCurrentDate->Caption(), "March, 2025");
    {
        UiScript script;
        script.OnForm<TFormApplicationSettings>([](TFormApplicationSettings& f) {
            // Picking a language and then cancelling must not apply it.
            f.LanguagesList->SetItemIndex(0);
            Click(f.BtCancel);
        });
        Click(w.BtSettings);
    }
    EXPECT_EQ(w.LbCurrentDate->Caption(), "March, 2025");

    UiScript script;
    script.OnForm<TFormApplicationSettings>([](TFormApplicationSettings& f) {
        // The test expects the German file at index 0 before it is applied.
        ASSERT_EQ(f.LanguagesList->ItemText(0), "deutsch.txt");
        f.LanguagesList->SetItemIndex(0);
        Click(f.BtOk);
    });
    Click(w.BtSettings);
    // After OK the date caption, a menu caption, the manager item and the stored message texts all
    // come from the file.
    EXPECT_EQ(w.LbCurrentDate->Caption(), "M\xC3\xA4rz, 2025");
    EXPECT_EQ(w.BtCurrencesDir->text(), QStringLiteral("W\u00e4hrungen"));
    EXPECT_EQ(WithoutMnemonic(w.BtMenuDBManager->text()), QStringLiteral("#1091"));
    EXPECT_EQ(w.Texts.ReplaceFile, "#1092");
    EXPECT_EQ(w.Texts.CreateFailure, "#1093");
    // The base's interval still begins on the first day of the shown month after the language
    // change.
    EXPECT_EQ(w.DataBase->GetIntervalBegin(), Day(2025, 3, 1));
}

// ---- Scrolling the transactions table -------------------------------------------------------------

TEST_F(MainFilesTest, ScrollBarIsOnWhileTheColumnsAreWiderThanTheTree)
{
    TFormMain& w = Open();
    const int visible = w.FundsTree->width();
    w.FundsHeader->ClearSections();
    // The columns are visible-50 and 150 wide, 100 wider than the tree in total, which gives a
    // scroll maximum of 100.
    w.FundsHeader->AddSection(QStringLiteral("Name"), visible - 50, 150);
    w.FundsHeader->AddSection(QStringLiteral("Sum"), 150, 1);
    w.UpdateFundsScroll();
    EXPECT_TRUE(w.FundsScroll->isEnabled());
    EXPECT_EQ(w.FundsScroll->maximum(), 100);

    // A value of 60 moves the header 60 to the left and widens it by 60, so its right edge still
    // meets the panel's.
    w.FundsScroll->setValue(60);
    EXPECT_EQ(w.FundsHeader->x(), -60);
    EXPECT_EQ(w.FundsHeader->width(), w.FundsHeaderPanel->width() + 60);
    // 500 is beyond the maximum, so the header stops at -100.
    w.FundsScroll->setValue(500);
    EXPECT_EQ(w.FundsHeader->x(), -100);

    // With Sum at 50 the columns total exactly the tree's width, so scrolling turns off and the
    // header returns to 0 at panel width.
    w.FundsHeader->SetSectionWidth(1, 50);
    w.UpdateFundsScroll();
    EXPECT_FALSE(w.FundsScroll->isEnabled());
    EXPECT_EQ(w.FundsScroll->value(), 0);
    EXPECT_EQ(w.FundsHeader->x(), 0);
    EXPECT_EQ(w.FundsHeader->width(), w.FundsHeaderPanel->width());
}

}  // namespace
