// The password prompt, driven through the real form.
#include <gtest/gtest.h>

#include "ui/dialogs/unitpasswordcheck.h"
#include "ui/ui_script.h"

using namespace testing_support;

TEST(PasswordCheckTest, TypedPasswordIsReadAfterOk)
{
    TFormPasswordCheck form;
    UiScript script;
    script.OnForm<TFormPasswordCheck>([](TFormPasswordCheck& f) {
        ASSERT_EQ(f.focusWidget(), f.EdPassword);
        // The password holds an ampersand and angle brackets, which must come back exactly as
        // typed; its ten characters must show as ten asterisks.
        TypeText(f.focusWidget(), QStringLiteral("Se&cret<1>"));
        EXPECT_EQ(f.EdPassword->displayText(), QString(10, QLatin1Char('*')));
        PressEnter(f);
    });
    // Enter accepts the prompt, so ShowModal returns mrOk and the text can still be read after the
    // prompt has closed.
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.EdPassword->Text(), "Se&cret<1>");
}

TEST(PasswordCheckTest, CancelEscapeAndCloseBoxAreNotOk)
{
    const std::function<void(TFormPasswordCheck&)> answers[] = {
        [](TFormPasswordCheck& f) { Click(f.BtCancel); },
        [](TFormPasswordCheck& f) { PressEscape(f); },
        [](TFormPasswordCheck& f) { CloseBox(f); },
    };
    TFormPasswordCheck form;
    // The same form is shown once for each answer, each time with its own script; text is typed
    // first to show that a filled field still does not make the answer OK.
    for (const auto& answer : answers) {
        UiScript script;
        script.OnForm<TFormPasswordCheck>([&](TFormPasswordCheck& f) {
            TypeText(f.EdPassword, QStringLiteral("x"));
            answer(f);
        });
        EXPECT_EQ(form.ShowModal(), mrCancel);
    }
}

TEST(PasswordCheckTest, Texts)
{
    TFormPasswordCheck form;
    EXPECT_EQ(form.windowTitle(), "Enter Password");
    EXPECT_EQ(form.Label1->text(), "Password:");
    EXPECT_EQ(form.BtOk->text(), "OK");
    EXPECT_EQ(form.BtCancel->text(), "Cancel");
    EXPECT_EQ(form.size(), QSize(249, 89));
}
