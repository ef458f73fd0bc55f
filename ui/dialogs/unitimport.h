#pragma once
// The options of an import of transactions from a text file, above a preview of the file. Reading
// the preview, assigning column types and the import itself are not built yet; their handlers do
// nothing.
#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>

#include "platform/gui/controls.h"
#include "platform/gui/desktop.h"
#include "platform/gui/form.h"

class TFormImport : public TForm {
    Q_OBJECT

public:
    explicit TFormImport(QWidget* owner = nullptr);

    TPageControl* PageControl1;
    QWidget* FileTab;
    QWidget* ColumnsTab;
    QWidget* AccountTab;
    QWidget* AdvancedTab;
    QGroupBox* GBFileName;
    TEdit* EdFileName;
    TButton* BtBrowse;
    QGroupBox* GBSeparators;
    QRadioButton* RbSeparator1;
    QRadioButton* RbSeparator2;
    QRadioButton* RbSeparator3;
    QRadioButton* RbSeparatorCustom;
    TEdit* EdSeparator;
    QGroupBox* GBType;
    TComboBox* CBType;
    TLabel* LbInstructions;
    QGroupBox* GBAccount;
    TComboBox* CBAccounts;
    QGroupBox* GBTransactions;
    QRadioButton* RbExpense;
    QRadioButton* RbIncome;
    QRadioButton* RbAuto;
    QGroupBox* GBCategories;
    TCheckBox* CbCreateTypes;
    TLabel* LbFirstRow;
    TEdit* EdRowNum;
    TUpDown* RowUpDown;
    QGroupBox* GBPreview;
    QTableWidget* PreviewGrid;
    TButton* BtImport;
    TButton* BtCancel;
    TButton* BtRefresh;
    TOpenDialog OpenDialog1;

    void BtBrowseClick();
    // Also the handler of the separator buttons and of EdSeparator.
    void EdFileNameChange();
    void BtRefreshClick();
    // Takes a whole number above 0 as the first row; anything else is undone.
    void EdRowNumChange();
    void BtImportClick();
    void PreviewGridSelectCell(int column, int row);
    void CBTypeChange();
    void FormClose();
    void RefreshPreview();

private:
    void PlaceControls();
    void SetTexts();
};
