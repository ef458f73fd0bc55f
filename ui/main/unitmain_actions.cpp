// The main window's commands on transactions and on the shown interval: adding, copying, editing
// and deleting, quick expenses, booking a planned transaction at once, the months, the grouping
// toggles, the two tabs and the directories.
#include <algorithm>
#include <optional>

#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "platform/gui/rows.h"
#include "services/include.h"
#include "ui/dialogs/refusal.h"
#include "ui/dialogs/unitaccounts.h"
#include "ui/dialogs/unitcalendar.h"
#include "ui/dialogs/unitcurrences.h"
#include "ui/dialogs/unitexport.h"
#include "ui/dialogs/unitimport.h"
#include "ui/dialogs/unitreports.h"
#include "ui/dialogs/unittransfer.h"
#include "ui/dialogs/unittypes.h"
#include "ui/main/commitbase.h"
#include "ui/main/interval.h"
#include "ui/main/unitmain.h"

namespace {

// The tabs of the category directory that the tool buttons open.
constexpr int kIncomeCategoriesTab = 0;
constexpr int kMembersTab = 3;
constexpr int kSectionsTab = 4;

// ---- What the commands act on -----------------------------------------------------------------

TTreeView* VisibleTree(const TFormMain& window)
{
    return window.PlannedView ? window.ShedulerTree : window.FundsTree;
}

CTransactionsTree& ShownModel(const TFormMain& window)
{
    return window.PlannedView ? *window.PlannedTree : *window.TransactionsTree;
}

uint8_t ShownRecordKind(const TFormMain& window)
{
    return window.PlannedView ? RecordType::PlnTransaction : RecordType::Transaction;
}

// The model node of the visible tree's selected row; nullptr for none.
CTransactionNode* SelectedNode(const TFormMain& window)
{
    return NodeOf(VisibleTree(window)->Selected());
}

CTransactionNode* SelectedLeaf(const TFormMain& window)
{
    CTransactionNode* node = SelectedNode(window);
    return node && node->IsLeaf() ? node : nullptr;
}

// The account whose transactions are shown; 0 when no row is selected, so that the editor offers
// its first account.
uint32_t SelectedAccountId(const TFormMain& window)
{
    const int32_t row = window.SelectedAccountRow;
    return HasRow(window.AccountList, row) ? window.AccountList[static_cast<size_t>(row)].Id : 0;
}

uint32_t SelectedCurrencyId(const TFormMain& window)
{
    const int32_t row = window.SelectedCurrencyRow;
    return HasRow(window.CurrencyList, row) ? window.CurrencyList[static_cast<size_t>(row)].Id : 0;
}

// The editor's tab for a row: the kind of the top row it lies under (0 expense, 1 income, 2 transfer).
uint8_t BranchKind(const TTreeNode* item)
{
    while (item && item->Parent())
        item = item->Parent();
    const CTransactionNode* top = NodeOf(item);
    if (!top)
        return 0;
    return top->Kind == NodeKind::Incomings ? 1 : top->Kind == NodeKind::Transfers ? 2 : 0;
}

bool OnSummaryTab(const TFormMain& window)
{
    return window.AccountsPageControl->currentWidget() == window.SummaryTab;
}

// ---- The interval ---------------------------------------------------------------------------------

void MoveInterval(TFormMain& window, int months)
{
    if (!CommitBase(window.DataBase))
        return;
    const std::optional<TInterval> shifted =
        ShiftedInterval(window.DataBase->GetIntervalBegin(), window.DataBase->GetIntervalEnd(), months);
    if (shifted)
        window.SetIntervalLabels(shifted->Begin, shifted->End, true);
}

// ---- Grouping ---------------------------------------------------------------------------------

using TGroupingSetter = void (Settings::CSettingsStorage::*)(bool planned, bool visible);

// The toggle's new state belongs to the shown tab: its setting and its tree.
void ApplyGrouping(TFormMain& window, const QToolButton* toggle, TGroupingSetter store, bool CTransactionsTree::*flag)
{
    const bool grouped = toggle->isChecked();
    (GetSettings()->*store)(window.PlannedView, grouped);
    ShownModel(window).*flag = grouped;
    window.BuildTransactionsTree(false);
}

void RunCategories(TFormMain& window, int tab)
{
    if (!CommitBase(window.DataBase))
        return;
    TFormTypes directory(&window);
    directory.Execute(window.DataBase, &window.ImgLines, tab);
    window.BuildTransactionsTree(false);
}

}  // namespace

// ---- One record into the trees ------------------------------------------------------------------

// A transaction goes into the transactions tree only when its day lies in the shown interval; a
// planned one always goes into the planned tree. Totals are left to Recalculate.
void TFormMain::InsertTransaction(uint8_t recordKind, uint32_t id)
{
    CTransactionsTree* tree = nullptr;
    CTransactionRecord body;
    switch (recordKind) {
    case RecordType::Transaction: {
        const CTransactionItem item = DataBase->GetTransaction(id);
        const int64_t day = DayOf(item.Body.Date);
        if (item.Id == 0 || day < DayOf(DataBase->GetIntervalBegin()) || day > DayOf(DataBase->GetIntervalEnd()))
            return;
        tree = TransactionsTree.get();
        body = item.Body;
        break;
    }
    case RecordType::PlnTransaction: {
        const CPlnTransactionItem item = DataBase->GetPlnTransaction(id);
        if (item.Id == 0)
            return;
        tree = PlannedTree.get();
        body = item.Body.Template;
        break;
    }
    default:
        LogError("[InsertTransaction] Invalid Transaction Type: " + IntToStr(recordKind));
        return;
    }
    if (OnSummaryTab(*this))
        tree->AddTransaction(body, id, SelectedCurrencyId(*this), DataBase);
    else
        tree->AddAccountTransaction(body, id);
}

// A planned transaction may have occurrences due already: the view is rebuilt, which books them
// and shows them at once in the transactions, the balances and the accounts' planned sums.
void TFormMain::ShowStoredRecord(uint8_t recordKind, uint32_t id)
{
    if (recordKind == RecordType::PlnTransaction) {
        BuildTransactionsTree(false);
        return;
    }
    InsertTransaction(recordKind, id);
    Recalculate();
}

// ---- The interval ---------------------------------------------------------------------------------

// A whole month is named by its month and year, any other interval by its two dates; either is
// stored as it is, so a part of a month keeps its days.
void TFormMain::SetIntervalLabels(TDateTime begin, TDateTime end, bool rebuild)
{
    int year = 0, month = 0, day = 0;
    if (!CommitBase(DataBase) || DayOf(begin) > DayOf(end) || !DecodeDate(begin, year, month, day) ||
        !DecodeDate(end, year, month, day))
        return;
    const AnsiString label = IntervalLabel(begin, end, MonthNames);
    LbCurrentDate->SetCaption(label);
    BtCalendar->setText(EscapeAmpersands(label));
    DataBase->SetInterval(begin, end);
    if (rebuild)
        BuildTransactionsTree(false);
}

void TFormMain::BtPrevMonthClick()
{
    MoveInterval(*this, -1);
}

void TFormMain::BtNextMonthClick()
{
    MoveInterval(*this, +1);
}

void TFormMain::BtCalendarClick()
{
    if (!CommitBase(DataBase))
        return;
    TDateTime begin = DataBase->GetIntervalBegin();
    TDateTime end = DataBase->GetIntervalEnd();
    TFormCalendar calendar(this);
    if (calendar.Execute(begin, end))
        SetIntervalLabels(begin, end, true);
}

// ---- Adding, copying, editing and deleting ----------------------------------------------------

void TFormMain::BtNewClick()
{
    if (!CommitBase(DataBase) || AccountList.empty())
        return;
    TFormTransfer editor(this);
    const uint8_t kind = editor.New(SelectedAccountId(*this), DataBase, 0, ShownRecordKind(*this), &ImgLines);
    ShowStoredRecord(kind, editor.WorkingRecord.Id);
}

// A leaf is copied; a group stands for its first row; any other row starts a new record with its
// category, family member or section preset (none for a top row), of the kind of its branch.
void TFormMain::New_CopyClick()
{
    CTransactionNode* node = SelectedNode(*this);
    if (node && node->Kind == NodeKind::Group) {
        const TTreeNode* item = VisibleTree(*this)->Selected();
        node = item->Count() > 0 ? NodeOf(item->Child(0)) : nullptr;
    }
    if (!node || !CommitBase(DataBase))
        return;
    TFormTransfer editor(this);
    const uint8_t recordKind = ShownRecordKind(*this);
    const uint8_t kind = node->IsLeaf() ? editor.Open(DataBase, node->TransactionId, true, recordKind, &ImgLines)
                                        : editor.New(SelectedAccountId(*this), DataBase, node->RecordId, recordKind,
                                                     &ImgLines, BranchKind(VisibleTree(*this)->Selected()));
    ShowStoredRecord(kind, editor.WorkingRecord.Id);
}

// The edited leaf is placed again: where it was, it is met again; elsewhere (another category,
// another month) the old leaf goes.
void TFormMain::EditClick()
{
    CTransactionNode* leaf = SelectedLeaf(*this);
    if (!leaf || !CommitBase(DataBase))
        return;
    TFormTransfer editor(this);
    const uint8_t kind = editor.Open(DataBase, leaf->TransactionId, false, ShownRecordKind(*this), &ImgLines);
    if (kind == 0)
        return;
    if (kind == RecordType::PlnTransaction) {
        ShowStoredRecord(kind, editor.WorkingRecord.Id);
        return;
    }
    leaf->Used = false;
    InsertTransaction(kind, editor.WorkingRecord.Id);
    ShownModel(*this).RemoveUnused();
    Recalculate();
}

void TFormMain::DeleteClick()
{
    CTransactionNode* leaf = SelectedLeaf(*this);
    if (!leaf || !CommitBase(DataBase))
        return;
    const AnsiString question = Texts.DeleteQuestion + " \"" + DataBase->GetString(leaf->TextId) + "\"?";
    if (MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // A record the base kept stays in view.
    if (!DataBase->DelRecord(ShownRecordKind(*this), leaf->TransactionId)) {
        TellRefusal(*DataBase, PlannedView ? Texts.PlannedNotDeleted : Texts.NotDeleted);
        return;
    }
    leaf->Used = false;
    ShownModel(*this).RemoveUnused();
    Recalculate();
}

void TFormMain::FundsTreeDblClick()
{
    TTreeNode* item = VisibleTree(*this)->Selected();
    const CTransactionNode* node = NodeOf(item);
    if (!node)
        return;
    if (node->IsLeaf())
        EditClick();
    else
        item->setExpanded(!item->isExpanded());
}

void TFormMain::FundsTreeMouseDown(Qt::MouseButton button, const QPoint& point)
{
    TTreeView* tree = VisibleTree(*this);
    TTreeNode* item = tree->NodeAt(point);
    if (item) {
        tree->Select(item);
    } else {
        FundsTree->Select(nullptr);
        ShedulerTree->Select(nullptr);
    }
    if (button != Qt::RightButton)
        return;
    const CTransactionNode* node = NodeOf(item);
    const bool leaf = node && node->IsLeaf();
    New_Copy->setEnabled(item != nullptr);
    Edit->setEnabled(leaf);
    Delete->setEnabled(leaf);
    BtMenuApplynow->setVisible(PlannedView && leaf);
    PopupMenu(*FundsMenu);
}

void TFormMain::BtMenuTransactionClick()
{
    BtEditMenu->setEnabled(BtEdit->isEnabled());
    BtDelMenu->setEnabled(BtEdit->isEnabled());
    BtNewCopyMenu->setEnabled(BtNewCopy->isEnabled());
}

// ---- Quick expenses ---------------------------------------------------------------------------

// The most used descriptions of the shown account's recent expenses (of every account on the
// summary tab); choosing one enters its newest transaction again.
void TFormMain::BtFastExpenceClick()
{
    if (!CommitBase(DataBase) || AccountList.empty())
        return;
    ExpensesMenu->clear();
    const int32_t count = std::max(GetSettings()->GetMaximumQuickExpenses(Settings::DefaultMaximumQuickExpenses), 0);
    const uint32_t accountId = OnSummaryTab(*this) ? 0 : SelectedAccountId(*this);
    int number = 0;
    for (const CLastTransaction& entry :
         GetLastTransactions(DataBase, accountId, 0, static_cast<uint32_t>(count), false, 0)) {
        if (entry.Description.empty())
            continue;
        LogWarning(entry.Description + " " + IntToStr(entry.UseCount));
        QAction* item = ExpensesMenu->addAction(EscapeAmpersands(entry.Description));
        item->setObjectName(QStringLiteral("FastExpence_") + QString::number(number++));
        item->setStatusTip(QString::number(entry.TransactionId));
        connect(item, &QAction::triggered, this, [this, item] { ExpenceMenuItemClick(item); });
    }
    if (number == 0) {
        QAction* none = ExpensesMenu->addAction(QStringLiteral("<none>"));
        none->setObjectName(QStringLiteral("FastExpenceNone"));
        none->setEnabled(false);
    }
    PopupMenu(*ExpensesMenu);
}

// The item's hint holds the id of the transaction to copy.
void TFormMain::ExpenceMenuItemClick(QAction* item)
{
    int32_t id = 0;
    if (!TryStrToInt(ToAnsi(item->statusTip()), id) || id <= 0 || !CommitBase(DataBase))
        return;
    TFormTransfer editor(this);
    const uint8_t kind = editor.Open(DataBase, static_cast<uint32_t>(id), true, RecordType::Transaction, &ImgLines);
    ShowStoredRecord(kind, editor.WorkingRecord.Id);
}

// Books the selected planned transaction today, whatever its rule says.
void TFormMain::BtMenuApplynowClick()
{
    const CTransactionNode* leaf = PlannedView ? SelectedLeaf(*this) : nullptr;
    if (!leaf || !CommitBase(DataBase))
        return;
    const CPlnTransactionItem planned = DataBase->GetPlnTransaction(leaf->TransactionId);
    if (planned.Id == 0)
        return;
    if (!DataBase->BookPlnTransaction(Date(), planned.Body)) {
        TellRefusal(*DataBase, Texts.NotBooked);
        return;
    }
    BuildTransactionsTree(false);
}

// ---- Grouping and tabs ------------------------------------------------------------------------

void TFormMain::BtSectionsClick()
{
    ApplyGrouping(*this, BtSections, &Settings::CSettingsStorage::SetSectionsVisible,
                  &CTransactionsTree::GroupBySections);
}

void TFormMain::BtMembersClick()
{
    ApplyGrouping(*this, BtMembers, &Settings::CSettingsStorage::SetMembersVisible, &CTransactionsTree::GroupByMembers);
}

void TFormMain::BtTypesClick()
{
    ApplyGrouping(*this, BtTypes, &Settings::CSettingsStorage::SetTypesVisible, &CTransactionsTree::GroupByTypes);
}

void TFormMain::BtGroupsClick()
{
    ApplyGrouping(*this, BtGroups, &Settings::CSettingsStorage::SetGroupsVisible,
                  &CTransactionsTree::GroupByDescription);
}

// Each tab keeps its own tree and grouping: nothing is rebuilt, the toggles show the tab's.
void TFormMain::TransactionsTabChange()
{
    PlannedView = TransactionsTab->TabIndex() == 1;
    BtFastExpence->setVisible(!PlannedView);
    FundsTree->setVisible(!PlannedView);
    ShedulerTree->setVisible(PlannedView);
    Settings::CSettingsStorage& settings = *GetSettings();
    BtSections->setChecked(settings.GetSectionsVisible(PlannedView));
    BtMembers->setChecked(settings.GetMembersVisible(PlannedView));
    BtTypes->setChecked(settings.GetTypesVisible(PlannedView));
    BtGroups->setChecked(settings.GetGroupsVisible(PlannedView));
    // The row buttons follow the selection of the tree now shown.
    FundsTreeGetSelectedIndex();
}

// ---- Directories --------------------------------------------------------------------------------

void TFormMain::BtCurrencesDirClick()
{
    if (!CommitBase(DataBase))
        return;
    TFormCurrences directory(this);
    directory.Execute(DataBase, &ImgLines);
    BuildCurrenciesList();
}

void TFormMain::BtAccountsDirClick()
{
    if (!CommitBase(DataBase))
        return;
    TFormAccounts directory(this);
    directory.Execute(DataBase, &ImgLines, &AccountIcons);
    BuildAccountsTree();
}

void TFormMain::BtTypesDirClick()
{
    RunCategories(*this, kIncomeCategoriesTab);
}

void TFormMain::BtMembersListClick()
{
    RunCategories(*this, kMembersTab);
}

void TFormMain::BtSectionsListClick()
{
    RunCategories(*this, kSectionsTab);
}

// ---- Window ---------------------------------------------------------------------------------------

void TFormMain::Exit1Click()
{
    close();
}

// The hidden "Print..." item opens the print wizard as its visible twin does.
void TFormMain::BtMenuPrintClick()
{
    BtPrintWizardClick();
}

// The shown interval and, on the accounts tab, the selected account are exported.
void TFormMain::BtExportClick()
{
    if (!DataBase || !DataBase->CheckBaseOpen("Export"))
        return;
    TFormExport form(this);
    form.Execute(DataBase, &ImgLines, DataBase->GetIntervalBegin(), DataBase->GetIntervalEnd(),
                 OnSummaryTab(*this) ? 0 : SelectedAccountId(*this));
}

void TFormMain::BtMenuImportClick()
{
    if (!CommitBase(DataBase))
        return;
    TFormImport form(this);
    if (form.Execute(DataBase, SelectedAccountId(*this)))
        BuildAccountsTree();
}

// The reports open on what the window shows: its interval, and the shown account in its currency,
// or on the summary tab every account in the chosen currency. Reports only read, so a base that
// can no longer be written still has them.
void TFormMain::BtReportsClick()
{
    if (!DataBase || !DataBase->CheckBaseOpen("Reports"))
        return;
    std::vector<uint32_t> shown;
    uint32_t currency = SelectedCurrencyId(*this);
    if (!OnSummaryTab(*this) && HasRow(AccountList, SelectedAccountRow)) {
        const CAccountItem& account = AccountList[static_cast<size_t>(SelectedAccountRow)];
        shown.push_back(account.Id);
        currency = account.Body.CurrencyId;
    } else {
        for (const CAccountItem& account : AccountList)
            shown.push_back(account.Id);
    }
    TFormReports reports(this);
    reports.Execute(DataBase, DataBase->GetIntervalBegin(), DataBase->GetIntervalEnd(), shown, currency, &ImgLines,
                    &GradientLine, &AccountIcons);
}
