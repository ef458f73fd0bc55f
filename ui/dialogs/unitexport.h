#pragma once
// The export of transactions to a text file (database/transactioncsv.h): the interval, the
// account, the kind of transactions and a category, the separator, the file and the fields.
// The options are remembered in the settings when a file is written.
#include <QGroupBox>
#include <QRadioButton>
#include <array>
#include <vector>

#include "platform/datetime.h"
#include "platform/gui/controls.h"
#include "platform/gui/desktop.h"
#include "platform/gui/form.h"

class CDataBase;
class QKeyEvent;
class QPixmap;

class TFormExport : public TForm {
    Q_OBJECT

public:
    // The file types offered by the export and import forms.
    static constexpr char FileFilter[] = "Text files (*.txt)|*.txt|CSV (*.csv)|*.csv|All files|*";

    explicit TFormExport(QWidget* owner = nullptr);

    // Shows the form on the base with the interval and the account (0: all accounts) chosen and
    // the other options as last used; skin is the main window's ImgLines, for the category
    // chooser. True when a file was written.
    bool Execute(CDataBase* db, const QPixmap* skin, TDateTime begin, TDateTime end, uint32_t accountId);

    TDateTime IntervalBegin = 0;
    TDateTime IntervalEnd = 0;
    uint32_t CategoryId = 0;                // 0: no category
    AnsiString NoCategoryText;              // what EdType shows without a category
    std::array<AnsiString, 12> MonthNames;  // January first, as the main window names them

    TPageControl* PageControl1;
    QWidget* FileTab;
    QWidget* TransactionsTab;
    QWidget* FieldsTab;
    QGroupBox* GBTimeInterval;
    TButton* BtPrevMonth;
    TLabel* LbCurrentDate;
    TButton* BtNextMonth;
    TButton* BtCalendar;
    QGroupBox* GBSeparator;
    QRadioButton* RbSeparator1;
    QRadioButton* RbSeparator2;
    QRadioButton* RbSeparator3;
    QRadioButton* RbSeparatorCustom;
    TEdit* EdSeparator;
    QGroupBox* GBFileName;
    TEdit* EdFileName;
    TButton* BtBrowse;
    QGroupBox* GBAccount;
    TComboBox* CBAccounts;
    QGroupBox* GBTransactions;
    QRadioButton* RbExpenses;
    QRadioButton* RbIncomes;
    QRadioButton* RbAll;
    QGroupBox* GBCategory;
    TEdit* EdType;
    TButton* BtSelCategory;
    TButton* BtClrCategory;
    TCheckBox* CBSubTypes;
    QGroupBox* GBSelFields;
    TCheckListBox* LBFields;
    TButton* BtExport;
    TButton* BtCancel;
    TSaveDialog SaveDialog1;

    void RbSeparatorCustomClick();
    void BtClrCategoryClick();
    void BtCalendarClick();
    void BtBrowseClick();
    // Backspace clears the category; a typed character asks for one.
    void EdTypeKeyPress(const QKeyEvent& key);
    void BtSelCategoryClick();
    void BtExportClick();
    void BtPrevMonthClick();
    void BtNextMonthClick();
    void FormClose();
    void UpdateInterval();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceControls();
    void SetTexts();
    void LoadOptions();
    void SaveOptions();
    AnsiString Separator() const;
    uint32_t ChosenAccountId() const;

    CDataBase* db_ = nullptr;
    const QPixmap* skin_ = nullptr;
    std::vector<uint32_t> accountIds_;  // by row of CBAccounts; 0 for all accounts
    AnsiString confirmedFileName_;      // replacing it was confirmed in the save dialog
    bool exported_ = false;
};
