#pragma once
// Asks for the password of a base. The caller runs it modally and, after OK, reads EdPassword.
#include "platform/gui/controls.h"
#include "platform/gui/form.h"

class TFormPasswordCheck : public TForm {
    Q_OBJECT

public:
    explicit TFormPasswordCheck(QWidget* owner = nullptr);

    TLabel* Label1;
    TEdit* EdPassword;
    TButton* BtOk;
    TButton* BtCancel;

    void FormActivate();
};
