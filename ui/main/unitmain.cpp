// The main window's life cycle: construction, the first activation, opening a base, the controls
// that need one, the texts, closing and destruction.
#include "ui/main/unitmain.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QSysInfo>
#include <QTabBar>
#include <QVBoxLayout>
#include <cerrno>
#include <initializer_list>
#include <sys/stat.h>

#include "platform/formatsettings.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "platform/gui/mnemonics.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/skin.h"
#include "services/appfolders.h"
#include "services/include.h"
#include "ui/dialogs/glyphs.h"
#include "ui/dialogs/unitpasswordcheck.h"
#include "ui/main/accounticons.h"
#include "ui/main/commitbase.h"
#include "ui/main/smallicons.h"

namespace {

// A path that starts with it lies in the work folder; the base files stay valid when it moves.
constexpr char kWorkFolderMarker[] = "../";
// Opened when the settings name no last base. The marker makes it resolve inside the work folder.
constexpr char kDefaultBase[] = "../demo2.qbk";
// Copied from the install folder's Data/ into the work folder at the first activation.
constexpr const char* kDemonstrationBases[] = {"demo2.qbk", "demo_portuguese_pt.qbk", "demo_spanish_ar.qbk",
                                               "demo_turkish.qbk"};
constexpr char kBaseFilter[] = "Tallybrook Base (*.qbk)|*.qbk";

// The update reminder stays quiet for three weeks after this day (2007-05-06) and for a week after
// each check.
constexpr int64_t kReminderStartDay = 39208;
constexpr int64_t kReminderQuietDays = 21;
constexpr int64_t kDaysBetweenChecks = 7;

// The layout, in pixels. The window's client area is designed at this size and stretches.
constexpr QSize kDesignClient(1004, 560);
// The whole window around the design client, with the menu, tool bar and status bar.
constexpr QSize kDesignWindow(1004, 660);
constexpr QPoint kDesignPosition(80, 60);
// The accounts pane fills the left 250 pixels. The transactions pane starts 4 pixels to its right
// (4 + 250 + 4 = 258) and 38 pixels down, leaving the strip above it to the interval row.
constexpr QRect kAccountsPane(4, 4, 250, 552);
constexpr QRect kTransactionsPane(258, 38, 742, 518);
// The second width belongs to the last panel, which shrinks with the window down to 40 pixels.
constexpr int kStatusPanelWidths[] = {270, 500};
constexpr int kIntervalGap = 8;       // between the interval's label and the custom-interval button
constexpr int kToolBarGap = 8;        // between the tabs and the grouping toggles
constexpr int kCommandGap = 8;        // between the quick-expense button and the command buttons
constexpr int kSmallestTreeRows = 5;  // of the transactions, at the smallest window
// The row height of both transaction trees. ApplyMinimumSize counts kSmallestTreeRows of these
// rows.
constexpr int kFundsRowHeight = 20;

// Compares the first prefix.size() characters. A text shorter than the prefix compares unequal and
// gives false.
bool StartsWith(const AnsiString& text, const AnsiString& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Names the object and returns the same pointer with its own type, so creating, naming and
// assigning a control fit in one expression.
template <typename T>
T* Named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

QAction* AddItem(QMenu* menu, const char* name, const char* caption)
{
    return Named(menu->addAction(QString::fromUtf8(caption)), name);
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const char* caption)
{
    return Named(bar->addMenu(QString::fromUtf8(caption)), name);
}

QToolButton* AddToolButton(QToolBar* bar, const char* name, const char* caption, const char* hint)
{
    auto* button = Named(new QToolButton(bar), name);
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(hint));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

QToolButton* AddToggle(QToolBar* bar, const char* name, const char* caption, const char* hint)
{
    QToolButton* button = AddToolButton(bar, name, caption, hint);
    button->setCheckable(true);
    return button;
}

// The icon-only buttons of the interval row. Auto-raise draws them flat until the mouse is over
// them.
QToolButton* GlyphButton(QWidget* parent, const char* name, TGlyph glyph, const char* hint)
{
    auto* button = Named(new QToolButton(parent), name);
    button->setIcon(Glyph(glyph));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    return button;
}

// Placed at an absolute geometry within its parent. Its caption comes from the caller or from
// LocalizeForm.
TButton* CommandButton(QWidget* parent, const char* name, const char* hint, const QRect& geometry)
{
    auto* button = Named(new TButton(parent), name);
    button->setToolTip(QString::fromUtf8(hint));
    button->setGeometry(geometry);
    return button;
}

// Translation of the texts a control shows; the default is the text it shows now.
void TranslateCaption(QAbstractButton* control, uint32_t id)
{
    control->setText(ToQString(Translate(id, ToAnsi(control->text()))));
}

// A menu's captions carry the mnemonic the window gave them; the default is the text without it.
void TranslateCaption(QAction* item, uint32_t id)
{
    item->setText(ToQString(Translate(id, ToAnsi(WithoutMnemonic(item->text())))));
}

void TranslateCaption(QMenu* menu, uint32_t id)
{
    menu->setTitle(ToQString(Translate(id, ToAnsi(WithoutMnemonic(menu->title())))));
}

void TranslateCaption(TLabel* label, uint32_t id)
{
    label->SetCaption(Translate(id, label->Caption()));
}

void TranslateHint(QWidget* control, uint32_t id)
{
    control->setToolTip(ToQString(Translate(id, ToAnsi(control->toolTip()))));
}

// A menu item's hint shows in the status bar while the item is pointed at.
void TranslateHint(QAction* item, uint32_t id)
{
    item->setStatusTip(ToQString(Translate(id, ToAnsi(item->statusTip()))));
}

void TranslateText(AnsiString& text, uint32_t id)
{
    // The current text is the default, so an id without a translation leaves the built-in text in
    // place.
    text = Translate(id, text);
}

// Captions with a fixed default: the shared words of every window.
void SetCaption(QAbstractButton* control, uint32_t id, const char* defaultText)
{
    control->setText(ToQString(Translate(id, defaultText)));
}

void SetCaption(QAction* item, uint32_t id, const char* defaultText)
{
    item->setText(ToQString(Translate(id, defaultText)));
}

void SetCaption(QMenu* menu, uint32_t id, const char* defaultText)
{
    menu->setTitle(ToQString(Translate(id, defaultText)));
}

// Two overloads, so a braced list of widgets or a braced list of actions each picks its own. A
// single list cannot mix the two.
void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

void SetEnabled(std::initializer_list<QAction*> items, bool enabled)
{
    for (QAction* item : items)
        item->setEnabled(enabled);
}

// The numbers of the kernel version ("6.1.0" of "6.1.0-18-amd64"); empty when there are none.
AnsiString KernelVersion()
{
    const QString kernel = QSysInfo::kernelVersion();
    qsizetype end = 0;
    // Stops at the first character that is neither a digit nor a dot. A kernel string that starts
    // with a letter gives an empty result, which LogSystemVersion skips.
    while (end < kernel.size() && (kernel[end].isDigit() || kernel[end] == u'.'))
        ++end;
    return ToAnsi(kernel.left(end));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TFormMain::TFormMain(QWidget* owner, const AnsiString& programFolder)
    : QMainWindow(owner), ImgLines(CreateImgLines()), GradientLine(CreateGradientLine()),
      AccountIcons(CreateAccountIcons()), SmallIconsSet(CreateSmallIcons()),
      programFolder_(IncludeTrailingPathDelimiter(programFolder)),
      installFolder_(AppFolders::ResourceFolder(programFolder_)), baseContainer_(std::make_unique<CBaseContainer>())
{
    // The controls are created before the settings are read, because the settings set the toggles'
    // states and the window's bounds below.
    CreateMenus();
    CreateToolBars();
    auto* client = new QWidget(this);
    // The client starts at its design size, so the panes' absolute geometries and the margins that
    // ApplyMinimumSize measures begin from that size.
    client->resize(kDesignClient);
    setCentralWidget(client);
    CreateAccountsPane(client);
    CreateIntervalGroup(client);
    CreateTransactionsPane(client);
    CreateStatusBar();
    // The design bounds come first: they are the defaults handed to the settings' getters below,
    // so a first start without settings keeps them.
    move(kDesignPosition);
    resize(kDesignWindow);

    SortAscending = false;  // shared by every window

    // Creates the log and the settings, which GetSettings returns on the next line.
    OpenLogAndSettings();
    Settings::CSettingsStorage& settings = *GetSettings();
    // Writes back the locale file name read with its default, so the stored settings hold a name
    // even on a first start.
    settings.SetLocaleFileName(settings.GetLocaleFileName(Settings::DefaultLocaleFileName));
    // The stored position and size, which default to the design bounds just set, are fitted to the
    // screen before use.
    const QRect bounds = FitToScreen(QPoint(settings.GetPositionX(x()), settings.GetPositionY(y())),
                                     QSize(settings.GetWindowWidth(width()), settings.GetWindowHeight(height())));
    move(bounds.topLeft());
    resize(bounds.size());
    // These read the settings of the view of plain transactions (false). EnableControls(false)
    // just below unchecks them again, and a later EnableControls(true) reads them for the view
    // shown.
    BtGroups->setChecked(settings.GetGroupsVisible(false));
    BtTypes->setChecked(settings.GetTypesVisible(false));
    BtMembers->setChecked(settings.GetMembersVisible(false));
    BtSections->setChecked(settings.GetSectionsVisible(false));

    // The base object exists from here on, though no file is open until FormActivate.
    DataBase = baseContainer_->GetBase("");
    EnableControls(false);
    // Both trees get the same base and captions that are not yet translated. LocalizeForm later
    // passes the translated captions through SetCaptions.
    TransactionsTree =
        std::make_unique<CTransactionsTree>(FundsTree, DataBase, Texts.Incomings, Texts.Expenses, Texts.Transfers);
    PlannedTree =
        std::make_unique<CTransactionsTree>(ShedulerTree, DataBase, Texts.Incomings, Texts.Expenses, Texts.Transfers);
    LocalizeForm();
    // Each tree's grouping follows its own settings: false for the transactions tree, true for the
    // planned tree.
    for (const bool planned : {false, true}) {
        CTransactionsTree& tree = planned ? *PlannedTree : *TransactionsTree;
        tree.GroupBySections = settings.GetSectionsVisible(planned);
        tree.GroupByMembers = settings.GetMembersVisible(planned);
        tree.GroupByTypes = settings.GetTypesVisible(planned);
        tree.GroupByDescription = settings.GetGroupsVisible(planned);
    }
    BtMenuPrint->setVisible(false);
    // Both file dialogs start in the work folder.
    OpenDialog1.InitialDir = Settings::CSettingsStorage::GetDataDirectory();
    SaveDialog1.InitialDir = OpenDialog1.InitialDir;
    // Runs after OpenLogAndSettings, once the log exists.
    LogSystemVersion();
    // Connected last, once every control named there exists.
    ConnectHandlers();
}

void TFormMain::CreateMenus()
{
    File = AddMenu(menuBar(), "File", "File");
    BtOpenBase = AddItem(File, "BtOpenBase", "Open...");
    BtNewBase = AddItem(File, "BtNewBase", "New...");
    BtSaveBase = AddItem(File, "BtSaveBase", "Save as...");
    BtMenuDBManager = AddItem(File, "BtMenuDBManager", "DataBase Manager...");
    ReopenMenu = Named(File->addMenu(QStringLiteral("Reopen")), "ReopenMenu");
    File->addSeparator();
    BtMenuPrint = AddItem(File, "BtMenuPrint", "Print...");
    BtMenuPrintWizard = AddItem(File, "BtMenuPrintWizard", "Print wizard");
    File->addSeparator();
    Exit1 = AddItem(File, "Exit1", "Exit");
    BtOpenBase->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    BtMenuTransaction = AddMenu(menuBar(), "BtMenuTransaction", "Transaction");
    BtNewMenu = AddItem(BtMenuTransaction, "BtNewMenu", "Add");
    BtNewCopyMenu = AddItem(BtMenuTransaction, "BtNewCopyMenu", "Add copy");
    BtEditMenu = AddItem(BtMenuTransaction, "BtEditMenu", "Edit");
    BtDelMenu = AddItem(BtMenuTransaction, "BtDelMenu", "Delete");
    BtNewMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));

    BtTools = AddMenu(menuBar(), "BtTools", "Tools");
    BtMenuCurrencies = AddItem(BtTools, "BtMenuCurrencies", "Currencies");
    BtMenuAccounts = AddItem(BtTools, "BtMenuAccounts", "Accounts");
    BtMenuCategories = AddItem(BtTools, "BtMenuCategories", "Categories");
    BtMenuMembers = AddItem(BtTools, "BtMenuMembers", "Family");
    BtMenuSections = AddItem(BtTools, "BtMenuSections", "Sections");
    BtTools->addSeparator();
    BtMenuExport = AddItem(BtTools, "BtMenuExport", "Export");
    BtMenuImport = AddItem(BtTools, "BtMenuImport", "Import");
    BtTools->addSeparator();
    BtMenuDBSettings = AddItem(BtTools, "BtMenuDBSettings", "Data base");
    BtMenuDBSettings->setStatusTip(QStringLiteral("DataBase settings"));
    BtMenuSettings = AddItem(BtTools, "BtMenuSettings", "Settings");

    Help1 = AddMenu(menuBar(), "Help1", "Help");
    TallybrookHomePage1 = AddItem(Help1, "TallybrookHomePage1", "Tallybrook Home Page");
    Tallybrookhelp1 = AddItem(Help1, "Tallybrookhelp1", "On-line Help");
    CheckUpdates = AddItem(Help1, "CheckUpdates", "Check for New Version");
    Help1->addSeparator();
    About1 = AddItem(Help1, "About1", "About...");
    Tallybrookhelp1->setShortcut(QKeySequence(Qt::Key_F1));

    // The popup menu of the transaction rows. It is not part of the menu bar, so LocalizeForm
    // assigns its mnemonics separately.
    FundsMenu = Named(new QMenu(this), "FundsMenu");
    New2 = AddItem(FundsMenu, "New2", "Add");
    New_Copy = AddItem(FundsMenu, "New_Copy", "Add copy");
    Edit = AddItem(FundsMenu, "Edit", "Edit");
    Delete = AddItem(FundsMenu, "Delete", "Delete");
    FundsMenu->addSeparator();
    BtMenuApplynow = AddItem(FundsMenu, "BtMenuApplynow", "Apply now");
    ExpensesMenu = Named(new QMenu(this), "ExpensesMenu");
}

void TFormMain::CreateToolBars()
{
    ToolBar1 = Named(addToolBar(QStringLiteral("ToolBar1")), "ToolBar1");
    ToolBar1->setMovable(false);
    BtCurrencesDir = AddToolButton(ToolBar1, "BtCurrencesDir", "Currencies", "Currencies list");
    BtAccountsDir = AddToolButton(ToolBar1, "BtAccountsDir", "Accounts", "Accounts list");
    BtTypesDir = AddToolButton(ToolBar1, "BtTypesDir", "Categories", "Categories list");
    BtMembersList = AddToolButton(ToolBar1, "BtMembersList", "Family", "Family members list");
    BtSectionsList = AddToolButton(ToolBar1, "BtSectionsList", "Sections", "Sections list");
    ToolBar1->addSeparator();
    BtExport = AddToolButton(ToolBar1, "BtExport", "Export", "Data export");
    BtImport = AddToolButton(ToolBar1, "BtImport", "Import", "Data import");
    BtReports = AddToolButton(ToolBar1, "BtReports", "Reports", "Reports");
    BtPrintWizard = AddToolButton(ToolBar1, "BtPrintWizard", "Print", "Print wizard");
    ToolBar1->addSeparator();
    BtDBSettings = AddToolButton(ToolBar1, "BtDBSettings", "DataBase Settings", "DataBase settings");
    BtSettings = AddToolButton(ToolBar1, "BtSettings", "Settings", "Application settings");
    // No popup offers to hide the tool bar: it names the bar by its object name, and nothing would
    // bring the bar back.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TFormMain::CreateAccountsPane(QWidget* parent)
{
    AccountsPageControl = Named(new TPageControl(parent), "AccountsPageControl");
    AccountsPageControl->setGeometry(kAccountsPane);
    // Anchored left, top and bottom: the pane stretches with the window's height but keeps its
    // width.
    SetAnchors(AccountsPageControl, akLeft | akTop | akBottom);

    AccountsTab = Named(AccountsPageControl->AddPage(QStringLiteral("Accounts")), "AccountsTab");
    AccountsTree = Named(new TTreeView(AccountsTab), "AccountsTree");
    AccountsTree->setToolTip(QStringLiteral("Choose an account to see its transactions"));
    AccountsTree->setRootIsDecorated(false);
    // No indentation and no root decoration, so the accounts appear as flat rows 50 pixels high.
    AccountsTree->setIndentation(0);
    AccountsTree->setExpandsOnDoubleClick(false);
    AccountsTree->SetItemHeight(50);
    auto* accountsLayout = new QVBoxLayout(AccountsTab);
    accountsLayout->setContentsMargins(0, 0, 0, 0);
    accountsLayout->addWidget(AccountsTree);

    SummaryTab = Named(AccountsPageControl->AddPage(QStringLiteral("Summary")), "SummaryTab");
    LbCurrency = Named(new TLabel(SummaryTab), "LbCurrency");
    LbCurrency->SetCaption("Base currency");
    LbExchangeRate = Named(new TLabel(SummaryTab), "LbExchangeRate");
    LbExchangeRate->SetCaption("Exchange rate");
    CurrenciesList = Named(new TListBox(SummaryTab), "CurrenciesList");
    CurrenciesList->setFont(FontPx(13));
    BtExchangeRate = Named(new TButton(SummaryTab), "BtExchangeRate");
    BtExchangeRate->setText(QStringLiteral("Edit exchange rate"));

    GBSummaryBalance = Named(new QGroupBox(SummaryTab), "GBSummaryBalance");
    // Fixed at 66 pixels high, with its labels at absolute positions inside it.
    GBSummaryBalance->setMinimumSize(215, 66);
    GBSummaryBalance->setMaximumHeight(66);
    LbBalance = Named(new TLabel(GBSummaryBalance), "LbBalance");
    LbBalance->setGeometry(8, 16, 100, 18);
    LbBalanceValue = Named(new TLabel(GBSummaryBalance), "LbBalanceValue");
    LbBalanceValue->setGeometry(105, 16, 100, 18);
    LbBalanceValue->setFont(FontPx(13, true));
    LbScheduled = Named(new TLabel(GBSummaryBalance), "LbScheduled");
    LbScheduled->setGeometry(8, 40, 100, 18);
    LbScheduledValue = Named(new TLabel(GBSummaryBalance), "LbScheduledValue");
    LbScheduledValue->setGeometry(105, 40, 100, 18);

    auto* captions = new QHBoxLayout;
    captions->addWidget(LbCurrency);
    captions->addStretch();
    captions->addWidget(LbExchangeRate);
    auto* summaryLayout = new QVBoxLayout(SummaryTab);
    summaryLayout->setContentsMargins(4, 6, 4, 4);
    summaryLayout->addLayout(captions);
    // Stretch factor 1: the list takes the height the other summary controls leave.
    summaryLayout->addWidget(CurrenciesList, 1);
    summaryLayout->addWidget(BtExchangeRate);
    summaryLayout->addWidget(GBSummaryBalance);
}

void TFormMain::CreateIntervalGroup(QWidget* parent)
{
    // The interval row starts at the transactions pane's left edge, x 258 at design size.
    const int left = kTransactionsPane.left();
    BtPrevMonth = GlyphButton(parent, "BtPrevMonth", TGlyph::Previous, "Previous month");
    BtPrevMonth->setGeometry(left, 6, 26, 26);
    BtNextMonth = GlyphButton(parent, "BtNextMonth", TGlyph::Next, "Next month");
    // Two pixels after the Previous button: 258 + 26 + 2 = 286.
    BtNextMonth->setGeometry(left + 28, 6, 26, 26);
    BtCalendar = GlyphButton(parent, "BtCalendar", TGlyph::Calendar, "Custom interval");
    BtCalendar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // QRect::right() is left + width - 1 = 999, so the button spans x 779 to 1000 and keeps its
    // distance to the right edge as the window grows.
    BtCalendar->setGeometry(kTransactionsPane.right() - 220, 6, 222, 26);
    SetAnchors(BtCalendar, akTop | akRight);
    // The label takes the room up to the custom-interval button, and never more.
    LbCurrentDate = Named(new TLabel(parent), "LbCurrentDate");
    // Width = the button's x minus the gap minus the label's left edge: 779 - 8 - 322 = 449 at
    // design size.
    LbCurrentDate->setGeometry(left + 64, 4, BtCalendar->x() - kIntervalGap - (left + 64), 30);
    LbCurrentDate->setFont(FontPx(18, true));
    SetAnchors(LbCurrentDate, akLeft | akTop | akRight);
}

void TFormMain::CreateTransactionsPane(QWidget* parent)
{
    TransactionsTab = Named(new TTabControl(parent), "TransactionsTab");
    TransactionsTab->setGeometry(kTransactionsPane);
    TransactionsTab->AddTab(QStringLiteral("Transactions"));
    TransactionsTab->AddTab(QStringLiteral("Scheduler"));
    SetAnchors(TransactionsTab, akLeft | akTop | akRight | akBottom);

    // The name header lies over the first 150 pixels of the full header. Resizing its section is
    // carried over to the full header in ConnectHandlers.
    FundsHeaderPanel = Named(new QWidget(TransactionsTab), "FundsHeaderPanel");
    FundsHeaderPanel->setGeometry(8, 32, 724, 17);
    SetAnchors(FundsHeaderPanel, akLeft | akTop | akRight);
    FundsHeader = Named(new THeaderControl(FundsHeaderPanel), "FundsHeader");
    FundsHeader->setGeometry(0, 0, 724, 17);
    FundsNameHeader = Named(new THeaderControl(FundsHeaderPanel), "FundsNameHeader");
    FundsNameHeader->setGeometry(0, 0, 150, 17);

    FundsTree = Named(new TTreeView(TransactionsTab), "FundsTree");
    ShedulerTree = Named(new TTreeView(TransactionsTab), "ShedulerTree");
    // Both trees share one geometry, and the scheduler tree starts hidden.
    for (TTreeView* tree : {FundsTree, ShedulerTree}) {
        tree->setGeometry(7, 48, 726, 414);
        tree->setFont(FontPx(16));
        tree->setIndentation(19);
        tree->setRootIsDecorated(false);
        tree->setExpandsOnDoubleClick(false);
        tree->SetItemHeight(kFundsRowHeight);
        SetAnchors(tree, akLeft | akTop | akRight | akBottom);
    }
    ShedulerTree->hide();

    FundsScroll = Named(new QScrollBar(Qt::Horizontal, TransactionsTab), "FundsScroll");
    FundsScroll->setGeometry(9, 461, 722, 17);
    SetAnchors(FundsScroll, akLeft | akRight | akBottom);

    BtFastExpence = CommandButton(TransactionsTab, "BtFastExpence", "Enter one of the most used expenses again",
                                  QRect(8, 486, 120, 25));
    BtFastExpence->setText(QStringLiteral("Quick Expense"));
    SetAnchors(BtFastExpence, akLeft | akBottom);
    // The four command buttons step 86 pixels apart (393, 479, 565, 651), each 82 wide, ending at
    // 733.
    BtNew = CommandButton(TransactionsTab, "BtNew", "Add a new transaction", QRect(393, 486, 82, 25));
    BtNewCopy = CommandButton(TransactionsTab, "BtNewCopy", "Add a copy of the selected row", QRect(479, 486, 82, 25));
    BtEdit = CommandButton(TransactionsTab, "BtEdit", "Edit the selected transaction", QRect(565, 486, 82, 25));
    BtDel = CommandButton(TransactionsTab, "BtDel", "Delete the selected transaction", QRect(651, 486, 82, 25));
    for (TButton* button : {BtNew, BtNewCopy, BtEdit, BtDel})
        SetAnchors(button, akRight | akBottom);
    // Only Add starts enabled. UpdateButtons later sets the others from the selection.
    SetEnabled({BtNewCopy, BtEdit, BtDel}, false);

    ToolBar2 = Named(new QToolBar(TransactionsTab), "ToolBar2");
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The "\\" in the literal is a single backslash in the shown hint.
    BtSections = AddToggle(ToolBar2, "BtSections", "Sections", "Show\\Hide Sections");
    BtMembers = AddToggle(ToolBar2, "BtMembers", "Family", "Show\\Hide Family members");
    BtTypes = AddToggle(ToolBar2, "BtTypes", "Categories", "Show\\Hide Categoryes and Types");
    BtGroups = AddToggle(ToolBar2, "BtGroups", "Groups", "Group Transactions with same name");
}

void TFormMain::CreateStatusBar()
{
    StatusBar1 = Named(new TStatusBar(this, {kStatusPanelWidths[0], kStatusPanelWidths[1]}), "StatusBar1");
    setStatusBar(StatusBar1);
    LoadProgress = Named(new QProgressBar(StatusBar1), "LoadProgress");
    // A range of 0 to 0 makes the bar a busy indicator with no percentage. It starts hidden.
    LoadProgress->setRange(0, 0);
    LoadProgress->setFixedWidth(150);
    StatusBar1->addPermanentWidget(LoadProgress);
    LoadProgress->hide();
    OpenDialog1.Filter = kBaseFilter;
    SaveDialog1.Filter = kBaseFilter;
}

void TFormMain::ConnectHandlers()
{
    using THandler = void (TFormMain::*)();
    // Connects each listed action or button to one handler that takes no arguments, so several
    // controls share a command.
    const auto onItems = [this](std::initializer_list<QAction*> items, THandler handler) {
        for (QAction* item : items)
            connect(item, &QAction::triggered, this, handler);
    };
    const auto onButtons = [this](std::initializer_list<QAbstractButton*> buttons, THandler handler) {
        for (QAbstractButton* button : buttons)
            connect(button, &QAbstractButton::clicked, this, handler);
    };

    // Files, web pages and dialogs
    onItems({BtOpenBase}, &TFormMain::BtOpenBaseClick);
    onItems({BtNewBase}, &TFormMain::BtNewBaseClick);
    onItems({BtSaveBase}, &TFormMain::BtSaveBaseClick);
    onItems({BtMenuDBManager}, &TFormMain::BtDBManagerClick);
    onItems({CheckUpdates}, &TFormMain::CheckUpdatesClick);
    onItems({TallybrookHomePage1}, &TFormMain::TallybrookHomePage1Click);
    onItems({Tallybrookhelp1}, &TFormMain::Tallybrookhelp1Click);
    onItems({About1}, &TFormMain::About1Click);
    onItems({BtMenuSettings}, &TFormMain::BtSettingsClick);
    onButtons({BtSettings}, &TFormMain::BtSettingsClick);
    onItems({BtMenuDBSettings}, &TFormMain::BtDBSettingsClick);
    onButtons({BtDBSettings}, &TFormMain::BtDBSettingsClick);
    onItems({BtMenuPrintWizard}, &TFormMain::BtPrintWizardClick);
    onButtons({BtPrintWizard}, &TFormMain::BtPrintWizardClick);
    connect(FundsScroll, &QScrollBar::valueChanged, this, &TFormMain::FundsScrollChange);

    // Accounts tree and currency summary
    AccountsTree->SetOnDrawNode([this](QPainter& painter, TTreeNode& node, const QRect& row, unsigned state) {
        AccountsTreeCustomDrawItem(painter, node, row, state);
    });
    connect(AccountsTree, &TTreeView::MouseDown, this, &TFormMain::AccountsTreeMouseDown);
    connect(AccountsTree, &QTreeWidget::currentItemChanged, this, &TFormMain::AccountsTreeGetSelectedIndex);
    connect(AccountsTree, &TTreeView::DblClick, this, &TFormMain::AccountsTreeDblClick);
    connect(AccountsPageControl, &TPageControl::Change, this, &TFormMain::AccountsPageControlChange);
    connect(CurrenciesList, &TListBox::Click, this, &TFormMain::CurrenciesListClick);
    CurrenciesList->SetOwnerDraw(20, [this](QPainter& painter, int index, const QRect& rect, unsigned state) {
        CurrenciesListDrawItem(painter, index, rect, state);
    });
    onButtons({BtExchangeRate}, &TFormMain::BtExchangeRateClick);

    // Transactions table
    for (TTreeView* tree : {FundsTree, ShedulerTree}) {
        tree->SetOnDrawNode([this](QPainter& painter, TTreeNode& node, const QRect& row, unsigned state) {
            FundsTreeCustomDrawItem(painter, node, row, state);
        });
        connect(tree, &QTreeWidget::currentItemChanged, this, &TFormMain::FundsTreeGetSelectedIndex);
        connect(tree, &TTreeView::DblClick, this, &TFormMain::FundsTreeDblClick);
        connect(tree, &TTreeView::MouseDown, this, &TFormMain::FundsTreeMouseDown);
        // The keys act on the row with the focus: Delete deletes it, Return edits it (or folds a
        // grouping row, as a double click does).
        const auto onKey = [this, tree](QKeySequence key, THandler handler) {
            // A widget shortcut fires only while this tree has the focus. Each tree gets its own
            // set, so the keys do nothing in other controls.
            auto* shortcut = new QShortcut(key, tree, nullptr, nullptr, Qt::WidgetShortcut);
            connect(shortcut, &QShortcut::activated, this, handler);
        };
        onKey(QKeySequence(Qt::Key_Delete), &TFormMain::DeleteClick);
        onKey(QKeySequence(Qt::Key_Return), &TFormMain::FundsTreeDblClick);
        // Key_Enter is the keypad's Enter, bound alongside Return.
        onKey(QKeySequence(Qt::Key_Enter), &TFormMain::FundsTreeDblClick);
    }
    connect(FundsHeader, &THeaderControl::SectionClick, this, &TFormMain::FundsHeaderSectionClick);
    connect(FundsHeader, &THeaderControl::SectionResize, this, &TFormMain::FundsHeaderSectionResize);
    connect(FundsNameHeader, &THeaderControl::SectionClick, this, &TFormMain::FundsHeaderSectionClick);
    // Resizing the first section of the name header sets the same width on the full header's first
    // section.
    connect(FundsNameHeader, &THeaderControl::SectionResize, this,
            [this] { FundsHeader->SetSectionWidth(0, FundsNameHeader->SectionWidth(0)); });

    // Transaction commands, interval, grouping, tabs and directories
    onButtons({BtNew}, &TFormMain::BtNewClick);
    onItems({BtNewMenu, New2}, &TFormMain::BtNewClick);
    onButtons({BtNewCopy}, &TFormMain::New_CopyClick);
    onItems({BtNewCopyMenu, New_Copy}, &TFormMain::New_CopyClick);
    onButtons({BtEdit}, &TFormMain::EditClick);
    onItems({BtEditMenu, Edit}, &TFormMain::EditClick);
    onButtons({BtDel}, &TFormMain::DeleteClick);
    onItems({BtDelMenu, Delete}, &TFormMain::DeleteClick);
    onButtons({BtFastExpence}, &TFormMain::BtFastExpenceClick);
    onItems({BtMenuApplynow}, &TFormMain::BtMenuApplynowClick);
    onButtons({BtPrevMonth}, &TFormMain::BtPrevMonthClick);
    onButtons({BtNextMonth}, &TFormMain::BtNextMonthClick);
    onButtons({BtCalendar}, &TFormMain::BtCalendarClick);
    connect(TransactionsTab, &TTabControl::Change, this, &TFormMain::TransactionsTabChange);
    onButtons({BtSections}, &TFormMain::BtSectionsClick);
    onButtons({BtMembers}, &TFormMain::BtMembersClick);
    onButtons({BtTypes}, &TFormMain::BtTypesClick);
    onButtons({BtGroups}, &TFormMain::BtGroupsClick);
    onButtons({BtCurrencesDir}, &TFormMain::BtCurrencesDirClick);
    onItems({BtMenuCurrencies}, &TFormMain::BtCurrencesDirClick);
    onButtons({BtAccountsDir}, &TFormMain::BtAccountsDirClick);
    onItems({BtMenuAccounts}, &TFormMain::BtAccountsDirClick);
    onButtons({BtTypesDir}, &TFormMain::BtTypesDirClick);
    onItems({BtMenuCategories}, &TFormMain::BtTypesDirClick);
    onButtons({BtMembersList}, &TFormMain::BtMembersListClick);
    onItems({BtMenuMembers}, &TFormMain::BtMembersListClick);
    onButtons({BtSectionsList}, &TFormMain::BtSectionsListClick);
    onItems({BtMenuSections}, &TFormMain::BtSectionsListClick);
    // The handler runs each time the Transaction menu is about to open, before its items are
    // shown.
    connect(BtMenuTransaction, &QMenu::aboutToShow, this, &TFormMain::BtMenuTransactionClick);
    onItems({Exit1}, &TFormMain::Exit1Click);
    onItems({BtMenuPrint}, &TFormMain::BtMenuPrintClick);
    onButtons({BtExport}, &TFormMain::BtExportClick);
    onItems({BtMenuExport}, &TFormMain::BtExportClick);
    onButtons({BtImport}, &TFormMain::BtMenuImportClick);
    onItems({BtMenuImport}, &TFormMain::BtMenuImportClick);
    onButtons({BtReports}, &TFormMain::BtReportsClick);
}

// The log and the settings live in the application-data folder. When it cannot be written the
// program still runs: without a log, with its settings in memory, and it says so once.
void TFormMain::OpenLogAndSettings()
{
    const AnsiString folder = AppFolders::AppDataFolder(programFolder_);
    // The folder is created before the log file inside it is opened.
    ForceDirectories(folder);
    log_ = std::make_unique<CLogger>();
    // Whether the log could be opened also decides whether the settings are written to disk.
    storageWritable_ = CLogger::Init(folder + "log.html");
    appDataFolder_ = folder;
    // The ini file takes the program file's name with its extension replaced by .ini, in the
    // application-data folder.
    CreateSettings(folder + ChangeFileExt(ExtractFileName(ProgramFileName()), ".ini"), storageWritable_);
}

void TFormMain::LogSystemVersion()
{
    const AnsiString version = KernelVersion();
    // Nothing is logged when the kernel string starts with no digits.
    if (!version.empty())
        LogDetail("OS version: " + version);
}

// ---------------------------------------------------------------------------------------------
// Activation and opening a base

bool TFormMain::event(QEvent* event)
{
    // WindowActivate arrives on every activation, and FormActivate acts only on the first. The
    // event still goes on to the base class.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TFormMain::FormActivate()
{
    // Guards against later activations: the steps below run once per window.
    if (activated_)
        return;
    activated_ = true;
    // Disabled again, so every base command stays off until OpenBase decides from the base it
    // opened.
    EnableControls(false);
    if (!storageWritable_)
        MessageDlg("Tallybrook cannot write in the folder " + appDataFolder_ +
                       ". This session has no log, and its settings are lost when the program closes.",
                   TMsgDlgType::Warning, mbOK);
    // Restores the maximised state saved by FormClose. The normal bounds were set in the
    // constructor.
    setWindowState(GetSettings()->GetWindowMaximized(false) ? Qt::WindowMaximized : Qt::WindowNoState);
    // Copied before opening, so on a first start the default base demo2.qbk exists in the work
    // folder when the marker path resolves to it.
    CopyDemonstrationBases();
    OpenBase(GetSettings()->GetLastOpened(kDefaultBase));
    // Checked after the base is open and the window is shown.
    RemindOfUpdates();
}

// Copies the bases that come with the program into the work folder, each once: what the user did
// to a copy is never overwritten. A copy that fails is left out.
void TFormMain::CopyDemonstrationBases()
{
    const AnsiString workFolder = Settings::CSettingsStorage::GetDataDirectory();
    ForceDirectories(workFolder);
    for (const char* name : kDemonstrationBases)
        CopyFile(installFolder_ + "Data/" + name, workFolder + name, true);
}

void TFormMain::RemindOfUpdates()
{
    const int64_t today = DayOf(Date());
    // Quiet until 21 days after kReminderStartDay: on day kReminderStartDay + 22 the difference is
    // 22, so the check goes on.
    if (today - kReminderStartDay <= kReminderQuietDays)
        return;
    const int64_t lastCheck = DayOf(GetSettings()->GetLastUpdatesCheck());
    // A last check day of 0 counts as no earlier check. With a last check 8 days ago, 8 > 7, so
    // the check runs.
    if (lastCheck == 0 || today - lastCheck > kDaysBetweenChecks)
        CheckForUpdates();
}

void TFormMain::OpenBase(const AnsiString& path)
{
    // With no base object there is nothing to open or close.
    if (!DataBase)
        return;
    // The current base is closed and the views are rebuilt for that closed state first, so an
    // empty path leaves the window showing no base.
    DataBase->Close();
    // Reset for each base, so its own notice can be given once.
    dueNotBookedTold_ = false;
    EnableControls(CommitBase(DataBase));
    BuildAccountsTree();
    BuildCurrenciesList();
    if (path.empty())
        return;

    SetStatus(Texts.Reading);
    // repaint paints at once, so the reading message is seen while Open holds the event loop.
    StatusBar1->repaint();
    const AnsiString workFolder = Settings::CSettingsStorage::GetDataDirectory();
    // "../demo2.qbk" becomes the work folder followed by "demo2.qbk": the marker array has 4 chars
    // with its terminator, so substr starts at 3.
    const AnsiString fullPath =
        StartsWith(path, kWorkFolderMarker) ? workFolder + path.substr(std::size(kWorkFolderMarker) - 1) : path;
    DataBase->Open(fullPath);
    // Checked after Open because the password comes from the opened base. A refused password
    // closes it again.
    const bool passwordRefused = !PasswordAccepted();
    if (passwordRefused)
        DataBase->Close();

    // The interval labels, controls and views are refreshed even when the base ended up closed.
    SetIntervalLabels(DataBase->GetIntervalBegin(), DataBase->GetIntervalEnd(), false);
    EnableControls(CommitBase(DataBase));
    BuildCurrenciesList();
    BuildAccountsTree();

    Settings::CSettingsStorage& settings = *GetSettings();
    // The full path goes to the recent list, and the stored form goes to the last-opened setting,
    // even when the open failed.
    settings.AddLastOpened(fullPath);
    BuildReopenMenu();
    // A path inside the work folder is stored with the marker: with work folder "/w/", "/w/a.qbk"
    // is saved as "../a.qbk" and is found again after the folder moves.
    const AnsiString storedPath =
        StartsWith(fullPath, workFolder) ? kWorkFolderMarker + fullPath.substr(workFolder.size()) : fullPath;
    settings.SetLastOpened(storedPath);

    if (!CommitBase(DataBase)) {
        SetStatus(Texts.NoFile);
        // A refused password has been answered already; the file itself was fine. The base tells
        // what it found wrong with a file it read; a name that is no file to read is told here.
        struct stat info {};
        // A failed stat with ENOENT reports the file as gone. Any other stat error gives no cause,
        // and a regular file leaves the cause to the base.
        const AnsiString cause = ::stat(fullPath.c_str(), &info) != 0
                                     ? (errno == ENOENT ? FileFailureText(TFileFailure::Gone) : AnsiString())
                                 : S_ISDIR(info.st_mode)  ? AnsiString("It is a folder.")
                                 : !S_ISREG(info.st_mode) ? AnsiString("It is not a plain file.")
                                                          : AnsiString();
        if (!passwordRefused)
            MessageDlg(Texts.OpenFailure + ": " + storedPath + (cause.empty() ? "" : "\n" + cause), TMsgDlgType::Error,
                       mbOK);
    }
}

// A base with a password is used only after the password is typed exactly. Returns false when it
// was not: a cancelled prompt says nothing more, a wrong password is told.
bool TFormMain::PasswordAccepted()
{
    // An empty password means the base has none, so it opens without a prompt.
    const AnsiString password = DataBase->GetPassword();
    if (password.empty())
        return true;
    TFormPasswordCheck prompt(this);
    // A cancelled prompt refuses the base without a message.
    if (prompt.ShowModal() != mrOk)
        return false;
    // The typed text must equal the stored password exactly, case included.
    if (prompt.EdPassword->Text() == password)
        return true;
    MessageDlg(Texts.WrongPassword, TMsgDlgType::Error, mbOK);
    return false;
}

void TFormMain::SetStatus(const AnsiString& text)
{
    // Panel 0 is the fixed 270-pixel panel.
    StatusBar1->SetPanelText(0, text);
}

// ---------------------------------------------------------------------------------------------
// Controls and texts

void TFormMain::EnableControls(bool baseOpen)
{
    SetEnabled({BtPrevMonth, BtNextMonth, BtDBSettings, FundsHeader, FundsNameHeader}, baseOpen);
    SetEnabled({BtMenuPrint, BtSaveBase, BtMenuTransaction->menuAction()}, baseOpen);
    // With no base, the status reads NoFile and the interval label is emptied.
    if (!baseOpen) {
        SetStatus(Texts.NoFile);
        LbCurrentDate->clear();
    }
    SetEnabled({BtAccountsDir, BtCurrencesDir, BtTypesDir, BtSectionsList, BtMembersList}, baseOpen);
    BtTools->menuAction()->setEnabled(baseOpen);

    // With no base the pointer stays null and every toggle is unchecked. With a base, each toggle
    // takes the stored value for the view shown.
    Settings::CSettingsStorage* settings = baseOpen ? GetSettings() : nullptr;
    BtTypes->setChecked(settings && settings->GetTypesVisible(PlannedView));
    BtGroups->setChecked(settings && settings->GetGroupsVisible(PlannedView));
    BtMembers->setChecked(settings && settings->GetMembersVisible(PlannedView));
    BtSections->setChecked(settings && settings->GetSectionsVisible(PlannedView));

    SetEnabled({BtTypes, BtGroups, BtMembers, BtSections, BtNew, BtFastExpence, TransactionsTab, AccountsPageControl},
               baseOpen);
    // The commands whose actions lie in dialogs of their own follow the base too.
    SetEnabled({BtPrintWizard, BtCalendar, BtReports, BtExport, BtImport}, baseOpen);
    SetEnabled({BtMenuPrintWizard, BtMenuDBSettings, BtMenuExport, BtMenuImport}, baseOpen);
}

void TFormMain::UpdateButtons(bool isLeaf, bool hasSelection, bool newAllowed)
{
    // New follows the caller's rule, Add copy needs a selection or a leaf, and Edit and Delete
    // need a leaf.
    BtNew->setEnabled(newAllowed);
    BtNewCopy->setEnabled(hasSelection || isLeaf);
    BtEdit->setEnabled(isLeaf);
    BtDel->setEnabled(isLeaf);
}

void TFormMain::LocalizeForm()
{
    // The language file lies in the install folder. It is loaded before any Translate call below.
    InitLocalization(installFolder_ + GetSettings()->GetLocaleFileName(Settings::DefaultLocaleFileName));
    // Month index m takes id 100 + m, with the locale's long name as its default: index 2 uses id
    // 102.
    for (size_t month = 0; month < MonthNames.size(); ++month)
        MonthNames[month] = Translate(100 + static_cast<uint32_t>(month), FormatSettings().LongMonthNames[month]);
    LbCurrentDate->clear();
    BtCalendar->setText(QString());

    TranslateCaption(BtCurrencesDir, 1003);
    TranslateHint(BtCurrencesDir, 1004);
    TranslateCaption(BtAccountsDir, 1005);
    TranslateHint(BtAccountsDir, 1006);
    TranslateCaption(BtTypesDir, 1007);
    TranslateHint(BtTypesDir, 1008);
    AccountsPageControl->setTabText(0, ToQString(Translate(1009, ToAnsi(AccountsPageControl->tabText(0)))));
    TranslateHint(AccountsTree, 1010);
    QTabBar* transactionsTabs = TransactionsTab->TabBar();
    transactionsTabs->setTabText(0, ToQString(Translate(1011, ToAnsi(transactionsTabs->tabText(0)))));
    TranslateHint(BtSections, 1019);
    TranslateHint(BtMembers, 1020);
    TranslateHint(BtTypes, 1021);
    TranslateHint(BtGroups, 1022);
    TranslateHint(BtPrevMonth, 1023);
    TranslateHint(BtNextMonth, 1024);
    SetCaption(BtNew, 4, "Add");
    TranslateHint(BtNew, 1026);
    SetCaption(BtNewCopy, 10, "Add copy");
    TranslateHint(BtNewCopy, 1027);
    SetCaption(BtEdit, 5, "Edit");
    TranslateHint(BtEdit, 1028);
    SetCaption(BtDel, 6, "Delete");
    TranslateHint(BtDel, 1029);
    SetCaption(New2, 4, "Add");
    SetCaption(New_Copy, 10, "Add copy");
    SetCaption(Edit, 5, "Edit");
    SetCaption(Delete, 6, "Delete");
    TranslateCaption(File, 1030);
    TranslateCaption(ReopenMenu, 1031);
    TranslateCaption(BtMenuPrint, 1032);
    SetCaption(Exit1, 7, "Exit");
    TranslateCaption(BtMenuTransaction, 1033);
    SetCaption(BtNewMenu, 4, "Add");
    SetCaption(BtNewCopyMenu, 10, "Add copy");
    SetCaption(BtEditMenu, 5, "Edit");
    SetCaption(BtDelMenu, 6, "Delete");
    SetCaption(BtOpenBase, 11, "Open...");
    SetCaption(BtNewBase, 3, "New...");
    SetCaption(BtSaveBase, 21, "Save as...");
    SetCaption(Help1, 12, "Help");
    TranslateCaption(TallybrookHomePage1, 1034);
    TranslateCaption(About1, 1036);
    TranslateText(Texts.Empty, 1037);
    TranslateText(Texts.Incomings, 1038);
    TranslateText(Texts.Expenses, 1039);
    TranslateText(Texts.Planned, 1040);
    TranslateText(Texts.DeleteQuestion, 1041);
    TranslateText(Texts.Reading, 1042);
    TranslateText(Texts.NoFile, 1043);
    TranslateText(Texts.Loading, 1044);
    TranslateText(Texts.Building, 1045);
    TranslateText(Texts.Calculation, 1046);
    TranslateText(Texts.Ready, 1047);
    TranslateText(Texts.ReportTitle, 1048);
    TranslateCaption(BtFastExpence, 1049);
    TranslateHint(BtFastExpence, 1095);
    TranslateHint(BtCalendar, 1051);
    TranslateText(Texts.OpenFailure, 1052);
    TranslateCaption(Tallybrookhelp1, 1053);
    TranslateCaption(CheckUpdates, 1056);
    TranslateCaption(BtDBSettings, 1057);
    TranslateHint(BtDBSettings, 1075);  // the words of the menu item's hint
    TranslateText(Texts.WrongPassword, 1058);
    TranslateText(Texts.UpdateQuestion, 1061);
    TranslateCaption(BtExport, 1062);
    // The menu item copies the button's translated caption, so both read alike.
    BtMenuExport->setText(BtExport->text());
    TranslateCaption(BtTools, 1063);
    TranslateCaption(BtImport, 1064);
    BtMenuImport->setText(BtImport->text());
    TranslateHint(BtExport, 1066);
    TranslateHint(BtImport, 1067);
    TranslateCaption(BtReports, 1096);
    TranslateHint(BtReports, 1097);
    TranslateCaption(BtSettings, 1068);
    TranslateHint(BtSettings, 1069);
    TranslateCaption(BtMembersList, 1070);
    TranslateHint(BtMembersList, 1071);
    TranslateCaption(BtSectionsList, 1072);
    TranslateHint(BtSectionsList, 1073);
    TranslateCaption(BtMenuDBSettings, 1074);
    TranslateHint(BtMenuDBSettings, 1075);
    TranslateText(Texts.Balance, 1076);
    TranslateText(Texts.Budget, 1081);
    AccountsPageControl->setTabText(1, ToQString(Translate(1082, ToAnsi(AccountsPageControl->tabText(1)))));
    TranslateCaption(BtExchangeRate, 1083);
    TranslateCaption(LbCurrency, 1084);
    TranslateCaption(LbExchangeRate, 1085);
    TranslateCaption(BtMenuApplynow, 1086);
    TranslateCaption(BtGroups, 1087);
    TranslateCaption(BtPrintWizard, 1088);
    TranslateCaption(BtMenuPrintWizard, 1089);
    TranslateText(Texts.Transfers, 1090);
    TranslateCaption(BtMenuDBManager, 1091);
    TranslateText(Texts.ReplaceFile, 1092);
    TranslateText(Texts.CreateFailure, 1093);
    TranslateText(Texts.ReplaceOpenBase, 1094);
    TranslateText(Texts.NotDeleted, 1150);
    TranslateText(Texts.PlannedNotDeleted, 1151);
    TranslateText(Texts.NotBooked, 1152);
    TranslateText(Texts.DueNotBooked, 1153);

    setWindowTitle(QStringLiteral("Tallybrook ") + QString::fromLatin1(ProgramVersion));
    BtPrintWizard->setToolTip(BtMenuPrintWizard->text());
    BtMenuCurrencies->setText(BtCurrencesDir->text());
    BtMenuAccounts->setText(BtAccountsDir->text());
    BtMenuCategories->setText(BtTypesDir->text());
    BtMenuMembers->setText(BtMembersList->text());
    BtMenuSections->setText(BtSectionsList->text());
    BtMenuSettings->setText(BtSettings->text());
    BtSections->setText(BtSectionsList->text());
    BtMembers->setText(BtMembersList->text());
    BtTypes->setText(BtTypesDir->text());
    LbBalance->SetCaption(Texts.Balance);
    LbScheduled->SetCaption(Texts.Scheduled);

    // The grouping toggles sit at the right end of the tab row, whatever their captions' widths.
    transactionsTabs->resize(transactionsTabs->sizeHint());
    // The tab bar is sized to its tabs before ToolBar2 is measured and placed, so both use the
    // captions of this language.
    ToolBar2->adjustSize();
    // Right-aligned with 2 pixels to spare: a 300-pixel tool bar in the 742-pixel pane sits at x
    // 440.
    ToolBar2->move(TransactionsTab->width() - ToolBar2->width() - 2, 0);
    SetAnchors(ToolBar2, akTop | akRight);

    // The mnemonics go on last, after every caption of the menus is in its language.
    AssignMnemonics(*menuBar());
    AssignMnemonics(*FundsMenu);

    // Runs after the captions and positions are set, so it measures the widths of this language.
    ApplyMinimumSize();

    // The trees get the translated captions here, since they were built with the untranslated
    // ones.
    for (CTransactionsTree* tree : {TransactionsTree.get(), PlannedTree.get()})
        tree->SetCaptions(Texts.Incomings, Texts.Expenses, Texts.Transfers);
    for (QWidget* view : {static_cast<QWidget*>(FundsTree), static_cast<QWidget*>(ShedulerTree),
                          static_cast<QWidget*>(AccountsTree), static_cast<QWidget*>(CurrenciesList)})
        view->update();
}

// The smallest window at which no control covers another, for the captions of the language shown:
// the widest interval label beside the custom-interval button, the tabs beside the grouping
// toggles, the quick-expense button beside the command buttons, a few rows of transactions under
// the header. The window's layout keeps it from getting smaller.
void TFormMain::ApplyMinimumSize()
{
    QWidget* client = centralWidget();
    const int paneLeft = TransactionsTab->x();
    // The gap between the pane's right edge and the client's: 1004 - (258 + 742) = 4 at design
    // size.
    const int paneRightMargin = client->width() - (TransactionsTab->x() + TransactionsTab->width());

    // The interval row, in the client: the label's left, its widest text, the button and its margin.
    const QFontMetrics label(LbCurrentDate->font());
    // A range of two dates is measured, then each month name with a year, and the widest text
    // wins.
    int widestLabel = label.horizontalAdvance(
        ToQString(DateToStr(EncodeDate(2088, 12, 28)) + " - " + DateToStr(EncodeDate(2088, 12, 28))));
    for (const AnsiString& month : MonthNames)
        widestLabel = std::max(widestLabel, label.horizontalAdvance(ToQString(month + ", 2088")));
    const int calendarMargin = client->width() - (BtCalendar->x() + BtCalendar->width());
    // Turned into a width counted from the pane's left: the label's offset, its text, the gap, the
    // button and its margin, less the margin the pane already keeps.
    const int intervalRow = LbCurrentDate->x() - paneLeft + widestLabel + kIntervalGap + BtCalendar->width() +
                            calendarMargin - paneRightMargin;

    // Inside the transactions pane.
    const int tabRow = TransactionsTab->TabBar()->sizeHint().width() + kToolBarGap + ToolBar2->sizeHint().width() +
                       (TransactionsTab->width() - (ToolBar2->x() + ToolBar2->width()));
    // At design size: 8 + 120 + 8 + (742 - 393) = 485.
    const int commandRow =
        BtFastExpence->x() + BtFastExpence->width() + kCommandGap + (TransactionsTab->width() - BtNew->x());
    // The pane must be as wide as the widest of its three rows.
    const int paneWidth = std::max({intervalRow, tabRow, commandRow});
    // The tree's top, five rows of 20 pixels, and the space the pane keeps below the tree: 48 +
    // 100 + (518 - 462) = 204 at design size.
    const int paneHeight = FundsTree->y() + kSmallestTreeRows * kFundsRowHeight +
                           (TransactionsTab->height() - (FundsTree->y() + FundsTree->height()));

    // The height is the larger need of the two panes, each with the client space kept above and
    // below it.
    const QSize smallest(paneLeft + paneWidth + paneRightMargin,
                         std::max(TransactionsTab->y() + paneHeight +
                                      (client->height() - TransactionsTab->y() - TransactionsTab->height()),
                                  AccountsPageControl->y() + AccountsPageControl->minimumSizeHint().height() +
                                      (client->height() - AccountsPageControl->y() - AccountsPageControl->height())));
    client->setMinimumSize(smallest);
}

// ---------------------------------------------------------------------------------------------
// Closing and destruction

void TFormMain::closeEvent(QCloseEvent* event)
{
    // The window's state is saved before the close is accepted. This handler does not refuse a
    // close.
    FormClose();
    event->accept();
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Runs after the base handler, once the new size is in place.
    FormResize();
}

// A maximised window keeps the bounds of its last normal state.
void TFormMain::FormClose()
{
    Settings::CSettingsStorage& settings = *GetSettings();
    const bool maximized = isMaximized();
    // A maximised window leaves the stored position and size as they were, so the bounds of an
    // earlier normal close remain.
    if (!maximized) {
        settings.SetPositionX(x());
        settings.SetPositionY(y());
        settings.SetWindowHeight(height());
        settings.SetWindowWidth(width());
    }
    settings.SetWindowMaximized(maximized);
    // The column widths are saved together with the window's bounds.
    SaveColumnWidths();
}

void TFormMain::FormDestroy()
{
    DestroySettings();
    DoneLocalization("");
    // The trees go here, before the destructor releases the base they were given.
    TransactionsTree.reset();
    PlannedTree.reset();
}

// The settings go before the base closes, so that nothing read during the close comes from them;
// the log goes last.
TFormMain::~TFormMain()
{
    // The controls are deleted after this body: none of their signals may reach the window then.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    FormDestroy();
    // The pointer came from the container, so it is cleared before the container is destroyed and
    // no member refers into it.
    DataBase = nullptr;
    baseContainer_.reset();
    log_.reset();
}
