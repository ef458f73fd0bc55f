// Controls fire their handlers as the class library does: edits for every change, choices only
// for the user's own.
#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/anchors.h"
#include "platform/gui/controls.h"
#include "platform/gui/convert.h"
#include "platform/gui/drawing.h"
#include "ui/ui_script.h"

using namespace testing_support;

TEST(EditTest, ChangeRunsForTypedAndProgrammaticText)
{
    // Change fires for SetText as well as for typing, so the handler records "12,50 €" first and
    // then the same text with the typed x appended; each entry is Text() read at the moment the
    // signal arrives.
    TEdit edit;
    std::vector<AnsiString> seen;
    QObject::connect(&edit, &TEdit::Change, [&] { seen.push_back(edit.Text()); });
    edit.SetText("12,50 €");
    TypeText(&edit, QStringLiteral("x"));
    EXPECT_EQ(seen, (std::vector<AnsiString>{"12,50 €", "12,50 €x"}));
}

TEST(EditTest, MaximumLengthLimitsTypingOnly)
{
    TEdit edit;
    edit.SetMaxLength(5);
    // Seven characters are typed into a field limited to five, so only the first five are kept and
    // the last two keystrokes are refused.
    TypeText(&edit, QStringLiteral("1234567"));
    EXPECT_EQ(edit.Text(), "12345");

    edit.SetText("a text longer than five");  // the program's own text is kept whole
    EXPECT_EQ(edit.Text(), "a text longer than five");
    // end(false) puts the cursor after the last character without selecting. The typed "!" would
    // append, but the text is already over the limit, so it is refused, while Backspace still
    // shortens the text by one character.
    edit.end(false);
    TypeText(&edit, QStringLiteral("!"));
    EXPECT_EQ(edit.Text(), "a text longer than five");
    PressKey(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.Text(), "a text longer than fiv");

    edit.SetText("ab");
    QApplication::clipboard()->setText(QStringLiteral("XYZ\u00e9\U0001F600"));
    edit.end(false);
    // Pasting into "ab" leaves room for three more characters, so "XYZ" fills them and the rest of
    // the clipboard is dropped.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("abXYZ"));  // the paste is cut to fit
}

TEST(EditTest, PasteNeverKeepsHalfACharacter)
{
    TEdit edit;
    edit.SetMaxLength(3);
    edit.SetText("ab");
    QApplication::clipboard()->setText(QStringLiteral("\U0001F600"));  // two UTF-16 units
    edit.end(false);
    // Only one UTF-16 unit of room is left, so the two-unit character cannot fit whole and the
    // paste adds nothing; the text stays "ab".
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
}

TEST(EditTest, InputFilterChecksWhatTheUserEntersAfterTheLengthLimit)
{
    // Drops blanks, refuses letters, and sees the text already cut to the maximum length.
    TEdit edit;
    edit.SetMaxLength(4);
    std::vector<QString> filtered;
    // The filter gets the candidate text and cursor by reference. Returning false refuses the
    // edit; otherwise its changes to both are applied to the field.
    edit.SetInputFilter([&](QString& text, int& cursor) {
        filtered.push_back(text);
        for (const QChar c : text)
            if (c.isLetter())
                return false;
        // Only blanks before the cursor shift it. For example, the candidate "1 " with the cursor
        // at 2 has one blank before the cursor, so after removal the text is "1" and the cursor is
        // 1.
        const int before = static_cast<int>(text.left(cursor).count(QLatin1Char(' ')));
        text.remove(QLatin1Char(' '));
        cursor -= before;
        return true;
    });
    std::vector<AnsiString> seen;
    QObject::connect(&edit, &TEdit::Change, [&] { seen.push_back(edit.Text()); });

    // Trace: "1" is kept; the blank is removed, leaving the text unchanged with no Change; "2"
    // gives "12"; "x" fails the letter check and is refused; "3" gives "123".
    TypeText(&edit, QStringLiteral("1 2x3"));
    EXPECT_EQ(edit.Text(), "123");
    EXPECT_EQ(edit.cursorPosition(), 3);
    EXPECT_EQ(seen, (std::vector<AnsiString>{"1", "12", "123"}));  // nothing refused reaches Change
    QApplication::clipboard()->setText(QStringLiteral("4 5 6"));
    // The candidate "1234 5 6" is cut to the four-character limit before the filter runs, so the
    // filter sees "1234" and never sees the blanks.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(filtered.back(), QStringLiteral("1234"));  // cut to four first
    EXPECT_EQ(edit.Text(), "1234");

    edit.SetText("a b");  // the program's own text is not checked
    EXPECT_EQ(edit.Text(), "a b");
}

TEST(EditTest, UndoRestoresTheLastAcceptedText)
{
    // A field that takes digits only, as the budget field does: a wrong key is undone at once.
    TEdit edit;
    std::vector<AnsiString> seen;
    // The handler undoes any non-digit text from inside Change. Undo restores "123" and fires
    // Change again, which is why "123" appears twice in the expected list.
    QObject::connect(&edit, &TEdit::Change, [&] {
        seen.push_back(edit.Text());
        if (edit.Text().find_first_not_of("0123456789") != AnsiString::npos)
            edit.Undo();
    });
    edit.SetText("12");
    TypeText(&edit, QStringLiteral("3a"));
    EXPECT_EQ(edit.Text(), "123");
    EXPECT_EQ(seen, (std::vector<AnsiString>{"12", "123", "123a", "123"}));
}

TEST(EditTest, PasswordCharacterMasksTheText)
{
    TEdit edit;
    edit.SetPasswordChar(QLatin1Char('*'));
    edit.SetText("abc");
    EXPECT_EQ(edit.displayText(), QStringLiteral("***"));
    // A null QChar switches masking off again, so the real text is shown.
    edit.SetPasswordChar(QChar());
    EXPECT_EQ(edit.displayText(), QStringLiteral("abc"));
}

TEST(LabelTest, CaptionIsPlainText)
{
    TLabel label;
    // The markup and the ampersand stay as typed because the caption is plain text, and Caption()
    // returns the string unchanged.
    label.SetCaption("<b>R&D</b>");
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.Caption(), "<b>R&D</b>");
    // EscapeAmpersands doubles every ampersand, so a single one becomes two and a pair becomes
    // four.
    EXPECT_EQ(EscapeAmpersands("/home/R&D/a&&b.qbk"), QStringLiteral("/home/R&&D/a&&&&b.qbk"));
}

TEST(ChoiceControlsTest, OnlyTheUsersChangesFireTheirHandlers)
{
    TComboBox combo;
    int comboChanges = 0;
    QObject::connect(&combo, &TComboBox::Change, [&] { ++comboChanges; });
    combo.AddItem("Cash");  // becomes current: a change by the program
    combo.AddItem("Bank");
    // Setting the index, clearing and adding items again are all the program's own changes, so
    // none of them reaches Change.
    combo.SetItemIndex(1);
    combo.clear();
    combo.AddItem("Cash");
    combo.AddItem("Bank");
    EXPECT_EQ(comboChanges, 0);
    // Down moves the selection from Cash to Bank, and this is the only change counted.
    PressKey(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.Text(), "Bank");
    EXPECT_EQ(comboChanges, 1);

    TCheckBox check;
    int checkClicks = 0;
    QObject::connect(&check, &TCheckBox::Click, [&] { ++checkClicks; });
    // Both SetChecked and the underlying setChecked stay silent; only the Space key, a user
    // toggle, fires Click.
    check.SetChecked(true);
    check.setChecked(false);
    EXPECT_EQ(checkClicks, 0);
    PressKey(&check, Qt::Key_Space);
    EXPECT_TRUE(check.Checked());
    EXPECT_EQ(checkClicks, 1);

    TTabControl tabs;
    int tabChanges = 0;
    QObject::connect(&tabs, &TTabControl::Change, [&] { ++tabChanges; });
    tabs.AddTab(QStringLiteral("Expense"));
    tabs.AddTab(QStringLiteral("Income"));
    tabs.AddTab(QStringLiteral("Transfer"));
    // SetTabIndex and the tab bar's own setCurrentIndex are both silent. Right from index 1 moves
    // to index 2 and is counted once.
    tabs.SetTabIndex(2);
    tabs.TabBar()->setCurrentIndex(1);
    EXPECT_EQ(tabChanges, 0);
    PressKey(tabs.TabBar(), Qt::Key_Right);
    EXPECT_EQ(tabs.TabIndex(), 2);
    EXPECT_EQ(tabChanges, 1);
    // ClearTabs empties the bar without firing Change, so the count stays at one.
    tabs.ClearTabs();
    EXPECT_EQ(tabs.TabCount(), 0);
    EXPECT_EQ(tabChanges, 1);

    TPageControl pages;
    int pageChanges = 0;
    QObject::connect(&pages, &TPageControl::Change, [&] { ++pageChanges; });
    pages.AddPage(QStringLiteral("Accounts"));
    pages.AddPage(QStringLiteral("Summary"));
    pages.SetActivePageIndex(1);
    pages.SetActivePageIndex(0);
    EXPECT_EQ(pageChanges, 0);
    // Ctrl+Tab moves from page 0 to page 1 and is the only change counted.
    QTest::keyClick(&pages, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages.ActivePageIndex(), 1);
    EXPECT_EQ(pageChanges, 1);
}

class ListBoxTest : public testing::Test {
protected:
    // The list is 200 by 100 with three items. Each handler appends a readable event to events_,
    // and the list is shown so that clicks and hit-testing reach real rows.
    ListBoxTest()
    {
        list_.resize(200, 100);
        for (const char* name : {"Dollar", "Euro", "Yen"})
            list_.AddItem(name);
        QObject::connect(&list_, &TListBox::Click,
                         [this] { events_.push_back("click " + std::to_string(list_.ItemIndex())); });
        QObject::connect(&list_, &TListBox::DblClick, [this] { events_.push_back("double"); });
        QObject::connect(&list_, &TListBox::MouseDown, [this](Qt::MouseButton button, const QPoint& point) {
            const std::string side = button == Qt::RightButton ? "right on " : "left on ";
            events_.push_back(side + std::to_string(list_.ItemAtPos(point)));
        });
        list_.show();
    }

    TListBox list_;
    std::vector<std::string> events_;
};

TEST_F(ListBoxTest, ProgrammaticSelectionIsSilent)
{
    // Selecting a row, clearing the selection with -1 and deleting the first item record no
    // events. An index of -1 leaves no selected item.
    list_.SetItemIndex(2);
    list_.SetItemIndex(-1);
    EXPECT_EQ(list_.ItemIndex(), -1);
    EXPECT_TRUE(list_.selectedItems().isEmpty());
    list_.DeleteItem(0);
    EXPECT_EQ(list_.ItemText(0), "Euro");
    EXPECT_TRUE(events_.empty());
}

TEST_F(ListBoxTest, UserClicksAndKeysFireClick)
{
    // Each left click records Click with the new index before MouseDown with the row under the
    // mouse. Clicking the already selected row still fires Click.
    ClickRow(&list_, 1);
    ClickRow(&list_, 1);  // the same row again: still a click
    // Of the three Down presses, only one moves the selection, from 1 to 2, so "click 2" is
    // recorded once.
    PressKey(list_.viewport(), Qt::Key_Down);
    PressKey(&list_, Qt::Key_Down);
    PressKey(&list_, Qt::Key_Down);  // already on the last row: nothing moves
    // The double click records one Click, one MouseDown and then DblClick.
    DoubleClickRow(&list_, 0);
    EXPECT_EQ(events_, (std::vector<std::string>{"click 1", "left on 1", "click 1", "left on 1", "click 2", "click 0",
                                                 "left on 0", "double"}));
}

TEST_F(ListBoxTest, RightButtonDoesNotSelect)
{
    list_.SetItemIndex(0);
    // A right click reports MouseDown with row 2 but leaves the selection at 0 and fires no Click.
    ClickRow(&list_, 2, Qt::RightButton);
    EXPECT_EQ(list_.ItemIndex(), 0);
    EXPECT_EQ(events_, std::vector<std::string>{"right on 2"});
    // ItemAtPos gives -1 for a point with no row under it.
    EXPECT_EQ(list_.ItemAtPos(QPoint(5, 95)), -1);
}

TEST_F(ListBoxTest, OwnerDrawPaintsFixedRowsWithTheirState)
{
    std::vector<std::pair<int, unsigned>> painted;
    // Every row is fixed at 20 pixels, and the handler gets the painter, row index, row rectangle
    // and a state mask.
    list_.SetOwnerDraw(20, [&](QPainter& painter, int index, const QRect& rect, unsigned state) {
        EXPECT_EQ(rect.height(), 20);
        painter.fillRect(rect, Qt::red);
        painted.emplace_back(index, state);
    });
    list_.SetItemIndex(1);
    const QImage image = list_.viewport()->grab().toImage();
    // At 20 pixels a row, row 2 starts at y 2 * 20 = 40, so pixel y 50 lies inside it and is
    // painted red.
    EXPECT_EQ(list_.visualItemRect(list_.item(2)).top(), 40);
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::red));
    ASSERT_EQ(painted.size(), 3u);
    // Row 0 lacks odSelected, while row 1, which was just selected, carries it.
    EXPECT_EQ(painted[0].second & odSelected, 0u);
    EXPECT_NE(painted[1].second & odSelected, 0u);
}

// The handler fits its texts into the row: an item text wider than the list neither widens the
// rows beyond it nor makes it scroll sideways.
TEST_F(ListBoxTest, OwnerDrawnRowsAreAsWideAsTheListWhateverTheirTexts)
{
    list_.SetOwnerDraw(20, [](QPainter&, int, const QRect&, unsigned) {});
    list_.AddItem(AnsiString(200, 'W'));  // the last item is the one a list of uniform rows measures
    // Forces the layout now, so row rectangles and the scroll range are measured before the
    // checks.
    list_.doItemsLayout();
    for (int row = 0; row < list_.count(); ++row)
        EXPECT_LE(list_.visualItemRect(list_.item(row)).right(), list_.viewport()->width()) << row;
    // A horizontal maximum of 0 means the list cannot scroll sideways.
    EXPECT_EQ(list_.horizontalScrollBar()->maximum(), 0);
}

TEST(AnchorsTest, ControlsFollowTheAnchoredEdges)
{
    QWidget parent;
    parent.resize(400, 300);
    QWidget fixed(&parent);
    QWidget corner(&parent);
    QWidget stretched(&parent);
    fixed.setGeometry(10, 10, 50, 20);
    corner.setGeometry(320, 265, 75, 25);
    stretched.setGeometry(10, 40, 380, 200);
    SetAnchors(&fixed, akLeft | akTop);
    // Right and bottom anchors keep the gaps to those edges: 400-320-75 = 5 and 300-265-25 = 10,
    // so after the resize x = 500-5-75 = 420 and y = 350-10-25 = 315.
    SetAnchors(&corner, akRight | akBottom);
    // With all four edges anchored, the control grows with the parent: width 380+100 = 480 and
    // height 200+50 = 250.
    SetAnchors(&stretched, akLeft | akTop | akRight | akBottom);
    parent.resize(500, 350);
    // Delivers the pending resize so the anchored controls are moved before the geometries are
    // checked.
    QApplication::sendPostedEvents();
    parent.show();
    EXPECT_EQ(fixed.geometry(), QRect(10, 10, 50, 20));
    EXPECT_EQ(corner.geometry(), QRect(420, 315, 75, 25));
    EXPECT_EQ(stretched.geometry(), QRect(10, 40, 480, 250));
}
