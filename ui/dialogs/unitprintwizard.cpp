#include "ui/dialogs/unitprintwizard.h"

#include "platform/gui/convert.h"
#include "services/include.h"
#include "ui/dialogs/glyphs.h"
#include "ui/dialogs/transactionfields.h"

TPrintWizardForm::TPrintWizardForm(QWidget* owner)
    : TForm(owner), GBTimeInterval(new QGroupBox(this)), LbFrom(new TLabel(GBTimeInterval)),
      DTIntervalBegin(new TDateTimePicker(GBTimeInterval)), LbTo(new TLabel(GBTimeInterval)),
      DTIntervalEnd(new TDateTimePicker(GBTimeInterval)), GBAccounts(new QGroupBox(this)),
      CBAccounts(new TComboBox(GBAccounts)), RBPrintTransactions(new QRadioButton(GBAccounts)),
      RBPrintScheduler(new QRadioButton(GBAccounts)), GBFields(new QGroupBox(this)), LBFields(new TCheckListBox(GBFields)),
      LbSortBy(new TLabel(GBFields)), CBSort(new TComboBox(GBFields)), GBFilters(new QGroupBox(this)),
      CDSectionsFilter(new TCheckBox(GBFilters)), CBFamilyFilter(new TCheckBox(GBFilters)),
      CBCategoriesFilter(new TCheckBox(GBFilters)), CBTransactionsFilter(new TCheckBox(GBFilters)),
      LbSelectCategory(new TLabel(GBFilters)), BtSelCategory(new TButton(GBFilters)), BtPrint(new TButton(this)),
      BtPreview(new TButton(this)), BtPageSetup(new TButton(this)), BtPrinterSetup(new TButton(this)),
      BtClose(new TButton(this))
{
    PlaceControls();
    SetTexts();
    DTIntervalBegin->SetDate(Date());
    DTIntervalEnd->SetDate(Date());
    RBPrintTransactions->setChecked(true);
    for (const char* field : kTransactionFieldNames) {
        LBFields->AddItem(field);
        CBSort->AddItem(field);
    }
    CBSort->AddItem("");
    CBSort->SetItemIndex(-1);
    BtClose->SetCancel(true);
    BtClose->SetModalResult(mrCancel);

    // Page setup and printer setup keep their handlers unbound until printing is built.
    connect(BtPrint, &TButton::Click, this, &TPrintWizardForm::BtPrintClick);
}

void TPrintWizardForm::PlaceControls()
{
    setFixedSize(791, 417);
    GBTimeInterval->setGeometry(8, 8, 260, 92);
    LbFrom->setGeometry(12, 29, 44, 18);
    DTIntervalBegin->setGeometry(60, 26, 186, 24);
    LbTo->setGeometry(12, 61, 44, 18);
    DTIntervalEnd->setGeometry(60, 58, 186, 24);

    GBAccounts->setGeometry(8, 108, 260, 108);
    CBAccounts->setGeometry(12, 26, 234, 24);
    RBPrintTransactions->setGeometry(12, 58, 230, 18);
    RBPrintScheduler->setGeometry(12, 82, 230, 18);

    GBFilters->setGeometry(8, 224, 260, 185);
    CDSectionsFilter->setGeometry(12, 26, 236, 18);
    CBFamilyFilter->setGeometry(12, 50, 236, 18);
    CBCategoriesFilter->setGeometry(12, 74, 236, 18);
    CBTransactionsFilter->setGeometry(12, 98, 236, 18);
    LbSelectCategory->setGeometry(12, 137, 190, 18);
    BtSelCategory->setGeometry(210, 133, 26, 26);

    GBFields->setGeometry(276, 8, 404, 401);
    LBFields->setGeometry(12, 26, 380, 300);
    LbSortBy->setGeometry(12, 338, 200, 18);
    CBSort->setGeometry(12, 360, 380, 24);

    BtPrint->setGeometry(688, 14, 95, 26);
    BtPreview->setGeometry(688, 46, 95, 26);
    BtPageSetup->setGeometry(688, 78, 95, 26);
    BtPrinterSetup->setGeometry(688, 110, 95, 26);
    BtClose->setGeometry(688, 383, 95, 26);
}

// Only the close button's caption is translated.
void TPrintWizardForm::SetTexts()
{
    setWindowTitle(QStringLiteral("Print wizard"));
    GBTimeInterval->setTitle(QStringLiteral("Time interval"));
    LbFrom->setText(QStringLiteral("From"));
    LbTo->setText(QStringLiteral("To"));
    GBAccounts->setTitle(QStringLiteral("Account"));
    RBPrintTransactions->setText(QStringLiteral("Transactions"));
    RBPrintScheduler->setText(QStringLiteral("Scheduler"));
    GBFields->setTitle(QStringLiteral("Fields"));
    LbSortBy->setText(QStringLiteral("Sort by"));
    GBFilters->setTitle(QStringLiteral("Filter"));
    CDSectionsFilter->setText(QStringLiteral("Sections"));
    CBFamilyFilter->setText(QStringLiteral("Family members"));
    CBCategoriesFilter->setText(QStringLiteral("Categories tree"));
    CBTransactionsFilter->setText(QStringLiteral("Transactions"));
    LbSelectCategory->setText(QStringLiteral("Select category"));
    BtSelCategory->setIcon(Glyph(TGlyph::Select));
    BtSelCategory->setToolTip(QStringLiteral("Select Category"));
    BtPrint->setText(QStringLiteral("Print"));
    BtPreview->setText(QStringLiteral("Preview"));
    BtPageSetup->setText(QStringLiteral("Page setup"));
    BtPrinterSetup->setText(QStringLiteral("Printer setup"));
    BtClose->setText(ToQString(Translate(8, "Close")));
}

void TPrintWizardForm::BtPrintClick()
{
    PrintDialog1.Execute(this);
}

void TPrintWizardForm::BtPageSetupClick()
{
    PageSetupDialog1.Execute(this);
}

void TPrintWizardForm::BtPrinterSetupClick()
{
    PrinterSetupDialog1.Execute(this);
}
