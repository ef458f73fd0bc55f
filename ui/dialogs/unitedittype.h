#pragma once
// Edits the name and the "Show total quantity" flag of one category, family member or section,
// or creates one under a given parent.
#include <cstdint>

#include "database/plinqdb.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"

class TFormEditType : public TForm {
    Q_OBJECT

public:
    explicit TFormEditType(QWidget* owner = nullptr);

    // Shows the entry `id` (100 or less: a new one) and saves it under parentId on OK. Returns the
    // saved id: `id` itself after an edit, the new id after an add; 0 when cancelled or without a
    // database. A change the base refuses is told, and the dialog stays open with what was typed.
    uint32_t Execute(CDataBase* db, uint32_t parentId, uint32_t id);

    TLabel* LbName;
    TEdit* EdName;
    TCheckBox* CBShowQuantity;
    TLabel* LbShowQuantity;
    TButton* BtOk;
    TButton* BtCancel;

    void BtOkClick();
    void EdNameChange();
    void LbShowQuantityClick();
    void FormActivate();

private:
    CDataBase* base_ = nullptr;
    CSubTypeItem item_;     // as read, then as typed
    uint32_t savedId_ = 0;  // once OK saved it
    AnsiString notSaved_;
};
