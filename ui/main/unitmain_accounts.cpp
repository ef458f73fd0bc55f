// The left side of the main window: the accounts tree with a card per account, and the summary
// of the base's currencies with their exchange rates.
//
// A card is a top-level node whose Data is the account's row in AccountList; its child nodes are
// the card's further rows, each with its kind (TAccountRow) as Data.
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "platform/gui/rows.h"
#include "platform/gui/skin.h"
#include "ui/dialogs/uniteditaccount.h"
#include "ui/dialogs/unitexchangerate.h"
#include "ui/main/accountcard.h"
#include "ui/main/commitbase.h"
#include "ui/main/unitmain.h"

namespace {

// The skin's row of a card that is not selected closes the card; a row with more rows below it
// takes only the upper part of that area, its sides and its separator.
constexpr QRect kCardMiddleChild(kCardChild.left(), kCardChild.top(), kCardChild.width(), kCardChild.height() / 2);

// Colours, 0x00BBGGRR.
constexpr uint32_t kBalance = 0x007000;
constexpr uint32_t kBalanceSelected = 0xA0FFA0;  // on the dark head of a selected card
constexpr uint32_t kNegative = 0x0000CC;
constexpr uint32_t kPlannedNet = 0x006000;
constexpr uint32_t kPlus = 0x00AA00;
constexpr uint32_t kMinus = 0x0000AA;
constexpr uint32_t kBudgetScale = 0x303030;
constexpr uint32_t kCommentText = 0x606060;
constexpr uint32_t kBarFrame = 0x909090;
constexpr uint32_t kPlannedFrame = 0xD0D0D0;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

void* AsData(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

intptr_t ValueOf(const TTreeNode& node)
{
    return reinterpret_cast<intptr_t>(node.Data);
}

// The card a node belongs to: the node itself or its top-level ancestor; nullptr for none.
TTreeNode* CardOf(TTreeNode* node)
{
    while (node && node->Parent())
        node = node->Parent();
    return node;
}

// The row of AccountList that a node stands for; -1 for no node.
intptr_t AccountRowOf(TTreeNode* node)
{
    const TTreeNode* card = CardOf(node);
    return card ? ValueOf(*card) : -1;
}

// Every card has its comment; a budget and planned sums add their rows.
std::vector<intptr_t> RowsOf(const CAccountItem& account)
{
    std::vector<intptr_t> rows{arComment};
    if (account.Body.BudgetEnabled != 0)
        rows.push_back(arBudget);
    if (account.PlannedIncoming != Currency() || account.PlannedOutgoing != Currency())
        rows.push_back(arScheduled);
    return rows;
}

std::vector<intptr_t> RowsOf(const TTreeNode& card)
{
    std::vector<intptr_t> rows;
    for (int i = 0; i < card.Count(); ++i)
        rows.push_back(ValueOf(*card.Child(i)));
    return rows;
}

void AddRows(TTreeView& tree, TTreeNode* card, const CAccountItem& account)
{
    for (const intptr_t row : RowsOf(account))
        tree.AddChild(card, "", AsData(row));
}

// The status while a list is read: what the window does and which base it reads.
void ShowStatus(TStatusBar& bar, const AnsiString& action, const AnsiString& fileName)
{
    bar.SetPanelText(0, action);
    bar.SetPanelText(1, fileName);
    bar.repaint();
}

// A sum with the currency's short name; an account whose currency is gone shows the bare sum.
AnsiString MoneyText(Currency value, const AnsiString& currency)
{
    const AnsiString text = CurrToStrF(value, TFloatFormat::Number, 2);
    return currency.empty() ? text : text + " " + currency;
}

// The share of the budget still left, 0 to 1. The spent share is taken in ten-thousandths,
// rounded half away from zero; refunds beyond the spending never fill the bar past its end.
double BudgetLeft(const CAccountItem& account)
{
    const Currency sum = account.Body.BudgetSum;
    const Currency remaining = SaturatingSub(sum, account.BudgetSpent);
    if (sum <= Currency() || remaining <= Currency())
        return 0.0;
    const int64_t twice = MulDivTrunc(account.BudgetSpent.Raw, 2 * Currency::Scale, sum.Raw);
    const int64_t spent = (twice + (twice < 0 ? -1 : 1)) / 2;
    return std::clamp(1.0 - static_cast<double>(spent) / Currency::Scale, 0.0, 1.0);
}

// One row of a card, painted in the row's own coordinates (0, 0)-(Width, Height).
struct TCardRow {
    QPainter& Painter;
    int Width;
    int Height;
    bool Selected;
    const CAccountItem& Account;
    AnsiString Currency;  // the account currency's short name

    void UseFont(int points, bool bold, uint32_t colour) const
    {
        Painter.setFont(FontPt(points, bold));
        Painter.setPen(WinColor(colour));
    }
    void TextRight(int right, int y, const AnsiString& text) const
    {
        TextOut(Painter, right - TextWidth(Painter, text), y, text);
    }
    // The outline of (left, top)-(right, bottom), right and bottom excluded.
    void Frame(int left, int top, int right, int bottom, uint32_t colour) const
    {
        Painter.setPen(WinColor(colour));
        Painter.drawRect(left, top, right - left - 1, bottom - top - 1);
    }
    void Line(int x1, int y1, int x2, int y2, uint32_t colour) const
    {
        Painter.setPen(QPen(WinColor(colour), 3, Qt::SolidLine, Qt::RoundCap));
        Painter.drawLine(x1, y1, x2, y2);
    }
};

void PaintHead(const TCardRow& row, const QPixmap& skin, const TImageList& icons)
{
    DrawBand(row.Painter, skin, row.Selected ? kCardSelected : kCard, QRect(0, 0, row.Width, row.Height), kCardCap);
    row.UseFont(12, true, row.Selected ? kWhite : kBlack);
    ElidedTextOut(row.Painter, 52, 8, row.Width - 8, row.Account.Name);
    icons.Draw(row.Painter, 9, 1, static_cast<int>(row.Account.Body.IconIndex));
    const bool negative = row.Account.Balance < Currency();
    row.Painter.setPen(WinColor(negative ? kNegative : row.Selected ? kBalanceSelected : kBalance));
    row.TextRight(row.Width - 8, 26, MoneyText(row.Account.Balance, row.Currency));
}

void PaintComment(const TCardRow& row)
{
    row.UseFont(8, false, kCommentText);
    row.Painter.drawText(QRect(8, 4, row.Width - 16, row.Height - 8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         ToQString(row.Account.Comment));
}

void PaintBudget(const TCardRow& row, const QPixmap& bar, const AnsiString& caption)
{
    const Currency sum = row.Account.Body.BudgetSum;
    const Currency remaining = SaturatingSub(sum, row.Account.BudgetSpent);
    const double left = BudgetLeft(row.Account);
    const AnsiString percent = CurrToStrF(Currency::FromDoubleSaturated(left * 100.0), TFloatFormat::Number, 0) + "%";

    TextOut(row.Painter, 8, 4, caption);
    row.UseFont(10, true, remaining < Currency() ? kNegative : kBlack);
    row.TextRight(row.Width - 8, 4, MoneyText(remaining, row.Currency));
    row.UseFont(12, false, kBlack);
    row.TextRight(row.Width - 8, 25, percent);

    const int length = bar.width();
    row.UseFont(8, false, kBudgetScale);
    TextOut(row.Painter, 8, 32, "0");
    row.TextRight(length + 11, 32, CurrToStrF(sum, TFloatFormat::Number, 0));
    row.Frame(9, 25, length + 10, 32, kBarFrame);
    const int filled = static_cast<int>(length * left);
    if (filled > 0)
        row.Painter.drawPixmap(QRect(10, 26, filled, 5), bar, QRect(0, 0, filled, bar.height()));
}

void PaintScheduled(const TCardRow& row, const AnsiString& caption)
{
    const Currency incoming = row.Account.PlannedIncoming;
    const Currency outgoing = row.Account.PlannedOutgoing;
    const Currency net = SaturatingSub(incoming, outgoing);
    const int middle = row.Width / 2;

    TextOut(row.Painter, 8, 4, caption);
    row.UseFont(10, true, net < Currency() ? kNegative : kPlannedNet);
    row.TextRight(row.Width - 8, 4, MoneyText(net, row.Currency));
    row.UseFont(8, false, kBlack);
    row.TextRight(middle - 4, 26, MoneyText(incoming, row.Currency));
    row.TextRight(row.Width - 12, 26, MoneyText(outgoing, row.Currency));

    row.Frame(8, 24, middle, 42, kPlannedFrame);
    row.Frame(middle, 24, row.Width - 8, 42, kPlannedFrame);
    row.Line(16, 28, 16, 36, kPlus);
    row.Line(12, 32, 20, 32, kPlus);
    row.Line(middle + 4, 32, middle + 12, 32, kMinus);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Filling the lists

bool TFormMain::StartLoading()
{
    if (!DataBase)
        return false;
    if (!CommitBase(DataBase)) {
        ShowStatus(*StatusBar1, Texts.NoFile, "");
        BuildTransactionsTree(true);
        return false;
    }
    ShowStatus(*StatusBar1, Texts.Loading, DataBase->GetFileName());
    return true;
}

void TFormMain::BuildAccountsTree()
{
    {
        const QSignalBlocker quiet(AccountsTree);
        AccountList.clear();
        AccountsTree->Clear();
    }
    if (!StartLoading())
        return;
    AccountList = DataBase->GetAccountItems();
    // A stored position beyond the accounts selects none.
    const uint32_t selected = DataBase->GetSelectedAccountIndex();
    {
        // The transactions view is built once below, not for each step of the selection.
        const QSignalBlocker quiet(AccountsTree);
        for (size_t row = 0; row < AccountList.size(); ++row) {
            TTreeNode* card = AccountsTree->AddChild(nullptr, "", AsData(static_cast<intptr_t>(row)));
            AddRows(*AccountsTree, card, AccountList[row]);
            if (row == selected)
                AccountsTree->Select(card);
        }
        AccountsTree->expandAll();
    }
    BuildTransactionsTree(true);
}

void TFormMain::UpdateAccountRows()
{
    const QSignalBlocker quiet(AccountsTree);
    const size_t cards = std::min(static_cast<size_t>(AccountsTree->TopCount()), AccountList.size());
    for (size_t row = 0; row < cards; ++row) {
        TTreeNode* card = AccountsTree->Top(static_cast<int>(row));
        const CAccountItem& account = AccountList[row];
        if (RowsOf(*card) == RowsOf(account))
            continue;
        // A row that goes away must not hand the selection to another account.
        if (CardOf(AccountsTree->Selected()) == card)
            AccountsTree->Select(card);
        while (card->Count() > 0)
            TTreeView::Delete(card->Child(0));
        AddRows(*AccountsTree, card, account);
        TTreeView::Expand(card);
    }
}

void TFormMain::BuildCurrenciesList()
{
    CurrenciesList->clear();
    CurrencyList.clear();
    if (!StartLoading())
        return;
    CurrencyList = DataBase->GetCurrencyItems();
    for (size_t i = 0; i < CurrencyList.size(); ++i)
        CurrenciesList->AddItem("");
    const uint32_t stored = DataBase->GetSelectedCurrencyRow();
    if (stored < CurrencyList.size())
        CurrenciesList->SetItemIndex(static_cast<int>(stored));
    else if (!CurrencyList.empty())
        CurrenciesList->SetItemIndex(0);
    BuildTransactionsTree(true);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TFormMain::AccountsTreeCustomDrawItem(QPainter& painter, TTreeNode& node, const QRect& row, unsigned state)
{
    const intptr_t accountRow = AccountRowOf(&node);
    if (row.width() < 1 || row.height() < 1 || !HasRow(AccountList, accountRow))
        return;
    const CAccountItem& account = AccountList[static_cast<size_t>(accountRow)];
    TTreeNode* card = CardOf(&node);
    // The whole card shows the selection, whichever of its rows holds it.
    const bool selected = (state & odSelected) != 0 || CardOf(AccountsTree->Selected()) == card;

    const AnsiString currency = DataBase->GetCurrency(account.Body.CurrencyId).Name;
    if (&node == card) {
        PaintAccountCardHead(painter, row, account, currency, selected, ImgLines, AccountIcons);
    } else {
        const auto kind = static_cast<TAccountRow>(ValueOf(node));
        const bool last = card->indexOfChild(&node) == card->Count() - 1;
        PaintAccountCardRow(painter, row, kind, selected, last, account, currency, ImgLines, GradientLine,
                            kind == arBudget ? Texts.Budget : Texts.Scheduled);
    }
}

void PaintAccountCardHead(QPainter& painter, const QRect& rect, const CAccountItem& account, const AnsiString& currency,
                          bool selected, const QPixmap& skin, const TImageList& icons)
{
    painter.save();
    painter.translate(rect.topLeft());
    painter.setBrush(Qt::NoBrush);
    PaintHead(TCardRow{painter, rect.width(), rect.height(), selected, account, currency}, skin, icons);
    painter.restore();
}

void PaintAccountCardRow(QPainter& painter, const QRect& rect, TAccountRow row, bool selected, bool last,
                         const CAccountItem& account, const AnsiString& currency, const QPixmap& skin,
                         const QPixmap& bar, const AnsiString& caption)
{
    painter.save();
    painter.translate(rect.topLeft());
    painter.setBrush(Qt::NoBrush);
    const TCardRow paint{painter, rect.width(), rect.height(), selected, account, currency};
    const QRect area =
        selected ? (last ? kCardLastChildSelected : kCardChildSelected) : (last ? kCardChild : kCardMiddleChild);
    painter.drawPixmap(QRect(0, 0, rect.width(), rect.height()), skin, area);
    paint.UseFont(10, false, kBlack);
    switch (row) {
    case arComment:
        PaintComment(paint);
        break;
    case arBudget:
        PaintBudget(paint, bar, caption);
        break;
    case arScheduled:
        PaintScheduled(paint, caption);
        break;
    default:
        break;
    }
    painter.restore();
}

void TFormMain::CurrenciesListDrawItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    if (!HasRow(CurrencyList, index))
        return;
    const CCurrencyItem& currency = CurrencyList[static_cast<size_t>(index)];
    const bool selected = (state & odSelected) != 0;
    painter.setBrush(Qt::NoBrush);
    painter.drawPixmap(rect, ImgLines, SkinBand(ListRowBand(index, selected)));
    painter.setPen(selected ? Qt::white : Qt::black);

    QRect nameCell = rect;
    const int chosen = CurrenciesList->ItemIndex();
    if (!selected && HasRow(CurrencyList, chosen)) {
        const CCurrencyItem& target = CurrencyList[static_cast<size_t>(chosen)];
        const Currency rate = Currency::FromDoubleSaturated(DataBase->GetExchangeRate(currency.Id, target.Id));
        const AnsiString rateText = CurrToStrF(rate, TFloatFormat::Number, 2);
        const int right = rect.left() + rect.width();
        const int left = right - TextWidth(painter, rateText) - 40;
        const QRect rateCell(left, rect.top(), right - left, rect.height());
        TextRectOut(painter, rateCell, left, rect.top() + 1, rateText);
        TextRectOut(painter, rateCell, right - 36, rect.top() + 1, target.Name);
        // A long name stops before the rate.
        nameCell.setRight(left - 1);
    }
    ElidedTextOut(painter, rect.left() + 8, rect.top() + 1, nameCell.right() - 4, currency.FullName);
}

// ---------------------------------------------------------------------------------------------
// Choosing

// A click on any row of a card chooses the card.
void TFormMain::AccountsTreeMouseDown(Qt::MouseButton, const QPoint& point)
{
    TTreeNode* card = CardOf(AccountsTree->NodeAt(point));
    if (card && card != AccountsTree->Selected())
        AccountsTree->Select(card);
}

// Every change of the selection lands here, by mouse or keyboard; the base keeps the account for
// the next time it is opened.
void TFormMain::AccountsTreeGetSelectedIndex()
{
    AccountsTree->viewport()->update();
    const intptr_t row = AccountRowOf(AccountsTree->Selected());
    if (!HasRow(AccountList, row) || row == SelectedAccountRow)
        return;
    SelectedAccountRow = static_cast<int32_t>(row);
    if (DataBase)
        DataBase->SetSelectedAccountIndex(static_cast<uint32_t>(row));
    BuildTransactionsTree(true);
}

void TFormMain::AccountsTreeDblClick()
{
    TTreeNode* selected = AccountsTree->Selected();
    if (!DataBase || !selected)
        return;
    const intptr_t row = AccountRowOf(selected);
    if (!HasRow(AccountList, row) || !CommitBase(DataBase))
        return;
    TFormEditAccount editor(this);
    if (editor.Execute(DataBase, &AccountIcons, AccountList[static_cast<size_t>(row)].Id) > kLastReservedId)
        BuildAccountsTree();
}

// The accounts tab shows one account's transactions, the summary tab every account's.
void TFormMain::AccountsPageControlChange()
{
    if (CommitBase(DataBase))
        BuildTransactionsTree(true);
}

void TFormMain::CurrenciesListClick()
{
    const int index = CurrenciesList->ItemIndex();
    if (!DataBase || index < 0 || index == SelectedCurrencyRow)
        return;
    DataBase->SetSelectedCurrencyRow(static_cast<uint32_t>(index));
    BuildTransactionsTree(false);
    // Every rate is against the chosen currency.
    CurrenciesList->viewport()->update();
}

void TFormMain::BtExchangeRateClick()
{
    if (!CommitBase(DataBase))
        return;
    {
        TFormExchangeRate dialog(this);
        dialog.Execute(DataBase, &ImgLines);
    }
    CurrenciesList->viewport()->update();
    BuildTransactionsTree(false);
}
