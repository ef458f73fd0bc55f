#pragma once
// The options of an export of transactions to a text file. Writing the file, choosing the
// category and moving the interval by months are not built yet; their handlers do nothing.
#include <QGroupBox>
#include <QRadioButton>

#include "platform/datetime.h"
#include "platform/gui/controls.h"
#include "platform/gui/desktop.h"
#include "platform/gui/form.h"

class QKeyEvent;

class TFormExport : public TForm {
    Q_OBJECT

public:
    // The file types offered by the export and import forms.
    static constexpr char FileFilter[] = "Text files (*.txt)|*.txt|CSV (*.csv)|*.csv|All files|*";

    explicit TFormExport(QWidget* owner = nullptr);

    TDateTime IntervalBegin = 0;
    TDateTime IntervalEnd = 0;
    uint32_t CategoryId = 0;   // 0: no category
    AnsiString NoCategoryText;  // what EdType shows without a category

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
};
