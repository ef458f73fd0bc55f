/*
 * Gathers the options for printing a list of transactions or planned transactions: interval,
 * account, fields, sort order and filters by section, family member, category and kind. Execute
 * presets the controls and refills the lists from the base. Options reads the controls into
 * TPrintListOptions. ListToPrint checks those options and the list built from them. The print and
 * preview buttons then pass the list to PrintOn and PaintList, which report any failure. The id
 * vectors run parallel to the rows of their combo boxes, and categoryId_ holds the category
 * filter; the filter handlers keep both in step with the controls.
 */
#include "ui/dialogs/unitprintwizard.h"

#include <QDir>
#include <QPaintEngine>
#include <QProgressDialog>
#include <QStandardPaths>
#include <algorithm>

#include "database/plinqdb.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "platform/gui/rows.h"
#include "services/include.h"
#include "ui/dialogs/glyphs.h"
#include "ui/dialogs/printpages.h"
#include "ui/dialogs/transactionfields.h"
#include "ui/dialogs/unitselecttype.h"

namespace {

// The order here is the order of the rows of CBTransactionsKind. So the combo's item index is used
// directly as an index into this array in Options, KindChange and BtSelCategoryClick.
constexpr TPrintKind kKinds[] = {TPrintKind::Expense, TPrintKind::Income, TPrintKind::Transfer};

// The fields checked when the form opens: enough for a readable list.
constexpr TPrintField kFirstFields[] = {TPrintField::Date, TPrintField::Description, TPrintField::Category,
                                        TPrintField::Sum};

// The root under which a kind's categories hang; Expense, and any value not listed, gives the
// Expense root.
uint32_t CategoryRoot(TPrintKind kind)
{
    switch (kind) {
    case TPrintKind::Income:
        return SubTypeRoot::Income;
    case TPrintKind::Transfer:
        return SubTypeRoot::Transfer;
    case TPrintKind::Expense:
        break;
    }
    return SubTypeRoot::Expense;
}

// Where a PDF goes when there is no printer, until the user names another file.
QString DefaultPdfFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no usable documents folder the file goes to the home folder, for example
    // home/transactions.pdf.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("transactions.pdf"));
}

// Row -1, which a combo box has when nothing is chosen, or any row past the end gives 0. The
// callers read 0 as "none", and for accounts it is the "All accounts" row.
uint32_t IdAt(const std::vector<uint32_t>& ids, int row)
{
    return HasRow(ids, row) ? ids[static_cast<size_t>(row)] : 0;
}

}  // namespace

TPrintWizardForm::TPrintWizardForm(QWidget* owner)
    : TForm(owner), GBTimeInterval(new QGroupBox(this)), LbFrom(new TLabel(GBTimeInterval)),
      DTIntervalBegin(new TDateTimePicker(GBTimeInterval)), LbTo(new TLabel(GBTimeInterval)),
      DTIntervalEnd(new TDateTimePicker(GBTimeInterval)), GBAccounts(new QGroupBox(this)),
      CBAccounts(new TComboBox(GBAccounts)), RBPrintTransactions(new QRadioButton(GBAccounts)),
      RBPrintScheduler(new QRadioButton(GBAccounts)), GBFields(new QGroupBox(this)),
      LBFields(new TCheckListBox(GBFields)), LbSortBy(new TLabel(GBFields)), CBSort(new TComboBox(GBFields)),
      GBFilters(new QGroupBox(this)), CDSectionsFilter(new TCheckBox(GBFilters)),
      CBSectionsList(new TComboBox(GBFilters)), CBFamilyFilter(new TCheckBox(GBFilters)),
      CBFamilyList(new TComboBox(GBFilters)), CBCategoriesFilter(new TCheckBox(GBFilters)),
      LbCategoryName(new TLabel(GBFilters)), CBTransactionsFilter(new TCheckBox(GBFilters)),
      CBTransactionsKind(new TComboBox(GBFilters)), LbSelectCategory(new TLabel(GBFilters)),
      BtSelCategory(new TButton(GBFilters)), BtPrint(new TButton(this)), BtPreview(new TButton(this)),
      BtPageSetup(new TButton(this)), BtPrinterSetup(new TButton(this)), BtClose(new TButton(this))
{
    PlaceControls();
    SetTexts();
    DTIntervalBegin->SetDate(Date());
    DTIntervalEnd->SetDate(Date());
    RBPrintTransactions->setChecked(true);
    // Each name goes into both the check list and the sort box in the same order, so a row of
    // either is the TPrintField value that Options casts it back to.
    for (const char* field : kTransactionFieldNames) {
        LBFields->AddItem(field);
        CBSort->AddItem(field);
    }
    // A field's enum value is its row, so these four rows start checked.
    for (const TPrintField field : kFirstFields)
        LBFields->SetChecked(static_cast<int>(field), true);
    // The sort box starts with nothing chosen; Options sets SortBy only for an index from 0 up to
    // kPrintFieldCount.
    CBSort->AddItem("");
    CBSort->SetItemIndex(-1);
    for (const TPrintKind kind : kKinds)
        CBTransactionsKind->AddItem(PrintKindName(kind));
    CBTransactionsKind->SetItemIndex(0);
    // With no base yet this leaves only "All accounts" and empty, disabled section and member
    // lists.
    FillLists();
    BtClose->SetCancel(true);
    BtClose->SetModalResult(mrCancel);

    Printer.setDocName(QStringLiteral("Tallybrook"));
    PageSetupDialog1.ToPrinter();
    PrintToPdfWithoutPrinters(Printer, DefaultPdfFile());

    connect(BtPrint, &TButton::Click, this, &TPrintWizardForm::BtPrintClick);
    connect(BtPreview, &TButton::Click, this, &TPrintWizardForm::BtPreviewClick);
    connect(BtPageSetup, &TButton::Click, this, &TPrintWizardForm::BtPageSetupClick);
    connect(BtPrinterSetup, &TButton::Click, this, &TPrintWizardForm::BtPrinterSetupClick);
    connect(BtSelCategory, &TButton::Click, this, &TPrintWizardForm::BtSelCategoryClick);
    // Ticking a filter box picks the list's first entry when none is chosen yet.
    connect(CDSectionsFilter, &TCheckBox::Click, this, [this] { FilterBoxClick(*CDSectionsFilter, *CBSectionsList); });
    connect(CBFamilyFilter, &TCheckBox::Click, this, [this] { FilterBoxClick(*CBFamilyFilter, *CBFamilyList); });
    // Choosing an entry ticks its filter, so a choice always takes effect.
    connect(CBSectionsList, &TComboBox::Change, this, [this] { CDSectionsFilter->SetChecked(true); });
    connect(CBFamilyList, &TComboBox::Change, this, [this] { CBFamilyFilter->SetChecked(true); });
    connect(CBCategoriesFilter, &TCheckBox::Click, this, &TPrintWizardForm::CategoriesFilterClick);
    connect(CBTransactionsKind, &TComboBox::Change, this, &TPrintWizardForm::KindChange);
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
    CDSectionsFilter->setGeometry(12, 26, 122, 18);
    CBSectionsList->setGeometry(136, 23, 112, 24);
    CBFamilyFilter->setGeometry(12, 56, 122, 18);
    CBFamilyList->setGeometry(136, 53, 112, 24);
    CBCategoriesFilter->setGeometry(12, 86, 122, 18);
    LbCategoryName->setGeometry(136, 86, 112, 18);
    CBTransactionsFilter->setGeometry(12, 116, 122, 18);
    CBTransactionsKind->setGeometry(136, 113, 112, 24);
    LbSelectCategory->setGeometry(12, 151, 190, 18);
    BtSelCategory->setGeometry(222, 147, 26, 26);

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

int TPrintWizardForm::Execute(CDataBase* db, const QPixmap* skin, TDateTime begin, TDateTime end, uint32_t accountId,
                              bool planned)
{
    // The base and skin are set before FillLists so the lists are read from this base.
    db_ = db;
    skin_ = skin;
    DTIntervalBegin->SetDate(begin);
    DTIntervalEnd->SetDate(end);
    (planned ? RBPrintScheduler : RBPrintTransactions)->setChecked(true);
    FillLists();
    // This selects the row whose id equals accountId. An id that is not listed leaves row 0, "All
    // accounts", which FillLists selected; accountId 0 also matches row 0.
    for (size_t row = 0; row < accountIds_.size(); ++row)
        if (accountIds_[row] == accountId)
            CBAccounts->SetItemIndex(static_cast<int>(row));
    return ShowModal();
}

void TPrintWizardForm::FillLists()
{
    CBAccounts->clear();
    // Row 0 stands for all accounts with id 0, keeping accountIds_ aligned with the rows of
    // CBAccounts.
    accountIds_ = {0};
    CBAccounts->AddItem("All accounts");
    if (db_)
        for (const CAccountItem& account : TAccountItems(db_->GetAccountItems())) {
            CBAccounts->AddItem(account.Name);
            accountIds_.push_back(account.Id);
        }
    CBAccounts->SetItemIndex(0);
    FillEntryLists();
    // Refilling from a base drops any category chosen before.
    SetCategory(0);
}

// Sections and family members; an entry chosen before stays chosen while it is listed, and a
// filter whose entry is gone is switched off.
void TPrintWizardForm::FillEntryLists()
{
    // Each entry pairs a combo box with its filter box, its id vector and the root its entries
    // hang under.
    const struct {
        TComboBox* List;
        TCheckBox* Filter;
        std::vector<uint32_t>* Ids;
        uint32_t Root;
    } lists[] = {{CBSectionsList, CDSectionsFilter, &sectionIds_, SubTypeRoot::Section},
                 {CBFamilyList, CBFamilyFilter, &memberIds_, SubTypeRoot::Member}};
    for (const auto& entry : lists) {
        // The chosen id is read before clearing, because clearing loses the selection.
        const uint32_t chosen = IdAt(*entry.Ids, entry.List->ItemIndex());
        entry.List->clear();
        entry.Ids->clear();
        if (db_)
            FillEntries(*entry.List, *entry.Ids, entry.Root, 0);
        // For example, a section with id 7 chosen at row 2 that now sits at row 4 is selected at
        // row 4. If it is gone, the selection becomes -1 and its filter is unticked.
        if (chosen != 0) {
            const auto row = std::find(entry.Ids->begin(), entry.Ids->end(), chosen);
            const bool listed = row != entry.Ids->end();
            entry.List->SetItemIndex(listed ? static_cast<int>(row - entry.Ids->begin()) : -1);
            if (!listed)
                entry.Filter->SetChecked(false);
        }
        // An empty list disables both its box and its filter, so neither can be ticked without
        // entries.
        entry.Filter->setEnabled(!entry.Ids->empty());
        entry.List->setEnabled(!entry.Ids->empty());
    }
}

// The entries below parentId in name order, each followed by its own, indented by depth.
void TPrintWizardForm::FillEntries(TComboBox& list, std::vector<uint32_t>& ids, uint32_t parentId, int depth)
{
    if (depth > 64)  // only a damaged file nests so deep
        return;
    const TSubTypeItems items = db_->GetSubTypeItems(parentId);  // a copy: the recursion reuses the list
    for (const CSubTypeItem& item : items) {
        // Three spaces per level, so an entry at depth 2 starts with six spaces. Its id is pushed
        // in the same step, keeping ids aligned with the rows.
        list.AddItem(AnsiString(static_cast<size_t>(depth) * 3, ' ') + item.Name);
        ids.push_back(item.Id);
        FillEntries(list, ids, item.Id, depth + 1);
    }
}

TPrintListOptions TPrintWizardForm::Options() const
{
    TPrintListOptions options;
    options.Begin = DTIntervalBegin->Date();
    options.End = DTIntervalEnd->Date();
    options.AccountId = IdAt(accountIds_, CBAccounts->ItemIndex());
    options.Planned = RBPrintScheduler->isChecked();
    // Stops at whichever is shorter, the check list or the field enum, so no row is cast to a
    // field that does not exist.
    for (int row = 0; row < LBFields->Count() && row < kPrintFieldCount; ++row)
        if (LBFields->Checked(row))
            options.Fields.push_back(static_cast<TPrintField>(row));
    const int sort = CBSort->ItemIndex();
    if (sort >= 0 && sort < kPrintFieldCount)
        options.SortBy = static_cast<TPrintField>(sort);
    // A filter counts only when its box is ticked and an entry is chosen; otherwise the option
    // keeps its default.
    if (CDSectionsFilter->Checked() && CBSectionsList->ItemIndex() >= 0)
        options.SectionId = IdAt(sectionIds_, CBSectionsList->ItemIndex());
    if (CBFamilyFilter->Checked() && CBFamilyList->ItemIndex() >= 0)
        options.MemberId = IdAt(memberIds_, CBFamilyList->ItemIndex());
    if (CBCategoriesFilter->Checked() && categoryId_ != 0)
        options.CategoryId = categoryId_;
    // The kind index is guarded against -1 and relies on the rows matching kKinds.
    if (CBTransactionsFilter->Checked() && CBTransactionsKind->ItemIndex() >= 0)
        options.Kind = kKinds[CBTransactionsKind->ItemIndex()];
    return options;
}

void TPrintWizardForm::SetCategory(uint32_t id)
{
    categoryId_ = id;
    // The name is empty for id 0 or when there is no base. The filter box is ticked exactly when a
    // category is set.
    const AnsiString name = db_ && id != 0 ? db_->GetSubType(id).Name : "";
    LbCategoryName->SetCaption(name);
    LbCategoryName->setToolTip(ToQString(name));
    CBCategoriesFilter->SetChecked(id != 0);
}

// Ticking a filter whose list has no choice yet takes its first entry.
void TPrintWizardForm::FilterBoxClick(TCheckBox& box, TComboBox& list)
{
    if (box.Checked() && list.ItemIndex() < 0 && list.count() > 0)
        list.SetItemIndex(0);
}

void TPrintWizardForm::CategoriesFilterClick()
{
    // Unticking keeps categoryId_, so ticking again reuses it without opening the chooser.
    if (!CBCategoriesFilter->Checked())
        return;
    // With no category yet, ticking opens the chooser; if nothing is picked there, the box is
    // unticked again.
    if (categoryId_ == 0)
        BtSelCategoryClick();
    CBCategoriesFilter->SetChecked(categoryId_ != 0);
}

// A category of another kind would leave nothing to print: it goes.
void TPrintWizardForm::KindChange()
{
    // Picking a kind also switches the kind filter on.
    CBTransactionsFilter->SetChecked(true);
    if (categoryId_ == 0 || !db_)
        return;
    // std::max turns an unchosen kind (-1) into index 0, Expense.
    const uint32_t root = CategoryRoot(kKinds[std::max(0, CBTransactionsKind->ItemIndex())]);
    uint32_t id = categoryId_;
    // This climbs parents while the id is a record id, capped at 1000 hops, and compares the first
    // non-record id with the kind's root. For example, a category under the Income root with
    // Expense chosen does not reach the Expense root, so it is cleared.
    for (int hop = 0; hop < 1000 && IsRecordId(id); ++hop)
        id = db_->GetSubType(id).Body.ParentId;
    if (id != root)
        SetCategory(0);
}

void TPrintWizardForm::BtSelCategoryClick()
{
    if (!db_)
        return;
    // The chooser is opened under the current kind's root and given the current category.
    const uint32_t root = CategoryRoot(kKinds[std::max(0, CBTransactionsKind->ItemIndex())]);
    TFormSelectType chooser(this);
    const uint32_t chosen = chooser.Execute(db_, skin_, categoryId_, root);
    // Any result that is not a record id clears the category.
    SetCategory(IsRecordId(chosen) ? chosen : 0);
    FillEntryLists();  // the chooser's directory may have changed them
}

std::optional<TPrintList> TPrintWizardForm::ListToPrint()
{
    if (!db_)
        return std::nullopt;
    const TPrintListOptions options = Options();
    // Only the days are compared, so the times held by the pickers don't matter.
    if (DayOf(options.End) < DayOf(options.Begin)) {
        MessageDlg("The end of the interval lies before its beginning.", TMsgDlgType::Error, mbOK);
        return std::nullopt;
    }
    if (options.Fields.empty()) {
        MessageDlg("Check the fields to print.", TMsgDlgType::Error, mbOK);
        return std::nullopt;
    }
    // The checks come in order: no base, reversed interval, no fields; then the built list is
    // rejected if it is too long or empty. Each rejection shows its message and returns nullopt.
    TPrintList list = BuildPrintList(*db_, options);
    if (list.TooLong) {
        // Formats kMaxPrintRows as a number with no decimals for the message.
        const AnsiString most = CurrToStrF(Currency::FromUnits(kMaxPrintRows), TFloatFormat::Number, 0);
        MessageDlg("The list would hold more than " + most + " rows. Choose a shorter interval or more filters.",
                   TMsgDlgType::Error, mbOK);
        return std::nullopt;
    }
    if (list.Rows.empty()) {
        MessageDlg(AnsiString("Nothing to print: no ") + (options.Planned ? "planned transaction" : "transaction") +
                       " of the interval and the account passes the filters.",
                   TMsgDlgType::Information, mbOK);
        return std::nullopt;
    }
    return list;
}

void TPrintWizardForm::BtPrintClick()
{
    const std::optional<TPrintList> list = ListToPrint();
    // Nothing prints if the list is rejected or the print dialog is cancelled.
    if (!list || !PrintDialog1.Execute(this))
        return;
    PageSetupDialog1.FromPrinter();
    PrintOn(*list, Printer);
}

void TPrintWizardForm::BtPreviewClick()
{
    const std::optional<TPrintList> list = ListToPrint();
    if (!list)
        return;
    // The preview shows every page; a range is chosen when printing from it.
    Printer.setFromTo(0, 0);
    bool failed = false;
    // Later paints OR their result into failed, so one failed paint stays reported even after a
    // successful repaint.
    PreviewDialog1.Execute(this, [&](QPrinter& printer) {
        // The pages the preview shows; or, printed from it to a PDF file, that file.
        const QPaintEngine* engine = printer.paintEngine();
        // Output to a PDF file goes through PrintOn so the file is replaced only when whole;
        // anything else is painted directly.
        if (printer.outputFormat() == QPrinter::PdfFormat && engine && engine->type() == QPaintEngine::Pdf)
            PrintOn(*list, printer);
        else
            failed = PaintList(*list, printer) == TPrintResult::Failed || failed;
    });
    PageSetupDialog1.FromPrinter();
    if (failed)
        ReportPrintFailure(Printer);
}

// A PDF file takes its place only once the whole list is in it: a list stopped or failed half way
// leaves the file that was there as it was (half a list is no list), and a new file is its
// owner's alone.
void TPrintWizardForm::PrintOn(const TPrintList& list, QPrinter& printer)
{
    // Printer output is painted directly; only PDF output gets the replacement step below.
    if (printer.outputFormat() != QPrinter::PdfFormat) {
        if (PaintList(list, printer) == TPrintResult::Failed)
            ReportPrintFailure(printer);
        return;
    }
    const QString fileName = printer.outputFileName();
    TFileReplacement file(ToAnsi(fileName));
    if (!file.Ready()) {
        ReportPrintFailure(printer, file.Error());
        return;
    }
    // The list is painted into a temporary path and the user's file name is put back afterwards,
    // whatever the result, so the printer still names the chosen file.
    printer.setOutputFileName(ToQString(file.TemporaryPath()));
    const TPrintResult result = PaintList(list, printer);
    printer.setOutputFileName(fileName);
    // Only a fully printed list is committed. A stopped list is neither reported nor committed,
    // leaving the old file as it was.
    if (result == TPrintResult::Failed)
        ReportPrintFailure(printer);
    else if (result == TPrintResult::Printed && !file.Commit())
        ReportPrintFailure(printer, file.Error());
}

// A long list shows how far it got and can be stopped.
TPrintResult TPrintWizardForm::PaintList(const TPrintList& list, QPrinter& printer)
{
    // A base that is open, here or in another program, is never written over.
    if (printer.outputFormat() == QPrinter::PdfFormat && FileInUse(ToAnsi(printer.outputFileName())))
        return TPrintResult::Failed;
    // The maximum of 1 holds until the callback learns the page count. The dialog appears only
    // after 500 ms. Auto reset and close are off so reaching the maximum neither hides the dialog
    // nor clears a cancel before painting ends.
    QProgressDialog progress(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0, 1, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Each call moves the bar, for example to 3 of 10 pages. It returns false once Cancel was
    // pressed, which asks PrintPrintList to stop.
    return PrintPrintList(list, printer, printer.fromPage(), printer.toPage(), [&progress](int done, int count) {
        progress.setMaximum(count);
        progress.setValue(done);
        return !progress.wasCanceled();
    });
}

void TPrintWizardForm::ReportPrintFailure(const QPrinter& printer, const AnsiString& cause)
{
    AnsiString text = "The list could not be printed.";
    // For PDF output the message adds the file, then the given cause, or, when there is none and
    // the file is an open base, the base-in-use text. Printer output gets only the first sentence.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const AnsiString file = ToAnsi(printer.outputFileName());
        text += "\nThe file \"" + file + "\" cannot be written.";
        if (!cause.empty())
            text += "\n" + cause;
        else if (FileInUse(file))
            text += "\n" + AnsiString(kBaseInUseText);
    }
    MessageDlg(text, TMsgDlgType::Error, mbOK);
}

void TPrintWizardForm::BtPageSetupClick()
{
    PageSetupDialog1.Execute(this);
}

void TPrintWizardForm::BtPrinterSetupClick()
{
    // The page setup is refreshed only when the printer setup was accepted.
    if (PrinterSetupDialog1.Execute(this))
        PageSetupDialog1.FromPrinter();
}
