// The open-base check and the base-file manager, driven through the real form headless.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "database/plinqdb.h"
#include "platform/files.h"
#include "support/testsupport.h"
#include "ui/dialogs/unitdbmanager.h"
#include "ui/dialogscopes.h"
#include "ui/main/commitbase.h"
#include "ui/ui_script.h"

namespace {

using testing_support::Click;
using testing_support::ClickRow;
using testing_support::DoubleClickRow;
using testing_support::PressEscape;
using testing_support::ReadFileBytes;
using testing_support::Rows;
using testing_support::UiScript;
using testing_support::WriteFileBytes;

// ---- CommitBase -------------------------------------------------------------------------------

TEST(CommitBaseTest, RefusesWithoutAnOpenBaseAndLogsOneWarning)
{
    // A CDataBase with nothing open is refused, and so is a null pointer. Each call logs the same
    // warning, which has an empty tag.
    CDataBase base;
    testing_support::LogCapture log;
    // Clearing drops any earlier log lines, so the comparison sees exactly the two entries from
    // these calls.
    log.Clear();
    EXPECT_FALSE(CommitBase(&base));
    EXPECT_FALSE(CommitBase(nullptr));
    const std::pair<int, std::string> warning{2, "[] Base not opened"};
    EXPECT_EQ(log.LeveledEntries(), (std::vector<std::pair<int, std::string>>{warning, warning}));
}

// CommitBase succeeds on a base that NewBase has just created and left open. It logs nothing and
// leaves the file's bytes unchanged.
TEST(CommitBaseTest, PassesForAnOpenBaseAndLeavesItsFileAsItWas)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("base.qbk");
    CDataBase base;
    base.NewBase(path);
    const std::string before = ReadFileBytes(path);
    testing_support::LogCapture log;
    log.Clear();
    EXPECT_TRUE(CommitBase(&base));
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_TRUE(log.Entries().empty());
}

// ---- The manager ------------------------------------------------------------------------------

class DBManagerTest : public testing::Test {
protected:
    // The documents path is redirected by the environment variable to a temporary folder. The work
    // folder inside it is created before each test.
    DBManagerTest() { EXPECT_TRUE(CreateDir(workFolder_)); }

    // workFolder_ ends in a slash, so a plain file name can be appended to it.
    std::string InWork(const std::string& name) const { return workFolder_ + name; }
    // A real base file in the work folder, closed.
    void MakeBase(const std::string& name)
    {
        // The base is created through a second object. CheckOpened confirms the creation worked
        // before that object goes away.
        CDataBase other;
        other.NewBase(InWork(name));
        ASSERT_TRUE(other.CheckOpened("test"));
    }
    bool IsBase(const std::string& file)
    {
        // The file is checked through a separate object, so base_ is left untouched.
        CDataBase other;
        return other.Open(file);
    }
    // The form writes the path to open into chosen_. Execute returns true only when something was
    // chosen.
    bool Execute() { return form_.Execute(&base_, chosen_); }

    testing_support::TempDir documents_;
    // Members are initialised in declaration order. documents_ must therefore stay above this line
    // and above workFolder_, because both of them read its path.
    testing_support::EnvironmentScope documentsPath_{"U3_DEVICE_DOCUMENT_PATH", documents_.Path()};
    const std::string workFolder_ = documents_.Path() + "/Tallybrook Data/";
    testing_support::LogCapture log_;
    CDataBase base_;
    TFormDBManager form_;
    AnsiString chosen_;
};

TEST_F(DBManagerTest, ListsTheWorkFolderBasesAndOpensTheOneChosen)
{
    // Only files ending in lowercase ".qbk" are listed, in sorted order. upper.QBK, notes.txt and
    // the folder named folder.qbk are all left out.
    WriteFileBytes(InWork("b.qbk"), "");
    WriteFileBytes(InWork("a.qbk"), "");
    WriteFileBytes(InWork("notes.txt"), "");
    WriteFileBytes(InWork("upper.QBK"), "");
    ASSERT_TRUE(CreateDir(InWork("folder.qbk")));

    struct Case {
        const char* how;
        std::function<void(TFormDBManager&)> choose;
    };
    const Case cases[] = {
        {"row and Open",
         [](TFormDBManager& f) {
             ClickRow(f.LBFiles, 1);
             Click(f.BtOpen);
         }},
        {"double click", [](TFormDBManager& f) { DoubleClickRow(f.LBFiles, 1); }},
    };
    // Each case runs its own script against the same form. chosen_ is cleared first, so the second
    // case cannot pass on the first case's result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        chosen_.clear();
        UiScript script;
        script.OnForm<TFormDBManager>([&](TFormDBManager& shown) {
            EXPECT_EQ(shown.EdWorkFolder->Text(), workFolder_);
            EXPECT_EQ(Rows(shown.LBFiles), (std::vector<AnsiString>{"a.qbk", "b.qbk"}));
            // Open starts disabled until a row is picked.
            EXPECT_FALSE(shown.BtOpen->isEnabled());
            c.choose(shown);
        });
        EXPECT_TRUE(Execute());
        EXPECT_EQ(chosen_, "../b.qbk");
        EXPECT_TRUE(script.Done());
    }
}

TEST_F(DBManagerTest, CloseEscapeAndTheCloseBoxChooseNothing)
{
    WriteFileBytes(InWork("a.qbk"), "");
    const std::function<void(TFormDBManager&)> ways[] = {
        [](TFormDBManager& f) {
            // In all three ways a row is selected first, yet closing still chooses nothing and
            // Execute returns false.
            ClickRow(f.LBFiles, 0);
            Click(f.BtClose);
        },
        [](TFormDBManager& f) {
            ClickRow(f.LBFiles, 0);
            PressEscape(f);
        },
        [](TFormDBManager& f) {
            ClickRow(f.LBFiles, 0);
            testing_support::CloseBox(f);
        },
    };
    for (const auto& way : ways) {
        UiScript script;
        script.OnForm<TFormDBManager>(way);
        EXPECT_FALSE(Execute());
        EXPECT_EQ(chosen_, "");
    }
}

TEST_F(DBManagerTest, OpensAnyFileChosenInTheOpenDialog)
{
    UiScript script;
    script
        .OnForm<TFormDBManager>([](TFormDBManager& f) {
            // The first file dialog is cancelled, which leaves the manager open. The second one
            // returns a path outside the work folder, and that path is taken exactly as given.
            Click(f.BtOpenCustom);
            Click(f.BtOpenCustom);
        })
        .OnFileDialog(std::nullopt)
        .OnFileDialog("/elsewhere/family.qbk");
    EXPECT_TRUE(Execute());
    EXPECT_EQ(chosen_, "/elsewhere/family.qbk");
    ASSERT_EQ(script.FileDialogs().size(), 2u);
    // The recorded request shows an Open dialog with the base filter, starting in the work folder.
    const TFileDialogRequest& request = script.FileDialogs()[0];
    EXPECT_EQ(request.Kind, TFileDialogKind::Open);
    EXPECT_EQ(request.Filter, "Tallybrook Base (*.qbk)|*.qbk");
    EXPECT_EQ(request.InitialDir, workFolder_);
}

TEST_F(DBManagerTest, NewBaseIsCreatedUnderItsCompletedNameAndClosed)
{
    struct Case {
        std::string chosen;
        std::string created;
    };
    // The ".qbk" suffix is added unless the name already ends in lowercase ".qbk". So "budget.QBK"
    // and "old.qbk.bak" both get it appended, while "family.qbk" is kept as it is.
    const Case cases[] = {
        {"budget", "budget.qbk"},
        {"budget.QBK", "budget.QBK.qbk"},
        {"family.qbk", "family.qbk"},
        {"old.qbk.bak", "old.qbk.bak.qbk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        UiScript script;
        script.OnForm<TFormDBManager>([](TFormDBManager& f) { Click(f.BtNew); }).OnFileDialog(InWork(c.chosen));
        EXPECT_TRUE(Execute());
        EXPECT_EQ(chosen_, InWork(c.created));
        // The new base is created and then closed again, so base_ holds no file. Its completed
        // name is returned as the choice.
        EXPECT_EQ(base_.GetFileName(), "");
        EXPECT_TRUE(IsBase(InWork(c.created)));
        // This fails only when the name as typed exists and differs from the name that was
        // created.
        EXPECT_FALSE(FileExists(InWork(c.chosen)) && c.chosen != c.created);
        ASSERT_EQ(script.FileDialogs().size(), 1u);
        EXPECT_EQ(script.FileDialogs()[0].Kind, TFileDialogKind::Save);
        // The save dialog is asked to prompt before overwriting.
        EXPECT_TRUE(script.FileDialogs()[0].OverwritePrompt);
        EXPECT_EQ(script.FileDialogs()[0].Filter, "Tallybrook Base (*.qbk)|*.qbk");
    }
}

TEST_F(DBManagerTest, ACompletedNameThatExistsIsReplacedOnlyWhenConfirmed)
{
    // The save dialog approved "budget", but the completed name "budget.qbk" already exists. So
    // the manager asks its own replace question: No keeps the old bytes and leaves the manager
    // open, while Yes writes a new base over the file and closes with it chosen.
    WriteFileBytes(InWork("budget.qbk"), "years of records");
    {
        UiScript script;
        script
            .OnForm<TFormDBManager>([](TFormDBManager& f) {
                Click(f.BtNew);
                Click(f.BtClose);
            })
            .OnFileDialog(InWork("budget"))
            .OnMessage(mrNo);
        EXPECT_FALSE(Execute());
        ASSERT_EQ(script.MessageTexts(), std::vector<AnsiString>{"Replace file: \"budget.qbk\"?"});
        EXPECT_EQ(script.Messages()[0].Buttons, mbYes | mbNo);
        EXPECT_EQ(ReadFileBytes(InWork("budget.qbk")), "years of records");
    }
    UiScript script;
    script.OnForm<TFormDBManager>([](TFormDBManager& f) { Click(f.BtNew); })
        .OnFileDialog(InWork("budget"))
        .OnMessage(mrYes);
    EXPECT_TRUE(Execute());
    EXPECT_TRUE(IsBase(InWork("budget.qbk")));
}

TEST_F(DBManagerTest, ABaseThatCannotBeCreatedIsReportedAndTheOpenBaseStays)
{
    MakeBase("open.qbk");
    ASSERT_TRUE(base_.Open(InWork("open.qbk")));
    // The folder "missing" does not exist, so creation fails. The message shows the completed
    // name, followed by the system's error text.
    const std::string missing = documents_.File("missing/budget");
    UiScript script;
    script
        .OnForm<TFormDBManager>([](TFormDBManager& f) {
            Click(f.BtNew);
            Click(f.BtClose);
        })
        .OnFileDialog(missing)
        .OnMessage(mrOk);
    EXPECT_FALSE(Execute());
    EXPECT_EQ(script.MessageTexts(),
              std::vector<AnsiString>{"Can't create file: \"" + missing + ".qbk\"\nNo such file or directory."});
    // base_ still has its file and can still commit after the failure.
    EXPECT_EQ(base_.GetFileName(), InWork("open.qbk"));
    EXPECT_TRUE(CommitBase(&base_));
}

// A base cannot be made anew while it is open, here or in another program: the manager says so
// and stays open, and the open base stays open with its records.
TEST_F(DBManagerTest, NewNeverReplacesABaseThatIsOpen)
{
    // Two bases are set up. One is opened in base_ and given a new account. The other is kept open
    // by a read-write stream for the whole test.
    MakeBase("open.qbk");
    MakeBase("held.qbk");
    ASSERT_TRUE(base_.Open(InWork("open.qbk")));
    CAccountItem bank;
    bank.Name = "Bank";
    bank.Body.CurrencyId = 101;
    // The counts of 2 checked later include this account, so they show the open base kept its
    // records.
    ASSERT_NE(base_.AddAccount(bank), 0u);
    const TFileStream otherProgram(InWork("held.qbk"), TFileMode::OpenReadWrite);
    // The symlink names the open base from outside the work folder. It is refused too, and the
    // message quotes the link's name rather than its target.
    ASSERT_EQ(::symlink(InWork("open.qbk").c_str(), documents_.File("link.qbk").c_str()), 0);
    const std::string open = ReadFileBytes(InWork("open.qbk"));
    const std::string held = ReadFileBytes(InWork("held.qbk"));
    struct Case {
        std::string chosen;
        AnsiString message;
    };
    const Case cases[] = {
        {InWork("open.qbk"), "Can't replace the open base: \"" + InWork("open.qbk") + "\""},
        {InWork("open"), "Can't replace the open base: \"" + InWork("open.qbk") + "\""},
        {documents_.File("link.qbk"), "Can't replace the open base: \"" + documents_.File("link.qbk") + "\""},
        {InWork("held"), "Can't create file: \"" + InWork("held.qbk") + "\"\nThe base is open in another program."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        UiScript script;
        script
            .OnForm<TFormDBManager>([](TFormDBManager& f) {
                Click(f.BtNew);
                Click(f.BtClose);
            })
            .OnFileDialog(c.chosen)
            .OnMessage(mrOk);
        EXPECT_FALSE(Execute());
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{c.message});
        EXPECT_EQ(base_.GetFileName(), InWork("open.qbk"));
        EXPECT_TRUE(CommitBase(&base_));
    }
    // The account count is checked on the live base and again after closing and reopening it. The
    // held file's bytes must also be unchanged.
    EXPECT_EQ(base_.GetAccountItems().size(), 2u);
    base_.Close();
    EXPECT_EQ(ReadFileBytes(InWork("held.qbk")), held);
    ASSERT_TRUE(base_.Open(InWork("open.qbk")));
    EXPECT_EQ(base_.GetAccountItems().size(), 2u);
}

TEST_F(DBManagerTest, DeletesAConfirmedFileAndKeepsTheRowOfOneThatCannotBe)
{
    for (const char* name : {"a.qbk", "b.qbk", "c.qbk", "open.qbk"})
        MakeBase(name);
    ASSERT_TRUE(base_.Open(InWork("open.qbk")));
    UiScript script;
    script
        .OnForm<TFormDBManager>([&](TFormDBManager& f) {
            // The five answers below match the five messages in order. They are No and Yes for
            // a.qbk, OK for the refusal of the open base, Yes for c.qbk, and OK for its failure.
            ClickRow(f.LBFiles, 0);
            Click(f.BtDel);  // a.qbk: No
            Click(f.BtDel);  // a.qbk: Yes
            EXPECT_EQ(Rows(f.LBFiles), (std::vector<AnsiString>{"b.qbk", "c.qbk", "open.qbk"}));
            ClickRow(f.LBFiles, 2);
            Click(f.BtDel);  // the open base: refused without a question
            ClickRow(f.LBFiles, 1);
            // c.qbk is removed outside the manager. The question is still asked, then the failure
            // is reported and the row is kept. Open stays enabled because a row is still selected.
            ASSERT_TRUE(DeleteFile(InWork("c.qbk")));  // gone behind the manager's back
            Click(f.BtDel);
            EXPECT_EQ(Rows(f.LBFiles), (std::vector<AnsiString>{"b.qbk", "c.qbk", "open.qbk"}));
            EXPECT_TRUE(f.BtOpen->isEnabled());
            Click(f.BtClose);
        })
        .OnMessage(mrNo)
        .OnMessage(mrYes)
        .OnMessage(mrOk)
        .OnMessage(mrYes)
        .OnMessage(mrOk);
    EXPECT_FALSE(Execute());
    EXPECT_EQ(script.MessageTexts(),
              (std::vector<AnsiString>{"Delete file: \"a.qbk\"?", "Delete file: \"a.qbk\"?",
                                       "Can't delete file: \"open.qbk\"\nIt is the base that is open.",
                                       "Delete file: \"c.qbk\"?",
                                       "Can't delete file: \"c.qbk\"\nThe file is no longer there."}));
    EXPECT_FALSE(FileExists(InWork("a.qbk")));
    EXPECT_TRUE(FileExists(InWork("b.qbk")));
    EXPECT_TRUE(FileExists(InWork("open.qbk")));
    EXPECT_TRUE(CommitBase(&base_));
}

TEST_F(DBManagerTest, ABaseOpenInAnotherProgramIsNotDeleted)
{
    MakeBase("held.qbk");
    const std::string before = ReadFileBytes(InWork("held.qbk"));
    // The stream keeps the base open as another program would. The delete is refused with only an
    // OK message, the row stays, and the bytes are kept.
    const TFileStream otherProgram(InWork("held.qbk"), TFileMode::OpenReadWrite);
    UiScript script;
    script
        .OnForm<TFormDBManager>([&](TFormDBManager& f) {
            ClickRow(f.LBFiles, 0);
            Click(f.BtDel);
            EXPECT_EQ(Rows(f.LBFiles), std::vector<AnsiString>{"held.qbk"});
            Click(f.BtClose);
        })
        .OnMessage(mrOk);
    EXPECT_FALSE(Execute());
    EXPECT_EQ(script.MessageTexts(),
              std::vector<AnsiString>{"Can't delete file: \"held.qbk\"\nThe base is open in another program."});
    EXPECT_EQ(ReadFileBytes(InWork("held.qbk")), before);
}

TEST_F(DBManagerTest, WithoutADatabaseItLogsAndChoosesNothing)
{
    // With a null base the form is not shown, so no script is needed; it only logs and returns
    // false.
    EXPECT_FALSE(form_.Execute(nullptr, chosen_));
    EXPECT_TRUE(log_.Contains("[DBManager window] Not initialized!"));
}

TEST_F(DBManagerTest, CaptionsComeFromTheFormsTexts)
{
    const testing_support::LanguageScope language(
        testing_support::IdTexts({3, 6, 8, 11, 14000, 14001, 14002, 14003, 14004}));
    TFormDBManager translated;
    EXPECT_EQ(translated.windowTitle(), "#14000");
    EXPECT_EQ(translated.GBWorkFolder->title(), "#14001");
    EXPECT_EQ(translated.GBFiles->title(), "#14002");
    EXPECT_EQ(translated.BtOpenCustom->text(), "#14003");
    EXPECT_EQ(translated.BtOpen->text(), "#11");
    EXPECT_EQ(translated.BtNew->text(), "#3");
    EXPECT_EQ(translated.BtDel->text(), "#6");
    EXPECT_EQ(translated.BtClose->text(), "#8");
    // The browse button is hidden.
    EXPECT_TRUE(translated.BtBrowse->isHidden());

    WriteFileBytes(InWork("a.qbk"), "");
    UiScript script;
    script
        .OnForm<TFormDBManager>([](TFormDBManager& f) {
            ClickRow(f.LBFiles, 0);
            Click(f.BtDel);
        })
        .OnMessage(mrNo);
    translated.Execute(&base_, chosen_);
    // The delete question is text 14004 followed by the quoted file name.
    EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"#14004: \"a.qbk\"?"});
}

}  // namespace
