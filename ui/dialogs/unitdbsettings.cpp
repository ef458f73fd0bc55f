/*
 * The base's password switch. Execute ticks the box when the base already has a password, enables
 * the two fields to match it and runs modally. OK stores the choice through StorePassword and
 * closes only when storing succeeds, so Cancel leaves the base as it was. A refused password keeps
 * the form open and shows a message or the base's reason.
 */
#include "ui/dialogs/unitdbsettings.h"

#include "database/plinqdb.h"
#include "platform/gui/convert.h"
#include "services/include.h"
#include "ui/dialogs/refusal.h"

TFormDBSettings::TFormDBSettings(QWidget* owner)
    : TForm(owner), PageControl1(new TPageControl(this)), TabSecurity(PageControl1->AddPage(QString())),
      GBPasswordCheck(new QGroupBox(TabSecurity)), CBPasswordEnable(new TCheckBox(GBPasswordCheck)),
      LbPassword(new TLabel(GBPasswordCheck)), EdPassword(new TEdit(GBPasswordCheck)),
      LbConfirm(new TLabel(GBPasswordCheck)), EdConfirm(new TEdit(GBPasswordCheck)), BtOK(new TButton(this)),
      BtCancel(new TButton(this))
{
    PlaceControls();
    TranslateTexts();
    connect(CBPasswordEnable, &TCheckBox::Click, this, &TFormDBSettings::CBPasswordEnableClick);
    connect(BtOK, &TButton::Click, this, &TFormDBSettings::BtOKClick);
}

void TFormDBSettings::PlaceControls()
{
    setFixedSize(305, 281);
    PageControl1->setGeometry(8, 8, 289, 233);
    GBPasswordCheck->setGeometry(8, 8, 265, 150);
    CBPasswordEnable->setGeometry(12, 22, 240, 18);
    LbPassword->setGeometry(12, 48, 240, 16);
    EdPassword->setGeometry(12, 66, 240, 22);
    EdPassword->SetPasswordChar(QLatin1Char('*'));
    LbConfirm->setGeometry(12, 96, 240, 16);
    EdConfirm->setGeometry(12, 114, 240, 22);
    EdConfirm->SetPasswordChar(QLatin1Char('*'));
    BtOK->setGeometry(142, 248, 75, 25);
    // OK has no modal result of its own; BtOKClick sets mrOk only after the password is stored.
    BtOK->setDefault(true);
    BtCancel->setGeometry(222, 248, 75, 25);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);
}

void TFormDBSettings::TranslateTexts()
{
    setWindowTitle(ToQString(Translate(16000, "DataBase Settings")));
    PageControl1->setTabText(PageControl1->indexOf(TabSecurity), ToQString(Translate(16001, "Security")));
    GBPasswordCheck->setTitle(ToQString(Translate(16002, "Password Check")));
    CBPasswordEnable->setText(ToQString(Translate(16003, "Enabled")));
    LbPassword->setText(ToQString(Translate(16004, "Password")));
    LbConfirm->setText(ToQString(Translate(16005, "Confirm")));
    mismatchText_ = Translate(16006, "Password and Confirm not equal!");
    emptyPasswordText_ = Translate(16007, "Enter the password in both fields.");
    notStoredText_ = Translate(16008, "Can't store the password.");
    BtOK->setText(ToQString(Translate(1, "OK")));
    BtCancel->setText(ToQString(Translate(2, "Cancel")));
}

bool TFormDBSettings::Execute(CDataBase* dataBase)
{
    if (!dataBase) {
        LogError("[DBSettings window] Not initialized!");
        return false;
    }
    dataBase_ = dataBase;
    CBPasswordEnable->SetChecked(!dataBase_->GetPassword().empty());
    // Called directly, so the fields match the box before the form shows.
    UpdatePasswordControls();
    return ShowModal() == mrOk;
}

void TFormDBSettings::CBPasswordEnableClick()
{
    UpdatePasswordControls();
}

void TFormDBSettings::UpdatePasswordControls()
{
    const bool enabled = CBPasswordEnable->Checked();
    EdPassword->setEnabled(enabled);
    EdConfirm->setEnabled(enabled);
}

void TFormDBSettings::BtOKClick()
{
    if (StorePassword())
        SetModalResult(mrOk);
}

bool TFormDBSettings::StorePassword()
{
    AnsiString password;  // none: the base is not protected
    if (CBPasswordEnable->Checked()) {
        password = EdPassword->Text();
        // Compared before the empty check, so differing entries are refused even when one field is
        // empty.
        if (EdConfirm->Text() != password) {
            ShowMessage(mismatchText_);
            return false;
        }
        // Both fields left empty keep the password the base has; a base without one needs it typed.
        if (password.empty()) {
            // The box is ticked and both fields are empty: an existing password stays and
            // SetPassword is not called.
            if (!dataBase_->GetPassword().empty())
                return true;
            ShowMessage(emptyPasswordText_);
            return false;
        }
    }
    // An unticked box reaches here with an empty password, which stores the base as unprotected. A
    // ticked box with two equal entries stores that text.
    if (!dataBase_->SetPassword(password)) {
        TellRefusal(*dataBase_, notStoredText_);
        return false;
    }
    return true;
}
