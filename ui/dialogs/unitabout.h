#pragma once
// The about box: the product and its version, our notice line, two web links and the translator.
#include "platform/gui/controls.h"
#include "platform/gui/form.h"

class TAboutBox : public TForm {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* owner = nullptr);

    QLabel* ProgramIcon;  // the background picture; the labels lie on it
    TLabel* ProductName;
    TLabel* ProductURL;
    TLabel* LbNotice;
    TLabel* CompanyURL;
    TLabel* LbTranslation;
    TLabel* LbTranslatorName;
    TButton* BtOk;

    void ProductURLClick();
    void CompanyURLClick();

private:
    void PlaceControls();
};
