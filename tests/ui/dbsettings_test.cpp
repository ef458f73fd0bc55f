// The base settings dialog: switching the base password on and off, driven headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/plinqdb.h"
#include "support/testsupport.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/unitdbsettings.h"
#include "ui/dialogscopes.h"
#include "ui/ui_script.h"

namespace {

using testing_support::Click;
using testing_support::TypeText;
using testing_support::UiScript;

// SetPassword writes straight to the base. StoredPassword opens the base again first, so the
// checks see what was stored rather than what the dialog last set.
class DBSettingsTest : public testing::Test {
protected:
    void SetPassword(const AnsiString& password) { ASSERT_TRUE(base_->SetPassword(password)); }
    // What the base holds after it was opened again.
    AnsiString StoredPassword()
    {
        base_.Reopen();
        return base_->GetPassword();
    }
    static void Enter(TFormDBSettings& form, const QString& password, const QString& confirm)
    {
        TypeText(form.EdPassword, password);
        TypeText(form.EdConfirm, confirm);
    }

    testing_support::BaseBuilder base_;
    TFormDBSettings form_;
};

TEST_F(DBSettingsTest, StartsCheckedExactlyWhenTheBaseHasAPassword)
{
    // The loop covers no password and "secret". The box starts checked only when a password is
    // set, and both fields follow the box. The password field always starts empty and never shows
    // the stored value.
    for (const AnsiString password : {"", "secret"}) {
        SCOPED_TRACE(password);
        SetPassword(password);
        UiScript script;
        script.OnForm<TFormDBSettings>([&](TFormDBSettings& f) {
            EXPECT_EQ(f.CBPasswordEnable->Checked(), !password.empty());
            EXPECT_EQ(f.EdPassword->isEnabled(), !password.empty());
            EXPECT_EQ(f.EdConfirm->isEnabled(), !password.empty());
            EXPECT_EQ(f.EdPassword->Text(), "");
            Click(f.CBPasswordEnable);
            EXPECT_EQ(f.EdPassword->isEnabled(), password.empty());
            EXPECT_EQ(f.EdConfirm->isEnabled(), password.empty());
            // Cancel after toggling the box leaves the stored password as it was.
            Click(f.BtCancel);
        });
        EXPECT_FALSE(form_.Execute(&base_.Base()));
        EXPECT_EQ(StoredPassword(), password);
    }
}

TEST_F(DBSettingsTest, OkStoresTheTypedPasswordAtOnce)
{
    UiScript script;
    script.OnForm<TFormDBSettings>([](TFormDBSettings& f) {
        // On a base without a password the box starts unchecked, so it is checked here first. OK
        // with matching entries then stores the password and returns true.
        Click(f.CBPasswordEnable);
        Enter(f, "Open Sesame", "Open Sesame");
        Click(f.BtOK);
    });
    EXPECT_TRUE(form_.Execute(&base_.Base()));
    EXPECT_EQ(StoredPassword(), "Open Sesame");
}

TEST_F(DBSettingsTest, DifferentEntriesAreRefusedAndNothingIsStored)
{
    SetPassword("old");
    struct Case {
        QString password;
        QString confirm;
    };
    // The box starts checked here, because the base holds "old". A difference only in letter case
    // counts as a mismatch, and so does one field left empty.
    const Case cases[] = {{"abc", "abd"}, {"Secret", "secret"}, {"abc", ""}, {"", "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString() + " / " + c.confirm.toStdString());
        UiScript script;
        script
            .OnForm<TFormDBSettings>([&](TFormDBSettings& f) {
                Enter(f, c.password, c.confirm);
                Click(f.BtOK);
                // The refusal keeps the dialog open. Cancel then closes it with false, and "old"
                // is still stored.
                EXPECT_TRUE(f.isVisible());  // still open
                Click(f.BtCancel);
            })
            .OnMessage(mrOk);
        EXPECT_FALSE(form_.Execute(&base_.Base()));
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"Password and Confirm not equal!"});
        EXPECT_EQ(StoredPassword(), "old");
    }
}

TEST_F(DBSettingsTest, UncheckingTheBoxRemovesThePassword)
{
    SetPassword("old");
    UiScript script;
    script.OnForm<TFormDBSettings>([](TFormDBSettings& f) {
        // On a protected base the box starts checked. Unchecking it and pressing OK stores an
        // empty password.
        Click(f.CBPasswordEnable);
        Click(f.BtOK);
    });
    EXPECT_TRUE(form_.Execute(&base_.Base()));
    EXPECT_EQ(StoredPassword(), "");
}

TEST_F(DBSettingsTest, CheckedWithBothFieldsEmptyNeverRemovesThePassword)
{
    // A protected base: OK without typing keeps its password.
    SetPassword("old");
    {
        UiScript script;
        script.OnForm<TFormDBSettings>([](TFormDBSettings& f) { Click(f.BtOK); });
        EXPECT_TRUE(form_.Execute(&base_.Base()));
        EXPECT_EQ(StoredPassword(), "old");
    }
    // An open base: the box checked but nothing typed asks for the password.
    SetPassword("");
    UiScript script;
    script
        .OnForm<TFormDBSettings>([](TFormDBSettings& f) {
            Click(f.CBPasswordEnable);
            Click(f.BtOK);
            // OK is refused with its own message instead of storing an empty password, and the
            // dialog stays open.
            EXPECT_TRUE(f.isVisible());
            Click(f.BtCancel);
        })
        .OnMessage(mrOk);
    EXPECT_FALSE(form_.Execute(&base_.Base()));
    EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"Enter the password in both fields."});
    EXPECT_EQ(StoredPassword(), "");
}

TEST_F(DBSettingsTest, APasswordTheBaseCannotStoreIsReported)
{
    // The store failure is reported after OK and the dialog stays open. Escape then closes it with
    // false, and "old" is kept.
    SetPassword("old");
    // Scrambled, the "1" (byte 49) of a 49-byte password would become a zero byte.
    const QString unstorable = QStringLiteral("1") + QString(48, QLatin1Char('a'));
    UiScript script;
    script
        .OnForm<TFormDBSettings>([&](TFormDBSettings& f) {
            Enter(f, unstorable, unstorable);
            Click(f.BtOK);
            EXPECT_TRUE(f.isVisible());
            testing_support::PressEscape(f);
        })
        .OnMessage(mrOk);
    EXPECT_FALSE(form_.Execute(&base_.Base()));
    EXPECT_EQ(script.MessageTexts(),
              std::vector<AnsiString>{"Can't store the password.\nOne of its characters cannot be kept in a password "
                                      "of this length; change a character or the length."});
    EXPECT_EQ(StoredPassword(), "old");
}

TEST_F(DBSettingsTest, WithoutADatabaseItLogsAndStoresNothing)
{
    testing_support::LogCapture log;
    // With a null base the dialog logs a line and returns false.
    EXPECT_FALSE(form_.Execute(nullptr));
    EXPECT_TRUE(log.Contains("[DBSettings window] Not initialized!"));
}

TEST_F(DBSettingsTest, CaptionsComeFromTheFormsTexts)
{
    const testing_support::LanguageScope language(
        testing_support::IdTexts({1, 2, 16000, 16001, 16002, 16003, 16004, 16005, 16006}));
    TFormDBSettings translated;
    EXPECT_EQ(translated.windowTitle(), "#16000");
    EXPECT_EQ(translated.PageControl1->tabText(0), "#16001");
    EXPECT_EQ(translated.GBPasswordCheck->title(), "#16002");
    EXPECT_EQ(translated.CBPasswordEnable->text(), "#16003");
    EXPECT_EQ(translated.LbPassword->text(), "#16004");
    EXPECT_EQ(translated.LbConfirm->text(), "#16005");
    EXPECT_EQ(translated.BtOK->text(), "#1");
    EXPECT_EQ(translated.BtCancel->text(), "#2");

    UiScript script;
    script
        .OnForm<TFormDBSettings>([](TFormDBSettings& f) {
            Click(f.CBPasswordEnable);
            Enter(f, "a", "b");
            Click(f.BtOK);
        })
        .OnMessage(mrOk);
    translated.Execute(&base_.Base());
    // The mismatch message is text 16006.
    EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"#16006"});
}

}  // namespace
