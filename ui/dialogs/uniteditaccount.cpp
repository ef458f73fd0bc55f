/*
 * The account editor. Execute loads the account for an id above kLastReservedId, while lower ids
 * start from an empty item and are added. It fills the icons, name, comment, budget and a copy of
 * the currencies, then runs modally and returns the id saved, or 0. OK refuses a budget that ends
 * before it begins and an unconfirmed change of currency. It then copies the controls into item_
 * and edits or adds through the base. Any refusal sets mrNone so the form stays open.
 * AccountHasRecords scans both the transactions and the planned transactions, and EdSumChange
 * undoes text that does not read as money.
 */
#include "ui/dialogs/uniteditaccount.h"

#include <QPainter>
#include <algorithm>

#include "platform/dialogs.h"
#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "platform/gui/rows.h"
#include "services/include.h"
#include "ui/dialogs/moneyfield.h"
#include "ui/dialogs/refusal.h"

namespace {

constexpr int kMaxTextLength = 1023;
constexpr int kIconRowHeight = 36;
constexpr int kMoneyDigits = 2;

}  // namespace

bool AccountHasRecords(const CDataBase& base, uint32_t accountId)
{
    // An account is named by a record when it is either the source or the destination.
    const auto names = [accountId](const CTransactionRecord& body) {
        return body.FromAccountId == accountId || body.ToAccountId == accountId;
    };
    // Transactions are searched first and the search stops at the first match. Planned
    // transactions are matched through their Template.
    return std::any_of(base.TransactionIndexes.begin(), base.TransactionIndexes.end(),
                       [&](const auto& entry) { return names(entry.second->Body); }) ||
           std::any_of(base.PlnTransactionIndexes.begin(), base.PlnTransactionIndexes.end(),
                       [&](const auto& entry) { return names(entry.second->Body.Template); });
}

TFormEditAccount::TFormEditAccount(QWidget* owner)
    : TForm(owner), LbIcon(new TLabel(this)), IconsList(new TListBox(this)), EdName(new TLabeledEdit(this)),
      LbCurrency(new TLabel(this)), CBCurrency(new TComboBox(this)), LbComment(new TLabel(this)),
      MComment(new TMemo(this)), Bevel1(new QFrame(this)), CBBudgetEnabled(new TCheckBox(this)),
      LbFromDate(new TLabel(this)), EdFromDate(new TDateTimePicker(this)), LbToDate(new TLabel(this)),
      EdToDate(new TDateTimePicker(this)), LbSum(new TLabel(this)), EdSum(new TEdit(this)), BtOk(new TButton(this)),
      BtCancel(new TButton(this))
{
    PlaceControls();
    TranslateTexts();
    // The name and the comment are both limited to kMaxTextLength characters.
    EdName->SetMaxLength(kMaxTextLength);
    MComment->SetMaxLength(kMaxTextLength);
    KeepMoneyText(EdSum, kMoneyDigits);
    EdFromDate->SetDateFormat(TDateTimePicker::dfLong);
    EdToDate->SetDateFormat(TDateTimePicker::dfLong);
    IconsList->SetOwnerDraw(kIconRowHeight, [this](QPainter& painter, int index, const QRect& rect, unsigned state) {
        IconsListDrawItem(painter, index, rect, state);
    });

    connect(BtOk, &TButton::Click, this, &TFormEditAccount::BtOkClick);
    connect(EdName, &TEdit::Change, this, &TFormEditAccount::EdNameChange);
    connect(CBCurrency, &TComboBox::Change, this, &TFormEditAccount::CBCurrencyChange);
    connect(CBBudgetEnabled, &TCheckBox::Click, this, &TFormEditAccount::CBBudgetEnabledClick);
    connect(EdSum, &TEdit::Change, this, &TFormEditAccount::EdSumChange);
    // Each activation puts the focus back in the name field.
    connect(this, &TForm::Activate, this, &TFormEditAccount::FormActivate);
}

void TFormEditAccount::PlaceControls()
{
    setFixedSize(609, 289);
    LbIcon->setGeometry(8, 8, 60, 16);
    IconsList->setGeometry(8, 26, 60, 255);

    EdName->setGeometry(78, 26, 250, 22);
    LbCurrency->setGeometry(78, 56, 250, 16);
    CBCurrency->setGeometry(78, 74, 250, 22);
    LbComment->setGeometry(78, 104, 250, 16);
    MComment->setGeometry(78, 122, 250, 159);

    Bevel1->setGeometry(338, 8, 2, 241);
    Bevel1->setFrameShape(QFrame::VLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    CBBudgetEnabled->setGeometry(350, 26, 251, 20);
    LbFromDate->setGeometry(350, 56, 251, 16);
    EdFromDate->setGeometry(350, 74, 251, 22);
    LbToDate->setGeometry(350, 104, 251, 16);
    EdToDate->setGeometry(350, 122, 251, 22);
    LbSum->setGeometry(350, 152, 251, 16);
    EdSum->setGeometry(350, 170, 251, 22);

    BtOk->setGeometry(446, 256, 75, 25);
    BtOk->setDefault(true);
    // BtOkClick replaces this result with mrNone whenever it refuses, so OK closes the form only
    // after a save.
    BtOk->SetModalResult(mrOk);
    BtCancel->setGeometry(526, 256, 75, 25);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);
}

void TFormEditAccount::TranslateTexts()
{
    setWindowTitle(ToQString(Translate(6000, "Edit Account")));
    EdName->EditLabel()->setText(ToQString(Translate(9, "Name")));
    LbCurrency->setText(ToQString(Translate(6001, "Currency")));
    BtOk->setText(ToQString(Translate(1, "OK")));
    BtCancel->setText(ToQString(Translate(2, "Cancel")));
    LbComment->setText(ToQString(Translate(6002, "Comment")));
    CBBudgetEnabled->setText(ToQString(Translate(6003, "Set up a budget")));
    LbFromDate->setText(ToQString(Translate(6004, "From date")));
    LbToDate->setText(ToQString(Translate(6005, "To date")));
    LbSum->setText(ToQString(Translate(6006, "Sum")));
    LbIcon->setText(ToQString(Translate(6007, "Icon")));
    notSaved_ = Translate(6050, "The account was not saved.");
    budgetRefusal_ = Translate(6060, "The budget ends before it begins. Choose a To date on or after the From date.");
    currencyQuestion_ = Translate(6061, "Change the currency of");
    currencyWarning_ = Translate(6062, "The amounts of its transactions and planned transactions are not converted: "
                                       "they keep their figures in the new currency.");
}

uint32_t TFormEditAccount::Execute(CDataBase* base, const TImageList* icons, uint32_t id)
{
    // Returns 0 without showing the form when the base or the icon list is missing.
    if (!base || !icons)
        return 0;
    CAccountItem item;
    if (id > kLastReservedId) {
        item = base->GetAccount(id);
        // A stored id that the base no longer returns gives an item with a different Id, and
        // Execute returns 0 without showing the form.
        if (item.Id != id)
            return 0;  // no such account (any more): nothing to edit
    }

    // The members are set only after the checks above pass.
    base_ = base;
    item_ = item;
    // Reset on each run, so an earlier save is never returned again.
    savedId_ = 0;
    icons_ = icons;
    ShowIcons(item.Body.IconIndex);
    EdName->SetText(item.Name);
    MComment->SetText(item.Comment);
    ShowBudget(item, *base);
    // A copy: the currency of the chosen row is read from it when OK is clicked.
    currencies_ = base->GetCurrencyItems();
    ShowCurrencies(currencies_, item.Body.CurrencyId);
    UpdateOkButton();
    UpdateBudgetControls();
    // Only mrOk returns savedId_, which BtOkClick sets only when the base took the account.
    return ShowModal() == mrOk ? savedId_ : 0;
}

// An account the base does not take keeps the dialog open, and so does a budget that ends before
// it begins or a change of currency the user does not confirm.
void TFormEditAccount::BtOkClick()
{
    if (!base_)
        return;
    // Only whole days are compared, so From and To on the same day pass whatever their times.
    if (CBBudgetEnabled->Checked() && DayOf(EdToDate->Date()) < DayOf(EdFromDate->Date())) {
        SetModalResult(mrNone);
        MessageDlg(budgetRefusal_, TMsgDlgType::Warning, mbOK);
        EdToDate->setFocus();
        return;
    }
    if (!ConfirmCurrencyChange()) {
        SetModalResult(mrNone);
        return;
    }
    item_.Name = EdName->Text();
    item_.Comment = MComment->Text();
    // With no icon row selected, the stored icon index stays.
    if (IconsList->ItemIndex() >= 0)
        item_.Body.IconIndex = static_cast<uint32_t>(IconsList->ItemIndex());
    const int currencyRow = CBCurrency->ItemIndex();
    if (HasRow(currencies_, currencyRow))
        item_.Body.CurrencyId = currencies_[static_cast<size_t>(currencyRow)].Id;
    StoreBudget(item_);
    // Stored accounts are edited and keep their id, while new ones are added and get the id the
    // base returns. A refusal from either gives 0.
    if (item_.Id > kLastReservedId)
        savedId_ = base_->EditAccount(item_) ? item_.Id : 0;
    else
        savedId_ = base_->AddAccount(item_);
    if (savedId_ == 0) {
        SetModalResult(mrNone);
        TellRefusal(*base_, notSaved_);
    }
}

// The amounts of an account's records are figures without a currency of their own: a new currency
// relabels them. Asked only for a stored account with records whose currency is still listed, so
// that Cancel can put it back.
bool TFormEditAccount::ConfirmCurrencyChange()
{
    const int row = CBCurrency->ItemIndex();
    // New accounts, and a combo with no valid row, need no question.
    if (item_.Id <= kLastReservedId || !HasRow(currencies_, row))
        return true;
    // The currency is read again from the base and compared with the chosen row.
    const uint32_t stored = base_->GetAccount(item_.Id).Body.CurrencyId;
    const CCurrencyItem& chosen = currencies_[static_cast<size_t>(row)];
    const auto old = std::find_if(currencies_.begin(), currencies_.end(),
                                  [stored](const CCurrencyItem& currency) { return currency.Id == stored; });
    // No question when the currency is unchanged, when the old currency is no longer listed or
    // when the account has no records.
    if (chosen.Id == stored || old == currencies_.end() || !AccountHasRecords(*base_, item_.Id))
        return true;
    const AnsiString question = currencyQuestion_ + " \"" + EdName->Text() + "\": " + old->FullName + " -> " +
                                chosen.FullName + "?\n" + currencyWarning_;
    if (MessageDlg(question, TMsgDlgType::Confirmation, mbOK | mbCancel) == mrOk)
        return true;
    // Cancel puts the combo back on the old currency's row before OK is refused.
    CBCurrency->SetItemIndex(static_cast<int>(old - currencies_.begin()));
    CBCurrency->setFocus();
    return false;
}

// One row per picture; an index beyond them selects the first.
void TFormEditAccount::ShowIcons(uint32_t iconIndex)
{
    IconsList->clear();
    for (int i = 0; i < icons_->Count(); ++i)
        IconsList->AddItem("");
    // With 20 pictures, index 25 is unknown and row 0 is selected.
    const bool known = iconIndex < static_cast<uint32_t>(IconsList->Count());
    IconsList->SetItemIndex(known ? static_cast<int>(iconIndex) : 0);
}

// The full names in the list's order; a currency that is not among them selects the first.
void TFormEditAccount::ShowCurrencies(const TCurrencyItems& currencies, uint32_t currencyId)
{
    CBCurrency->clear();
    for (const CCurrencyItem& currency : currencies)
        CBCurrency->AddItem(currency.FullName);
    if (currencies.empty())
        return;
    const auto current =
        std::find_if(currencies.begin(), currencies.end(),
                     [currencyId](const CCurrencyItem& currency) { return currency.Id == currencyId; });
    // The row matches the currency's position in the copy, which is the same index BtOkClick
    // reads.
    CBCurrency->SetItemIndex(current == currencies.end() ? 0 : static_cast<int>(current - currencies.begin()));
}

// The stored budget; an account that never had one proposes the shown interval.
void TFormEditAccount::ShowBudget(const CAccountItem& item, CDataBase& base)
{
    const CAccountRecord& body = item.Body;
    // A budget with both dates at zero was never set, so the base's shown interval is offered
    // instead.
    const bool hasPeriod = body.BudgetBegin != 0.0 || body.BudgetEnd != 0.0;
    CBBudgetEnabled->SetChecked(body.BudgetEnabled != 0);
    EdFromDate->SetDate(hasPeriod ? body.BudgetBegin : base.GetIntervalBegin());
    EdToDate->SetDate(hasPeriod ? body.BudgetEnd : base.GetIntervalEnd());
    // A text that the sum field takes first, so that a stored sum it refuses falls back to it.
    EdSum->SetText(CurrToStrF(Currency(), TFloatFormat::Number, kMoneyDigits));
    EdSum->SetText(CurrToStrF(body.BudgetSum, TFloatFormat::Number, kMoneyDigits));
}

void TFormEditAccount::StoreBudget(CAccountItem& item) const
{
    CAccountRecord& body = item.Body;
    body.BudgetEnabled = CBBudgetEnabled->Checked() ? 1 : 0;
    body.BudgetBegin = EdFromDate->Date();
    body.BudgetEnd = EdToDate->Date();
    // The parse error is ignored here; EdSumChange keeps the field on text that reads as a sum.
    uint8_t error = 0;
    body.BudgetSum = StrToMoney(EdSum->Text(), error, kMoneyDigits);
}

void TFormEditAccount::EdNameChange()
{
    UpdateOkButton();
}

void TFormEditAccount::CBCurrencyChange()
{
    UpdateOkButton();
}

void TFormEditAccount::CBBudgetEnabledClick()
{
    UpdateBudgetControls();
}

void TFormEditAccount::EdSumChange()
{
    uint8_t error = 0;
    // The sum is parsed only for its error flag, and the value is discarded.
    StrToMoney(EdSum->Text(), error, kMoneyDigits);
    // The field keeps the last text that reads as a sum. When that one does not read either, it
    // stays: given back in turn, each would give the other back without end.
    if (error != 0 && !undoingSum_) {
        // The flag is set around Undo, because Undo changes the text and calls this handler again.
        undoingSum_ = true;
        EdSum->Undo();
        undoingSum_ = false;
    }
}

void TFormEditAccount::IconsListDrawItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    // Selected rows take the palette's highlight color, and other rows take its base color.
    const QPalette::ColorRole background = (state & odSelected) != 0 ? QPalette::Highlight : QPalette::Base;
    painter.fillRect(rect, IconsList->palette().color(background));
    // Picture index is drawn 2 pixels in from the row's top-left corner.
    if (icons_)
        icons_->Draw(painter, rect.left() + 2, rect.top() + 2, index);
}

void TFormEditAccount::FormActivate()
{
    EdName->setFocus();
}

void TFormEditAccount::UpdateBudgetControls()
{
    const bool enabled = CBBudgetEnabled->Checked();
    EdFromDate->setEnabled(enabled);
    EdToDate->setEnabled(enabled);
    EdSum->setEnabled(enabled);
}

void TFormEditAccount::UpdateOkButton()
{
    // OK needs both a selected currency and a non-empty name, and it is rechecked on each change
    // of either.
    BtOk->setEnabled(CBCurrency->ItemIndex() >= 0 && !EdName->Text().empty());
}
