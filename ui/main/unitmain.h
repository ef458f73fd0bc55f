#pragma once
// The main window: the owner of everything that lives as long as the program (the database, the
// log, the settings, the language, the two transaction trees) and the home of every command.
//
// Its handlers live in five files, one per area of the window:
//   unitmain.cpp          the life cycle: construction, activation, opening a base, enabling the
//                         controls, the texts, closing and destruction
//   unitmain_accounts.cpp the accounts tree and the currency summary
//   unitmain_files.cpp    base files, recent files, the web pages, the settings and about dialogs,
//                         the horizontal scrolling of the transactions table
//   unitmain_view.cpp     the transactions table: its header, filling, painting and sorting
//   unitmain_actions.cpp  the commands on transactions, the interval, the grouping toggles, the tabs
//                         and the directories
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <cstdint>
#include <memory>

#include "database/plinqdb.h"
#include "platform/files.h"
#include "platform/gui/controls.h"
#include "platform/gui/desktop.h"
#include "platform/gui/drawing.h"
#include "platform/gui/form.h"
#include "platform/gui/treeview.h"
#include "services/logger.h"
#include "services/settingsstorage.h"
#include "ui/main/headercontrol.h"
#include "ui/main/node.h"
#include "ui/main/statusbar.h"

// The window's own texts: English defaults, replaced by their translations in LocalizeForm.
struct TMainTexts {
    AnsiString Empty;                                  // 1037
    AnsiString Incomings = "Incomings";                // 1038, top node of both trees
    AnsiString Expenses = "Expenses";                  // 1039, top node of both trees
    AnsiString Transfers = "Transfers";                // 1090, top node of both trees
    AnsiString Planned = "Planned expenditures";       // 1040
    AnsiString DeleteQuestion = "Delete Transaction";  // 1041
    AnsiString Reading = "Reading file...";            // 1042, status while a base is opened
    AnsiString NoFile = "No file opened";              // 1043, status without a base
    AnsiString Loading = "Loading...";                 // 1044, status while the lists are filled
    AnsiString Building = "Building Tree...";          // 1045, status while the trees are built
    AnsiString Calculation = "Calculation...";         // 1046, status while totals are computed
    AnsiString Ready = "Ready";                        // 1047
    AnsiString ReportTitle = "Tallybrook report.";     // 1048
    AnsiString OpenFailure = "Can't open file";        // 1052
    AnsiString WrongPassword = "Invalid password!";    // 1058
    AnsiString UpdateQuestion = "Check for New Version? (Internet connection required)";  // 1061
    AnsiString Balance = "Balance";                                                       // 1076
    AnsiString Scheduled = "Scheduled";                                                   // never translated
    AnsiString Budget = "Budget";                                                         // 1081
    AnsiString ReplaceFile = "Replace file";         // 1092, before "New..." or "Save as..." replaces a file
    AnsiString CreateFailure = "Can't create file";  // 1093, a new base or a copy that failed
    AnsiString ReplaceOpenBase = "Can't replace the open base";  // 1094, "New..." onto the open base
    // Changes the base did not make (the reason it gave follows on a line of its own).
    AnsiString NotDeleted = "The transaction was not deleted.";                      // 1150
    AnsiString PlannedNotDeleted = "The planned transaction was not deleted.";       // 1151
    AnsiString NotBooked = "The planned transaction was not booked.";                // 1152
    AnsiString DueNotBooked = "Planned transactions that are due were not booked.";  // 1153
};

class TFormMain : public QMainWindow {
    Q_OBJECT

public:
    // programFolder is where the program runs from: the language files (Lang/) and the
    // demonstration bases (Data/) lie beside it or in its installed data folder, and a portable
    // copy keeps its settings and log there (services/appfolders.h).
    explicit TFormMain(QWidget* owner = nullptr, const AnsiString& programFolder = ProgramFolder());
    ~TFormMain() override;

    // ---- Menus ------------------------------------------------------------------------------
    QMenu* File;
    QAction* BtOpenBase;
    QAction* BtNewBase;
    QAction* BtSaveBase;
    QAction* BtMenuDBManager;
    QMenu* ReopenMenu;
    QAction* BtMenuPrint;
    QAction* BtMenuPrintWizard;
    QAction* Exit1;
    QMenu* BtMenuTransaction;
    QAction* BtNewMenu;
    QAction* BtNewCopyMenu;
    QAction* BtEditMenu;
    QAction* BtDelMenu;
    QMenu* BtTools;
    QAction* BtMenuCurrencies;
    QAction* BtMenuAccounts;
    QAction* BtMenuCategories;
    QAction* BtMenuMembers;
    QAction* BtMenuSections;
    QAction* BtMenuExport;
    QAction* BtMenuImport;
    QAction* BtMenuDBSettings;
    QAction* BtMenuSettings;
    QMenu* Help1;
    QAction* TallybrookHomePage1;
    QAction* Tallybrookhelp1;
    QAction* CheckUpdates;
    QAction* About1;
    // The popup of the transaction trees.
    QMenu* FundsMenu;
    QAction* New2;
    QAction* New_Copy;
    QAction* Edit;
    QAction* Delete;
    QAction* BtMenuApplynow;
    // The quick expenses, filled each time it pops up.
    QMenu* ExpensesMenu;

    // ---- Tool bars ----------------------------------------------------------------------------
    QToolBar* ToolBar1;
    QToolButton* BtCurrencesDir;
    QToolButton* BtAccountsDir;
    QToolButton* BtTypesDir;
    QToolButton* BtMembersList;
    QToolButton* BtSectionsList;
    QToolButton* BtExport;
    QToolButton* BtImport;
    QToolButton* BtReports;
    QToolButton* BtPrintWizard;
    QToolButton* BtDBSettings;
    QToolButton* BtSettings;
    // The grouping toggles, at the right end of the transactions tab row.
    QToolBar* ToolBar2;
    QToolButton* BtSections;
    QToolButton* BtMembers;
    QToolButton* BtTypes;
    QToolButton* BtGroups;

    // ---- Accounts and currency summary --------------------------------------------------------
    TPageControl* AccountsPageControl;
    QWidget* AccountsTab;
    TTreeView* AccountsTree;
    QWidget* SummaryTab;
    TLabel* LbCurrency;
    TLabel* LbExchangeRate;
    TListBox* CurrenciesList;
    TButton* BtExchangeRate;
    QGroupBox* GBSummaryBalance;
    TLabel* LbBalance;
    TLabel* LbBalanceValue;
    TLabel* LbScheduled;
    TLabel* LbScheduledValue;

    // ---- Interval -------------------------------------------------------------------------
    QToolButton* BtPrevMonth;
    QToolButton* BtNextMonth;
    TLabel* LbCurrentDate;
    QToolButton* BtCalendar;

    // ---- Transactions ----------------------------------------------------------------------
    TTabControl* TransactionsTab;  // tabs "Transactions" and "Scheduler"
    QWidget* FundsHeaderPanel;     // clips FundsHeader, which scrolls inside it
    THeaderControl* FundsHeader;
    // The name column's caption, lying over FundsHeader's first section: it stays in place while
    // the other columns scroll under it. Its width and FundsHeader's first section's are one.
    THeaderControl* FundsNameHeader;
    TTreeView* FundsTree;
    TTreeView* ShedulerTree;
    QScrollBar* FundsScroll;
    TButton* BtFastExpence;
    TButton* BtNew;
    TButton* BtNewCopy;
    TButton* BtEdit;
    TButton* BtDel;

    // ---- Status ------------------------------------------------------------------------------
    TStatusBar* StatusBar1;  // panel 0: what the window does; panel 1: the base's file name
    QProgressBar* LoadProgress;

    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;

    // ---- Pictures ------------------------------------------------------------------------------
    QPixmap ImgLines;          // the skin of the rows of every list and tree
    QPixmap GradientLine;      // the budget bar
    TImageList AccountIcons;   // 32 x 32, by an account's icon index
    TImageList SmallIconsSet;  // 16 x 16, by TSmallIcon

    // ---- State ---------------------------------------------------------------------------------
    std::array<AnsiString, 12> MonthNames;  // January to December
    TMainTexts Texts;
    // The column kind of each header section after the name column (section i + 1 shows kind i).
    Settings::TColumnKinds ColumnKinds;
    bool PlannedView = false;                             // the Scheduler tab is shown
    uint32_t SortColumn = 0;                              // header section to sort by; 0 is the name column
    int32_t SelectedAccountRow = -1;                      // row of AccountList whose transactions are shown
    TAccountItems AccountList;                            // the accounts of AccountsTree
    int32_t SelectedCurrencyRow = 0;                      // row of CurrencyList of the all-accounts view
    TCurrencyItems CurrencyList;                          // the currencies of CurrenciesList
    std::unique_ptr<CTransactionsTree> TransactionsTree;  // behind FundsTree
    std::unique_ptr<CTransactionsTree> PlannedTree;       // behind ShedulerTree
    CDataBase* DataBase = nullptr;                        // owned by the base container

    // The sort order of the transactions table: set is ascending. The comparators read it, and
    // whether they compare planned transactions, here.
    inline static bool SortAscending = false;
    inline static bool SortPlanned = false;

    // ---- Life cycle (unitmain.cpp) -------------------------------------------------------------
    // Runs on the window's first activation only: later activations (after every dialog and
    // message box) leave the open base alone.
    void FormActivate();
    void FormClose();
    void FormDestroy();
    // Closes the current base and opens the named one ("../" + name: in the work folder); an
    // empty path only closes.
    void OpenBase(const AnsiString& path);
    void EnableControls(bool baseOpen);
    void UpdateButtons(bool isLeaf, bool hasSelection, bool newAllowed);
    void LocalizeForm();

    // ---- Accounts tree and currency summary (unitmain_accounts.cpp) ----------------------------
    void BuildAccountsTree();
    void BuildCurrenciesList();
    void AccountsTreeCustomDrawItem(QPainter& painter, TTreeNode& node, const QRect& row, unsigned state);
    void AccountsTreeMouseDown(Qt::MouseButton button, const QPoint& point);
    void AccountsTreeGetSelectedIndex();
    void AccountsTreeDblClick();
    void AccountsPageControlChange();
    void CurrenciesListClick();
    void CurrenciesListDrawItem(QPainter& painter, int index, const QRect& rect, unsigned state);
    void BtExchangeRateClick();
    // Gives every account card the rows its account asks for now: the planned sums change with
    // the interval, so the recalculation calls it too.
    void UpdateAccountRows();

    // ---- Files, recent files, web pages, dialogs, scrolling (unitmain_files.cpp) ---------------
    void BtOpenBaseClick();
    void BtNewBaseClick();
    void BtSaveBaseClick();
    void BtDBManagerClick();
    void ReopenClick(QAction* item);
    void BuildReopenMenu();
    void CheckUpdatesClick();
    void CheckForUpdates();
    void TallybrookHomePage1Click();
    void Tallybrookhelp1Click();
    void About1Click();
    void BtSettingsClick();
    void BtDBSettingsClick();
    void BtPrintWizardClick();
    void FormResize();
    void FundsScrollChange();
    void UpdateFundsScroll();

    // ---- Transactions table (unitmain_view.cpp) ------------------------------------------------
    void BuildFundsHeader();
    void BuildTransactionsTree(bool clear);
    void Recalculate();
    void FundsTreeCustomDrawItem(QPainter& painter, TTreeNode& node, const QRect& row, unsigned state);
    void FundsHeaderSectionClick(int section);
    void FundsHeaderSectionResize(int section);
    void FundsTreeGetSelectedIndex();
    void SortFundsTree();
    // Comparators for TTreeView::CustomSort: positive when node1 sorts after node2.
    static int CompareByKind(TTreeNode* node1, TTreeNode* node2, intptr_t kind);
    static int CompareByKind5(TTreeNode* node1, TTreeNode* node2, intptr_t dataBase);
    static int CompareByKind6(TTreeNode* node1, TTreeNode* node2, intptr_t dataBase);
    static int CompareByKind7(TTreeNode* node1, TTreeNode* node2, intptr_t dataBase);
    static int CompareByKind8(TTreeNode* node1, TTreeNode* node2, intptr_t dataBase);

    // ---- Transaction commands, interval, grouping, tabs, directories (unitmain_actions.cpp) ----
    void InsertTransaction(uint8_t recordKind, uint32_t id);
    // After an editor stored a record of that kind (0: nothing was stored): shows it.
    void ShowStoredRecord(uint8_t recordKind, uint32_t id);
    void SetIntervalLabels(TDateTime begin, TDateTime end, bool rebuild);
    void BtNewClick();
    void New_CopyClick();
    void EditClick();
    void DeleteClick();
    void FundsTreeDblClick();
    void FundsTreeMouseDown(Qt::MouseButton button, const QPoint& point);
    void BtFastExpenceClick();
    void ExpenceMenuItemClick(QAction* item);
    void BtMenuApplynowClick();
    void BtPrevMonthClick();
    void BtNextMonthClick();
    void BtCalendarClick();
    void TransactionsTabChange();
    void BtSectionsClick();
    void BtMembersClick();
    void BtTypesClick();
    void BtGroupsClick();
    void BtCurrencesDirClick();
    void BtAccountsDirClick();
    void BtTypesDirClick();
    void BtMembersListClick();
    void BtSectionsListClick();
    void BtMenuTransactionClick();
    void Exit1Click();
    void BtMenuPrintClick();
    void BtExportClick();
    void BtMenuImportClick();
    void BtReportsClick();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Construction, in the order the constructor runs them.
    void CreateMenus();
    void CreateToolBars();
    void CreateAccountsPane(QWidget* parent);
    void CreateIntervalGroup(QWidget* parent);
    void CreateTransactionsPane(QWidget* parent);
    void CreateStatusBar();
    void ConnectHandlers();
    void OpenLogAndSettings();
    void LogSystemVersion();

    // Parts of activation and of opening a base.
    void CopyDemonstrationBases();
    void RemindOfUpdates();
    bool PasswordAccepted();
    void SetStatus(const AnsiString& text);
    // Keeps the window from shrinking below the size at which its controls still lie apart.
    void ApplyMinimumSize();

    // Before the accounts or the currencies are read: false without a base, and when its changes
    // cannot be stored (the status says so and the transactions view empties); otherwise the
    // status shows the base loading.
    bool StartLoading();

    // Stores the width of every header section under its column's kind (before the header is
    // rebuilt, and on closing).
    void SaveColumnWidths();

    AnsiString programFolder_;
    AnsiString installFolder_;     // Lang/ and Data/ as shipped
    AnsiString appDataFolder_;     // the log and the ini file
    bool storageWritable_ = true;  // the log could be created there
    bool activated_ = false;
    bool dueNotBookedTold_ = false;  // since the base was opened
    std::unique_ptr<CBaseContainer> baseContainer_;
    std::unique_ptr<CLogger> log_;
};
