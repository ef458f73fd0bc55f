#pragma once
// Edits the name and the "Show total quantity" flag of one category, family member or section,
// or creates one under a given parent.
#include <cstdint>

#include "platform/gui/controls.h"
#include "platform/gui/form.h"

class CDataBase;

class TFormEditType : public TForm {
    Q_OBJECT

public:
    explicit TFormEditType(QWidget* owner = nullptr);

    // Shows the entry `id` (100 or less: a new one) and saves it under parentId on OK. Returns the
    // saved id: `id` itself after an edit, the new id after an add; 0 when cancelled, when the base
    // refused the change or without a database.
    uint32_t Execute(CDataBase* db, uint32_t parentId, uint32_t id);

    TLabel* LbName;
    TEdit* EdName;
    TCheckBox* CBShowQuantity;
    TLabel* LbShowQuantity;
    TButton* BtOk;
    TButton* BtCancel;

    void EdNameChange();
    void LbShowQuantityClick();
    void FormActivate();
};
