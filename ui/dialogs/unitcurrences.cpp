/*
 * The currency list dialog. Execute keeps the base and skin pointers, reads the accounts once,
 * loads the currencies through Refresh and runs modally. Each row is painted as a skin band with
 * the full name and the short name in two columns, and the headings are placed at the same
 * offsets. Add, edit and delete arrive from the buttons, the popup menu and a double-click, and
 * all of them reach the same handlers. Every handler that can change the base calls Refresh, so
 * currences_ keeps matching the rows that rows_ shows.
 */
#include "ui/dialogs/unitcurrences.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "platform/dialogs.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "platform/gui/drawing.h"
#include "platform/gui/rows.h"
#include "platform/gui/skin.h"
#include "services/include.h"
#include "ui/dialogs/refusal.h"
#include "ui/dialogs/uniteditcurrences.h"
#include "ui/dialogs/unitexchangerate.h"

namespace {

constexpr int kShortNameColumn = 75;  // from the right edge of a row
constexpr int kColumnGap = 4;         // left free at the end of each column

// The caption broken into lines at blanks so that each line fits the button.
QString WrappedCaption(const QString& caption, const QPushButton& button)
{
    constexpr int kPadding = 8;  // the style's margin and frame on either side
    const QFontMetrics metrics(button.font());
    // With a 101-pixel button, such as the exchange-rate button, 101 - 2 * 8 leaves 85 pixels for
    // each line.
    const int width = button.width() - 2 * kPadding;
    QStringList lines;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word joins the last line only while the joined text still fits. Otherwise it starts a
        // new line, so a single word wider than the button keeps a line of its own and is never
        // split.
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + QLatin1Char(' ') + word) <= width)
            lines.back() += QLatin1Char(' ') + word;
        else
            lines.append(word);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

TFormCurrences::TFormCurrences(QWidget* owner)
    : TForm(owner), LbName(new TLabel(this)), LbShortName(new TLabel(this)), LBCurrences(new TListBox(this)),
      BtAdd(new TButton(this)), BtEdit(new TButton(this)), BtDel(new TButton(this)), BtExRate(new TButton(this)),
      BtExit(new TButton(this)), PopupMenu1(new QMenu(this)), Add1(PopupMenu1->addAction(QString())),
      Edit1(PopupMenu1->addAction(QString())), Delete1(PopupMenu1->addAction(QString())),
      rows_(LBCurrences, PopupMenu1, {BtAdd, BtEdit, BtDel, Add1, Edit1, Delete1})
{
    setMinimumSize(342, 316);  // a window of 350 x 350 with its frame
    resize(377, 361);
    LBCurrences->setGeometry(8, 24, 252, 329);
    // The headings stand over the columns of the rows (inside the list's frame).
    LbName->setGeometry(18, 6, 258 - kShortNameColumn - kColumnGap - 18, 16);
    // The short-name heading starts at 258 - 75 = 183, the offset the draw handler measures back
    // from a row's right edge.
    LbShortName->setGeometry(258 - kShortNameColumn, 6, kShortNameColumn, 16);
    // The name heading stretches with the form while the short-name heading keeps to the right, so
    // both stay over their columns as the list widens.
    SetAnchors(LbName, akLeft | akTop | akRight);
    BtAdd->setGeometry(268, 24, 101, 25);
    BtEdit->setGeometry(268, 56, 101, 25);
    BtDel->setGeometry(268, 88, 101, 25);
    BtExRate->setGeometry(268, 128, 101, 40);
    BtExit->setGeometry(268, 328, 101, 25);
    BtExit->setDefault(true);
    // Close returns mrOk, but Execute does not read the modal result.
    BtExit->SetModalResult(mrOk);
    SetAnchors(LbShortName, akTop | akRight);
    SetAnchors(LBCurrences, akLeft | akTop | akRight | akBottom);
    for (TButton* button : {BtAdd, BtEdit, BtDel, BtExRate})
        SetAnchors(button, akTop | akRight);
    SetAnchors(BtExit, akRight | akBottom);

    // All rows are kBandHeight tall and are painted only by LBCurrencesDrawItem.
    LBCurrences->SetOwnerDraw(kBandHeight, [this](QPainter& painter, int index, const QRect& rect, unsigned state) {
        LBCurrencesDrawItem(painter, index, rect, state);
    });
    connect(LBCurrences, &TListBox::Click, this, &TFormCurrences::LBCurrencesClick);
    connect(LBCurrences, &TListBox::DblClick, this, &TFormCurrences::BtEditClick);
    connect(LBCurrences, &TListBox::MouseDown, this, &TFormCurrences::LBCurrencesMouseDown);
    connect(BtAdd, &TButton::Click, this, &TFormCurrences::BtAddClick);
    connect(BtEdit, &TButton::Click, this, &TFormCurrences::BtEditClick);
    connect(BtDel, &TButton::Click, this, &TFormCurrences::BtDelClick);
    connect(BtExRate, &TButton::Click, this, &TFormCurrences::BtExRateClick);
    connect(Add1, &QAction::triggered, this, &TFormCurrences::BtAddClick);
    connect(Edit1, &QAction::triggered, this, &TFormCurrences::BtEditClick);
    connect(Delete1, &QAction::triggered, this, &TFormCurrences::BtDelClick);

    setWindowTitle(ToQString(Translate(3000, "Currencies")));
    LbName->setText(ToQString(Translate(9, "Name")));
    LbShortName->setText(ToQString(Translate(3001, "Short name")));
    rows_.TranslateCommands();
    BtExit->setText(ToQString(Translate(8, "Close")));
    deleteQuestion_ = Translate(3002, "Delete currency");
    notDeleted_ = Translate(3050, "The currency was not deleted.");
    BtExRate->setText(WrappedCaption(ToQString(Translate(3003, "Edit exchange rate")), *BtExRate));
    deleteRefusal_ = Translate(3004, "Can't delete currency, at least one account use it. Delete account(s) first.");
}

void TFormCurrences::Execute(CDataBase* base, const QPixmap* skin)
{
    base_ = base;
    skin_ = skin;
    // Both pointers are stored before the check, so with a missing skin the draw handler still
    // finds skin_ null and paints nothing.
    if (!base_ || !skin_) {
        LogError("[Currences] Not initialized!");
        return;
    }
    // Read once per Execute; every delete check in this session compares against this copy.
    accounts_ = base_->GetAccountItems();
    Refresh();
    ShowModal();
}

void TFormCurrences::Refresh()
{
    currences_ = base_->GetCurrencyItems();
    // The row count comes from the fresh vector, which keeps row i tied to element i.
    rows_.Show(currences_.size());
}

void TFormCurrences::LBCurrencesDrawItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    // A row index outside currences_ is skipped rather than read.
    if (!skin_ || !HasRow(currences_, index))
        return;
    const bool selected = (state & odSelected) != 0;
    DrawBand(painter, *skin_, SkinBand(ListRowBand(index, selected)), rect, kRowCap);
    painter.setPen(selected ? Qt::white : Qt::black);
    const CCurrencyItem& currency = currences_[static_cast<size_t>(index)];
    // For a row rect at left 0 and width 250, right is 250. The full name then runs from x 8 to
    // 171, and the short name from 175 to 246.
    const int right = rect.left() + rect.width();
    ElidedTextOut(painter, rect.left() + 8, rect.top() + 1, right - kShortNameColumn - kColumnGap, currency.FullName);
    ElidedTextOut(painter, right - kShortNameColumn, rect.top() + 1, right - kColumnGap, currency.Name);
}

void TFormCurrences::LBCurrencesClick()
{
    rows_.UpdateCommands();
}

void TFormCurrences::LBCurrencesMouseDown(Qt::MouseButton button, const QPoint& point)
{
    rows_.MouseDown(button, point);
}

void TFormCurrences::BtAddClick()
{
    TFormEditCurrency editor(this);
    // Only a nonzero result from the editor reloads the list.
    if (editor.Execute(base_, 0) != 0)
        Refresh();
}

void TFormCurrences::BtEditClick()
{
    const CCurrencyItem* currency = SelectedCurrency();
    if (!currency)
        return;
    TFormEditCurrency editor(this);
    if (editor.Execute(base_, currency->Id) != 0)
        Refresh();
}

void TFormCurrences::BtDelClick()
{
    const CCurrencyItem* currency = SelectedCurrency();
    if (!currency)
        return;
    // The refusal comes before the question, so the user is never asked to confirm a delete that
    // would be refused.
    if (UsedByAnAccount(currency->Id)) {
        MessageDlg(deleteRefusal_, TMsgDlgType::Warning, mbOK);
        return;
    }
    const AnsiString question = deleteQuestion_ + " \"" + currency->FullName + "\"?";
    if (MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // A refused delete shows the base's reason, and the list is reloaded either way so it shows
    // what the base now holds.
    if (!base_->DelCurrency(currency->Id))
        TellRefusal(*base_, notDeleted_);
    Refresh();
}

void TFormCurrences::BtExRateClick()
{
    TFormExchangeRate rates(this);
    rates.Execute(base_, skin_);
}

void TFormCurrences::FormResize()
{
    // Both columns are placed from each row's right edge, so a width change must repaint every
    // visible row and not only the newly exposed area.
    LBCurrences->viewport()->update();
}

void TFormCurrences::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    FormResize();
}

const CCurrencyItem* TFormCurrences::SelectedCurrency() const
{
    const int row = rows_.Selected();
    // Valid because Refresh fills currences_ and the list rows from the same vector.
    return row < 0 ? nullptr : &currences_[static_cast<size_t>(row)];
}

bool TFormCurrences::UsedByAnAccount(uint32_t currencyId) const
{
    // True when any account in the snapshot taken by Execute names this currency id.
    return std::any_of(accounts_.begin(), accounts_.end(),
                       [currencyId](const CAccountItem& account) { return account.Body.CurrencyId == currencyId; });
}
