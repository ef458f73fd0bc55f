// The labelled edit's label follows its edit; the memo's maximum length limits typing only, and
// Tab leaves it.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/gui/controls.h"
#include "ui/ui_script.h"

using namespace testing_support;

TEST(LabeledEditTest, LabelSitsAboveTheEditAndFollowsIt)
{
    QWidget form;
    auto* edit = new TLabeledEdit(&form);
    edit->EditLabel()->setText(QStringLiteral("Name"));
    edit->setGeometry(20, 40, 150, 22);
    form.show();  // a hidden edit hears of its place when it is shown
    const QRect label = edit->EditLabel()->geometry();
    EXPECT_EQ(label.left(), 20);
    EXPECT_EQ(label.bottom() + 1 + 3, 40);  // three pixels above the edit
    EXPECT_EQ(label.width(), 150);

    edit->move(30, 80);
    EXPECT_EQ(edit->EditLabel()->x(), 30);
    EXPECT_LT(edit->EditLabel()->y(), 80);

    edit->setEnabled(false);
    EXPECT_FALSE(edit->EditLabel()->isEnabled());
    edit->hide();
    EXPECT_FALSE(edit->EditLabel()->isVisible());
    edit->show();
    EXPECT_TRUE(edit->EditLabel()->isVisible());

    QPointer<TLabel> labelAlive = edit->EditLabel();
    delete edit;
    EXPECT_TRUE(labelAlive.isNull());
}

TEST(MemoTest, TextAndMaximumLengthOfTyping)
{
    TMemo memo;
    memo.SetMaxLength(5);
    memo.SetText("two\nlines and more");  // the program's own text is kept whole
    EXPECT_EQ(memo.Text(), "two\nlines and more");

    memo.SetText("");
    TypeText(&memo, QStringLiteral("1234567"));
    EXPECT_EQ(memo.Text(), "12345");
    PressKey(&memo, Qt::Key_Backspace);
    EXPECT_EQ(memo.Text(), "1234");

    memo.SetText("ab");
    memo.moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("XY\U0001F600Z"));
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abXY"));  // cut to fit, no half character

    memo.SetMaxLength(0);
    TypeText(&memo, QStringLiteral("unlimited"));
    EXPECT_EQ(memo.Text(), "abXYunlimited");
}

TEST(MemoTest, TabMovesTheFocusOnAndCtrlTabTypesATab)
{
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* memo = new TMemo(&form);
    auto* after = new QLineEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    memo->SetText("note");
    memo->moveCursor(QTextCursor::End);

    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(memo->Text(), "note");

    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->Text(), "note\t");

    memo->SetMaxLength(5);  // a typed tab counts as typing
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(memo->Text(), "note\t");
    memo->setReadOnly(true);
    memo->SetMaxLength(0);
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(memo->Text(), "note\t");
}

// Bytes that are not UTF-8 (a file name from another system) come back from a control exactly as
// the program gave them, until the user changes the text.
TEST(KeptBytesTest, ControlsGiveBackTheBytesTheyWereGiven)
{
    const std::string latin1 = "/home/me/caf\xE9/b\xFC"
                               "dget.qbk";
    const std::string utf8 = "/home/me/caf\xC3\xA9/budget.qbk";
    for (const std::string& text : {latin1, utf8}) {
        SCOPED_TRACE(text);
        TEdit edit;
        edit.SetText(text);
        EXPECT_EQ(edit.Text(), text);
        TListBox list;
        list.AddItem("other.qbk");
        list.AddItem(text);
        EXPECT_EQ(list.ItemText(1), text);
        EXPECT_EQ(list.ItemText(0), "other.qbk");
        TComboBox combo;
        combo.AddItem(text);
        EXPECT_EQ(combo.ItemText(0), text);
        EXPECT_EQ(combo.Text(), text);
        TEditComboBox suggestions;
        suggestions.AddItem("zzz");
        suggestions.AddItem(text);
        EXPECT_EQ(suggestions.ItemText(0), text);
    }
    // What the user typed is what the control holds.
    TEdit edit;
    edit.SetText(latin1);
    edit.show();
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_X);
    EXPECT_EQ(edit.Text(), edit.text().toStdString());
    EXPECT_EQ(edit.Text().back(), 'x');
    edit.SetText("plain");
    EXPECT_EQ(edit.Text(), "plain");
}
