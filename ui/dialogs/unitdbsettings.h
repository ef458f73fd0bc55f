#pragma once
// The base settings: switching the base's password on or off. The password is stored by OK.
#include <QGroupBox>

#include "platform/ansistring.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"

class CDataBase;

class TFormDBSettings : public TForm {
    Q_OBJECT

public:
    explicit TFormDBSettings(QWidget* owner = nullptr);

    // Shows whether the base has a password; true when OK stored the choice.
    bool Execute(CDataBase* dataBase);

    TPageControl* PageControl1;
    QWidget* TabSecurity;
    QGroupBox* GBPasswordCheck;
    TCheckBox* CBPasswordEnable;
    TLabel* LbPassword;
    TEdit* EdPassword;
    TLabel* LbConfirm;
    TEdit* EdConfirm;
    TButton* BtOK;
    TButton* BtCancel;

    void CBPasswordEnableClick();
    void BtOKClick();
    void UpdatePasswordControls();

private:
    void PlaceControls();
    void TranslateTexts();
    // False, with the reason shown, when the entries cannot become the password.
    bool StorePassword();

    CDataBase* dataBase_ = nullptr;
    AnsiString mismatchText_;
    AnsiString emptyPasswordText_;
    AnsiString notStoredText_;
};
