#pragma once
// Printing lists of transactions or planned transactions. The form shows its options and the
// print, printer setup and page setup dialogs; printing itself is not built yet.
#include <QGroupBox>
#include <QPrinter>
#include <QRadioButton>

#include "platform/gui/controls.h"
#include "platform/gui/form.h"
#include "platform/gui/printing.h"

class TPrintWizardForm : public TForm {
    Q_OBJECT

public:
    explicit TPrintWizardForm(QWidget* owner = nullptr);

    QGroupBox* GBTimeInterval;
    TLabel* LbFrom;
    TDateTimePicker* DTIntervalBegin;
    TLabel* LbTo;
    TDateTimePicker* DTIntervalEnd;
    QGroupBox* GBAccounts;
    TComboBox* CBAccounts;
    QRadioButton* RBPrintTransactions;
    QRadioButton* RBPrintScheduler;
    QGroupBox* GBFields;
    TCheckListBox* LBFields;
    TLabel* LbSortBy;
    TComboBox* CBSort;
    QGroupBox* GBFilters;
    TCheckBox* CDSectionsFilter;
    TCheckBox* CBFamilyFilter;
    TCheckBox* CBCategoriesFilter;
    TCheckBox* CBTransactionsFilter;
    TLabel* LbSelectCategory;
    TButton* BtSelCategory;
    TButton* BtPrint;
    TButton* BtPreview;
    TButton* BtPageSetup;
    TButton* BtPrinterSetup;
    TButton* BtClose;

    QPrinter Printer;  // what the three dialogs set up
    TPrintDialog PrintDialog1{Printer};
    TPrinterSetupDialog PrinterSetupDialog1{Printer};
    TPageSetupDialog PageSetupDialog1{Printer};

    void BtPrintClick();
    void BtPageSetupClick();
    void BtPrinterSetupClick();

private:
    void PlaceControls();
    void SetTexts();
};
