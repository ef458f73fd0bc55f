#include "ui/dialogs/unitimport.h"

#include <QHeaderView>

#include "platform/gui/anchors.h"
#include "ui/dialogs/separatorchoice.h"
#include "ui/dialogs/unitexport.h"

namespace {

constexpr const char* kColumnTypes[] = {"<none>",   "Date",  "Description", "Quantity",      "Sum",
                                        "Price",    "Notes", "Category",    "Family member", "Section"};

}  // namespace

TFormImport::TFormImport(QWidget* owner)
    : TForm(owner), PageControl1(new TPageControl(this)), FileTab(PageControl1->AddPage(QStringLiteral("File"))),
      ColumnsTab(PageControl1->AddPage(QStringLiteral("Columns"))),
      AccountTab(PageControl1->AddPage(QStringLiteral("Account"))),
      AdvancedTab(PageControl1->AddPage(QStringLiteral("Advanced"))), GBFileName(new QGroupBox(FileTab)),
      EdFileName(new TEdit(GBFileName)), BtBrowse(new TButton(GBFileName)), GBSeparators(new QGroupBox(FileTab)),
      RbSeparator1(new QRadioButton(GBSeparators)), RbSeparator2(new QRadioButton(GBSeparators)),
      RbSeparator3(new QRadioButton(GBSeparators)), RbSeparatorCustom(new QRadioButton(GBSeparators)),
      EdSeparator(new TEdit(GBSeparators)), GBType(new QGroupBox(ColumnsTab)), CBType(new TComboBox(GBType)),
      LbInstructions(new TLabel(ColumnsTab)), GBAccount(new QGroupBox(AccountTab)), CBAccounts(new TComboBox(GBAccount)),
      GBTransactions(new QGroupBox(AccountTab)), RbExpense(new QRadioButton(GBTransactions)),
      RbIncome(new QRadioButton(GBTransactions)), RbAuto(new QRadioButton(GBTransactions)),
      GBCategories(new QGroupBox(AdvancedTab)), CbCreateTypes(new TCheckBox(GBCategories)),
      LbFirstRow(new TLabel(AdvancedTab)), EdRowNum(new TEdit(AdvancedTab)), RowUpDown(new TUpDown(AdvancedTab)),
      GBPreview(new QGroupBox(this)), PreviewGrid(new QTableWidget(GBPreview)), BtImport(new TButton(this)),
      BtCancel(new TButton(this)), BtRefresh(new TButton(this))
{
    PlaceControls();
    SetTexts();
    SetUpSeparatorChoice(GBSeparators, {RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom}, EdSeparator);
    for (const char* type : kColumnTypes)
        CBType->AddItem(type);
    CBType->SetItemIndex(0);
    RbExpense->setChecked(true);
    EdRowNum->SetText("1");
    RowUpDown->SetRange(1, 32767);
    RowUpDown->SetPosition(1);
    RowUpDown->SetAssociate(EdRowNum);
    PreviewGrid->horizontalHeader()->setDefaultSectionSize(48);
    PreviewGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    PreviewGrid->verticalHeader()->setMinimumSectionSize(18);
    PreviewGrid->verticalHeader()->setDefaultSectionSize(18);
    PreviewGrid->setShowGrid(true);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);
    BtRefresh->hide();
    OpenDialog1.Filter = TFormExport::FileFilter;

    connect(BtBrowse, &TButton::Click, this, &TFormImport::BtBrowseClick);
    connect(EdFileName, &TEdit::Change, this, &TFormImport::EdFileNameChange);
    for (QRadioButton* separator : {RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom})
        connect(separator, &QRadioButton::clicked, this, &TFormImport::EdFileNameChange);
    connect(EdSeparator, &TEdit::Change, this, &TFormImport::EdFileNameChange);
    connect(EdRowNum, &TEdit::Change, this, &TFormImport::EdRowNumChange);
    connect(BtRefresh, &TButton::Click, this, &TFormImport::BtRefreshClick);
    connect(BtImport, &TButton::Click, this, &TFormImport::BtImportClick);
    connect(CBType, &TComboBox::Change, this, &TFormImport::CBTypeChange);
    connect(PreviewGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { PreviewGridSelectCell(column, row); });
    connect(this, &QDialog::finished, this, &TFormImport::FormClose);
}

void TFormImport::PlaceControls()
{
    // The class library's minimum of 433 x 450 is the outer size; this is the client area.
    setMinimumSize(425, 416);
    resize(425, 457);
    PageControl1->setGeometry(8, 8, 409, 150);
    SetAnchors(PageControl1, akLeft | akTop | akRight);
    GBPreview->setGeometry(8, 164, 409, 252);
    SetAnchors(GBPreview, akLeft | akTop | akRight | akBottom);
    PreviewGrid->setGeometry(8, 22, 393, 222);
    SetAnchors(PreviewGrid, akLeft | akTop | akRight | akBottom);
    BtRefresh->setGeometry(8, 424, 75, 25);
    SetAnchors(BtRefresh, akLeft | akBottom);
    BtImport->setGeometry(262, 424, 75, 25);
    SetAnchors(BtImport, akRight | akBottom);
    BtCancel->setGeometry(342, 424, 75, 25);
    SetAnchors(BtCancel, akRight | akBottom);

    GBFileName->setGeometry(8, 6, 385, 54);
    EdFileName->setGeometry(10, 22, 284, 24);
    BtBrowse->setGeometry(300, 21, 75, 26);
    GBSeparators->setGeometry(8, 64, 385, 52);
    RbSeparator1->setGeometry(10, 24, 55, 18);
    RbSeparator2->setGeometry(72, 24, 40, 18);
    RbSeparator3->setGeometry(118, 24, 40, 18);
    RbSeparatorCustom->setGeometry(168, 24, 75, 18);
    EdSeparator->setGeometry(246, 21, 30, 24);

    GBType->setGeometry(8, 6, 385, 54);
    CBType->setGeometry(10, 22, 200, 24);
    LbInstructions->setGeometry(8, 72, 385, 18);

    GBAccount->setGeometry(8, 6, 385, 54);
    CBAccounts->setGeometry(10, 22, 365, 24);
    GBTransactions->setGeometry(8, 64, 385, 52);
    RbExpense->setGeometry(10, 24, 100, 18);
    RbIncome->setGeometry(120, 24, 100, 18);
    RbAuto->setGeometry(230, 24, 100, 18);

    GBCategories->setGeometry(8, 6, 385, 54);
    CbCreateTypes->setGeometry(10, 26, 300, 18);
    LbFirstRow->setGeometry(8, 75, 130, 18);
    EdRowNum->setGeometry(140, 72, 60, 24);
    RowUpDown->setGeometry(200, 72, 17, 24);
}

// The form's texts are English only.
void TFormImport::SetTexts()
{
    setWindowTitle(QStringLiteral("Import"));
    GBFileName->setTitle(QStringLiteral("File Name"));
    BtBrowse->setText(QStringLiteral("Browse"));
    GBType->setTitle(QStringLiteral("Type"));
    LbInstructions->setText(QStringLiteral("Select column in the Preview Table below and set its type"));
    GBAccount->setTitle(QStringLiteral("Account"));
    GBTransactions->setTitle(QStringLiteral("Transactions type"));
    RbExpense->setText(QStringLiteral("Expense"));
    RbIncome->setText(QStringLiteral("Income"));
    RbAuto->setText(QStringLiteral("Auto"));
    GBCategories->setTitle(QStringLiteral("Categories"));
    CbCreateTypes->setText(QStringLiteral("Create Category if not exists"));
    LbFirstRow->setText(QStringLiteral("First row to Import"));
    GBPreview->setTitle(QStringLiteral("Preview"));
    BtImport->setText(QStringLiteral("Import"));
    BtCancel->setText(QStringLiteral("Cancel"));
    BtRefresh->setText(QStringLiteral("Refresh"));
}

void TFormImport::BtBrowseClick()
{
    if (OpenDialog1.Execute(this))
        EdFileName->SetText(OpenDialog1.FileName);
}

void TFormImport::EdFileNameChange()
{
    RefreshPreview();
    EdSeparator->setEnabled(RbSeparatorCustom->isChecked());
}

void TFormImport::BtRefreshClick()
{
    RefreshPreview();
}

void TFormImport::EdRowNumChange()
{
    if (StrToIntDef(EdRowNum->Text(), 0) > 0)
        RefreshPreview();
    else
        EdRowNum->Undo();
}

// Not built yet: reading the preview, assigning column types and the import itself.
void TFormImport::BtImportClick() {}
void TFormImport::PreviewGridSelectCell(int, int) {}
void TFormImport::CBTypeChange() {}
void TFormImport::FormClose() {}
void TFormImport::RefreshPreview() {}
