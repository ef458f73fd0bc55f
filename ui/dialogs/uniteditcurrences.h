#pragma once
// Creates or edits one currency: its full name and its short name (symbol) of at most three
// characters.
#include <cstdint>

#include "database/plinqdb.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"

class TFormEditCurrency : public TForm {
    Q_OBJECT

public:
    explicit TFormEditCurrency(QWidget* owner = nullptr);

    // Edits the currency `id`, or a new one for an id of 100 or less. Returns the id saved: the
    // currency's own id after an edit, the new id after an add; 0 when cancelled or without a base.
    // A change the base refuses is told, and the dialog stays open with what was typed.
    uint32_t Execute(CDataBase* base, uint32_t id);

    TLabeledEdit* EdFullName;
    TLabeledEdit* EdName;
    TButton* BtOk;
    TButton* BtCancel;

    void BtOkClick();
    void EdFullNameChange();
    void EdNameChange();
    void FormActivate();

private:
    void UpdateOkButton();

    CDataBase* base_ = nullptr;
    CCurrencyItem item_;    // as read, then as typed
    uint32_t savedId_ = 0;  // once OK saved it
    AnsiString notSaved_;
};
