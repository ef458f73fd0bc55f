// Message boxes, file dialogs, print dialogs, popup menus and web pages as the code under test meets
// them.
#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/gui/convert.h"
#include "platform/gui/desktop.h"
#include "platform/gui/printing.h"
#include "support/testsupport.h"
#include "ui/dialogs/unitcalendar.h"
#include "ui/dialogs/unitpasswordcheck.h"
#include "ui/ui_script.h"

using namespace testing_support;

TEST(MessageBoxTest, ButtonsDefaultsAndEscapeFollowTheMask)
{
    // Each case pairs a button mask with the buttons it must show, the default button, and the
    // result that Escape must give.
    struct Case {
        unsigned buttons;
        std::vector<QMessageBox::StandardButton> shown;
        QMessageBox::StandardButton defaultButton;
        int escape;
    };
    // A mask of 0 still shows OK. Escape gives Cancel when the box has one, otherwise No,
    // otherwise OK.
    const Case cases[] = {
        {mbOK, {QMessageBox::Ok}, QMessageBox::Ok, mrOk},
        {0, {QMessageBox::Ok}, QMessageBox::Ok, mrOk},
        {mbYes | mbNo, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Yes, mrNo},
        {mbYes | mbNo | mbCancel, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::Yes, mrCancel},
        {mbOK | mbCancel, {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Ok, mrCancel},
        {mbOK | mbCancel | mbAll,
         {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::YesToAll},
         QMessageBox::Ok,
         mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        // The quotes, the ampersand and the angle brackets show the text is taken as plain text:
        // no markup is read and no mnemonic is taken out.
        const TMessageRequest request{"Delete file: \"a&b <c>.qbk\"?", TMsgDlgType::Confirmation, c.buttons};
        const auto box = CreateMessageBox(request, nullptr);
        // The title is the program's name whatever the dialog type.
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tallybrook"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), QStringLiteral("Delete file: \"a&b <c>.qbk\"?"));
        // The box must show exactly the listed buttons and no others.
        EXPECT_EQ(box->buttons().size(), static_cast<qsizetype>(c.shown.size()));
        for (QMessageBox::StandardButton button : c.shown)
            EXPECT_NE(box->button(button), nullptr);
        EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
        box->show();
        // The box must be shown before Escape can close it; MessageBoxResult then turns the
        // closing into a modal result.
        QTest::keyClick(box.get(), Qt::Key_Escape);
        EXPECT_EQ(MessageBoxResult(*box), c.escape);
    }
}

TEST(MessageBoxTest, ClickedButtonGivesItsModalResult)
{
    const std::pair<QMessageBox::StandardButton, int> buttons[] = {{QMessageBox::Yes, mrYes},
                                                                   {QMessageBox::No, mrNo},
                                                                   {QMessageBox::Cancel, mrCancel}};
    for (const auto& [button, result] : buttons) {
        // A fresh box is built on each pass because clicking a button closes the box it belongs
        // to.
        const auto box = CreateMessageBox({"Save?", TMsgDlgType::Warning, mbYes | mbNo | mbCancel}, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(button)->click();
        EXPECT_EQ(MessageBoxResult(*box), result);
    }
    const auto box = CreateMessageBox({"Delete?", TMsgDlgType::Confirmation, mbOK | mbCancel | mbAll}, nullptr);
    QAbstractButton* all = box->button(QMessageBox::YesToAll);
    // The YesToAll button carries the caption "&All" and maps to mrAll instead of a yes.
    EXPECT_EQ(all->text(), QStringLiteral("&All"));
    all->click();
    EXPECT_EQ(MessageBoxResult(*box), mrAll);
}

// A box lays its text out at once: a text of megabytes must not hold the program, so a long text
// shows its beginning and its end, and short texts stay whole.
TEST(MessageBoxTest, LongTextsShowTheirBeginningAndEnd)
{
    // A path of ten million characters checks that building the box cuts the text down and does
    // not lay it all out.
    const std::string path = "/home/me/" + std::string(10'000'000, 'x') + "/budget.qbk";
    // 500 numbered lines plus "last" give 501 lines, far over the 25 line breaks a shown text may
    // have.
    const std::string lines = [] {
        std::string text;
        for (int i = 1; i <= 500; ++i)
            text += "line " + std::to_string(i) + "\n";
        return text + "last";
    }();
    // A multi-byte character sits between the two runs, so a cut taken in the middle of it would
    // leave a replacement character, which the last check refuses.
    const std::string wide = std::string(1000, 'a') + "\xF0\x9F\x92\xB6" + std::string(1000, 'b');
    struct TCase {
        std::string Text;
        const char* Begins;
        const char* Ends;
    };
    const TCase cases[] = {
        {"Can't open file: " + path, "Can't open file: /home/me/xxx", "xxx/budget.qbk"},
        {lines, "line 1\nline 2\n", "line 499\nline 500\nlast"},
        {wide, "aaa", "bbb"},
    };
    for (const TCase& c : cases) {
        const auto box = CreateMessageBox({c.Text, TMsgDlgType::Error, mbOK}, nullptr);
        const QString shown = box->text();
        // A shortened text keeps to at most 500 characters and 25 line breaks, keeps its beginning
        // and its end, and marks the cut with the ellipsis character U+2026.
        EXPECT_LE(shown.size(), 500) << c.Begins;
        EXPECT_LE(shown.count(QLatin1Char('\n')), 25) << c.Begins;
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.Begins))) << shown.left(60).toStdString();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.Ends))) << shown.right(60).toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
    }
    // Up to the limits a text is shown whole.
    for (const std::string& text : {std::string(380, 'y'), std::string("one\ntwo\nthree"), std::string()}) {
        // Texts of 380 characters, of three short lines, and the empty text stay under both limits
        // and are shown byte for byte as given.
        const auto box = CreateMessageBox({text, TMsgDlgType::Information, mbOK}, nullptr);
        EXPECT_EQ(box->text().toStdString(), text);
    }
}

TEST(FileDialogTest, NameFiltersFromTheClassLibrarysFilter)
{
    // The filter is a list of "description|patterns" pairs. Semicolons between patterns become
    // spaces in Qt's "description (patterns)" form, so "Text|*.txt;*.csv" gives "Text (*.txt
    // *.csv)". A description that already ends in its patterns is not given them twice.
    EXPECT_EQ(NameFilters("Tallybrook Base (*.qbk)|*.qbk"), QStringList{QStringLiteral("Tallybrook Base (*.qbk)")});
    EXPECT_EQ(NameFilters("Text|*.txt;*.csv|All files|*.*"),
              (QStringList{QStringLiteral("Text (*.txt *.csv)"), QStringLiteral("All files (*.*)")}));
    // An empty filter gives no name filters at all.
    EXPECT_TRUE(NameFilters("").isEmpty());
}

// Qt gives a chosen path back decoded as UTF-8: a name that is not UTF-8 is found again among its
// folder's entries, so the path names the file it did.
TEST(FileDialogTest, ChosenPathsKeepTheFileSystemsBytes)
{
    const testing_support::TempDir dir;
    // The folder and the file inside it carry bytes that are not UTF-8, so the decoded string Qt
    // returns can only be mapped back by matching the folder's real entries.
    const std::string folder = dir.Path() + "/caf\xE9";
    const std::string base = folder + "/b\xFC"
                                      "dget.qbk";
    ASSERT_TRUE(CreateDir(folder));
    testing_support::WriteFileBytes(base, "x");
    // Two names that decode alike cannot be told apart: the path stays as Qt gave it.
    ASSERT_TRUE(CreateDir(dir.Path() + "/\xE8t\xE9"));
    // These two names are different bytes but decode to the same string, so matching cannot choose
    // between them.
    ASSERT_TRUE(CreateDir(dir.Path() + "/\xE9t\xE8"));
    // Stands for what Qt hands back: the file system's bytes decoded as UTF-8.
    const auto decoded = [](const std::string& bytes) { return ToQString(bytes); };
    struct TCase {
        QString Given;
        std::string Expected;
    };
    // The existing file and folder get their real bytes back. A new name inside the existing
    // folder keeps the folder's bytes and its own decoded form. An ambiguous folder, a folder that
    // is gone, and a new non-UTF-8 name stay in decoded form, and a true UTF-8 path passes
    // unchanged.
    const TCase cases[] = {
        {decoded(base), base},
        {decoded(folder), folder},
        {decoded(folder + "/new.qbk"), folder + "/new.qbk"},
        {decoded(folder + "/n\xE9w.qbk"), folder + "/n\xEF\xBF\xBDw.qbk"},
        {decoded(dir.Path() + "/\xE8t\xE9/a.qbk"), dir.Path() + "/\xEF\xBF\xBDt\xEF\xBF\xBD/a.qbk"},
        {decoded(dir.Path() + "/gone\xE9/a.qbk"), dir.Path() + "/gone\xEF\xBF\xBD/a.qbk"},
        {QString::fromUtf8("/home/me/caf\xC3\xA9.qbk"), "/home/me/caf\xC3\xA9.qbk"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FileSystemPath(c.Given), c.Expected) << c.Expected;
}

TEST(FileDialogTest, ChosenFileBecomesTheFileName)
{
    // The save dialog is given a filter, a start folder and a name so that the request recorded
    // for it can be compared field by field.
    TSaveDialog save;
    save.Filter = "Tallybrook Base (*.qbk)|*.qbk";
    save.InitialDir = "/home/user/Tallybrook";
    save.FileName = "budget.qbk";
    TOpenDialog open;
    open.FileName = "kept.qbk";

    UiScript script;
    // The first dialog shown is answered with a path and the second is cancelled; the answers are
    // used in the order the dialogs appear.
    script.OnFileDialog("/home/user/Tallybrook/budget 2024.qbk").OnFileDialog(std::nullopt);
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/home/user/Tallybrook/budget 2024.qbk");
    // A cancelled dialog returns false and leaves FileName as it was.
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, "kept.qbk");

    // Both dialogs are recorded with what they asked. Only the save dialog asks before
    // overwriting.
    ASSERT_EQ(script.FileDialogs().size(), 2u);
    const TFileDialogRequest& asked = script.FileDialogs()[0];
    EXPECT_EQ(asked.Kind, TFileDialogKind::Save);
    EXPECT_EQ(asked.Filter, "Tallybrook Base (*.qbk)|*.qbk");
    EXPECT_EQ(asked.InitialDir, "/home/user/Tallybrook");
    EXPECT_EQ(asked.FileName, "budget.qbk");
    EXPECT_TRUE(asked.OverwritePrompt);
    EXPECT_EQ(script.FileDialogs()[1].Kind, TFileDialogKind::Open);
    EXPECT_FALSE(script.FileDialogs()[1].OverwritePrompt);
}

TEST(PopupMenuTest, ChosenItemRunsItsHandler)
{
    QMenu menu;
    std::vector<std::string> ran;
    menu.addAction(QStringLiteral("&Add"), [&] { ran.push_back("add"); });
    menu.addSeparator();
    // EscapeAmpersands doubles the ampersand so the item shows a literal "&" and gets no mnemonic;
    // the script names the item by that escaped text.
    menu.addAction(EscapeAmpersands("/data/R&D.qbk"), [&] { ran.push_back("path"); });
    QAction* remove = menu.addAction(QStringLiteral("Delete"), [&] { ran.push_back("delete"); });
    remove->setEnabled(false);

    UiScript script;
    // The three answers are: choose Add, choose the path item, then choose nothing (an empty
    // string), which shows up as a null result.
    script.OnMenu(QStringLiteral("Add")).OnMenu(QStringLiteral("/data/R&&D.qbk")).OnMenu(QString());
    // PopupMenu returns the chosen action and runs its handler; the position argument does not
    // change how the script's answer is applied.
    EXPECT_EQ(PopupMenu(menu), menu.actions()[0]);
    EXPECT_NE(PopupMenu(menu, QPoint(10, 10)), nullptr);
    EXPECT_EQ(PopupMenu(menu), nullptr);
    EXPECT_EQ(ran, (std::vector<std::string>{"add", "path"}));
    // The first menu is recorded with the texts as displayed: the mnemonic "&" is dropped, "&&"
    // becomes one "&", the separator is left out and the disabled item is still listed.
    EXPECT_EQ(script.Menus()[0], (std::vector<QString>{"Add", "/data/R&D.qbk", "Delete"}));
}

TEST(PopupMenuTest, DisabledItemCannotBeChosen)
{
    QMenu menu;
    bool ran = false;
    QAction* remove = menu.addAction(QStringLiteral("Delete"), [&] { ran = true; });
    remove->setEnabled(false);
    // The responder is replaced directly so that it answers with the disabled action, and the old
    // one is put back at the end because the responder is process-wide.
    const TPopupMenuResponder previous = SetPopupMenuResponder([remove](QMenu&) { return remove; });
    EXPECT_EQ(PopupMenu(menu), nullptr);
    EXPECT_FALSE(ran);
    SetPopupMenuResponder(previous);
}

TEST(UrlTest, PagesAreRecorded)
{
    UiScript script;
    // While a script is alive, OpenUrl only records the address and opens nothing.
    OpenUrl("https://example.org/update.php?product=tb&version=2.2");
    EXPECT_EQ(script.Urls(), std::vector<AnsiString>{"https://example.org/update.php?product=tb&version=2.2"});
}

TEST(UiScriptTest, MessagesAreAnsweredInOrder)
{
    UiScript script;
    // Queued answers are used in order, and every message text is recorded.
    script.OnMessage(mrYes).OnMessage(mrNo);
    EXPECT_EQ(MessageDlg("Delete file: \"a.qbk\"?", TMsgDlgType::Confirmation, mbYes | mbNo), mrYes);
    EXPECT_EQ(MessageDlg("Really?", TMsgDlgType::Confirmation, mbYes | mbNo), mrNo);
    EXPECT_EQ(script.MessageTexts(), (std::vector<AnsiString>{"Delete file: \"a.qbk\"?", "Really?"}));
}

TEST(UiScriptTest, PrintDialogsAreAnsweredInOrder)
{
    QPrinter printer;
    UiScript script;
    // The answers are used in order whatever kind of print dialog comes; the recorded kinds show
    // which dialog took which answer.
    script.OnPrintDialog(true).OnPrintDialog(false);
    EXPECT_TRUE(TPageSetupDialog(printer).Execute());
    EXPECT_FALSE(TPrintDialog(printer).Execute());
    EXPECT_EQ(script.PrintDialogs(),
              (std::vector<TPrintDialogKind>{TPrintDialogKind::PageSetup, TPrintDialogKind::Print}));
}

TEST(UiScriptTest, AnythingUnexpectedFailsTheTestAndIsClosed)
{
    // With no script alive, a modal form fails the test and is closed with mrCancel so the test
    // does not hang.
    EXPECT_NONFATAL_FAILURE(
        {
            TFormPasswordCheck form;
            EXPECT_EQ(form.ShowModal(), mrCancel);
        },
        "unexpected modal form TFormPasswordCheck");
    // A form other than the one the script waits for is reported with both class names and is
    // cancelled unanswered.
    EXPECT_NONFATAL_FAILURE(
        {
            UiScript script;
            script.OnForm<TFormPasswordCheck>([](TFormPasswordCheck& f) { Click(f.BtOk); });
            TFormCalendar form;
            EXPECT_EQ(form.ShowModal(), mrCancel);
        },
        "expected the form TFormPasswordCheck, got TFormCalendar");
    EXPECT_NONFATAL_FAILURE(
        {
            UiScript script;
            EXPECT_EQ(MessageDlg("Overwrite?", TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel), mrCancel);
        },
        "unexpected message box \"Overwrite?\"");
    // A script destroyed while an answer is still queued fails the test and names the answer that
    // was never used.
    EXPECT_NONFATAL_FAILURE(
        {
            UiScript script;
            script.OnFileDialog("/tmp/a.qbk");
        },
        "the expected file dialog choosing /tmp/a.qbk never came");
    QPrinter printer;
    // With no script, a print dialog fails the test and returns false.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(TPrintDialog(printer).Execute()), "unexpected print dialog");
    // A dialog that comes while a different answer is queued is reported together with what the
    // script was waiting for.
    EXPECT_NONFATAL_FAILURE(
        {
            UiScript script;
            script.OnMessage(mrOk);
            EXPECT_FALSE(TPrinterSetupDialog(printer).Execute());
            MessageDlg("Printed", TMsgDlgType::Information, mbOK);
        },
        "unexpected print dialog printer setup (expected the message box answered 1)");
}
