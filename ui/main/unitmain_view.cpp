// The transactions table of the main window: the column header, the filling of both transaction
// trees for one account or for all accounts, the painting of each row, totals and sorting.
//
// Rows are painted straight onto the tree's painter: Qt composes the viewport off screen and
// shows it in one piece, so a row never flickers.
#include <QPainter>
#include <algorithm>
#include <optional>

#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "platform/gui/rows.h"
#include "platform/gui/skin.h"
#include "services/include.h"
#include "ui/main/commitbase.h"
#include "ui/main/smallicons.h"
#include "ui/main/unitmain.h"

namespace {

// The column kinds of the table.
namespace Column {
constexpr int8_t Date = 0;
constexpr int8_t Name = 1;
constexpr int8_t Quantity = 2;
constexpr int8_t Sum = 3;
constexpr int8_t Price = 4;
constexpr int8_t Notes = 5;
constexpr int8_t Category = 6;
constexpr int8_t Member = 7;
constexpr int8_t Section = 8;
constexpr int8_t Account = 9;
constexpr int8_t Percent = 10;
}  // namespace Column

constexpr int kSummaryPage = 1;  // of AccountsPageControl: every account in one currency
constexpr int kNameMinWidth = 150;
constexpr int kColumnWidth = 100;  // a column the user never resized
constexpr int kWidestColumn = 4000;
constexpr int kRowOffset = 7;  // a row's picture starts this far right of its indentation
constexpr int kCellPadding = 4;
constexpr int kTextTop = 2;

// The record behind a leaf; a planned transaction gives the transaction it books.
CTransactionItem LeafRecord(CDataBase& base, uint32_t id, bool planned)
{
    if (!planned)
        return base.GetTransaction(id);
    const CPlnTransactionItem plannedItem = base.GetPlnTransaction(id);
    CTransactionItem item;
    item.Id = plannedItem.Id;
    item.Description = plannedItem.Description;
    item.Comment = plannedItem.Comment;
    item.Body = plannedItem.Body.Template;
    return item;
}

// Leaves and groups take turns on two bands within each unbroken run of them.
bool OddInRun(const TTreeNode& item)
{
    const QTreeWidgetItem* parent = item.parent() ? item.parent() : item.treeWidget()->invisibleRootItem();
    int before = 0;
    for (int i = parent->indexOfChild(const_cast<TTreeNode*>(&item)) - 1; i >= 0; --i) {
        const CTransactionNode* node = NodeOf(TTreeNode::From(parent->child(i)));
        if (!node || !node->IsLeafOrGroup())
            break;
        ++before;
    }
    return before % 2 == 1;
}

struct TCell {
    AnsiString Text;
    bool RightAligned = false;
};

// What a column shows on a row; record is the leaf's transaction (none for other rows).
TCell CellOf(int8_t kind, CTransactionNode& node, const CTransactionItem* record, bool planned, CDataBase& base)
{
    const bool leaf = record != nullptr;
    switch (kind) {
    case Column::Date:
        return {leaf && !planned ? DateToStr(node.Date) : "", true};
    case Column::Quantity:
        return {node.ShowQuantity ? CurrToStrF(Currency::FromRaw(node.CalcQuantity(false)), TFloatFormat::General, 3)
                                  : "",
                true};
    case Column::Sum:
        return {CurrToStrF(node.CalcTotal(false), TFloatFormat::Number, 2), true};
    case Column::Price: {
        // A quantity of 0 has no price.
        const std::optional<Currency> price = leaf ? node.Price() : std::nullopt;
        return {price ? CurrToStrF(*price, TFloatFormat::Number, 2) : "", true};
    }
    case Column::Notes:
        return {leaf ? record->Comment : ""};
    case Column::Category:
        return {leaf ? base.GetSubType(record->Body.CategoryId).Name : ""};
    case Column::Member:
        return {leaf ? base.GetSubType(record->Body.MemberId).Name : ""};
    case Column::Section:
        return {leaf ? base.GetSubType(record->Body.SectionId).Name : ""};
    case Column::Account:
        return {leaf ? node.AccountText : ""};
    case Column::Percent:
        return {node.ShowPercent ? IntToStr(std::min<int>(node.Percent, 100)) + "%" : "", true};
    default:
        return {};
    }
}

// Dotted lines at the column borders, inverting what lies under them so they show on every band.
// The name column's border stays; the others scroll with their columns and hide under it.
void DrawColumnSeparators(QPainter& painter, const THeaderControl& header, const QRect& row, int textLeft, int scroll)
{
    if (header.SectionCount() == 0)
        return;
    painter.save();
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    const int frozen = header.SectionWidth(0) - 2;
    const auto line = [&](int x) {
        if (x >= textLeft + 2)
            painter.drawLine(x, row.top(), x, row.top() + row.height() - 1);
    };
    line(frozen);
    int x = frozen - scroll;
    for (int section = 1; section < header.SectionCount(); ++section) {
        x += header.SectionWidth(section);
        if (x > frozen)
            line(x);
    }
    painter.restore();
}

// The total of every account, converted at the base's rates taken to 4 decimals.
Currency TotalBalance(const TAccountItems& accounts, uint32_t currencyId, const CDataBase& base)
{
    Currency total;
    for (const CAccountItem& account : accounts) {
        const Currency rate = Currency::FromDoubleSaturated(base.GetExchangeRate(account.Body.CurrencyId, currencyId));
        total = SaturatingAdd(total, Currency::FromRaw(MulDivTrunc(account.Balance.Raw, rate.Raw, Currency::Scale)));
    }
    return total;
}

// A label whose right edge stays at x = right, in a colour of its own.
void ShowRightAligned(TLabel& label, const AnsiString& caption, int right, uint32_t colour)
{
    label.SetCaption(caption);
    const int width = label.fontMetrics().horizontalAdvance(ToQString(caption));
    label.setGeometry(right - width, label.y(), width, label.height());
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, WinColor(colour));
    label.setPalette(palette);
}

// ---- Sorting ----------------------------------------------------------------------------------

// Positive when the first node sorts after the second, given the order of their keys: with the
// descending order a smaller key goes after.
int After(int order)
{
    return (TFormMain::SortAscending ? order > 0 : order < 0) ? 1 : 0;
}

template <typename Key>
int Order(const Key& a, const Key& b)
{
    return (b < a) - (a < b);
}

int TextOrder(const AnsiString& a, const AnsiString& b)
{
    return CompareBytes(UpperCase(a), UpperCase(b));
}

// What holds for every column: the top nodes keep their places, and category levels come before
// leaves and groups in either direction. Nothing when the column's keys decide.
std::optional<int> LevelOrder(const TTreeNode* item1, const TTreeNode* item2)
{
    const CTransactionNode* a = NodeOf(item1);
    const CTransactionNode* b = NodeOf(item2);
    if (!a || !b || (!item1->Parent() && !item2->Parent()))
        return 0;
    if (a->IsLeafOrGroup() != b->IsLeafOrGroup())
        return a->IsLeafOrGroup() ? 1 : -1;
    return std::nullopt;
}

using TLeafKey = AnsiString (*)(CDataBase& base, const CTransactionItem& record);

int CompareLeafTexts(TTreeNode* item1, TTreeNode* item2, intptr_t dataBase, TLeafKey key)
{
    if (const std::optional<int> order = LevelOrder(item1, item2))
        return *order;
    auto* base = reinterpret_cast<CDataBase*>(dataBase);
    const CTransactionNode* a = NodeOf(item1);
    const CTransactionNode* b = NodeOf(item2);
    if (!base || !a->IsLeaf() || !b->IsLeaf())
        return 0;
    const bool planned = TFormMain::SortPlanned;
    return After(TextOrder(key(*base, LeafRecord(*base, a->TransactionId, planned)),
                           key(*base, LeafRecord(*base, b->TransactionId, planned))));
}

// Sorts a tree by the column of a header section: 0 is the name column, a section beyond the
// columns sorts nothing.
void SortTree(TTreeView& tree, bool planned, uint32_t section, const Settings::TColumnKinds& kinds, CDataBase* dataBase)
{
    if (section == 0) {
        tree.CustomSort(&TFormMain::CompareByKind, Column::Name);
        return;
    }
    if (section > kinds.size())
        return;
    TFormMain::SortPlanned = planned;
    const int8_t kind = kinds[section - 1];
    const auto base = reinterpret_cast<intptr_t>(dataBase);
    switch (kind) {
    case Column::Notes:
        tree.CustomSort(&TFormMain::CompareByKind5, base);
        break;
    case Column::Category:
        tree.CustomSort(&TFormMain::CompareByKind6, base);
        break;
    case Column::Member:
        tree.CustomSort(&TFormMain::CompareByKind7, base);
        break;
    case Column::Section:
        tree.CustomSort(&TFormMain::CompareByKind8, base);
        break;
    default:
        tree.CustomSort(&TFormMain::CompareByKind, kind);
        break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Header and filling

// By kind, so that a column keeps its width wherever it moves.
void TFormMain::SaveColumnWidths()
{
    Settings::CSettingsStorage& settings = *GetSettings();
    const int sections = FundsHeader->SectionCount();
    if (sections == 0)
        return;
    settings.SetColumnWidth(Settings::NameColumnKind, FundsHeader->SectionWidth(0));
    for (int i = 1; i < sections && static_cast<size_t>(i) <= ColumnKinds.size(); ++i)
        settings.SetColumnWidth(ColumnKinds[static_cast<size_t>(i - 1)], FundsHeader->SectionWidth(i));
}

void TFormMain::BuildFundsHeader()
{
    SaveColumnWidths();
    FundsHeader->ClearSections();

    Settings::CSettingsStorage& settings = *GetSettings();
    ColumnKinds = settings.GetColumnsOrder();
    // A stored width beyond reason (a damaged settings file) would make a table no scroll bar spans.
    const auto storedWidth = [&settings](int8_t kind, int32_t fallback, int32_t least) {
        return std::clamp(settings.GetColumnWidth(kind, fallback), least, kWidestColumn);
    };
    FundsHeader->AddSection(ToQString(Translate(400 + Settings::NameColumnKind, "")),
                            storedWidth(Settings::NameColumnKind, kNameMinWidth, kNameMinWidth), kNameMinWidth);
    for (const int8_t kind : ColumnKinds)
        FundsHeader->AddSection(ToQString(Translate(400 + kind, "Column #" + IntToStr(kind))),
                                storedWidth(kind, kColumnWidth, 1), 1);
    FundsNameHeader->ClearSections();
    FundsNameHeader->AddSection(FundsHeader->SectionCaption(0), FundsHeader->SectionWidth(0), kNameMinWidth);
    FundsNameHeader->setGeometry(0, 0, FundsHeader->SectionWidth(0), FundsHeader->height());
    FundsNameHeader->raise();
    UpdateFundsScroll();
}

void TFormMain::BuildTransactionsTree(bool clear)
{
    BuildFundsHeader();
    const bool baseOpen = CommitBase(DataBase);
    // A row under an account's card stands for the account.
    const TTreeNode* selected = AccountsTree->Selected();
    const TTreeNode* card = selected && selected->Parent() ? selected->Parent() : selected;
    SelectedAccountRow = baseOpen && card ? static_cast<int32_t>(reinterpret_cast<intptr_t>(card->Data)) : -1;
    SelectedCurrencyRow = CurrenciesList->ItemIndex();

    // The summary tab shows every account, so it needs a currency but no chosen account.
    const bool allAccounts = AccountsPageControl->ActivePageIndex() == kSummaryPage;
    const bool shown =
        baseOpen && (allAccounts ? HasRow(CurrencyList, SelectedCurrencyRow) : HasRow(AccountList, SelectedAccountRow));
    if (!shown) {
        FundsTree->Clear();
        ShedulerTree->Clear();
        TransactionsTree->Clear();
        PlannedTree->Clear();
        // The total belongs to the view shown: an old base's must not stay.
        LbBalanceValue->SetCaption("");
        // Without a base the status keeps saying so.
        if (baseOpen)
            SetStatus(Texts.Ready);
        UpdateButtons(false, false, false);
        return;
    }

    TTransactionRefs::const_iterator first, last;
    if (!DataBase->GetTransactionIndex(first, last))
        first = last = {};
    // Asking for the transactions books what is due; what the base refused stays due and is tried
    // again at every view, so it is told once.
    if (const AnsiString refused = DataBase->TakeBookingRefusal(); !refused.empty() && !dueNotBookedTold_) {
        dueNotBookedTold_ = true;
        MessageDlg(Texts.DueNotBooked + "\n" + refused, TMsgDlgType::Warning, mbOK);
    }
    TPlnTransactionInterval::const_iterator plannedFirst, plannedLast;
    if (!DataBase->GetPlnTransactionItems(plannedFirst, plannedLast))
        plannedFirst = plannedLast = {};

    SetStatus(Texts.Building);
    StatusBar1->repaint();
    LoadProgress->show();
    const bool showEmpty = GetSettings()->GetInt(ShowEmptyCategories, 0) != 0;
    if (allAccounts) {
        const uint32_t currencyId = CurrencyList[static_cast<size_t>(SelectedCurrencyRow)].Id;
        TransactionsTree->FillAll(first, last, currencyId, DataBase, clear, showEmpty);
        PlannedTree->FillAllPln(plannedFirst, plannedLast, currencyId, DataBase, clear, showEmpty);
    } else {
        const uint32_t accountId = AccountList[static_cast<size_t>(SelectedAccountRow)].Id;
        TransactionsTree->Fill(first, last, accountId, clear, showEmpty);
        PlannedTree->FillPln(plannedFirst, plannedLast, accountId, clear, showEmpty);
    }
    LoadProgress->hide();
    SetStatus(Texts.Calculation);
    StatusBar1->repaint();
    Recalculate();
    SetStatus(Texts.Ready);
    // A view without a selection before the fill sends no change of it.
    FundsTreeGetSelectedIndex();
}

void TFormMain::Recalculate()
{
    TransactionsTree->Recalculate();
    PlannedTree->Recalculate();

    // The balances are those at the end of the shown interval.
    AccountList = DataBase->GetAccountItems();
    UpdateAccountRows();
    AccountsTree->viewport()->update();

    if (HasRow(CurrencyList, SelectedCurrencyRow)) {
        const CCurrencyItem& currency = CurrencyList[static_cast<size_t>(SelectedCurrencyRow)];
        const Currency total = TotalBalance(AccountList, currency.Id, *DataBase);
        constexpr int kBalanceRight = 205;
        constexpr uint32_t kGreen = 0x006000;
        constexpr uint32_t kRed = 0x0000CC;
        ShowRightAligned(*LbBalanceValue, CurrToStrF(total, TFloatFormat::Number, 2) + " " + currency.Name,
                         kBalanceRight, total < Currency() ? kRed : kGreen);
    } else {
        LbBalanceValue->SetCaption("");
    }
    LbScheduled->hide();
    LbScheduledValue->hide();

    SortFundsTree();
    FundsTree->viewport()->update();
    ShedulerTree->viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TFormMain::FundsTreeCustomDrawItem(QPainter& painter, TTreeNode& item, const QRect& row, unsigned state)
{
    CTransactionNode* node = NodeOf(&item);
    auto* tree = qobject_cast<TTreeView*>(item.treeWidget());
    if (!node || !tree)
        return;
    const bool selected = (state & odSelected) != 0;
    const TTransactionNodeStyle style = GetTransactionNodeStyle(node->Kind, node->Depth);
    const QRect text = tree->TextRect(&item);
    const int width = row.left() + row.width() - text.left() - kRowOffset;
    if (width < 1)
        return;
    int band = selected ? sbSelected : style.Band;
    if (band != sbSelected && node->IsLeafOrGroup() && OddInRun(item))
        ++band;
    const int scroll = FundsScroll->value();
    const bool planned = tree == ShedulerTree;
    const int height = row.height();

    // The row's picture starts right of the indentation; the columns keep to the header.
    painter.save();
    painter.translate(text.left() + kRowOffset, row.top());
    painter.setClipRect(QRect(0, 0, width, height), Qt::IntersectClip);
    DrawBand(painter, ImgLines, SkinBand(band), QRect(0, 0, width, height), kRowCap);
    painter.setFont(FontPt(style.FontSize, style.Bold));
    painter.setPen(selected ? Qt::white : WinColor(style.Color));

    std::optional<CTransactionItem> record;
    if (node->IsLeaf()) {
        record = LeafRecord(*DataBase, node->TransactionId, planned);
        const TSmallIcon icon = planned ? siPlanned : record->Body.BookedFromPlanned ? siBooked : siTransaction;
        SmallIconsSet.Draw(painter, 2, 2, icon);
    }

    // The name column stays in place; the others scroll under it. A text that does not fit its
    // cell ends in an ellipsis.
    const int nameLeft = node->IsLeaf() ? 22 : 8;
    const int nameRight = FundsHeader->SectionWidth(0) - text.left() - 8;
    ElidedTextOut(painter, nameLeft, kTextTop, nameRight - kCellPadding, node->Text);
    painter.setClipRect(QRect(nameRight, 0, width - nameRight, height), Qt::IntersectClip);
    int cellLeft = nameRight - scroll;
    const CTransactionItem* leafRecord = record ? &*record : nullptr;
    for (size_t i = 0; i < ColumnKinds.size() && static_cast<int>(i) + 1 < FundsHeader->SectionCount(); ++i) {
        const int cellRight = cellLeft + FundsHeader->SectionWidth(static_cast<int>(i) + 1);
        const TCell cell = CellOf(ColumnKinds[i], *node, leafRecord, planned, *DataBase);
        if (!cell.Text.empty()) {
            const int left = cellLeft + kCellPadding;
            const int right = cellRight - kCellPadding;
            const int textWidth = TextWidth(painter, cell.Text);
            const bool fits = textWidth <= right - left;
            ElidedTextOut(painter, fits && cell.RightAligned ? right - textWidth : left, kTextTop, right, cell.Text);
        }
        cellLeft = cellRight;
    }
    painter.restore();

    DrawColumnSeparators(painter, *FundsHeader, row, text.left(), scroll);
}

// ---------------------------------------------------------------------------------------------
// Header, selection and sorting

void TFormMain::FundsHeaderSectionClick(int section)
{
    if (section < 0 || section >= FundsHeader->SectionCount() || !CommitBase(DataBase))
        return;
    SortAscending = !SortAscending;
    SortColumn = static_cast<uint32_t>(section);
    SortFundsTree();
}

void TFormMain::FundsHeaderSectionResize(int section)
{
    if (section == 0) {
        FundsNameHeader->SetSectionWidth(0, FundsHeader->SectionWidth(0));
        FundsNameHeader->resize(FundsHeader->SectionWidth(0), FundsNameHeader->height());
    }
    UpdateFundsScroll();
    FundsTree->viewport()->update();
    ShedulerTree->viewport()->update();
}

// Add and Copy need a row, Edit and Delete a transaction.
void TFormMain::FundsTreeGetSelectedIndex()
{
    const TTreeView* tree = PlannedView ? ShedulerTree : FundsTree;
    if (const CTransactionNode* node = NodeOf(tree->Selected()))
        UpdateButtons(node->IsLeaf(), true, true);
    else
        UpdateButtons(false, false, true);
}

// Both trees follow the chosen column, so that switching tabs shows either in the same order.
void TFormMain::SortFundsTree()
{
    for (const bool planned : {false, true})
        SortTree(planned ? *ShedulerTree : *FundsTree, planned, SortColumn, ColumnKinds, DataBase);
}

int TFormMain::CompareByKind(TTreeNode* node1, TTreeNode* node2, intptr_t kind)
{
    if (const std::optional<int> order = LevelOrder(node1, node2))
        return *order;
    CTransactionNode& a = *NodeOf(node1);
    CTransactionNode& b = *NodeOf(node2);
    const bool leaves = a.IsLeaf() && b.IsLeaf();
    switch (kind) {
    case Column::Date:
        return leaves ? After(Order(a.Date, b.Date)) : 0;
    case Column::Name:
        return After(TextOrder(a.Text, b.Text));
    case Column::Quantity:
        // A node without a quantity counts as smaller than one with.
        if (!a.ShowQuantity || !b.ShowQuantity)
            return After(Order(a.ShowQuantity, b.ShowQuantity));
        return After(Order(a.CalcQuantity(false), b.CalcQuantity(false)));
    case Column::Sum:
    case Column::Percent:
        return After(Order(a.CalcTotal(false), b.CalcTotal(false)));
    case Column::Price: {
        if (!leaves)
            return 0;
        const auto price = [](CTransactionNode& node) {
            const int64_t quantity = node.CalcQuantity(false);
            return quantity > 0 ? MulDivTrunc(node.CalcTotal(false).Raw, Currency::Scale, quantity) : 0;
        };
        return After(Order(price(a), price(b)));
    }
    case Column::Account:
        return leaves ? After(TextOrder(a.AccountText, b.AccountText)) : 0;
    default:
        return 0;
    }
}

int TFormMain::CompareByKind5(TTreeNode* node1, TTreeNode* node2, intptr_t dataBase)
{
    return CompareLeafTexts(node1, node2, dataBase,
                            [](CDataBase&, const CTransactionItem& record) { return record.Comment; });
}

int TFormMain::CompareByKind6(TTreeNode* node1, TTreeNode* node2, intptr_t dataBase)
{
    return CompareLeafTexts(node1, node2, dataBase, [](CDataBase& base, const CTransactionItem& record) {
        return base.GetSubType(record.Body.CategoryId).Name;
    });
}

int TFormMain::CompareByKind7(TTreeNode* node1, TTreeNode* node2, intptr_t dataBase)
{
    return CompareLeafTexts(node1, node2, dataBase, [](CDataBase& base, const CTransactionItem& record) {
        return base.GetSubType(record.Body.MemberId).Name;
    });
}

int TFormMain::CompareByKind8(TTreeNode* node1, TTreeNode* node2, intptr_t dataBase)
{
    return CompareLeafTexts(node1, node2, dataBase, [](CDataBase& base, const CTransactionItem& record) {
        return base.GetSubType(record.Body.SectionId).Name;
    });
}
