#pragma once
// Creates or edits one account: its name, currency, comment, icon and budget (a sum for a period
// of days).
#include <QFrame>
#include <cstdint>

#include "database/plinqdb.h"
#include "platform/gui/controls.h"
#include "platform/gui/drawing.h"
#include "platform/gui/form.h"

// Whether any transaction or planned transaction takes from or puts into the account.
bool AccountHasRecords(const CDataBase& base, uint32_t accountId);

class TFormEditAccount : public TForm {
    Q_OBJECT

public:
    explicit TFormEditAccount(QWidget* owner = nullptr);

    // Edits the account `id`, or a new one for an id of 100 or less, with its icon chosen from
    // `icons`. Returns the id saved: the account's own id after an edit, the new id after an add;
    // 0 when cancelled or without a base or icons. A change the base refuses is told, and the
    // dialog stays open with what was typed.
    uint32_t Execute(CDataBase* base, const TImageList* icons, uint32_t id);

    TLabel* LbIcon;
    TListBox* IconsList;
    TLabeledEdit* EdName;
    TLabel* LbCurrency;
    TComboBox* CBCurrency;
    TLabel* LbComment;
    TMemo* MComment;
    QFrame* Bevel1;
    TCheckBox* CBBudgetEnabled;
    TLabel* LbFromDate;
    TDateTimePicker* EdFromDate;
    TLabel* LbToDate;
    TDateTimePicker* EdToDate;
    TLabel* LbSum;
    TEdit* EdSum;
    TButton* BtOk;
    TButton* BtCancel;

    void BtOkClick();
    void EdNameChange();
    void CBCurrencyChange();
    void CBBudgetEnabledClick();
    void EdSumChange();
    void IconsListDrawItem(QPainter& painter, int index, const QRect& rect, unsigned state);
    void FormActivate();
    // Enables the budget's dates and sum exactly while the budget is set up.
    void UpdateBudgetControls();

private:
    void PlaceControls();
    void TranslateTexts();
    void ShowIcons(uint32_t iconIndex);
    void ShowCurrencies(const TCurrencyItems& currencies, uint32_t currencyId);
    void ShowBudget(const CAccountItem& item, CDataBase& base);
    void StoreBudget(CAccountItem& item) const;
    void UpdateOkButton();
    // False when the user keeps the stored currency of an account that has records.
    bool ConfirmCurrencyChange();

    const TImageList* icons_ = nullptr;
    CDataBase* base_ = nullptr;
    CAccountItem item_;          // as read, then as typed
    TCurrencyItems currencies_;  // row i of the currency list
    uint32_t savedId_ = 0;       // once OK saved it
    bool undoingSum_ = false;    // the sum field is given back its last text
    AnsiString notSaved_;
    AnsiString budgetRefusal_;
    AnsiString currencyQuestion_;
    AnsiString currencyWarning_;
};
