#include "ui/dialogs/uniteditcurrences.h"

#include "platform/gui/convert.h"
#include "services/include.h"
#include "ui/dialogs/refusal.h"

namespace {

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
    NotSaved = Translate(4050, "The currency was not saved.");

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
    if (id > kLastReservedId) {
        item = base->GetCurrency(id);
        if (item.Id != id)
            return 0;  // no such currency (any more): nothing to edit
    }
    Base = base;
    Item = item;
    SavedId = 0;
    EdFullName->SetText(item.FullName);
    EdName->SetText(item.Name);
    UpdateOkButton();
    return ShowModal() == mrOk ? SavedId : 0;
}

// A currency the base does not take keeps the dialog open.
void TFormEditCurrency::BtOkClick()
{
    if (!Base)
        return;
    Item.FullName = EdFullName->Text();
    Item.Name = EdName->Text();
    if (Item.Id > kLastReservedId)
        SavedId = Base->EditCurrency(Item) ? Item.Id : 0;
    else
        SavedId = Base->AddCurrency(Item);
    if (SavedId == 0) {
        SetModalResult(mrNone);
        TellRefusal(*Base, NotSaved);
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
    BtOk->setEnabled(!EdFullName->Text().empty() && !EdName->Text().empty());
}
