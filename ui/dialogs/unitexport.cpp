/*
 * Lets the user choose which transactions of a base to write to a text file and how: an interval
 * moved a month at a time or set with the calendar, an account, a kind with an optional category,
 * a separator, a file name and the fields. Execute fills the account list, loads the last options
 * from the settings and shows the form modally. BtExportClick checks the choices, saves them, has
 * TransactionCsv::ExportTransactions build the text, writes it and closes the form with mrOk.
 * CategoryId and EdType hold the category together and are cleared whenever the kind changes,
 * because the chooser offers categories under a root that depends on the kind. exported_ carries
 * the outcome from BtExportClick back to Execute's return value.
 */
#include "ui/dialogs/unitexport.h"

#include <QKeyEvent>
#include <QMenu>
#include <string_view>

#include "database/plinqdb.h"
#include "database/transactioncsv.h"
#include "platform/files.h"
#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "platform/gui/drawing.h"
#include "platform/gui/rows.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "ui/dialogs/glyphs.h"
#include "ui/dialogs/separatorchoice.h"
#include "ui/dialogs/textfiles.h"
#include "ui/dialogs/transactionfields.h"
#include "ui/dialogs/unitcalendar.h"
#include "ui/dialogs/unitselecttype.h"
#include "ui/main/interval.h"

namespace {

// Fill colour of the read-only category field; the constructor passes it through WinColor.
constexpr uint32_t kSkyBlue = 0xF0CAA6;

// The fields the form lists are the ones the export writes, in the same order.
constexpr bool SameFieldNames()
{
    // The names are compared as constexpr string_views, so a mismatch in any name fails the
    // static_assert below and stops the build. The loop runs over the form's list, and the size
    // check after it also rejects a title list with extra entries.
    for (size_t i = 0; i < kTransactionFieldNames.size(); ++i)
        if (std::string_view(kTransactionFieldNames[i]) != TransactionCsv::kFieldTitles[i])
            return false;
    return kTransactionFieldNames.size() == TransactionCsv::kFieldTitles.size();
}
// BtExportClick casts the index of each ticked LBFields row straight to TransactionCsv::TField,
// which is only right while the two lists agree.
static_assert(SameFieldNames());

// Caption of row 0 of CBAccounts, whose entry in accountIds_ is 0.
constexpr char kAllAccounts[] = "All accounts";

// The roots offered for a category when all kinds of transactions are exported.
struct TCategoryRoot {
    const char* Caption;
    uint32_t Root;
};
// The order here is the order of the popup menu in BtSelCategoryClick. Each Root is stored in its
// QAction's data and read back with toUInt.
constexpr TCategoryRoot kCategoryRoots[] = {{"Income", SubTypeRoot::Income},
                                            {"Expense", SubTypeRoot::Expense},
                                            {"Transfer", SubTypeRoot::Transfer}};

}  // namespace

// Every control is created with a parent, so Qt deletes it with the form. The tabs can be built
// from PageControl1 because it is declared, and so initialized, before them.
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
      BtClrCategory(new TButton(GBCategory)), CBSubTypes(new TCheckBox(GBCategory)),
      GBSelFields(new QGroupBox(FieldsTab)), LBFields(new TCheckListBox(GBSelFields)), BtExport(new TButton(this)),
      BtCancel(new TButton(this))
{
    PlaceControls();
    SetTexts();
    SetUpSeparatorChoice(GBSeparator, {RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom}, EdSeparator);
    EdFileName->SetText("export.txt");
    RbExpenses->setChecked(true);
    // EdType is read-only: its text comes only from BtSelCategoryClick and BtClrCategoryClick, and
    // eventFilter turns its key presses into those calls.
    EdType->setReadOnly(true);
    QPalette sky = EdType->palette();
    sky.setColor(QPalette::Base, WinColor(kSkyBlue));
    EdType->setPalette(sky);
    CBSubTypes->setEnabled(false);  // no category yet
    // One row per export field in kTransactionFieldNames order, so a row index is a TField value.
    for (const char* field : kTransactionFieldNames)
        LBFields->AddItem(field);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);
    // The filter lists text files, CSV and all files in that order, which is what BtBrowseClick's
    // FilterIndex values 1, 2 and 3 rely on.
    SaveDialog1.Filter = FileFilter;
    SaveDialog1.DefaultExt = "txt";
    EdType->setPlaceholderText(QStringLiteral("All categories"));
    // MonthNames is indexed from 0 for January. Each entry comes from Translate, with the locale's
    // long month name passed alongside.
    for (size_t month = 0; month < MonthNames.size(); ++month)
        MonthNames[month] = Translate(100 + static_cast<uint32_t>(month), FormatSettings().LongMonthNames[month]);

    // Each separator button recomputes whether the custom edit is enabled, so the edit can be
    // typed in only while the custom button is checked.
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
    // Routes key presses in EdType through eventFilter to EdTypeKeyPress.
    EdType->installEventFilter(this);
}

void TFormExport::PlaceControls()
{
    // The size is fixed, so no anchors are set, unlike the import form. Each child's coordinates
    // are relative to its group box, and each group box's are relative to its tab page.
    setFixedSize(377, 345);
    PageControl1->setGeometry(8, 8, 361, 297);
    BtExport->setGeometry(214, 313, 75, 25);
    BtCancel->setGeometry(294, 313, 75, 25);

    // File tab: interval, separator and file name.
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

    // Transactions tab: account, kind and category.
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

    // Fields tab.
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
    // Every separator button calls this, so switching away from custom disables the edit again.
    // The edit's text is kept, and SaveOptions still stores it.
    EdSeparator->setEnabled(RbSeparatorCustom->isChecked());
}

void TFormExport::BtClrCategoryClick()
{
    // CategoryId 0 means no category filter. The sub-category box is unticked and disabled because
    // it only has a meaning with a category; BtExportClick also ignores it while CategoryId is 0.
    EdType->SetText(NoCategoryText);
    CategoryId = 0;
    CBSubTypes->SetChecked(false);
    CBSubTypes->setEnabled(false);
}

void TFormExport::BtCalendarClick()
{
    // When the calendar returns true, the label is rebuilt from IntervalBegin and IntervalEnd.
    TFormCalendar calendar(this);
    if (calendar.Execute(IntervalBegin, IntervalEnd))
        UpdateInterval();
}

void TFormExport::BtBrowseClick()
{
    SaveDialog1.FileName = EdFileName->Text();
    // The dialog opens in the folder of the typed name. An empty full name leaves InitialDir
    // empty.
    const AnsiString full = FullFileName(EdFileName->Text());
    SaveDialog1.InitialDir = full.empty() ? AnsiString() : ExtractFileDir(full);
    // Picks the filter from the extension in FileFilter's order: a .csv name selects 2 (CSV), a
    // .txt name selects 1 (Text files), and anything else selects 3 (All files).
    SaveDialog1.FilterIndex = ExtractFileExt(full) == ".csv" ? 2 : ExtractFileExt(full) == ".txt" ? 1 : 3;
    if (SaveDialog1.Execute(this)) {
        // The name is remembered so that BtExportClick does not ask about replacing the same file
        // a second time.
        EdFileName->SetText(SaveDialog1.FileName);
        confirmedFileName_ = SaveDialog1.FileName;  // the dialog asked before choosing a file that is there
    }
}

void TFormExport::EdTypeKeyPress(const QKeyEvent& key)
{
    // Keys with no text, such as the arrows, do nothing.
    if (key.key() == Qt::Key_Backspace)
        BtClrCategoryClick();
    else if (!key.text().isEmpty() && key.text().front().isPrint())
        BtSelCategoryClick();
}

bool TFormExport::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in EdType are acted on. Every event still goes to TForm::eventFilter, and
    // its result is returned.
    if (watched == EdType && event->type() == QEvent::KeyPress)
        EdTypeKeyPress(*static_cast<QKeyEvent*>(event));
    return TForm::eventFilter(watched, event);
}

bool TFormExport::Execute(CDataBase* db, const QPixmap* skin, TDateTime begin, TDateTime end, uint32_t accountId)
{
    // Without a base nothing is shown and Execute reports no file written.
    if (!db) {
        LogError("[Export] Not initialized!");
        return false;
    }
    db_ = db;
    skin_ = skin;
    IntervalBegin = begin;
    IntervalEnd = end;
    UpdateInterval();

    // Row i of CBAccounts and accountIds_[i] describe the same account; row 0 is all accounts,
    // with id 0.
    CBAccounts->clear();
    accountIds_.clear();
    CBAccounts->AddItem(kAllAccounts);
    accountIds_.push_back(0);
    for (const CAccountItem& account : TAccountItems(db->GetAccountItems())) {
        CBAccounts->AddItem(account.Name);
        accountIds_.push_back(account.Id);
        // Selects the requested account's row as soon as that row is added.
        if (account.Id == accountId)
            CBAccounts->SetItemIndex(CBAccounts->count() - 1);
    }
    // With accountId 0, or an id that matched no account, row 0 (all accounts) is selected.
    if (CBAccounts->ItemIndex() < 0 || accountId == 0)
        CBAccounts->SetItemIndex(0);
    // LoadOptions does not touch the interval or the account, which come from the caller on every
    // call.
    LoadOptions();
    // Reset on each call so that a file written during an earlier showing does not count.
    exported_ = false;
    ShowModal();
    return exported_;
}

void TFormExport::LoadOptions()
{
    namespace Keys = Settings::Keys;
    Settings::CSettingsStorage& settings = *GetSettings();
    // A stored name that is empty or only spaces keeps the edit's current text, which starts as
    // export.txt.
    if (const AnsiString name = settings.GetPath(Keys::ExportFileName, ""); !Trim(name).empty())
        EdFileName->SetText(name);
    const int32_t separator = settings.GetInt(Keys::ExportSeparatorType, 0);
    // The stored custom separator, defaulting to the edit's current text, goes through
    // KeptCustomSeparator together with the stored type before it is shown.
    EdSeparator->SetText(
        KeptCustomSeparator(settings.GetString(Keys::ExportCustomSeparator, EdSeparator->Text()), separator));
    SetSeparatorIndex({RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom}, EdSeparator, separator);
    const std::array<QRadioButton*, 3> kinds = {RbExpenses, RbIncomes, RbAll};
    const int32_t kind = settings.GetInt(Keys::ExportType, 0);
    // A stored kind outside 0 to 2 falls back to Expenses. The array order matches the codes
    // SaveOptions writes.
    kinds[kind >= 0 && kind < 3 ? static_cast<size_t>(kind) : 0]->setChecked(true);
    // Until the user chose, every field is written.
    for (int row = 0; row < LBFields->Count(); ++row)
        LBFields->SetChecked(row, settings.GetInt(Keys::ExportField_ + IntToStr(row), 1) != 0);
}

void TFormExport::SaveOptions()
{
    namespace Keys = Settings::Keys;
    Settings::CSettingsStorage& settings = *GetSettings();
    settings.SetString(Keys::ExportFileName, EdFileName->Text());
    settings.SetInt(Keys::ExportSeparatorType,
                    SeparatorIndex({RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom}));
    settings.SetString(Keys::ExportCustomSeparator, EdSeparator->Text());
    // Kind codes: 0 Expenses, 1 Incomes, 2 All, the same order as LoadOptions' array.
    settings.SetInt(Keys::ExportType, RbIncomes->isChecked() ? 1 : RbAll->isChecked() ? 2 : 0);
    for (int row = 0; row < LBFields->Count(); ++row)
        settings.SetInt(Keys::ExportField_ + IntToStr(row), LBFields->Checked(row) ? 1 : 0);
}

AnsiString TFormExport::Separator() const
{
    return SeparatorText({RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom}, EdSeparator);
}

uint32_t TFormExport::ChosenAccountId() const
{
    const int row = CBAccounts->ItemIndex();
    // A row outside accountIds_, such as -1 when nothing is selected, counts as all accounts (0).
    return HasRow(accountIds_, row) ? accountIds_[static_cast<size_t>(row)] : 0;
}

// The categories of the kind exported; with all kinds, the user first picks income, expense or
// transfer categories.
void TFormExport::BtSelCategoryClick()
{
    // There is no base until Execute has run.
    if (!db_)
        return;
    // Incomes use the income root. Expenses use the expense root, and so does All until the menu
    // below answers.
    uint32_t root = RbIncomes->isChecked() ? SubTypeRoot::Income : SubTypeRoot::Expense;
    if (RbAll->isChecked()) {
        QMenu menu(this);
        for (const TCategoryRoot& choice : kCategoryRoots)
            menu.addAction(QString::fromLatin1(choice.Caption))->setData(choice.Root);
        // The menu opens just below the button. A null action means the menu was dismissed, and
        // the category stays as it was.
        const QAction* chosen = PopupMenu(menu, BtSelCategory->mapToGlobal(QPoint(0, BtSelCategory->height())));
        if (!chosen)
            return;
        root = chosen->data().toUInt();
    }
    TFormSelectType chooser(this);
    // The current CategoryId and the root go to the chooser. A result of 0 clears the category.
    const uint32_t id = chooser.Execute(db_, skin_, CategoryId, root);
    if (id == 0) {
        BtClrCategoryClick();
        return;
    }
    CategoryId = id;
    // EdType shows the path that TransactionCsv::CategoryPath builds for the id, and the
    // sub-category box becomes available.
    EdType->SetText(TransactionCsv::CategoryPath(*db_, id));
    CBSubTypes->setEnabled(true);
}

void TFormExport::BtExportClick()
{
    if (!db_)
        return;
    TransactionCsv::TExportOptions options;
    // Rows are cast to TField in list order, e.g. ticked rows 0 and 3 give the first and fourth
    // field.
    for (int row = 0; row < LBFields->Count(); ++row)
        if (LBFields->Checked(row))
            options.Fields.push_back(static_cast<TransactionCsv::TField>(row));
    if (options.Fields.empty()) {
        MessageDlg("Choose the fields to export on the page \"Fields\".", TMsgDlgType::Warning, mbOK);
        return;
    }
    options.Separator = Separator();
    // SeparatorProblem returns an empty text for a usable separator, and otherwise the message to
    // show.
    if (const AnsiString problem = SeparatorProblem(options.Separator); !problem.empty()) {
        MessageDlg(problem, TMsgDlgType::Warning, mbOK);
        return;
    }
    // An empty full name means there is no usable file name.
    const AnsiString path = FullFileName(EdFileName->Text());
    if (path.empty()) {
        MessageDlg("Type the name of the file to write, or choose it with \"Browse\".", TMsgDlgType::Warning, mbOK);
        return;
    }
    // The options are saved once the checks pass, before the replace question and the write, so
    // they are kept even if either of those ends the export.
    SaveOptions();

    options.Begin = IntervalBegin;
    options.End = IntervalEnd;
    options.AccountId = ChosenAccountId();
    options.Kind = RbIncomes->isChecked() ? TransactionCsv::TExportKind::Incomes
                   : RbAll->isChecked()   ? TransactionCsv::TExportKind::All
                                          : TransactionCsv::TExportKind::Expenses;
    options.CategoryId = CategoryId;
    // The sub-category box only counts when a category is chosen.
    options.SubCategories = CategoryId != 0 && CBSubTypes->Checked();
    // The text is built before any file is touched. text.Rows is the count that the closing
    // message reports.
    const TransactionCsv::TExportText text = TransactionCsv::ExportTransactions(*db_, options);

    // An existing file is replaced without asking only when it is the file already confirmed in
    // the save dialog. Otherwise any answer but Yes ends the export with nothing written.
    if (FileExists(path) && path != FullFileName(confirmedFileName_) &&
        MessageDlg("The file \"" + path + "\" exists already. Replace it?", TMsgDlgType::Confirmation, mbYes | mbNo) !=
            mrYes)
        return;
    AnsiString error;
    if (!WriteFileReplacing(path, text.Text, error)) {
        // A period is added only when the error text lacks one, so the sentence ends with exactly
        // one before "Nothing was exported".
        MessageDlg("Can't write the file \"" + path + "\": " + error + (error.ends_with('.') ? "" : ".") +
                       " Nothing was exported.",
                   TMsgDlgType::Error, mbOK);
        return;
    }
    exported_ = true;
    // The singular is used for exactly one row. Any other count reads, for example, "0 rows were"
    // or "12 rows were".
    MessageDlg((text.Rows == 1 ? AnsiString("1 row was") : IntToStr(text.Rows) + " rows were") + " written to \"" +
                   path + "\".",
               TMsgDlgType::Information, mbOK);
    // mrOk ends the ShowModal call in Execute, which then returns exported_.
    SetModalResult(mrOk);
}

void TFormExport::BtPrevMonthClick()
{
    // ShiftedInterval returns nothing when the interval cannot be moved by a month; the interval
    // and the label then stay as they were.
    if (const std::optional<TInterval> shifted = ShiftedInterval(IntervalBegin, IntervalEnd, -1)) {
        IntervalBegin = shifted->Begin;
        IntervalEnd = shifted->End;
        UpdateInterval();
    }
}

void TFormExport::BtNextMonthClick()
{
    // Same as BtPrevMonthClick, one month later.
    if (const std::optional<TInterval> shifted = ShiftedInterval(IntervalBegin, IntervalEnd, +1)) {
        IntervalBegin = shifted->Begin;
        IntervalEnd = shifted->End;
        UpdateInterval();
    }
}

void TFormExport::FormClose() {}

void TFormExport::UpdateInterval()
{
    // The label comes from IntervalLabel, using the interval and the month names the constructor
    // filled.
    LbCurrentDate->setText(ToQString(IntervalLabel(IntervalBegin, IntervalEnd, MonthNames)));
}
