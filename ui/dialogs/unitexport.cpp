#include "ui/dialogs/unitexport.h"

#include <QKeyEvent>

#include "platform/gui/drawing.h"
#include "ui/dialogs/glyphs.h"
#include "ui/dialogs/separatorchoice.h"
#include "ui/dialogs/transactionfields.h"
#include "ui/dialogs/unitcalendar.h"

namespace {

constexpr uint32_t kSkyBlue = 0xF0CAA6;

}  // namespace

TFormExport::TFormExport(QWidget* owner)
    : TForm(owner), PageControl1(new TPageControl(this)), FileTab(PageControl1->AddPage(QStringLiteral("File"))),
      TransactionsTab(PageControl1->AddPage(QStringLiteral("Transactions"))),
      FieldsTab(PageControl1->AddPage(QStringLiteral("Fields"))), GBTimeInterval(new QGroupBox(FileTab)),
      BtPrevMonth(new TButton(GBTimeInterval)), LbCurrentDate(new TLabel(GBTimeInterval)),
      BtNextMonth(new TButton(GBTimeInterval)), BtCalendar(new TButton(GBTimeInterval)),
      GBSeparator(new QGroupBox(FileTab)), RbSeparator1(new QRadioButton(GBSeparator)),
      RbSeparator2(new QRadioButton(GBSeparator)), RbSeparator3(new QRadioButton(GBSeparator)),
      RbSeparatorCustom(new QRadioButton(GBSeparator)), EdSeparator(new TEdit(GBSeparator)),
      GBFileName(new QGroupBox(FileTab)), EdFileName(new TEdit(GBFileName)), BtBrowse(new TButton(GBFileName)),
      GBAccount(new QGroupBox(TransactionsTab)), CBAccounts(new TComboBox(GBAccount)),
      GBTransactions(new QGroupBox(TransactionsTab)), RbExpenses(new QRadioButton(GBTransactions)),
      RbIncomes(new QRadioButton(GBTransactions)), RbAll(new QRadioButton(GBTransactions)),
      GBCategory(new QGroupBox(TransactionsTab)), EdType(new TEdit(GBCategory)), BtSelCategory(new TButton(GBCategory)),
      BtClrCategory(new TButton(GBCategory)), CBSubTypes(new TCheckBox(GBCategory)), GBSelFields(new QGroupBox(FieldsTab)),
      LBFields(new TCheckListBox(GBSelFields)), BtExport(new TButton(this)), BtCancel(new TButton(this))
{
    PlaceControls();
    SetTexts();
    SetUpSeparatorChoice(GBSeparator, {RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom}, EdSeparator);
    EdFileName->SetText("export.txt");
    RbExpenses->setChecked(true);
    EdType->setReadOnly(true);
    QPalette sky = EdType->palette();
    sky.setColor(QPalette::Base, WinColor(kSkyBlue));
    EdType->setPalette(sky);
    CBSubTypes->setEnabled(false);  // no category yet
    for (const char* field : kTransactionFieldNames)
        LBFields->AddItem(field);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);
    SaveDialog1.Filter = FileFilter;

    for (QRadioButton* separator : {RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom})
        connect(separator, &QRadioButton::clicked, this, &TFormExport::RbSeparatorCustomClick);
    // Another kind of transactions has other categories.
    for (QRadioButton* kind : {RbExpenses, RbIncomes, RbAll})
        connect(kind, &QRadioButton::clicked, this, &TFormExport::BtClrCategoryClick);
    connect(BtClrCategory, &TButton::Click, this, &TFormExport::BtClrCategoryClick);
    connect(BtSelCategory, &TButton::Click, this, &TFormExport::BtSelCategoryClick);
    connect(BtCalendar, &TButton::Click, this, &TFormExport::BtCalendarClick);
    connect(BtBrowse, &TButton::Click, this, &TFormExport::BtBrowseClick);
    connect(BtPrevMonth, &TButton::Click, this, &TFormExport::BtPrevMonthClick);
    connect(BtNextMonth, &TButton::Click, this, &TFormExport::BtNextMonthClick);
    connect(BtExport, &TButton::Click, this, &TFormExport::BtExportClick);
    connect(this, &QDialog::finished, this, &TFormExport::FormClose);
    EdType->installEventFilter(this);
}

void TFormExport::PlaceControls()
{
    setFixedSize(377, 345);
    PageControl1->setGeometry(8, 8, 361, 297);
    BtExport->setGeometry(214, 313, 75, 25);
    BtCancel->setGeometry(294, 313, 75, 25);

    GBTimeInterval->setGeometry(8, 8, 337, 60);
    BtPrevMonth->setGeometry(10, 24, 26, 26);
    LbCurrentDate->setGeometry(42, 28, 212, 18);
    BtNextMonth->setGeometry(260, 24, 26, 26);
    BtCalendar->setGeometry(300, 24, 26, 26);

    GBSeparator->setGeometry(8, 76, 337, 80);
    RbSeparator1->setGeometry(12, 24, 70, 18);
    RbSeparator2->setGeometry(92, 24, 50, 18);
    RbSeparator3->setGeometry(152, 24, 50, 18);
    RbSeparatorCustom->setGeometry(12, 50, 80, 18);
    EdSeparator->setGeometry(96, 47, 30, 24);

    GBFileName->setGeometry(8, 164, 337, 60);
    EdFileName->setGeometry(10, 26, 236, 24);
    BtBrowse->setGeometry(252, 25, 75, 26);

    GBAccount->setGeometry(8, 8, 337, 60);
    CBAccounts->setGeometry(10, 26, 317, 24);

    GBTransactions->setGeometry(8, 76, 337, 54);
    RbExpenses->setGeometry(12, 26, 100, 18);
    RbIncomes->setGeometry(120, 26, 100, 18);
    RbAll->setGeometry(228, 26, 90, 18);

    GBCategory->setGeometry(8, 138, 337, 90);
    EdType->setGeometry(10, 26, 253, 24);
    BtSelCategory->setGeometry(269, 25, 26, 26);
    BtClrCategory->setGeometry(301, 25, 26, 26);
    CBSubTypes->setGeometry(10, 60, 250, 18);

    GBSelFields->setGeometry(8, 8, 337, 252);
    LBFields->setGeometry(10, 24, 317, 218);
}

// The form's texts are English only.
void TFormExport::SetTexts()
{
    setWindowTitle(QStringLiteral("Export"));
    GBTimeInterval->setTitle(QStringLiteral("Time Interval"));
    BtPrevMonth->setIcon(Glyph(TGlyph::Previous));
    BtPrevMonth->setToolTip(QStringLiteral("Previous month"));
    LbCurrentDate->setText(QStringLiteral("September 2006"));
    LbCurrentDate->setAlignment(Qt::AlignCenter);
    BtNextMonth->setIcon(Glyph(TGlyph::Next));
    BtNextMonth->setToolTip(QStringLiteral("Next month"));
    BtCalendar->setIcon(Glyph(TGlyph::Calendar));
    BtCalendar->setToolTip(QStringLiteral("Set Custom interval"));
    GBFileName->setTitle(QStringLiteral("File Name"));
    BtBrowse->setText(QStringLiteral("Browse"));
    GBAccount->setTitle(QStringLiteral("Account"));
    GBTransactions->setTitle(QStringLiteral("Transactions"));
    RbExpenses->setText(QStringLiteral("Expenses"));
    RbIncomes->setText(QStringLiteral("Incomes"));
    RbAll->setText(QStringLiteral("All"));
    GBCategory->setTitle(QStringLiteral("Category"));
    BtSelCategory->setIcon(Glyph(TGlyph::Select));
    BtSelCategory->setToolTip(QStringLiteral("Select Category"));
    BtClrCategory->setIcon(Glyph(TGlyph::Clear));
    BtClrCategory->setToolTip(QStringLiteral("Clear"));
    CBSubTypes->setText(QStringLiteral("Include Sub Categories"));
    GBSelFields->setTitle(QStringLiteral("Selected fields"));
    BtExport->setText(QStringLiteral("Export"));
    BtCancel->setText(QStringLiteral("Cancel"));
}

void TFormExport::RbSeparatorCustomClick()
{
    EdSeparator->setEnabled(RbSeparatorCustom->isChecked());
}

void TFormExport::BtClrCategoryClick()
{
    EdType->SetText(NoCategoryText);
    CategoryId = 0;
    CBSubTypes->SetChecked(false);
    CBSubTypes->setEnabled(false);
}

void TFormExport::BtCalendarClick()
{
    TFormCalendar calendar(this);
    if (calendar.Execute(IntervalBegin, IntervalEnd))
        UpdateInterval();
}

void TFormExport::BtBrowseClick()
{
    SaveDialog1.FileName = EdFileName->Text();
    if (SaveDialog1.Execute(this))
        EdFileName->SetText(SaveDialog1.FileName);
}

void TFormExport::EdTypeKeyPress(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Backspace)
        BtClrCategoryClick();
    else if (!key.text().isEmpty() && key.text().front().isPrint())
        BtSelCategoryClick();
}

bool TFormExport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdType && event->type() == QEvent::KeyPress)
        EdTypeKeyPress(*static_cast<QKeyEvent*>(event));
    return TForm::eventFilter(watched, event);
}

// Not built yet: choosing the category, the export itself and moving the interval by months.
void TFormExport::BtSelCategoryClick() {}
void TFormExport::BtExportClick() {}
void TFormExport::BtPrevMonthClick() {}
void TFormExport::BtNextMonthClick() {}
void TFormExport::FormClose() {}
void TFormExport::UpdateInterval() {}
