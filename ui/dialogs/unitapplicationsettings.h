#pragma once
// The application-wide settings: empty categories, the quick-expense count, where transfers go,
// the columns of the transactions view and the language. Read from the settings store when the
// dialog opens; written back on OK only.
#include <QSlider>
#include <vector>

#include "platform/files.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"
#include "services/appfolders.h"
#include "services/settingsstorage.h"

class TFormApplicationSettings : public TForm {
    Q_OBJECT

public:
    // One row of the column list: a column kind of the transactions view and whether it is shown.
    struct TColumn {
        int8_t Kind = 0;
        bool Shown = true;
    };

    // The languages offered are the ".txt" files of languageFolder.
    explicit TFormApplicationSettings(QWidget* owner = nullptr,
                                      const AnsiString& languageFolder = AppFolders::ResourceFolder(ProgramFolder()) +
                                                                         Settings::LanguageFolder);

    // Fills the dialog from the settings and shows it; true when it closed with OK (and stored).
    bool Execute();

    // In the order of the rows of ColumnsList.
    const std::vector<TColumn>& Columns() const { return columns_; }

    TButton* BtOk;
    TButton* BtCancel;
    TPageControl* PageControl1;
    QWidget* GeneralTab;
    QWidget* InterfaceTab;
    QWidget* LanguageTab;
    TCheckBox* CbEmptyCategories;
    TLabel* LbMaxQuickExpenses;
    TLabel* LbQuickExpensesVal;
    QSlider* TBQuickExpenses;
    TRadioGroup* RBTransfers;
    TLabel* LbColumns;
    TCheckListBox* ColumnsList;
    TButton* BtColumnTop;
    TButton* BtColumnUp;
    TButton* BtColumnDown;
    TButton* BtColumnBottom;
    TListBox* LanguagesList;

    void BtOkClick();
    void LanguagesListDblClick();
    void TBQuickExpensesChange();
    void ColumnsListClick();
    void BtColumnTopClick();
    void BtColumnUpClick();
    void BtColumnDownClick();
    void BtColumnBottomClick();
    // Exchanges the selected row with the target row (the rows between stay where they are).
    void MoveColumn(int target);

private:
    void PlaceControls();
    void TranslateTexts();
    void FillLanguages();
    void FillColumns();

    AnsiString languageFolder_;
    std::vector<TColumn> columns_;
};
