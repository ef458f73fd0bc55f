/*
 * Edits or creates one sub-type entry under a given parent. Execute reads the entry, marks ids at
 * or below kLastReservedId as new, sets the parent from the caller and shows the name and the
 * quantity flag. OK is enabled only while the name is not empty. BtOkClick then saves through
 * EditSubType or AddSubType and keeps the dialog open when the base refuses.
 */
#include "ui/dialogs/unitedittype.h"

#include "database/plinqdb.h"
#include "platform/gui/convert.h"
#include "services/include.h"
#include "ui/dialogs/refusal.h"

namespace {

// Names may hold up to 1023 characters.
constexpr int kNameLength = 1023;

}  // namespace

TFormEditType::TFormEditType(QWidget* owner)
    : TForm(owner), LbName(new TLabel(this)), EdName(new TEdit(this)), CBShowQuantity(new TCheckBox(this)),
      LbShowQuantity(new TLabel(this)), BtOk(new TButton(this)), BtCancel(new TButton(this))
{
    setFixedSize(353, 145);
    LbName->setGeometry(8, 8, 337, 16);
    EdName->setGeometry(8, 26, 337, 22);
    EdName->SetMaxLength(kNameLength);
    CBShowQuantity->setGeometry(8, 62, 17, 17);
    LbShowQuantity->setGeometry(28, 62, 317, 17);
    BtOk->setGeometry(190, 112, 75, 25);
    BtOk->setDefault(true);
    BtOk->SetModalResult(mrOk);
    BtCancel->setGeometry(270, 112, 75, 25);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);

    setWindowTitle(ToQString(Translate(8000, "Category")));
    LbName->setText(ToQString(Translate(9, "Name")));
    LbShowQuantity->setText(ToQString(Translate(8001, "Show total quantity")));
    BtOk->setText(ToQString(Translate(1, "OK")));
    BtCancel->setText(ToQString(Translate(2, "Cancel")));
    notSaved_ = Translate(8050, "The entry was not saved.");

    // The label beside the check box toggles it as a click on the box would.
    connect(BtOk, &TButton::Click, this, &TFormEditType::BtOkClick);
    connect(LbShowQuantity, &TLabel::Click, this, &TFormEditType::LbShowQuantityClick);
    connect(EdName, &TEdit::Change, this, &TFormEditType::EdNameChange);
    connect(this, &TForm::Activate, this, &TFormEditType::FormActivate);
}

uint32_t TFormEditType::Execute(CDataBase* db, uint32_t parentId, uint32_t id)
{
    if (!db) {
        LogError("[Edit type form] NULL database reference!");
        return 0;
    }
    base_ = db;
    // The entry is read even for reserved ids, so a new entry starts from whatever the base
    // returns for that id, with its id cleared.
    item_ = db->GetSubType(id);
    item_.Id = id > kLastReservedId ? id : 0;  // an entry gone meanwhile is not added anew
    // The caller's parent is set for edits too, so an existing entry is saved under parentId.
    item_.Body.ParentId = parentId;
    // Reset so a cancelled run never returns an id from an earlier one.
    savedId_ = 0;
    EdName->SetText(item_.Name);
    CBShowQuantity->SetChecked(item_.Body.ShowTotalQuantity != 0);
    // Sets the OK button's state for the name just shown.
    EdNameChange();
    return ShowModal() == mrOk ? savedId_ : 0;
}

// An entry the base does not take keeps the dialog open.
void TFormEditType::BtOkClick()
{
    if (!base_)
        return;
    item_.Name = EdName->Text();
    // The flag is stored as 1 or 0.
    item_.Body.ShowTotalQuantity = CBShowQuantity->Checked() ? 1 : 0;
    if (item_.Id > kLastReservedId)  // below are the roots and "none": a new entry
        savedId_ = base_->EditSubType(item_) ? item_.Id : 0;
    else
        savedId_ = base_->AddSubType(item_);
    if (savedId_ == 0) {
        // Cancels the close that BtOk's mrOk would cause, so the typed name stays for another try.
        SetModalResult(mrNone);
        TellRefusal(*base_, notSaved_);
    }
}

void TFormEditType::EdNameChange()
{
    BtOk->setEnabled(!EdName->Text().empty());
}

void TFormEditType::LbShowQuantityClick()
{
    // Toggles from the box's current state, so repeated label clicks alternate.
    CBShowQuantity->SetChecked(!CBShowQuantity->Checked());
}

void TFormEditType::FormActivate()
{
    EdName->setFocus();
}
