#pragma once
// Printing lists of transactions or planned transactions: the form gathers the interval, the
// account, the fields, the order and the filters; printlist.h makes the list and printpages.h
// puts it on paper, in Qt's print preview or in a PDF file.
//
// The filters each take a value beside their box: a section or family member from a list (with
// the entries below it), the category chosen with the button below (with its sub-categories),
// and for "Transactions" the kind: expenses, incomes or transfers. The kind also names the
// category tree that the button offers.
#include <QGroupBox>
#include <QPrinter>
#include <QRadioButton>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/form.h"
#include "platform/gui/printing.h"
#include "ui/dialogs/printlist.h"
#include "ui/dialogs/printpages.h"

class CDataBase;
class QPixmap;

class TPrintWizardForm : public TForm {
    Q_OBJECT

public:
    explicit TPrintWizardForm(QWidget* owner = nullptr);

    // Shows the form for the base with the interval, the account (0: every account) and the kind
    // of list preset; skin is the main window's ImgLines, for the category chooser.
    int Execute(CDataBase* db, const QPixmap* skin, TDateTime begin, TDateTime end, uint32_t accountId, bool planned);

    QGroupBox* GBTimeInterval;
    TLabel* LbFrom;
    TDateTimePicker* DTIntervalBegin;
    TLabel* LbTo;
    TDateTimePicker* DTIntervalEnd;
    QGroupBox* GBAccounts;
    TComboBox* CBAccounts;
    QRadioButton* RBPrintTransactions;
    QRadioButton* RBPrintScheduler;
    QGroupBox* GBFields;
    TCheckListBox* LBFields;
    TLabel* LbSortBy;
    TComboBox* CBSort;
    QGroupBox* GBFilters;
    TCheckBox* CDSectionsFilter;
    TComboBox* CBSectionsList;
    TCheckBox* CBFamilyFilter;
    TComboBox* CBFamilyList;
    TCheckBox* CBCategoriesFilter;
    TLabel* LbCategoryName;
    TCheckBox* CBTransactionsFilter;
    TComboBox* CBTransactionsKind;
    TLabel* LbSelectCategory;
    TButton* BtSelCategory;
    TButton* BtPrint;
    TButton* BtPreview;
    TButton* BtPageSetup;
    TButton* BtPrinterSetup;
    TButton* BtClose;

    QPrinter Printer{QPrinter::HighResolution};  // what the dialogs set up
    TPrintDialog PrintDialog1{Printer};
    TPrinterSetupDialog PrinterSetupDialog1{Printer};
    TPageSetupDialog PageSetupDialog1{Printer};
    TPrintPreviewDialog PreviewDialog1{Printer};

    // What the controls ask for.
    TPrintListOptions Options() const;
    uint32_t CategoryId() const { return categoryId_; }

    void BtPrintClick();
    void BtPreviewClick();
    void BtPageSetupClick();
    void BtPrinterSetupClick();
    void BtSelCategoryClick();

private:
    void PlaceControls();
    void SetTexts();
    void FillLists();
    void FillEntryLists();
    void FillEntries(TComboBox& list, std::vector<uint32_t>& ids, uint32_t parentId, int depth);
    void SetCategory(uint32_t id);
    void FilterBoxClick(TCheckBox& box, TComboBox& list);
    void CategoriesFilterClick();
    void KindChange();
    // The list to print; nothing, after telling the user why, when there is none.
    std::optional<TPrintList> ListToPrint();
    TPrintResult PaintList(const TPrintList& list, QPrinter& printer);
    // Prints the list on the printer, a PDF file as a TFileReplacement, and tells a failure.
    void PrintOn(const TPrintList& list, QPrinter& printer);
    // cause: why the file was not written, when known.
    void ReportPrintFailure(const QPrinter& printer, const AnsiString& cause = "");

    CDataBase* db_ = nullptr;
    const QPixmap* skin_ = nullptr;
    std::vector<uint32_t> accountIds_;  // by row of CBAccounts; 0 for every account
    std::vector<uint32_t> sectionIds_;  // by row of CBSectionsList
    std::vector<uint32_t> memberIds_;   // by row of CBFamilyList
    uint32_t categoryId_ = 0;
};
