/*
 * Builds a fixed-size, modal password prompt: the edit shows '*' for each character, OK is the
 * default button and closes with mrOk, and Cancel is marked as the cancel button and closes with
 * mrCancel. The captions come from Translate, with English fallbacks.
 */
#include "ui/dialogs/unitpasswordcheck.h"

#include "platform/gui/convert.h"
#include "services/include.h"

TFormPasswordCheck::TFormPasswordCheck(QWidget* owner)
    : TForm(owner), Label1(new TLabel(this)), EdPassword(new TEdit(this)), BtOk(new TButton(this)),
      BtCancel(new TButton(this))
{
    setFixedSize(249, 89);
    Label1->setGeometry(8, 8, 233, 16);
    EdPassword->setGeometry(8, 26, 233, 22);
    EdPassword->SetPasswordChar(QLatin1Char('*'));
    BtOk->setGeometry(86, 56, 75, 25);
    BtOk->setDefault(true);
    BtOk->SetModalResult(mrOk);
    BtCancel->setGeometry(166, 56, 75, 25);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);

    setWindowTitle(ToQString(Translate(15000, "Enter Password")));
    Label1->setText(ToQString(Translate(15001, "Password:")));
    BtOk->setText(ToQString(Translate(1, "OK")));
    BtCancel->setText(ToQString(Translate(2, "Cancel")));

    connect(this, &TForm::Activate, this, &TFormPasswordCheck::FormActivate);
}

// Runs on each activation and puts the cursor in the password edit, so the user can type at once.
void TFormPasswordCheck::FormActivate()
{
    EdPassword->setFocus();
}
