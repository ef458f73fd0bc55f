#pragma once
// The editor of one transaction or planned transaction: an expense, an income or a transfer, with
// its accounts, sum, price and quantity, its date or repetition rule, its category, family member
// and section, a description with suggestions from recent transactions and a comment.
//
//   TFormTransfer editor(mainWindow);
//   const uint8_t kind = editor.New(accountId, db, categoryId, RecordType::Transaction, &ImgLines);
//   if (kind != 0) InsertTransaction(kind, editor.WorkingRecord.Id);
#include <QFrame>
#include <array>
#include <cstdint>

#include "database/plinqdb.h"
#include "platform/gui/controls.h"
#include "platform/gui/drawing.h"
#include "platform/gui/form.h"
#include "ui/dialogs/typebutton.h"
#include "ui/dialogs/uniteditsheduler.h"

// The three linked money fields. On a transfer they hold the source sum, the rate and the target
// sum.
enum EFieldType : uint8_t {
    ftPrice = 0,     // EdPrice
    ftQuantity = 1,  // EdQuantity
    ftSum = 2,       // EdSumm
};

class TFormTransfer : public TForm {
    Q_OBJECT

public:
    explicit TFormTransfer(QWidget* owner = nullptr);

    // A new record of `kind` (RecordType::Transaction or RecordType::PlnTransaction) with the
    // account `accountId` chosen and `categoryId` (a category, family member or section; 100 or
    // less: none) preset. `skin` is the main window's ImgLines, handed on to the category chooser.
    // The editor opens on the tab of the preset category's root (income, expense or transfer);
    // without a category, or for a family member or section, on `transactionKind` (0 expense,
    // 1 income, 2 transfer).
    // Returns the kind stored on OK; 0 when cancelled or without a base or skin. A record the base
    // does not take is told, and the editor stays open with what was typed. Afterwards
    // WorkingRecord.Id is the new record's id.
    uint8_t New(uint32_t accountId, CDataBase* db, uint32_t categoryId, uint8_t kind, const QPixmap* skin,
                uint8_t transactionKind = 0);
    // The stored record `id` of `kind`: edited in place, or with `copy` entered as a new record
    // dated on the working date. Returns as New; 0 at once for a record that is not in the base.
    uint8_t Open(CDataBase* db, uint32_t id, bool copy, uint8_t kind, const QPixmap* skin);

    // Puts the working record into the controls.
    void LoadRecord();
    // The account rows, labels and enabled money fields of the transaction kind in force.
    void UpdateLayout();
    // Shows or hides the lower panel (comment, family member, section).
    void SetFullEdit(bool full);
    // Suggestions for the description from the recent transactions of the accounts and category.
    void FillDescriptions();
    // Paints the names chosen for category, family member and section on their buttons.
    void UpdateSelectButtons();
    // Stores the record from the controls; false when the base did not take it.
    bool Apply();
    // Recomputes the money field edited least recently after `edited` changed.
    void Recalculate(EFieldType edited);

    void BtOkClick();
    void BtMoreClick();
    void TabTransactionChange();
    void EdSummChange();
    void EdQuantityChange();
    void EdPriceChange();
    void BtSelCategoryClick();
    void BtSelMemberClick();
    void BtSelSectionClick();
    void CBFromAccountChange();
    void CBToAccountChange();
    void BtShedulerClick();
    void FormActivate();

    TTabControl* TabTransaction;
    TLabel* LbTransactionName;
    QFrame* TransactionBevel;
    TLabel* LbFromAccount;
    TComboBox* CBFromAccount;
    TLabel* LbToAccount;
    TComboBox* CBToAccount;
    TLabel* LbPrice;
    TEdit* EdPrice;
    TLabel* LbQuantity;
    TEdit* EdQuantity;
    TLabel* LbSum;
    TEdit* EdSumm;
    TLabel* LbDate;
    TDateTimePicker* EDDate;
    TLabel* LbShedule;
    QFrame* ShedulerBevel;
    TLabel* LbSheduleStatus;
    TButton* BtSheduler;
    TLabel* LbCategory;
    TGlyphButton* BtSelCategory;
    TLabel* LbDescription;
    TEditComboBox* EdDescription;
    TLabel* LbComment;
    TMemo* MComment;
    TLabel* LbMember;
    TGlyphButton* BtSelMember;
    TLabel* LbSection;
    TGlyphButton* BtSelSection;
    QFrame* Bevel1;
    QFrame* Bevel2;
    TButton* BtMore;
    TButton* BtOk;
    TButton* BtCancel;
    const QPixmap TypeButtonBack;
    const TImageList TypeIconsList;

    bool FullEdit = false;
    bool RecalcGuard = false;
    uint8_t TransactionKind = 0;  // 0 expense, 1 income, 2 transfer
    CTransactionItem WorkingRecord;
    CPlnSchedule Schedule;
    uint8_t RecordKind = 0;
    // Front: the field edited least recently, recomputed from the other two.
    std::array<EFieldType, 3> EditOrder{ftSum, ftPrice, ftQuantity};

private:
    // The texts kept for later use; captions are set once by the constructor.
    struct TTexts {
        std::array<AnsiString, 3> Kinds;  // expense, income, transfer
        AnsiString None;
        AnsiString Price;
        AnsiString Sum;
        AnsiString ExchangeRate;
        AnsiString Quantity;
        AnsiString Edit;
        AnsiString New;
        AnsiString HideFields;
        AnsiString MoreFields;
        AnsiString NotSaved;         // a transaction the base did not take
        AnsiString PlannedNotSaved;  // a planned one
        AnsiString AccountGone;      // a side whose account was deleted
        TSchedulePhrases Phrases;
        TWeekdayNames Weekdays;
    };

    void PlaceControls();
    void TranslateTexts();
    void ConnectHandlers();
    bool ReadRecord(uint32_t id);
    void ShowRecordKind(uint8_t kind);
    void ShowScheduleSummary();
    // Presets the entry; returns the transaction kind of a category's root, or `otherwise`.
    uint8_t PresetCategory(uint32_t categoryId, uint8_t otherwise);
    uint8_t ShowEditor();

    void FieldEdited(EFieldType field);
    TEdit* FieldEdit(EFieldType field) const;
    void ShowMoney(EFieldType field, Currency value);
    void ShowRate(Currency rate);
    void LoadMoneyFields();

    void FillAccounts();
    void SelectAccountRow(TComboBox* box, uint32_t accountId);
    const CAccountItem* SelectedAccount(const TComboBox* box) const;
    uint32_t SelectedAccountId(const TComboBox* box) const;
    TComboBox* SideWithoutAccount() const;
    bool SameCurrency() const;
    void AccountChanged();
    void ShowExchangeRate();
    void FixRateAtOne();
    void ShowAccountRows(bool from, bool to);

    uint32_t ChooseType(uint32_t currentId, uint32_t rootId);
    QPixmap TypeGlyph(TTypeIcon icon, const AnsiString& name) const;
    void StoreMoneyFields();

    CDataBase* db_ = nullptr;
    const QPixmap* skin_ = nullptr;
    // The quantity the expense and income tabs had when the transfer tab put a rate in its place.
    AnsiString quantityBeforeTransfer_ = "1";
    TAccountItems Accounts;
    TTexts texts_;
};
