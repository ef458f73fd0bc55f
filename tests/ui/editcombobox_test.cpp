// The editable combo box: sorted suggestions that never replace the user's text, typing limited
// like an edit's, the list dropped down while typing, and Enter left to the form.
#include <QAbstractItemView>
#include <QCompleter>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/controls.h"
#include "platform/gui/form.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

std::vector<AnsiString> Items(const TEditComboBox& box)
{
    std::vector<AnsiString> items;
    for (int i = 0; i < box.count(); ++i)
        items.push_back(box.ItemText(i));
    return items;
}

// The list that typing drops down.
bool ListShown(const TEditComboBox& box)
{
    const QAbstractItemView* list = box.completer()->popup();
    return list && list->isVisible();
}

}  // namespace

TEST(EditComboBoxTest, SuggestionsAreSortedAndLeaveTheTextAlone)
{
    TEditComboBox box;
    box.SetText("typed");
    for (const char* item : {"milk", "Bread", "apples", "bread"})
        box.AddItem(item);
    EXPECT_EQ(Items(box), (std::vector<AnsiString>{"apples", "Bread", "bread", "milk"}));
    EXPECT_EQ(box.Text(), "typed");

    box.ClearItems();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.Text(), "typed");

    box.SetText("");
    box.AddItem("first");  // an empty list does not put its first item into the text
    EXPECT_EQ(box.Text(), "");
}

TEST(EditComboBoxTest, TypingIsLimitedAndNeverAddsToTheList)
{
    QWidget window;
    auto* box = new TEditComboBox(&window);
    window.show();
    box->SetMaxLength(5);
    box->SetText("program text longer than five");
    EXPECT_EQ(box->Text(), "program text longer than five");

    box->SetText("");
    box->setFocus();
    TypeText(box, QStringLiteral("1234567"));
    EXPECT_EQ(box->Text(), "12345");
    PressKey(box, Qt::Key_Return);
    EXPECT_EQ(box->count(), 0);
}

TEST(EditComboBoxTest, TypingDropsTheListDownOnlyWhenAsked)
{
    QWidget window;
    auto* box = new TEditComboBox(&window);
    box->AddItem("Bread");
    box->AddItem("Milk");
    window.show();
    box->setFocus();

    TypeText(box, QStringLiteral("M"));
    EXPECT_FALSE(ListShown(*box));

    box->SetText("");
    box->SetAutoDropDown(true);
    EXPECT_TRUE(box->AutoDropDown());
    TypeText(box, QStringLiteral("m"));
    ASSERT_TRUE(ListShown(*box));
    QAbstractItemView* list = box->completer()->popup();
    EXPECT_EQ(list->model()->rowCount(), 2);  // the whole list
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Milk"));
    TypeText(box, QStringLiteral("i"));
    EXPECT_EQ(box->Text(), "mi");  // typing goes on in the edit

    PressKey(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box->Text(), "Milk");
}

TEST(EditComboBoxTest, EnterPressesTheDefaultButton)
{
    TForm form;
    auto* box = new TEditComboBox(&form);
    box->AddItem("Bread");
    auto* ok = new TButton(&form);
    ok->setDefault(true);
    ok->SetModalResult(mrOk);
    UiScript script;
    script.OnForm<TForm>([box](TForm&) {
        TypeText(box, QStringLiteral("Tea"));
        PressKey(box, Qt::Key_Return);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(box->Text(), "Tea");
}
