#pragma once
// The import of transactions from a text file (database/transactioncsv.h) into one account, above
// a preview of the file in which the user gives each column its type. The options are remembered
// in the settings when an import runs.
#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>
#include <vector>

#include "database/transactioncsv.h"
#include "platform/gui/controls.h"
#include "platform/gui/desktop.h"
#include "platform/gui/form.h"

class CDataBase;

class TFormImport : public TForm {
    Q_OBJECT

public:
    explicit TFormImport(QWidget* owner = nullptr);

    // The preview shows at most this many rows from this much of the beginning of the file; an
    // import reads files up to kImportBytes.
    static constexpr size_t kPreviewRows = 200;
    static constexpr size_t kPreviewBytes = 1 << 20;
    static constexpr size_t kImportBytes = size_t{64} << 20;

    // Shows the form on the base with the account preset and the other options as last used.
    // True when rows were booked.
    bool Execute(CDataBase* db, uint32_t accountId);

    // The type given to each column of the file, and the column's title in the preview.
    const std::vector<TransactionCsv::TColumnType>& ColumnTypes() const { return columnTypes_; }
    QString ColumnTitle(int column) const;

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
    void LoadOptions();
    void SaveOptions();
    AnsiString Separator() const;
    size_t FirstRow() const;
    void ShowColumnTitles();

    CDataBase* db_ = nullptr;
    std::vector<uint32_t> accountIds_;  // by row of CBAccounts
    std::vector<TransactionCsv::TColumnType> columnTypes_;
    bool loading_ = false;  // the options are being set: no preview yet
    bool booked_ = false;
};
