/*
 * Lists the base's accounts as owner-drawn cards and offers add, edit and delete through buttons,
 * a popup menu and a double click. Execute needs the base, skin and icons before Refresh copies
 * the accounts into accounts_, whose element i is row i; drawing and every command read that copy.
 * rows_ is given the list, the popup and the six commands, and is asked to show the row count,
 * update the commands on Click and handle mouse-down. An add or edit that reports a change, and
 * every confirmed delete, ends in Refresh.
 */
#include "ui/dialogs/unitaccounts.h"

#include <QMenu>
#include <QPainter>

#include "platform/dialogs.h"
#include "platform/formatsettings.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "platform/gui/rows.h"
#include "platform/gui/skin.h"
#include "services/include.h"
#include "ui/dialogs/refusal.h"
#include "ui/dialogs/uniteditaccount.h"

namespace {

// The row height given to the owner-drawn list.
constexpr int kCardHeight = 50;
constexpr uint32_t kBalanceSelected = 0xA0FFA0;  // light green on the dark selected card
constexpr uint32_t kBalance = 0x007000;          // dark green
constexpr uint32_t kNegativeBalance = 0x0000CC;  // red, selected or not

}  // namespace

TFormAccounts::TFormAccounts(QWidget* owner)
    : TForm(owner), LBAccounts(new TListBox(this)), BtAdd(new TButton(this)), BtEdit(new TButton(this)),
      BtDel(new TButton(this)), BtExit(new TButton(this)), PopupMenu1(new QMenu(this)),
      Add1(PopupMenu1->addAction(QString())), Edit1(PopupMenu1->addAction(QString())),
      Delete1(PopupMenu1->addAction(QString())),
      rows_(LBAccounts, PopupMenu1, {BtAdd, BtEdit, BtDel, Add1, Edit1, Delete1})
{
    // The minimum equals the starting size, so the window can only grow.
    setMinimumSize(392, 366);  // a window of 400 x 400 with its frame
    resize(392, 366);
    LBAccounts->setGeometry(8, 8, 293, 350);
    BtAdd->setGeometry(309, 8, 75, 25);
    BtEdit->setGeometry(309, 40, 75, 25);
    BtDel->setGeometry(309, 72, 75, 25);
    BtExit->setGeometry(309, 333, 75, 25);
    BtExit->setDefault(true);
    BtExit->SetModalResult(mrOk);
    // The list stretches with all four edges, while the command buttons keep their distance from
    // the top right.
    SetAnchors(LBAccounts, akLeft | akTop | akRight | akBottom);
    for (TButton* button : {BtAdd, BtEdit, BtDel})
        SetAnchors(button, akTop | akRight);
    SetAnchors(BtExit, akRight | akBottom);

    LBAccounts->SetOwnerDraw(kCardHeight, [this](QPainter& painter, int index, const QRect& rect, unsigned state) {
        LBAccountsDrawItem(painter, index, rect, state);
    });
    connect(LBAccounts, &TListBox::Click, this, &TFormAccounts::LBAccountsClick);
    connect(LBAccounts, &TListBox::DblClick, this, &TFormAccounts::BtEditClick);
    connect(LBAccounts, &TListBox::MouseDown, this, &TFormAccounts::LBAccountsMouseDown);
    connect(BtAdd, &TButton::Click, this, &TFormAccounts::BtAddClick);
    connect(BtEdit, &TButton::Click, this, &TFormAccounts::BtEditClick);
    connect(BtDel, &TButton::Click, this, &TFormAccounts::BtDelClick);
    connect(Add1, &QAction::triggered, this, &TFormAccounts::BtAddClick);
    connect(Edit1, &QAction::triggered, this, &TFormAccounts::BtEditClick);
    connect(Delete1, &QAction::triggered, this, &TFormAccounts::BtDelClick);

    setWindowTitle(ToQString(Translate(5000, "Accounts")));
    // rows_ sets the translated texts of the commands it was given.
    rows_.TranslateCommands();
    BtExit->setText(ToQString(Translate(8, "Close")));
    deleteQuestion_ = Translate(5001, "Delete account");
    recordsStay_ = Translate(5051, "Its transactions and planned transactions stay in the base but are shown nowhere "
                                   "any more; its transfers stay in the lists of the other accounts.");
    notDeleted_ = Translate(5050, "The account was not deleted.");
    noCurrencyRefusal_ =
        Translate(5003, "Can't create account, currencies list is empty. Create at least one currency first.");
}

void TFormAccounts::Execute(CDataBase* base, const QPixmap* skin, const TImageList* icons)
{
    base_ = base;
    skin_ = skin;
    icons_ = icons;
    // The pointers are stored before the check. Without all three, only the error is logged and
    // the form is not shown.
    if (!base_ || !skin_ || !icons_) {
        LogError("[Accounts] Not initialized!");
        return;
    }
    // Refresh comes before ShowModal so the list is filled when it appears.
    Refresh();
    ShowModal();
}

void TFormAccounts::Refresh()
{
    accounts_ = base_->GetAccountItems();
    rows_.Show(accounts_.size());
}

void TFormAccounts::LBAccountsDrawItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    // Nothing is drawn for an index outside accounts_ or before Execute has supplied the skin and
    // icons.
    if (!skin_ || !icons_ || !HasRow(accounts_, index))
        return;
    const CAccountItem& account = accounts_[static_cast<size_t>(index)];
    const bool selected = (state & odSelected) != 0;
    DrawBand(painter, *skin_, selected ? kCardSelected : kCard, rect, kCardCap);
    icons_->Draw(painter, rect.left() + 9, rect.top() + 9, static_cast<int>(account.Body.IconIndex));

    painter.setFont(FontPt(12, true));
    painter.setPen(selected ? Qt::white : Qt::black);
    // Right is one past the card's last pixel. The name starts at 52, past the icon, and is elided
    // 8 px short of the edge.
    const int right = rect.left() + rect.width();
    ElidedTextOut(painter, rect.left() + 52, rect.top() + 8, right - 8, account.Name);

    // The amount has two decimals, followed by a space and the name of the account's currency.
    const AnsiString balance =
        CurrToStrF(account.Balance, TFloatFormat::Number, 2) + " " + base_->GetCurrency(account.Body.CurrencyId).Name;
    // Currency() compares with zero. A negative balance gets kNegativeBalance whether selected or
    // not; otherwise selection picks the light green.
    const bool negative = account.Balance < Currency();
    painter.setPen(WinColor(negative ? kNegativeBalance : selected ? kBalanceSelected : kBalance));
    // Right-aligned: a 60-px text on a card ending at 290 starts at 222.
    TextOut(painter, right - 8 - TextWidth(painter, balance), rect.top() + 26, balance);
}

void TFormAccounts::LBAccountsClick()
{
    rows_.UpdateCommands();
}

void TFormAccounts::LBAccountsMouseDown(Qt::MouseButton button, const QPoint& point)
{
    rows_.MouseDown(button, point);
}

void TFormAccounts::BtAddClick()
{
    if (!base_)
        return;
    // The add is refused before the editor opens when the base has no currency.
    if (base_->GetCurrencyItems().empty()) {
        MessageDlg(noCurrencyRefusal_, TMsgDlgType::Warning, mbOK);
        return;
    }
    TFormEditAccount editor(this);
    // Id 0 goes to the editor for an add. The list is read again only when Execute returns
    // nonzero.
    if (editor.Execute(base_, icons_, 0) != 0)
        Refresh();
}

void TFormAccounts::BtEditClick()
{
    const CAccountItem* account = SelectedAccount();
    if (!account)
        return;
    TFormEditAccount editor(this);
    if (editor.Execute(base_, icons_, account->Id) != 0)
        Refresh();
}

void TFormAccounts::BtDelClick()
{
    const CAccountItem* account = SelectedAccount();
    if (!account)
        return;
    // For an account named Cash this reads: Delete account "Cash"?
    AnsiString question = deleteQuestion_ + " \"" + account->Name + "\"?";
    // The base keeps the records of a deleted account; the user is told before they drop out of sight.
    if (AccountHasRecords(*base_, account->Id))
        question += "\n" + recordsStay_;
    // Any answer but Yes leaves the account.
    if (MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // A failed delete is reported through TellRefusal, and the list is refreshed either way.
    if (!base_->DelAccount(account->Id))
        TellRefusal(*base_, notDeleted_);
    // account points into accounts_, so it must not be used after Refresh replaces the vector.
    Refresh();
}

void TFormAccounts::FormResize()
{
    // The viewport is repainted so the cards, whose balances align to the right edge, follow the
    // new width.
    LBAccounts->viewport()->update();
}

void TFormAccounts::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    FormResize();
}

const CAccountItem* TFormAccounts::SelectedAccount() const
{
    const int row = rows_.Selected();
    // The pointer stays valid only until the next Refresh replaces accounts_.
    return row < 0 ? nullptr : &accounts_[static_cast<size_t>(row)];
}
