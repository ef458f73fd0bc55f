/*
 * Creates or edits one currency record. Execute loads the currency for an id above
 * kLastReservedId, or starts from an empty item otherwise, and fills both name fields. OK is
 * enabled only while both fields hold text. On OK, BtOkClick saves through EditCurrency or
 * AddCurrency and keeps the dialog open if the base refuses. Execute must run before OK can save,
 * since it is what sets base_.
 */
#include "ui/dialogs/uniteditcurrences.h"

#include "platform/gui/convert.h"
#include "services/include.h"
#include "ui/dialogs/refusal.h"

namespace {

// The full name may hold up to 1023 characters; the short name holds at most 3.
constexpr int kMaxNameLength = 1023;
constexpr int kMaxShortNameLength = 3;

}  // namespace

TFormEditCurrency::TFormEditCurrency(QWidget* owner)
    : TForm(owner), EdFullName(new TLabeledEdit(this)), EdName(new TLabeledEdit(this)), BtOk(new TButton(this)),
      BtCancel(new TButton(this))
{
    setFixedSize(305, 177);
    EdFullName->setGeometry(8, 24, 289, 22);
    EdFullName->SetMaxLength(kMaxNameLength);
    EdName->setGeometry(8, 72, 121, 22);
    EdName->SetMaxLength(kMaxShortNameLength);
    BtOk->setGeometry(142, 144, 75, 25);
    BtOk->setDefault(true);
    BtOk->SetModalResult(mrOk);
    BtCancel->setGeometry(222, 144, 75, 25);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);

    setWindowTitle(ToQString(Translate(4000, "Edit Currency")));
    EdFullName->EditLabel()->setText(ToQString(Translate(9, "Name")));
    EdName->EditLabel()->setText(ToQString(Translate(4001, "Short Name")));
    BtOk->setText(ToQString(Translate(1, "OK")));
    BtCancel->setText(ToQString(Translate(2, "Cancel")));
    notSaved_ = Translate(4050, "The currency was not saved.");

    connect(BtOk, &TButton::Click, this, &TFormEditCurrency::BtOkClick);
    connect(EdFullName, &TEdit::Change, this, &TFormEditCurrency::EdFullNameChange);
    connect(EdName, &TEdit::Change, this, &TFormEditCurrency::EdNameChange);
    connect(this, &TForm::Activate, this, &TFormEditCurrency::FormActivate);
}

uint32_t TFormEditCurrency::Execute(CDataBase* base, uint32_t id)
{
    if (!base)
        return 0;
    CCurrencyItem item;
    // Ids at or below kLastReservedId keep the default item, so OK adds a new currency rather than
    // editing one.
    if (id > kLastReservedId) {
        item = base->GetCurrency(id);
        if (item.Id != id)
            return 0;  // no such currency (any more): nothing to edit
    }
    base_ = base;
    item_ = item;
    // Reset on every call, so a cancelled second run never returns the id saved by an earlier one.
    savedId_ = 0;
    EdFullName->SetText(item.FullName);
    EdName->SetText(item.Name);
    UpdateOkButton();
    // savedId_ counts only when the dialog closed with mrOk; Cancel gives 0 even after a refused
    // attempt.
    return ShowModal() == mrOk ? savedId_ : 0;
}

// A currency the base does not take keeps the dialog open.
void TFormEditCurrency::BtOkClick()
{
    if (!base_)
        return;
    item_.FullName = EdFullName->Text();
    item_.Name = EdName->Text();
    // An item read from the base carries its own id and is edited, giving back that id when the
    // edit succeeds. Otherwise it is added, and the id the base hands out is kept.
    if (item_.Id > kLastReservedId)
        savedId_ = base_->EditCurrency(item_) ? item_.Id : 0;
    else
        savedId_ = base_->AddCurrency(item_);
    if (savedId_ == 0) {
        // Clearing the modal result undoes the close that BtOk's mrOk would cause, so what was
        // typed stays for another try.
        SetModalResult(mrNone);
        TellRefusal(*base_, notSaved_);
    }
}

void TFormEditCurrency::EdFullNameChange()
{
    UpdateOkButton();
}

void TFormEditCurrency::EdNameChange()
{
    UpdateOkButton();
}

void TFormEditCurrency::FormActivate()
{
    EdFullName->setFocus();
}

void TFormEditCurrency::UpdateOkButton()
{
    // Both names are required; the length limits set in the constructor bound them from above.
    BtOk->setEnabled(!EdFullName->Text().empty() && !EdName->Text().empty());
}
