/*
 * Imports transactions from a delimited text file into one account of a base. Execute fills the
 * account list, restores the last options and shows the form; each change of file, separator or
 * first row rebuilds a preview of the first rows. columnTypes_ holds one TColumnType per column:
 * LoadOptions reads it, a recognised header replaces it, the preview sizes it and CBTypeChange
 * edits it. BtImportClick checks the choices, reads the whole file and passes the parsed rows to
 * TransactionCsv::ImportTransactions. loading_ stops LoadOptions' control changes from each
 * rebuilding the preview.
 */
#include "ui/dialogs/unitimport.h"

#include <QHeaderView>
#include <algorithm>
#include <string_view>

#include "database/plinqdb.h"
#include "platform/files.h"
#include "platform/formatsettings.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "platform/gui/rows.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "ui/dialogs/separatorchoice.h"
#include "ui/dialogs/textfiles.h"
#include "ui/dialogs/unitexport.h"

namespace {

using TransactionCsv::TColumnType;

constexpr const char* kColumnTypes[] = {"<none>", "Date",  "Description", "Quantity",      "Sum",
                                        "Price",  "Notes", "Category",    "Family member", "Section"};

// The types the form lists are the ones the import knows, in the same order.
constexpr bool SameColumnTypes()
{
    // The names are compared as constexpr string_views, so any differing name fails the
    // static_assert. The size check after the loop also catches a longer name list in
    // TransactionCsv.
    for (size_t i = 0; i < std::size(kColumnTypes); ++i)
        if (std::string_view(kColumnTypes[i]) != TransactionCsv::kColumnTypeNames[i])
            return false;
    return std::size(kColumnTypes) == TransactionCsv::kColumnTypeNames.size();
}
// Fails the build if any name or the count differs from kColumnTypeNames.
static_assert(SameColumnTypes());

// How much of a field the preview shows, and in how wide a column.
constexpr int kShownCharacters = 200;
// Bounds in pixels for each preview column after RefreshPreview sizes the column to its contents.
constexpr int kNarrowestColumn = 48;
constexpr int kWidestColumn = 160;

}  // namespace

// Every control is created with a parent, so Qt deletes it with the form. The tabs can be built
// from PageControl1 because it is declared, and so initialized, before them.
TFormImport::TFormImport(QWidget* owner)
    : TForm(owner), PageControl1(new TPageControl(this)), FileTab(PageControl1->AddPage(QStringLiteral("File"))),
      ColumnsTab(PageControl1->AddPage(QStringLiteral("Columns"))),
      AccountTab(PageControl1->AddPage(QStringLiteral("Account"))),
      AdvancedTab(PageControl1->AddPage(QStringLiteral("Advanced"))), GBFileName(new QGroupBox(FileTab)),
      EdFileName(new TEdit(GBFileName)), BtBrowse(new TButton(GBFileName)), GBSeparators(new QGroupBox(FileTab)),
      RbSeparator1(new QRadioButton(GBSeparators)), RbSeparator2(new QRadioButton(GBSeparators)),
      RbSeparator3(new QRadioButton(GBSeparators)), RbSeparatorCustom(new QRadioButton(GBSeparators)),
      EdSeparator(new TEdit(GBSeparators)), GBType(new QGroupBox(ColumnsTab)), CBType(new TComboBox(GBType)),
      LbInstructions(new TLabel(ColumnsTab)), GBAccount(new QGroupBox(AccountTab)),
      CBAccounts(new TComboBox(GBAccount)), GBTransactions(new QGroupBox(AccountTab)),
      RbExpense(new QRadioButton(GBTransactions)), RbIncome(new QRadioButton(GBTransactions)),
      RbAuto(new QRadioButton(GBTransactions)), GBCategories(new QGroupBox(AdvancedTab)),
      CbCreateTypes(new TCheckBox(GBCategories)), LbFirstRow(new TLabel(AdvancedTab)), EdRowNum(new TEdit(AdvancedTab)),
      RowUpDown(new TUpDown(AdvancedTab)), GBPreview(new QGroupBox(this)), PreviewGrid(new QTableWidget(GBPreview)),
      BtImport(new TButton(this)), BtCancel(new TButton(this)), BtRefresh(new TButton(this))
{
    PlaceControls();
    SetTexts();
    SetUpSeparatorChoice(GBSeparators, {RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom}, EdSeparator);
    // One CBType row per type, in kColumnTypes order.
    for (const char* type : kColumnTypes)
        CBType->AddItem(type);
    CBType->SetItemIndex(0);
    RbExpense->setChecked(true);
    EdRowNum->SetText("1");
    // The first row to import runs from 1 to 32767, and the up-down control keeps EdRowNum showing
    // the same number.
    RowUpDown->SetRange(1, 32767);
    RowUpDown->SetPosition(1);
    RowUpDown->SetAssociate(EdRowNum);
    // Columns start 48 pixels wide, the same as kNarrowestColumn, and can be dragged wider.
    PreviewGrid->horizontalHeader()->setDefaultSectionSize(48);
    PreviewGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    PreviewGrid->verticalHeader()->setMinimumSectionSize(18);
    PreviewGrid->verticalHeader()->setDefaultSectionSize(18);
    PreviewGrid->setShowGrid(true);
    // A click selects a whole column, which is the unit a type is given to. Cells can't be edited.
    PreviewGrid->setSelectionBehavior(QAbstractItemView::SelectColumns);
    PreviewGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PreviewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);
    BtRefresh->hide();
    // Uses the same file filter list as the export form.
    OpenDialog1.Filter = TFormExport::FileFilter;

    connect(BtBrowse, &TButton::Click, this, &TFormImport::BtBrowseClick);
    // The file name, every separator button and the custom separator text all rebuild the preview
    // through EdFileNameChange.
    connect(EdFileName, &TEdit::Change, this, &TFormImport::EdFileNameChange);
    for (QRadioButton* separator : {RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom})
        connect(separator, &QRadioButton::clicked, this, &TFormImport::EdFileNameChange);
    connect(EdSeparator, &TEdit::Change, this, &TFormImport::EdFileNameChange);
    connect(EdRowNum, &TEdit::Change, this, &TFormImport::EdRowNumChange);
    connect(BtRefresh, &TButton::Click, this, &TFormImport::BtRefreshClick);
    connect(BtImport, &TButton::Click, this, &TFormImport::BtImportClick);
    connect(CBType, &TComboBox::Change, this, &TFormImport::CBTypeChange);
    // currentCellChanged passes the row first. The lambda swaps row and column into
    // PreviewGridSelectCell's order and drops the previous cell.
    connect(PreviewGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { PreviewGridSelectCell(column, row); });
    connect(this, &QDialog::finished, this, &TFormImport::FormClose);
}

void TFormImport::PlaceControls()
{
    // The class library's minimum of 433 x 450 is the outer size; this is the client area.
    setMinimumSize(425, 416);
    // The form starts taller than its minimum. The anchors below stretch the page control in width
    // and the preview in both directions, and keep the buttons at the bottom corners.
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

    // Children of the tabs are placed relative to their group box or tab page and have no anchors.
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
    // The preview is rebuilt first. The custom edit is then enabled only while the custom button
    // is checked.
    RefreshPreview();
    EdSeparator->setEnabled(RbSeparatorCustom->isChecked());
}

void TFormImport::BtRefreshClick()
{
    RefreshPreview();
}

void TFormImport::EdRowNumChange()
{
    // Text that is not a whole number above 0, e.g. "0" or "x", is undone, and the edit goes back
    // to its previous text.
    if (StrToIntDef(EdRowNum->Text(), 0) > 0)
        RefreshPreview();
    else
        EdRowNum->Undo();
}

bool TFormImport::Execute(CDataBase* db, uint32_t accountId)
{
    if (!db) {
        LogError("[Import] Not initialized!");
        return false;
    }
    db_ = db;
    CBAccounts->clear();
    accountIds_.clear();
    // Unlike the export form there is no all-accounts row; row i of CBAccounts is accountIds_[i].
    for (const CAccountItem& account : TAccountItems(db->GetAccountItems())) {
        CBAccounts->AddItem(account.Name);
        accountIds_.push_back(account.Id);
        // The first account is selected when it is added, and the selection moves if the requested
        // one appears. For ids 5, 7 and 9 with accountId 7 it ends on row 1; with an id that
        // matches none, row 0 stays selected.
        if (account.Id == accountId || CBAccounts->ItemIndex() < 0)
            CBAccounts->SetItemIndex(CBAccounts->count() - 1);
    }
    // Options are loaded after the account list. The file name is set among them, so the preview
    // uses the restored separator and first row.
    LoadOptions();
    booked_ = false;
    ShowModal();
    return booked_;
}

void TFormImport::LoadOptions()
{
    namespace Keys = Settings::Keys;
    Settings::CSettingsStorage& settings = *GetSettings();
    // While this is set, RefreshPreview returns at once. The control changes below therefore don't
    // each parse the file, and a single refresh follows at the end.
    loading_ = true;
    const int32_t separator = settings.GetInt(Keys::ImportSeparatorType, 0);
    EdSeparator->SetText(
        KeptCustomSeparator(settings.GetString(Keys::ImportCustomSeparator, EdSeparator->Text()), separator));
    SetSeparatorIndex({RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom}, EdSeparator, separator);
    const std::array<QRadioButton*, 3> kinds = {RbExpense, RbIncome, RbAuto};
    const int32_t kind = settings.GetInt(Keys::ImportType, 0);
    kinds[kind >= 0 && kind < 3 ? static_cast<size_t>(kind) : 0]->setChecked(true);
    CbCreateTypes->SetChecked(settings.GetInt(Keys::ImportCreateType, 0) != 0);
    RowUpDown->SetPosition(settings.GetInt(Keys::ImportFirstRow, 1));
    columnTypes_.clear();
    for (size_t column = 0;; ++column) {
        const AnsiString key = Keys::ImportField_ + IntToStr(column);
        if (settings.GetString(key, "").empty())
            break;
        const int32_t type = settings.GetInt(key, 0);
        columnTypes_.push_back(type > 0 && type < static_cast<int32_t>(std::size(kColumnTypes))
                                   ? static_cast<TColumnType>(type)
                                   : TColumnType::None);
    }
    // The file name is set last, while loading_ still holds. A missing stored path keeps the
    // current text.
    EdFileName->SetText(settings.GetPath(Keys::ImportFileName, EdFileName->Text()));
    loading_ = false;
    // This is the one preview with every option in place. A recognised header can still replace
    // the loaded column types.
    RefreshPreview();
}

void TFormImport::SaveOptions()
{
    namespace Keys = Settings::Keys;
    Settings::CSettingsStorage& settings = *GetSettings();
    settings.SetString(Keys::ImportFileName, EdFileName->Text());
    settings.SetInt(Keys::ImportSeparatorType,
                    SeparatorIndex({RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom}));
    settings.SetString(Keys::ImportCustomSeparator, EdSeparator->Text());
    // Kind codes: 0 Expense, 1 Income, 2 Auto, matching LoadOptions' array.
    settings.SetInt(Keys::ImportType, RbIncome->isChecked() ? 1 : RbAuto->isChecked() ? 2 : 0);
    settings.SetInt(Keys::ImportCreateType, CbCreateTypes->Checked() ? 1 : 0);
    settings.SetInt(Keys::ImportFirstRow, static_cast<int32_t>(FirstRow()));
    size_t column = 0;
    for (; column < columnTypes_.size(); ++column)
        settings.SetInt(Keys::ImportField_ + IntToStr(column), static_cast<int32_t>(columnTypes_[column]));
    // The columns of a wider file read before have no type now.
    for (;; ++column) {
        const AnsiString key = Keys::ImportField_ + IntToStr(column);
        if (settings.GetInt(key, 0) == 0)
            break;
        settings.SetInt(key, 0);
    }
}

AnsiString TFormImport::Separator() const
{
    return SeparatorText({RbSeparator1, RbSeparator2, RbSeparator3, RbSeparatorCustom}, EdSeparator);
}

size_t TFormImport::FirstRow() const
{
    // Text below 1, or text that is not a number, gives 1.
    return static_cast<size_t>(std::max(StrToIntDef(EdRowNum->Text(), 1), 1));
}

QString TFormImport::ColumnTitle(int column) const
{
    // A column outside columnTypes_, or one with no type, is titled by its 1-based number, e.g.
    // column 0 as "1". Any other column shows its type's name.
    const TColumnType type =
        HasRow(columnTypes_, column) ? columnTypes_[static_cast<size_t>(column)] : TColumnType::None;
    return type == TColumnType::None ? QString::number(column + 1)
                                     : QString::fromLatin1(kColumnTypes[static_cast<size_t>(type)]);
}

void TFormImport::ShowColumnTitles()
{
    QStringList titles;
    for (int column = 0; column < PreviewGrid->columnCount(); ++column)
        titles << ColumnTitle(column);
    PreviewGrid->setHorizontalHeaderLabels(titles);
}

void TFormImport::BtImportClick()
{
    if (!db_)
        return;
    // -1 when no account is selected, which HasRow rejects.
    const int account = CBAccounts->ItemIndex();
    if (!HasRow(accountIds_, account)) {
        MessageDlg("Choose the account to book the rows into on the page \"Account\".", TMsgDlgType::Warning, mbOK);
        return;
    }
    const AnsiString path = FullFileName(EdFileName->Text());
    if (path.empty()) {
        MessageDlg("Type the name of the file to import, or choose it with \"Browse\".", TMsgDlgType::Warning, mbOK);
        return;
    }
    const AnsiString separator = Separator();
    if (const AnsiString problem = SeparatorProblem(separator); !problem.empty()) {
        MessageDlg(problem, TMsgDlgType::Warning, mbOK);
        return;
    }
    // CheckColumns returns an empty text when the column types can be imported, and otherwise the
    // message to show.
    if (const AnsiString problem = TransactionCsv::CheckColumns(columnTypes_); !problem.empty()) {
        MessageDlg(problem, TMsgDlgType::Warning, mbOK);
        return;
    }
    std::string bytes;
    bool complete = false;
    AnsiString error;
    // At most kImportBytes are read; complete is false when the file goes on past them.
    if (!ReadFileStart(path, kImportBytes, bytes, complete, error)) {
        MessageDlg("Can't read the file \"" + path + "\": " + error + ".", TMsgDlgType::Error, mbOK);
        return;
    }
    if (!complete) {
        // Shifting right by 20 gives the limit in whole megabytes.
        MessageDlg("The file \"" + path + "\" is larger than " + IntToStr(kImportBytes >> 20) +
                       " MB, more than a list of transactions can be. Nothing was imported.",
                   TMsgDlgType::Error, mbOK);
        return;
    }
    // Saved only after the file was read in full, so a failed check or read leaves the stored
    // options unchanged.
    SaveOptions();

    TransactionCsv::TImportOptions options;
    // account was checked against accountIds_ above, so indexing is in range.
    options.AccountId = accountIds_[static_cast<size_t>(account)];
    options.Kind = RbIncome->isChecked() ? TransactionCsv::TImportKind::Income
                   : RbAuto->isChecked() ? TransactionCsv::TImportKind::Auto
                                         : TransactionCsv::TImportKind::Expense;
    options.CreateCategories = CbCreateTypes->Checked();
    options.Columns = columnTypes_;
    // The locale's date order and decimal mark are passed on for reading dates and amounts.
    options.LocaleDateOrder = LocaleDateOrder();
    options.LocaleDecimalMark = LocaleDecimalMark();
    bool tooMany = false;
    // Rows are read from FirstRow on. tooMany is set when the file has more rows than
    // TransactionCsv::kMaxImportRows, and then nothing is booked.
    const std::vector<TransactionCsv::TImportRow> rows =
        TransactionCsv::ReadImportRows(bytes, separator, FirstRow(), &tooMany);
    if (tooMany) {
        MessageDlg("The file \"" + path + "\" holds more than " +
                       CurrToStrF(Currency::FromUnits(TransactionCsv::kMaxImportRows), TFloatFormat::Number, 0) +
                       " rows, more than a list of transactions can be. Nothing was imported.",
                   TMsgDlgType::Error, mbOK);
        return;
    }
    const TransactionCsv::TImportReport report = TransactionCsv::ImportTransactions(*db_, rows, options);
    // Once any import during this showing has booked a row, booked_ stays true; it is Execute's
    // result.
    booked_ = booked_ || report.Booked > 0;
    // An information icon is shown only for a run that booked rows with nothing skipped, no notes
    // and no failed write. Anything else is shown as a warning.
    const bool clean = report.Booked > 0 && report.Skipped.empty() && report.Notes.empty() && !report.WriteFailed;
    MessageDlg(report.Message(), clean ? TMsgDlgType::Information : TMsgDlgType::Warning, mbOK);
    // When nothing was booked the form stays open, so the options can be changed and Import
    // pressed again.
    if (report.Booked > 0)
        SetModalResult(mrOk);
}

void TFormImport::PreviewGridSelectCell(int column, int)
{
    // Shows the selected column's type in CBType. A column outside columnTypes_ leaves the combo
    // as it is.
    if (HasRow(columnTypes_, column))
        CBType->SetItemIndex(static_cast<int>(columnTypes_[static_cast<size_t>(column)]));
}

// The chosen column takes the type; a type that another column had moves to this one.
void TFormImport::CBTypeChange()
{
    // -1 without a current column, which HasRow rejects.
    const int column = PreviewGrid->currentColumn();
    const int type = CBType->ItemIndex();
    if (!HasRow(columnTypes_, column) || type < 0)
        return;
    const auto chosen = static_cast<TColumnType>(type);
    // The chosen type is first cleared from every column, so at most one column holds it. For
    // example, [Date, None, Sum] with Date chosen for column 1 becomes [None, Date, Sum]. None is
    // not swept, so any number of columns can have no type.
    if (chosen != TColumnType::None)
        std::replace(columnTypes_.begin(), columnTypes_.end(), chosen, TColumnType::None);
    columnTypes_[static_cast<size_t>(column)] = chosen;
    // Only the column headers change; the cells stay as they are.
    ShowColumnTitles();
}

void TFormImport::FormClose() {}

// The rows from the first row on, as far as the preview goes; a header of this program's field
// titles gives the columns their types.
void TFormImport::RefreshPreview()
{
    // Skipped while LoadOptions sets the controls.
    if (loading_)
        return;
    // The grid is emptied first, so every early return below leaves an empty preview.
    PreviewGrid->clear();
    PreviewGrid->setRowCount(0);
    PreviewGrid->setColumnCount(0);
    GBPreview->setTitle(QStringLiteral("Preview"));
    const AnsiString path = FullFileName(EdFileName->Text());
    const AnsiString separator = Separator();
    // No file name, or an unusable separator, shows an empty preview with no message.
    if (path.empty() || !SeparatorProblem(separator).empty())
        return;
    std::string bytes;
    bool complete = false;
    AnsiString error;
    if (!ReadFileStart(path, kPreviewBytes, bytes, complete, error)) {
        // The read error goes into the group box title. Ampersands are escaped so that Qt does not
        // take them as shortcut marks.
        GBPreview->setTitle(QStringLiteral("Preview: ") + EscapeAmpersands(error));
        return;
    }
    const size_t first = FirstRow();
    // Only kPreviewBytes are read, and DecodeText is told whether they stop short of the file's
    // end. Parsing stops after the rows the preview needs: with first row 3, those are the two
    // rows before it plus kPreviewRows.
    Csv::TParsedRows parsed = Csv::ParseRows(Csv::DecodeText(bytes, !complete), separator, first - 1 + kPreviewRows);
    // A file with fewer rows than the first row to import shows an empty preview.
    if (parsed.Rows.size() < first)
        return;
    // Drops the rows before the first row, so row 0 is the first row to import.
    parsed.Rows.erase(parsed.Rows.begin(), parsed.Rows.begin() + static_cast<std::ptrdiff_t>(first - 1));
    // When that row is a header of this program's field titles, its types replace the current
    // ones. The header row is still shown in the preview.
    if (const auto header = TransactionCsv::HeaderColumnTypes(parsed.Rows.front()))
        columnTypes_ = *header;
    size_t columns = 0;
    for (const Csv::TRow& row : parsed.Rows)
        columns = std::max(columns, row.size());
    // columnTypes_ takes the width of the widest row: new columns get None, and types beyond the
    // widest row are dropped.
    columnTypes_.resize(columns, TColumnType::None);

    PreviewGrid->setColumnCount(static_cast<int>(columns));
    PreviewGrid->setRowCount(static_cast<int>(parsed.Rows.size()));
    QStringList numbers;
    for (size_t row = 0; row < parsed.Rows.size(); ++row) {
        // Rows are numbered from the first row to import, e.g. 3, 4, 5 when the first row is 3.
        numbers << QString::number(first + row);
        for (size_t column = 0; column < parsed.Rows[row].size(); ++column) {
            QString text = ToQString(parsed.Rows[row][column]);
            // Fields longer than 200 characters are cut to 200 and end in an ellipsis character.
            if (text.size() > kShownCharacters)
                text = text.left(kShownCharacters) + QChar(0x2026);
            auto* cell = new QTableWidgetItem(text);
            // Cells can be selected but not edited.
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            PreviewGrid->setItem(static_cast<int>(row), static_cast<int>(column), cell);
        }
    }
    PreviewGrid->setVerticalHeaderLabels(numbers);
    ShowColumnTitles();
    // Wide enough to read a date or a sum, never wider than a short description.
    PreviewGrid->resizeColumnsToContents();
    // Each width is the larger of the content and header widths, clamped to 48 to 160 pixels. A
    // 300-pixel description shrinks to 160, and a 20-pixel number under a 60-pixel header gets 60.
    for (int column = 0; column < PreviewGrid->columnCount(); ++column)
        PreviewGrid->setColumnWidth(column,
                                    std::clamp(std::max(PreviewGrid->columnWidth(column),
                                                        PreviewGrid->horizontalHeader()->sectionSizeHint(column)),
                                               kNarrowestColumn, kWidestColumn));
}
