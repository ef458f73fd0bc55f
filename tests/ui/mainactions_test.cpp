// The main window's commands on transactions, driven headless on a real base: the months and the
// custom interval, adding, copying, editing and deleting, the popup menu, quick expenses, booking
// a planned transaction, the grouping toggles, the tabs and the directories.
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "platform/gui/convert.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "support/testsupport.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/unitaccounts.h"
#include "ui/dialogs/unitcalendar.h"
#include "ui/dialogs/unitcurrences.h"
#include "ui/dialogs/uniteditsheduler.h"
#include "ui/dialogs/unittransfer.h"
#include "ui/dialogs/unittypes.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/ui_script.h"

#include <QCalendarWidget>

using namespace testing_support;

namespace {

// ---- The trees ----------------------------------------------------------------------------------

void CollectItems(TTreeNode* item, std::vector<TTreeNode*>& items)
{
    // Adds the item before its children, so the list follows the tree from top to bottom as
    // displayed, folded rows included.
    items.push_back(item);
    for (int i = 0; i < item->Count(); ++i)
        CollectItems(item->Child(i), items);
}

// Gathers every row of the tree: the top rows and all their descendants.
std::vector<TTreeNode*> Items(const TTreeView& tree)
{
    std::vector<TTreeNode*> items;
    for (int i = 0; i < tree.TopCount(); ++i)
        CollectItems(tree.Top(i), items);
    return items;
}

// Returns the first row, in that order, that carries a transaction node passing the test. Rows
// without such a node are skipped, and nullptr comes back when nothing matches.
TTreeNode* FindItem(const TTreeView& tree, const std::function<bool(const CTransactionNode&)>& match)
{
    for (TTreeNode* item : Items(tree)) {
        const auto* node = item->DataAs<CTransactionNode>();
        if (node && match(*node))
            return item;
    }
    return nullptr;
}

// Finds the leaf that stands for the given transaction, in either tree.
TTreeNode* LeafItem(const TTreeView& tree, uint32_t transactionId)
{
    return FindItem(tree, [=](const CTransactionNode& n) { return n.IsLeaf() && n.TransactionId == transactionId; });
}

// Finds a grouping row by kind. Top rows such as Expenses are matched with record id 0.
TTreeNode* KindItem(const TTreeView& tree, int8_t kind, uint32_t recordId = 0)
{
    return FindItem(tree, [=](const CTransactionNode& n) { return n.Kind == kind && n.RecordId == recordId; });
}

// ---- The base -----------------------------------------------------------------------------------

uint32_t AddExpense(BaseBuilder& base, TDateTime date, int64_t cents, const AnsiString& description,
                    uint32_t category = 0)
{
    // Builds an expense from Cash with equal sums on both sides and a quantity of 1. A category of
    // 0 leaves it without a category.
    CTransactionItem item;
    item.Body.Date = date;
    item.Body.FromAccountId = kCash;
    item.Body.FromAmount = Cents(cents);
    item.Body.ToAmount = Cents(cents);
    item.Body.Quantity = 1.0;
    item.Body.CategoryId = category;
    item.Description = description;
    const uint32_t id = base->AddTransaction(item);
    // EXPECT rather than ASSERT, so the helper still returns the id, 0 on failure, and the test
    // carries on.
    EXPECT_NE(id, 0u);
    return id;
}

// A planned expense from Cash, due once on the date.
uint32_t AddPlanned(BaseBuilder& base, TDateTime date, int64_t cents, const AnsiString& description)
{
    // The plan is due once on the date, with the reference date a day earlier; its sums are taken
    // from Cash.
    CPlnTransactionItem item;
    item.Body.Schedule.PeriodKind = PeriodKind::Once;
    item.Body.Schedule.OnceDate = date;
    item.Body.Schedule.ReferenceDate = date - 1;
    item.Body.Template.Date = date;
    item.Body.Template.FromAccountId = kCash;
    item.Body.Template.FromAmount = Cents(cents);
    item.Body.Template.ToAmount = Cents(cents);
    item.Body.Template.Quantity = 1.0;
    item.Description = description;
    const uint32_t id = base->AddPlnTransaction(item);
    EXPECT_NE(id, 0u);
    return id;
}

size_t TransactionCount(CDataBase& base)
{
    // Counts every stored transaction, whatever the shown interval. The interval is widened to
    // 1900–2200 for the lookup and then set back, so the window's view of the base stays as it
    // was.
    const TDateTime begin = base.GetIntervalBegin();
    const TDateTime end = base.GetIntervalEnd();
    EXPECT_TRUE(base.SetInterval(Day(1900, 1, 1), Day(2200, 1, 1)));
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    EXPECT_TRUE(base.GetTransactionIndex(first, last));
    // The transactions in the interval lie between the two iterators, so their distance is the
    // count.
    const auto count = static_cast<size_t>(last - first);
    EXPECT_TRUE(base.SetInterval(begin, end));
    return count;
}

// ---- The editor ---------------------------------------------------------------------------------

// Enters a sum (and, when given, a date) and saves.
std::function<void(TFormTransfer&)> Save(const QString& sum, TDateTime date = 0)
{
    // The closure runs inside the editor once it opens, and Retype replaces whatever sum the
    // editor proposed. A date of 0 keeps the editor's own date.
    return [=](TFormTransfer& f) {
        Retype(f.EdSumm, sum);
        if (date != 0)
            f.EDDate->SetDate(date);
        Click(f.BtOk);
    };
}

void Cancel(TFormTransfer& f)
{
    // Nothing is typed before BtCancel, so what the editor was given is dropped as it stands.
    Click(f.BtCancel);
}

// Gives each test a base built in base_ and a window opened on it by Open. window_ keeps the
// window alive until the test ends.
class MainActionsTest : public MainWindowFixture {
protected:
    // The window on the builder's base, with the Cash account's transactions shown.
    TFormMain& Open()
    {
        // Each call makes a new window on base_, and the returned reference stays valid while
        // window_ holds it.
        window_ = MakeWindow();
        Show(*window_, base_);
        return *window_;
    }

    // Reads the application's log from the fixture's data directory, so tests can check what a
    // command wrote there.
    std::string Log() const { return ReadFileBytes(appData_.File("log.html")); }

    BaseBuilder base_;
    std::unique_ptr<TFormMain> window_;
};

// ---- The interval ---------------------------------------------------------------------------------

TEST_F(MainActionsTest, MonthButtonsMoveTheIntervalByWholeMonthsOrKeepTheDays)
{
    TFormMain& w = Open();
    struct TCase {
        TDateTime Begin;  // as the base holds it
        TDateTime End;
        bool Forward;
        TDateTime NewBegin;
        TDateTime NewEnd;
        const char* Label;
    };
    // A whole month moves to the whole next or previous month, so February 2024 ends on the 29th.
    // Any other interval moves each end by one month and lowers a day the target month lacks to
    // its last day: 31 January forward gives 28 February. The label names the month only when the
    // result is a whole month; otherwise it shows both dates.
    const TCase cases[] = {
        {Day(2025, 1, 1), Day(2025, 1, 31), false, Day(2024, 12, 1), Day(2024, 12, 31), "December, 2024"},
        {Day(2024, 12, 1), Day(2024, 12, 31), true, Day(2025, 1, 1), Day(2025, 1, 31), "January, 2025"},
        {Day(2025, 3, 1), Day(2025, 3, 31), false, Day(2025, 2, 1), Day(2025, 2, 28), "February, 2025"},
        {Day(2024, 1, 1), Day(2024, 1, 31), true, Day(2024, 2, 1), Day(2024, 2, 29), "February, 2024"},
        {Day(2025, 1, 1), Day(2025, 3, 31), true, Day(2025, 2, 1), Day(2025, 4, 30), "01/02/2025 - 30/04/2025"},
        {Day(2024, 1, 29), Day(2024, 3, 31), false, Day(2023, 12, 29), Day(2024, 2, 29), "29/12/2023 - 29/02/2024"},
        {Day(2025, 1, 31), Day(2025, 2, 27), true, Day(2025, 2, 28), Day(2025, 3, 27), "28/02/2025 - 27/03/2025"},
        {Day(2024, 11, 30), Day(2025, 1, 31), false, Day(2024, 10, 30), Day(2024, 12, 31), "30/10/2024 - 31/12/2024"},
        // Part of one month moves to the same part of another and keeps its days.
        {Day(2025, 3, 15), Day(2025, 3, 31), false, Day(2025, 2, 15), Day(2025, 2, 28), "15/02/2025 - 28/02/2025"},
        {Day(2024, 3, 15), Day(2024, 3, 31), false, Day(2024, 2, 15), Day(2024, 2, 29), "15/02/2024 - 29/02/2024"},
        {Day(2024, 12, 10), Day(2024, 12, 20), true, Day(2025, 1, 10), Day(2025, 1, 20), "10/01/2025 - 20/01/2025"},
        // Days lowered to a shorter month may make it whole, and it is then named as one.
        {Day(2025, 1, 1), Day(2025, 1, 30), true, Day(2025, 2, 1), Day(2025, 2, 28), "February, 2025"},
        {Day(2025, 4, 2), Day(2025, 4, 30), false, Day(2025, 3, 2), Day(2025, 3, 30), "02/03/2025 - 30/03/2025"},
        // One day stays one day.
        {Day(2025, 3, 31), Day(2025, 3, 31), false, Day(2025, 2, 28), Day(2025, 2, 28), "28/02/2025 - 28/02/2025"},
    };
    for (const TCase& c : cases) {
        // The interval is set in the base directly, and the click reads it back from there. The
        // new interval must show on both the label and the calendar button.
        ASSERT_TRUE(w.DataBase->SetInterval(c.Begin, c.End));
        Click(c.Forward ? w.BtNextMonth : w.BtPrevMonth);
        EXPECT_EQ(w.DataBase->GetIntervalBegin(), c.NewBegin) << c.Label;
        EXPECT_EQ(w.DataBase->GetIntervalEnd(), c.NewEnd) << c.Label;
        EXPECT_EQ(w.LbCurrentDate->Caption(), c.Label);
        EXPECT_EQ(w.BtCalendar->text().toStdString(), c.Label);
    }
}

TEST_F(MainActionsTest, MonthButtonsStopAtTheEdgesOfTheCalendar)
{
    TFormMain& w = Open();
    // The window starts from the dates given here. No month lies after December 9999, so the next
    // button leaves the interval where it is.
    w.SetIntervalLabels(Day(9999, 12, 1), Day(9999, 12, 31), false);
    w.BtNextMonthClick();
    EXPECT_EQ(w.DataBase->GetIntervalBegin(), Day(9999, 12, 1));
    w.SetIntervalLabels(Day(1, 1, 1), Day(1, 1, 31), false);
    w.BtPrevMonthClick();
    // Likewise, January of year 1 has no month before it, and the label writes that year as a bare
    // 1.
    EXPECT_EQ(w.DataBase->GetIntervalBegin(), Day(1, 1, 1));
    EXPECT_EQ(w.LbCurrentDate->Caption(), "January, 1");
}

TEST_F(MainActionsTest, MovingTheIntervalShowsTheTransactionsOfTheNewMonth)
{
    // Open shows March 2025, so at first only the March expense is in the funds tree.
    const uint32_t february = AddExpense(base_, Day(2025, 2, 10), 500, "Bread");
    const uint32_t march = AddExpense(base_, Day(2025, 3, 10), 700, "Milk");
    TFormMain& w = Open();
    EXPECT_TRUE(LeafItem(*w.FundsTree, march));
    EXPECT_FALSE(LeafItem(*w.FundsTree, february));

    // Moving back a month rebuilds the tree for February, leaving out the March leaf.
    Click(w.BtPrevMonth);

    EXPECT_TRUE(LeafItem(*w.FundsTree, february));
    EXPECT_FALSE(LeafItem(*w.FundsTree, march));
}

TEST_F(MainActionsTest, CustomIntervalTakesThePickedDaysAndCancelKeepsTheShownOne)
{
    TFormMain& w = Open();
    {
        UiScript script;
        script.OnForm<TFormCalendar>([](TFormCalendar& f) {
            // The picker opens on the shown interval, 1 to 31 March, before new days are picked.
            EXPECT_EQ(f.CalendarBegin->selectedDate(), QDate(2025, 3, 1));
            EXPECT_EQ(f.CalendarEnd->selectedDate(), QDate(2025, 3, 31));
            f.CalendarBegin->setSelectedDate(QDate(2025, 2, 20));
            f.CalendarEnd->setSelectedDate(QDate(2025, 3, 5));
            Click(f.BtOk);
        });
        Click(w.BtCalendar);
    }
    // The picked dates span two months, so the label shows both.
    EXPECT_EQ(w.DataBase->GetIntervalBegin(), Day(2025, 2, 20));
    EXPECT_EQ(w.DataBase->GetIntervalEnd(), Day(2025, 3, 5));
    EXPECT_EQ(w.LbCurrentDate->Caption(), "20/02/2025 - 05/03/2025");

    UiScript script;
    script.OnForm<TFormCalendar>([](TFormCalendar& f) {
        // A date changed and then cancelled must leave both the interval and the label unchanged.
        f.CalendarBegin->setSelectedDate(QDate(2024, 1, 1));
        Click(f.BtCancel);
    });
    Click(w.BtCalendar);
    EXPECT_EQ(w.DataBase->GetIntervalBegin(), Day(2025, 2, 20));
    EXPECT_EQ(w.LbCurrentDate->Caption(), "20/02/2025 - 05/03/2025");
}

// What the picker gives is what is shown, stored and offered again: a part of one month is not
// widened to the month.
TEST_F(MainActionsTest, PickedDaysWithinOneMonthStayTheDaysPicked)
{
    TFormMain& w = Open();
    struct TCase {
        QDate Begin;
        QDate End;
        const char* Label;
    };
    // The first three cases lie inside one month and keep their dates. Only the last covers all of
    // February 2024, so it is named by the month.
    const TCase cases[] = {
        {QDate(2024, 12, 10), QDate(2024, 12, 20), "10/12/2024 - 20/12/2024"},
        {QDate(2025, 2, 1), QDate(2025, 2, 27), "01/02/2025 - 27/02/2025"},
        {QDate(2025, 2, 14), QDate(2025, 2, 14), "14/02/2025 - 14/02/2025"},
        {QDate(2024, 2, 1), QDate(2024, 2, 29), "February, 2024"},
    };
    for (const TCase& c : cases) {
        {
            UiScript script;
            script.OnForm<TFormCalendar>([&c](TFormCalendar& f) {
                f.CalendarBegin->setSelectedDate(c.Begin);
                f.CalendarEnd->setSelectedDate(c.End);
                Click(f.BtOk);
            });
            Click(w.BtCalendar);
        }
        EXPECT_EQ(w.DataBase->GetIntervalBegin(), ToDateTime(c.Begin)) << c.Label;
        EXPECT_EQ(w.DataBase->GetIntervalEnd(), ToDateTime(c.End)) << c.Label;
        EXPECT_EQ(w.LbCurrentDate->Caption(), c.Label);
        EXPECT_EQ(w.BtCalendar->text().toStdString(), c.Label);

        // Opening the picker again must offer the stored dates, not the month around them.
        UiScript again;
        again.OnForm<TFormCalendar>([&c](TFormCalendar& f) {
            EXPECT_EQ(f.CalendarBegin->selectedDate(), c.Begin) << c.Label;
            EXPECT_EQ(f.CalendarEnd->selectedDate(), c.End) << c.Label;
            Click(f.BtCancel);
        });
        Click(w.BtCalendar);
    }
}

TEST_F(MainActionsTest, CommandsWithoutABaseShowNothingAndChangeNothing)
{
    // The window is made but never shown on a base, so every command runs without one.
    window_ = MakeWindow();
    TFormMain& w = *window_;
    // A UiScript with no handlers fails the test if any command opens a form, a message or a menu.
    UiScript nothing;  // any form, message or menu would fail the test
    const std::vector<void (TFormMain::*)()> commands = {
        &TFormMain::BtPrevMonthClick,    &TFormMain::BtNextMonthClick,    &TFormMain::BtCalendarClick,
        &TFormMain::BtNewClick,          &TFormMain::New_CopyClick,       &TFormMain::EditClick,
        &TFormMain::DeleteClick,         &TFormMain::FundsTreeDblClick,   &TFormMain::BtFastExpenceClick,
        &TFormMain::BtMenuApplynowClick, &TFormMain::BtCurrencesDirClick, &TFormMain::BtAccountsDirClick,
        &TFormMain::BtTypesDirClick,     &TFormMain::BtMembersListClick,  &TFormMain::BtSectionsListClick,
        &TFormMain::BtMenuPrintClick,    &TFormMain::BtExportClick,       &TFormMain::BtMenuImportClick,
        &TFormMain::BtReportsClick,
    };
    for (const auto command : commands)
        (w.*command)();
    // The interval label stays empty and the funds tree gets no rows.
    EXPECT_TRUE(w.LbCurrentDate->Caption().empty());
    EXPECT_EQ(w.FundsTree->TopCount(), 0);
}

// ---- Adding -------------------------------------------------------------------------------------

TEST_F(MainActionsTest, NewTransactionIsShownOnlyWhenItFallsInTheInterval)
{
    TFormMain& w = Open();
    {
        UiScript script;
        script.OnForm<TFormTransfer>([](TFormTransfer& f) {
            EXPECT_EQ(f.CBFromAccount->Text(), "Cash");
            TypeText(f.EdDescription, QStringLiteral("Bread"));
            // TypeText sets the description before Save enters 4.50 and the date.
            Save(QStringLiteral("4.50"), Day(2025, 3, 20))(f);
        });
        Click(w.BtNew);
    }
    {
        UiScript script;
        // Save is passed as the handler itself, so this expense of 9.00 gets 2 April, outside the
        // shown March.
        script.OnForm<TFormTransfer>(Save(QStringLiteral("9"), Day(2025, 4, 2)));
        Click(w.BtNew);
    }
    // Both transactions are stored in the base, but only the March one appears in the tree. The
    // expense total counts only its 4.50.
    ASSERT_EQ(TransactionCount(*w.DataBase), 2u);
    std::vector<const CTransactionNode*> leaves;
    for (TTreeNode* item : Items(*w.FundsTree))
        if (NodeOf(item)->IsLeaf())
            leaves.push_back(NodeOf(item));
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves.front()->Text, "Bread");
    EXPECT_EQ(leaves.front()->Date, Day(2025, 3, 20));
    EXPECT_EQ(w.TransactionsTree->Expenses()->CalcTotal(false), Cents(450));
}

TEST_F(MainActionsTest, CancelledEditorStoresNothingAndIsLogged)
{
    TFormMain& w = Open();
    UiScript script;
    // Cancel answers the editor, so nothing reaches the base.
    script.OnForm<TFormTransfer>(Cancel);
    Click(w.BtNew);
    EXPECT_EQ(TransactionCount(*w.DataBase), 0u);
    // After the cancel, the log must hold the insert's message about transaction type 0.
    EXPECT_NE(Log().find("[InsertTransaction] Invalid Transaction Type: 0"), std::string::npos);
}

TEST_F(MainActionsTest, NewPlannedTransactionGoesIntoTheSchedulerTree)
{
    TFormMain& w = Open();
    // Tab 1 shows planned transactions. The tests call TransactionsTabChange themselves after
    // setting the index.
    w.TransactionsTab->SetTabIndex(1);
    w.TransactionsTabChange();
    UiScript script;
    script.OnForm<TFormTransfer>([](TFormTransfer& f) {
        // In the planned tab the editor offers its scheduler button.
        EXPECT_TRUE(f.BtSheduler->isVisibleTo(&f));
        TypeText(f.EdDescription, QStringLiteral("Rent"));
        Save(QStringLiteral("300"))(f);
    });
    Click(w.BtNew);

    // The new plan becomes a leaf of the scheduler tree, stored with its description, while the
    // funds tree gets no leaf.
    const TTreeNode* item = FindItem(*w.ShedulerTree, [](const CTransactionNode& n) { return n.IsLeaf(); });
    ASSERT_TRUE(item);
    EXPECT_EQ(w.DataBase->GetPlnTransaction(NodeOf(item)->TransactionId).Description, "Rent");
    EXPECT_FALSE(FindItem(*w.FundsTree, [](const CTransactionNode& n) { return n.IsLeaf(); }));
}

// Whatever command stored the planned transaction, occurrences already due are booked and shown at
// once: in the transactions, in the account's balance and in what is still planned this month.
TEST_F(MainActionsTest, SavedPlannedTransactionBooksItsDueOccurrencesAtOnce)
{
    // Every 7 days from 1 March: 1 and 8 March are due on the 14th, 15, 22 and 29 still to come.
    const auto weeklyFromTheFirst = [](TFormTransfer& f) {
        Retype(f.EdSumm, QStringLiteral("10"));
        // BtSheduler opens the schedule editor, which everySevenDays answers, before BtOk saves
        // the transaction.
        Click(f.BtSheduler);
        Click(f.BtOk);
    };
    const auto everySevenDays = [](TFormEditSheduler& s) {
        Click(s.RBEveryDay);
        Retype(s.EdEveryDay, QStringLiteral("7"));
        s.EdFirstDate->SetDate(Day(2025, 3, 1));
        Click(s.BtOK);
    };
    struct TCase {
        const char* Command;
        std::function<void(TFormMain&)> Run;
    };
    // The same editor answers serve Add, Copy and Edit. Copy and Edit work on the selected Gym
    // plan.
    const TCase cases[] = {
        {"Add", [](TFormMain& w) { Click(w.BtNew); }},
        {"Copy", [](TFormMain& w) { Click(w.BtNewCopy); }},
        {"Edit", [](TFormMain& w) { Click(w.BtEdit); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        // Each command gets a fresh base with a plan due on 30 June. That date is outside March,
        // so the plan adds nothing to the sums checked below.
        BaseBuilder base;
        const uint32_t later = AddPlanned(base, Day(2025, 6, 30), 100, "Gym");
        auto window = MakeWindow();
        Show(*window, base);
        TFormMain& w = *window;
        // The account is read afresh from AccountList on every call, because the window rebuilds
        // the list after saving.
        const auto cash = [&w] {
            for (const CAccountItem& account : w.AccountList)
                if (account.Id == kCash)
                    return account;
            return CAccountItem();
        };
        const Currency balance = cash().Balance;
        w.TransactionsTab->SetTabIndex(1);
        w.TransactionsTabChange();
        // Selecting Gym gives Copy and Edit a row to act on.
        w.ShedulerTree->Select(LeafItem(*w.ShedulerTree, later));

        UiScript script;
        script.OnForm<TFormTransfer>(weeklyFromTheFirst).OnForm<TFormEditSheduler>(everySevenDays);
        c.Run(w);
        // Done checks that both the editor and the schedule editor were answered.
        ASSERT_TRUE(script.Done());

        std::vector<TDateTime> booked;
        for (const TTreeNode* item : Items(*w.FundsTree))
            if (const CTransactionNode* node = NodeOf(item); node && node->IsLeaf())
                booked.push_back(w.DataBase->GetTransaction(node->TransactionId).Body.Date);
        // Tree order is not what is checked, so the booked dates are sorted first.
        std::sort(booked.begin(), booked.end());
        EXPECT_EQ(booked, (std::vector<TDateTime>{Day(2025, 3, 1), Day(2025, 3, 8)}));
        // Two booked occurrences of 10.00 lower the balance by 20.00. The three still due in March
        // make 30.00 of planned outgoing.
        EXPECT_EQ(cash().Balance.Raw, balance.Raw - Cents(2000).Raw);
        EXPECT_EQ(cash().PlannedOutgoing, Cents(3000));
    }
}

// ---- Copying ----------------------------------------------------------------------------------

TEST_F(MainActionsTest, CopyOfARowPresetsWhatTheRowStandsFor)
{
    const uint32_t food = base_.AddCategory(2, "Food");
    const uint32_t bread = AddExpense(base_, Day(2025, 3, 3), 250, "Bread", food);
    AddExpense(base_, Day(2025, 3, 4), 260, "Bread", food);
    TFormMain& w = Open();
    // Grouping by description gathers the two Bread expenses into one group row, which is found by
    // kind with record id 0.
    w.BtGroups->click();  // groups of the same description
    ASSERT_TRUE(w.TransactionsTree->GroupByDescription);
    TTreeNode* group = KindItem(*w.FundsTree, NodeKind::Group, 0);
    ASSERT_TRUE(group);

    struct TCase {
        const char* What;
        TTreeNode* Item;
        uint32_t Category;
        AnsiString Description;
        Currency Sum;
    };
    // The copy takes what the selected row stands for: nothing from the Expenses row, the category
    // from a category row, and both category and description from a leaf or a group. The sum is
    // the 1.00 typed by Save in every case.
    const TCase cases[] = {
        {"top row", KindItem(*w.FundsTree, NodeKind::Expenses), 0, "", Cents(100)},
        {"category row", KindItem(*w.FundsTree, NodeKind::Category, food), food, "", Cents(100)},
        {"leaf", LeafItem(*w.FundsTree, bread), food, "Bread", Cents(100)},
        {"group", group, food, "Bread", Cents(100)},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(c.Item) << c.What;
        w.FundsTree->Select(c.Item);
        uint32_t savedId = 0;
        UiScript script;
        script.OnForm<TFormTransfer>([&](TFormTransfer& f) {
            // An Id of 0 in the editor shows that it holds a new record, not the one copied from.
            EXPECT_EQ(f.WorkingRecord.Id, 0u) << c.What;
            Save(QStringLiteral("1"))(f);
            // The id is read after BtOk, once saving has given the record its id.
            savedId = f.WorkingRecord.Id;
        });
        const size_t before = TransactionCount(*w.DataBase);
        Click(w.BtNewCopy);
        // Each copy adds exactly one transaction.
        ASSERT_EQ(TransactionCount(*w.DataBase), before + 1) << c.What;
        const CTransactionItem stored = w.DataBase->GetTransaction(savedId);
        EXPECT_EQ(stored.Body.CategoryId, c.Category) << c.What;
        EXPECT_EQ(stored.Description, c.Description) << c.What;
        EXPECT_EQ(stored.Body.FromAmount, c.Sum) << c.What;
        // The new transaction shows as a leaf of the funds tree.
        EXPECT_TRUE(LeafItem(*w.FundsTree, savedId)) << c.What;
        group = KindItem(*w.FundsTree, NodeKind::Group, 0);
    }
}

TEST_F(MainActionsTest, AddOnARowOpensTheEditorOnTheKindOfItsBranch)
{
    // Salary serves the incomes, Food the expenses, and Anna the family member rows, each created
    // with the first argument given here.
    const uint32_t salary = base_.AddCategory(1, "Salary");
    const uint32_t food = base_.AddCategory(2, "Food");
    const uint32_t anna = base_.AddCategory(6, "Anna");
    // An income of 900.00 into Cash, by Anna under Salary, gives the incomes branch a member row.
    CTransactionItem pay;
    pay.Body.Date = Day(2025, 3, 1);
    pay.Body.ToAccountId = kCash;
    pay.Body.FromAmount = pay.Body.ToAmount = Cents(90000);
    pay.Body.Quantity = 1.0;
    pay.Body.CategoryId = salary;
    pay.Body.MemberId = anna;
    ASSERT_NE(base_->AddTransaction(pay), 0u);
    AddExpense(base_, Day(2025, 3, 3), 250, "Bread", food);
    TFormMain& w = Open();
    w.BtMembers->click();  // family members group the rows too
    ASSERT_TRUE(w.TransactionsTree->GroupByMembers);

    // Tab is the editor's page: 1 for an income and 0 for an expense. A category row presets its
    // category, and a member row presets its member but not the category above it.
    const struct {
        const char* What;
        int8_t Kind;  // of the row
        uint32_t RecordId;
        int Tab;
        uint32_t Category;
        uint32_t Member;
    } cases[] = {
        {"income top row", NodeKind::Incomings, 0, 1, 0, 0},
        {"income category row", NodeKind::Category, salary, 1, salary, 0},
        {"family member row under the incomes", NodeKind::Member, anna, 1, 0, anna},
        {"expense category row", NodeKind::Category, food, 0, food, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TTreeNode* item = KindItem(*w.FundsTree, c.Kind, c.RecordId);
        ASSERT_TRUE(item);
        w.FundsTree->Select(item);
        uint32_t savedId = 0;
        UiScript script;
        script.OnForm<TFormTransfer>([&](TFormTransfer& f) {
            EXPECT_EQ(f.TabTransaction->TabIndex(), c.Tab);
            Save(QStringLiteral("7"))(f);
            savedId = f.WorkingRecord.Id;
        });
        Click(w.BtNewCopy);
        ASSERT_NE(savedId, 0u);
        const CTransactionRecord stored = w.DataBase->GetTransaction(savedId).Body;
        // An income is stored from no account into Cash, and an expense from Cash into none.
        EXPECT_EQ(stored.FromAccountId, c.Tab == 1 ? 0u : kCash);
        EXPECT_EQ(stored.ToAccountId, c.Tab == 1 ? kCash : 0u);
        EXPECT_EQ(stored.CategoryId, c.Category);
        EXPECT_EQ(stored.MemberId, c.Member);
    }
}

// ---- Editing and deleting ---------------------------------------------------------------------

TEST_F(MainActionsTest, EditAndDeleteActOnLeavesOnly)
{
    const uint32_t food = base_.AddCategory(2, "Food");
    AddExpense(base_, Day(2025, 3, 3), 250, "Bread", food);
    TFormMain& w = Open();
    UiScript nothing;  // neither the editor nor a question may show
    // The Expenses top row and the Food category disable Edit and Delete, and calling the handlers
    // directly opens nothing either.
    for (TTreeNode* item :
         {KindItem(*w.FundsTree, NodeKind::Expenses), KindItem(*w.FundsTree, NodeKind::Category, food)}) {
        ASSERT_TRUE(item);
        w.FundsTree->Select(item);
        EXPECT_FALSE(w.BtEdit->isEnabled());
        EXPECT_FALSE(w.BtDel->isEnabled());
        w.EditClick();
        w.DeleteClick();
    }
    // The Bread expense is still the only transaction.
    EXPECT_EQ(TransactionCount(*w.DataBase), 1u);
}

TEST_F(MainActionsTest, EditedLeafStaysWhereItBelongsAndLeavesWhenItMovesOut)
{
    const uint32_t food = base_.AddCategory(2, "Food");
    const uint32_t bread = AddExpense(base_, Day(2025, 3, 3), 250, "Bread", food);
    AddExpense(base_, Day(2025, 3, 5), 100, "Milk", food);
    TFormMain& w = Open();
    TTreeNode* item = LeafItem(*w.FundsTree, bread);
    ASSERT_TRUE(item);
    w.FundsTree->Select(item);
    {
        UiScript script;
        // Only the sum changes, to 3.00, so the leaf stays in March.
        script.OnForm<TFormTransfer>(Save(QStringLiteral("3")));
        Click(w.BtEdit);
    }
    // The very same row object is kept and stays selected, so an edit that stays in the interval
    // updates the row in place.
    ASSERT_EQ(LeafItem(*w.FundsTree, bread), item);  // the same row, still selected
    EXPECT_EQ(w.FundsTree->Selected(), item);
    EXPECT_EQ(NodeOf(item)->Total, Cents(300));
    // The expense total is the new 3.00 plus the 1.00 of milk.
    EXPECT_EQ(w.TransactionsTree->Expenses()->CalcTotal(false), Cents(400));

    {
        UiScript script;
        // The double click opens the editor too, and the April date moves the transaction out of
        // March.
        script.OnForm<TFormTransfer>(Save(QStringLiteral("3"), Day(2025, 4, 1)));
        w.FundsTreeDblClick();
    }
    // The leaf is gone from the tree while the base holds the new date, and the total keeps only
    // the milk.
    EXPECT_FALSE(LeafItem(*w.FundsTree, bread));
    EXPECT_EQ(w.DataBase->GetTransaction(bread).Body.Date, Day(2025, 4, 1));
    EXPECT_EQ(w.TransactionsTree->Expenses()->CalcTotal(false), Cents(100));
}

TEST_F(MainActionsTest, DeleteAsksWithTheDescriptionAndNoKeepsTheTransaction)
{
    // The ampersand must reach the question as written.
    const uint32_t bread = AddExpense(base_, Day(2025, 3, 3), 250, "Bread & butter");
    TFormMain& w = Open();
    w.FundsTree->Select(LeafItem(*w.FundsTree, bread));
    {
        UiScript script;
        // Answering No keeps the transaction.
        script.OnMessage(mrNo);
        Click(w.BtDel);
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages().front().Text, "Delete Transaction \"Bread & butter\"?");
        // The question offers exactly Yes and No.
        EXPECT_EQ(script.Messages().front().Buttons, unsigned{mbYes | mbNo});
    }
    EXPECT_TRUE(LeafItem(*w.FundsTree, bread));
    EXPECT_EQ(TransactionCount(*w.DataBase), 1u);

    UiScript script;
    script.OnMessage(mrYes);
    Click(w.BtDel);
    EXPECT_FALSE(LeafItem(*w.FundsTree, bread));
    EXPECT_EQ(TransactionCount(*w.DataBase), 0u);
    // After Yes, the leaf, the stored transaction and its 2.50 in the expense total are all gone.
    EXPECT_EQ(w.TransactionsTree->Expenses()->CalcTotal(false), Cents(0));
}

TEST_F(MainActionsTest, DoubleClickOnAGroupingRowFoldsIt)
{
    const uint32_t food = base_.AddCategory(2, "Food");
    AddExpense(base_, Day(2025, 3, 3), 250, "Bread", food);
    TFormMain& w = Open();
    TTreeNode* category = KindItem(*w.FundsTree, NodeKind::Category, food);
    ASSERT_TRUE(category);
    w.FundsTree->Select(category);
    // Records the row's state before the double clicks. The first click flips it and the second
    // flips it back, without any form.
    const bool expanded = category->isExpanded();
    UiScript nothing;
    w.FundsTreeDblClick();
    EXPECT_NE(category->isExpanded(), expanded);
    w.FundsTreeDblClick();
    EXPECT_EQ(category->isExpanded(), expanded);
}

// ---- The popup menu -------------------------------------------------------------------------------

// The keys of the transaction trees act on the shown tree's row: Delete deletes, Return edits a
// transaction and folds a grouping row. Elsewhere they do nothing of the kind.
TEST_F(MainActionsTest, DeleteAndReturnInTheTreesDeleteAndEdit)
{
    const uint32_t food = base_.AddCategory(2, "Food");
    const uint32_t bread = AddExpense(base_, Day(2025, 3, 3), 250, "Bread", food);
    const uint32_t rent = AddPlanned(base_, Day(2025, 6, 1), 50000, "Rent");
    TFormMain& w = Open();
    // The window is shown and made active so that focus and key presses reach the trees.
    w.show();
    QApplication::setActiveWindow(&w);
    // Return, and the keypad's Enter sent with KeypadModifier, must each open the editor on the
    // selected leaf.
    for (const int enter : {Qt::Key_Return, Qt::Key_Enter}) {
        w.FundsTree->Select(LeafItem(*w.FundsTree, bread));
        w.FundsTree->setFocus();
        UiScript script;
        script.OnForm<TFormTransfer>([](TFormTransfer& f) {
            EXPECT_EQ(f.EdDescription->Text(), "Bread");
            Cancel(f);
        });
        QTest::keyClick(w.FundsTree, static_cast<Qt::Key>(enter),
                        enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // Done confirms that the editor opened for each key.
        EXPECT_TRUE(script.Done());
    }
    {
        TTreeNode* category = KindItem(*w.FundsTree, NodeKind::Category, food);
        ASSERT_TRUE(category);
        w.FundsTree->Select(category);
        const bool expanded = category->isExpanded();
        UiScript nothing;
        // On a grouping row, Return folds or unfolds it instead of opening the editor.
        QTest::keyClick(w.FundsTree, Qt::Key_Return);
        EXPECT_NE(category->isExpanded(), expanded);
    }
    {
        // Not in the accounts.
        UiScript nothing;
        // The account tree takes the same keys without deleting or editing anything, as the next
        // check on the Bread leaf shows.
        w.AccountsTree->setFocus();
        QTest::keyClick(w.AccountsTree, Qt::Key_Delete);
        QTest::keyClick(w.AccountsTree, Qt::Key_Return);
    }
    EXPECT_TRUE(LeafItem(*w.FundsTree, bread));
    {
        w.FundsTree->Select(LeafItem(*w.FundsTree, bread));
        w.FundsTree->setFocus();
        UiScript script;
        script.OnMessage(mrYes);
        QTest::keyClick(w.FundsTree, Qt::Key_Delete);
        // Delete asks the same question as the button, and Yes removes the transaction.
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"Delete Transaction \"Bread\"?"});
    }
    EXPECT_FALSE(LeafItem(*w.FundsTree, bread));
    EXPECT_EQ(TransactionCount(*w.DataBase), 0u);

    // In the planned tab, Delete acts on the scheduler tree's leaf.
    w.TransactionsTab->SetTabIndex(1);
    w.TransactionsTabChange();
    w.ShedulerTree->Select(LeafItem(*w.ShedulerTree, rent));
    w.ShedulerTree->setFocus();
    UiScript script;
    script.OnMessage(mrYes);
    QTest::keyClick(w.ShedulerTree, Qt::Key_Delete);
    EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"Delete Transaction \"Rent\"?"});
    // A planned transaction that is no longer in the base reads back with Id 0.
    EXPECT_EQ(w.DataBase->GetPlnTransaction(rent).Id, 0u);
}

TEST_F(MainActionsTest, PopupOffersWhatTheRowUnderTheMouseAllows)
{
    const uint32_t bread = AddExpense(base_, Day(2025, 3, 3), 250, "Bread");
    TFormMain& w = Open();
    // Right-clicks a row's centre, or with nullptr a point near the bottom left of the viewport
    // that lies on no row. The menu is answered with an empty choice, so no item runs, and Done
    // checks that it opened.
    const auto rightClick = [&](TTreeNode* item) {
        const QPoint point =
            item ? w.FundsTree->visualItemRect(item).center() : QPoint(5, w.FundsTree->viewport()->height() - 3);
        UiScript script;
        script.OnMenu(QString());
        QTest::mouseClick(w.FundsTree->viewport(), Qt::RightButton, Qt::NoModifier, point);
        EXPECT_TRUE(script.Done());
    };

    TTreeNode* leaf = LeafItem(*w.FundsTree, bread);
    ASSERT_TRUE(leaf);
    rightClick(leaf);
    // The right click selects the row under it before the menu opens.
    EXPECT_EQ(w.FundsTree->Selected(), leaf);
    EXPECT_TRUE(w.New_Copy->isEnabled());
    EXPECT_TRUE(w.Edit->isEnabled());
    EXPECT_TRUE(w.Delete->isEnabled());
    // Apply now stays hidden outside the planned tab.
    EXPECT_FALSE(w.BtMenuApplynow->isVisible());

    TTreeNode* top = KindItem(*w.FundsTree, NodeKind::Expenses);
    rightClick(top);
    EXPECT_EQ(w.FundsTree->Selected(), top);
    // A top row allows adding a copy but not editing or deleting.
    EXPECT_TRUE(w.New_Copy->isEnabled());
    EXPECT_FALSE(w.Edit->isEnabled());
    EXPECT_FALSE(w.Delete->isEnabled());

    rightClick(nullptr);
    // A click on no row clears the selection and disables the commands.
    EXPECT_FALSE(w.FundsTree->Selected());
    EXPECT_FALSE(w.New_Copy->isEnabled());
    EXPECT_FALSE(w.Edit->isEnabled());
}

TEST_F(MainActionsTest, PopupItemsRunTheirCommands)
{
    const uint32_t bread = AddExpense(base_, Day(2025, 3, 3), 250, "Bread");
    TFormMain& w = Open();
    TTreeNode* leaf = LeafItem(*w.FundsTree, bread);
    ASSERT_TRUE(leaf);
    UiScript script;
    // The menu answer picks Delete, and the question that follows is answered Yes.
    script.OnMenu(QStringLiteral("Delete")).OnMessage(mrYes);
    // The mouse handler is called directly with the leaf's centre, and it opens the popup.
    w.FundsTreeMouseDown(Qt::RightButton, w.FundsTree->visualItemRect(leaf).center());
    EXPECT_EQ(TransactionCount(*w.DataBase), 0u);
}

TEST_F(MainActionsTest, TransactionMenuFollowsTheButtons)
{
    const uint32_t bread = AddExpense(base_, Day(2025, 3, 3), 250, "Bread");
    TFormMain& w = Open();
    w.FundsTree->Select(KindItem(*w.FundsTree, NodeKind::Expenses));
    // Emitting aboutToShow makes the transaction menu take the enabled state that the selected row
    // allows.
    emit w.BtMenuTransaction->aboutToShow();
    EXPECT_TRUE(w.BtNewCopyMenu->isEnabled());
    EXPECT_FALSE(w.BtEditMenu->isEnabled());
    EXPECT_FALSE(w.BtDelMenu->isEnabled());
    w.FundsTree->Select(LeafItem(*w.FundsTree, bread));
    emit w.BtMenuTransaction->aboutToShow();
    EXPECT_TRUE(w.BtEditMenu->isEnabled());
    EXPECT_TRUE(w.BtDelMenu->isEnabled());
}

// ---- Quick expenses ---------------------------------------------------------------------------

TEST_F(MainActionsTest, QuickExpensesWithoutRecentTransactionsOfferNothing)
{
    // An empty description gives the quick expense list nothing to offer.
    AddExpense(base_, Day(2025, 3, 3), 250, "");  // no description to offer
    TFormMain& w = Open();
    UiScript script;
    script.OnMenu(QString());
    Click(w.BtFastExpence);
    ASSERT_EQ(script.Menus().size(), 1u);
    EXPECT_EQ(script.Menus().front(), std::vector<QString>{QStringLiteral("<none>")});
    QAction* none = w.ExpensesMenu->findChild<QAction*>(QStringLiteral("FastExpenceNone"));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->isEnabled());
}

TEST_F(MainActionsTest, QuickExpenseCopiesTheNewestTransactionOfItsDescription)
{
    // Two Tea expenses of 2.50 and 2.70, the later one newest, and one R&D.
    AddExpense(base_, Day(2025, 3, 1), 250, "Tea");
    const uint32_t newestTea = AddExpense(base_, Day(2025, 3, 2), 270, "Tea");
    AddExpense(base_, Day(2025, 3, 3), 900, "R&D");
    TFormMain& w = Open();
    uint32_t savedId = 0;
    UiScript script;
    script.OnMenu(QStringLiteral("Tea")).OnForm<TFormTransfer>([&](TFormTransfer& f) {
        EXPECT_EQ(f.WorkingRecord.Id, 0u);
        EXPECT_EQ(f.EdDescription->Text(), "Tea");
        Click(f.BtOk);
        savedId = f.WorkingRecord.Id;
    });
    Click(w.BtFastExpence);

    ASSERT_EQ(script.Menus().size(), 1u);
    // Each description is offered once, R&D before Tea.
    EXPECT_EQ(script.Menus().front(), (std::vector<QString>{QStringLiteral("R&D"), QStringLiteral("Tea")}));
    QAction* research = w.ExpensesMenu->findChild<QAction*>(QStringLiteral("FastExpence_0"));
    ASSERT_TRUE(research);
    // The ampersand is doubled in the action's text.
    EXPECT_EQ(research->text(), QStringLiteral("R&&D"));  // shown as it is, not as an accelerator
    QAction* tea = w.ExpensesMenu->findChild<QAction*>(QStringLiteral("FastExpence_1"));
    ASSERT_TRUE(tea);
    // The item's status tip carries the id of the newest transaction with that description, and
    // that transaction is the one copied.
    EXPECT_EQ(tea->statusTip(), QString::number(newestTea));
    const CTransactionItem copy = w.DataBase->GetTransaction(savedId);
    // The copy takes the newest sum, 2.70, and today's date, and it is shown in the tree at once.
    EXPECT_EQ(copy.Body.FromAmount, Cents(270));
    EXPECT_EQ(copy.Body.Date, Today());
    EXPECT_TRUE(LeafItem(*w.FundsTree, savedId));
    EXPECT_NE(Log().find("Tea 2"), std::string::npos);
}

TEST_F(MainActionsTest, SummaryTabWorksOnEveryAccount)
{
    // Wallet's Coffee and Cash's Tea tell the accounts' descriptions apart.
    const uint32_t wallet = base_.AddAccount("Wallet", kDollar);
    base_.AddTransaction(Day(2025, 3, 2), wallet, 0, Cents(300), "Coffee");
    AddExpense(base_, Day(2025, 3, 3), 250, "Tea");
    TFormMain& w = Open();
    // Cash is the account shown after Open.
    ASSERT_EQ(w.AccountList.at(static_cast<size_t>(w.SelectedAccountRow)).Name, "Cash");
    {
        UiScript script;
        script.OnMenu(QString());
        Click(w.BtFastExpence);
        // On the account's page, the quick expenses come from Cash alone.
        EXPECT_EQ(script.Menus().front(), std::vector<QString>{QStringLiteral("Tea")});
    }
    // On page 1, the summary over every account, Wallet's Coffee is offered as well.
    w.AccountsPageControl->SetActivePageIndex(1);
    w.AccountsPageControlChange();
    {
        UiScript script;
        script.OnMenu(QString());
        Click(w.BtFastExpence);
        EXPECT_EQ(script.Menus().front(), (std::vector<QString>{QStringLiteral("Coffee"), QStringLiteral("Tea")}));
    }
    uint32_t savedId = 0;
    UiScript script;
    script.OnForm<TFormTransfer>([&](TFormTransfer& f) {
        Save(QStringLiteral("2"))(f);
        savedId = f.WorkingRecord.Id;
    });
    Click(w.BtNew);
    TTreeNode* added = LeafItem(*w.FundsTree, savedId);
    ASSERT_TRUE(added);
    // A transaction added from the summary appears as a leaf with its 2.00.
    EXPECT_EQ(NodeOf(added)->Total, Cents(200));
}

TEST_F(MainActionsTest, QuickExpenseItemWithoutANumberDoesNothing)
{
    TFormMain& w = Open();
    UiScript nothing;
    // None of these status tips is the id of a stored transaction. Each click must open nothing
    // and store nothing.
    for (const char* hint : {"", "abc", "12x", "-5", "0"}) {
        QAction item(QStringLiteral("Tea"));
        item.setStatusTip(QString::fromLatin1(hint));
        w.ExpenceMenuItemClick(&item);
    }
    EXPECT_EQ(TransactionCount(*w.DataBase), 0u);
}

// ---- Planned transactions -----------------------------------------------------------------------

TEST_F(MainActionsTest, ApplyNowBooksTheSelectedPlannedTransactionToday)
{
    // The rent is due on 28 March, so it is not yet booked.
    const uint32_t rent = AddPlanned(base_, Day(2025, 3, 28), 30000, "Rent");
    TFormMain& w = Open();
    w.TransactionsTab->SetTabIndex(1);
    w.TransactionsTabChange();
    TTreeNode* leaf = LeafItem(*w.ShedulerTree, rent);
    ASSERT_TRUE(leaf);
    UiScript script;
    script.OnMenu(QStringLiteral("Apply now"));
    // The funds tree's mouse handler is called with a point taken from the scheduler tree, and the
    // menu answer picks Apply now.
    w.FundsTreeMouseDown(Qt::RightButton, w.ShedulerTree->visualItemRect(leaf).center());

    EXPECT_TRUE(w.BtMenuApplynow->isVisible());
    TTreeNode* booked = FindItem(*w.FundsTree, [](const CTransactionNode& n) { return n.IsLeaf(); });
    ASSERT_TRUE(booked);
    const CTransactionItem stored = w.DataBase->GetTransaction(NodeOf(booked)->TransactionId);
    EXPECT_EQ(stored.Body.Date, Today());
    EXPECT_EQ(stored.Body.FromAmount, Cents(30000));
    // The booked transaction takes today's date and the plan's sum and description, and it is
    // marked as booked from a plan.
    EXPECT_EQ(stored.Body.BookedFromPlanned, 1);
    EXPECT_EQ(stored.Description, "Rent");
}

TEST_F(MainActionsTest, ApplyNowIsOnlyForPlannedLeaves)
{
    const uint32_t bread = AddExpense(base_, Day(2025, 3, 3), 250, "Bread");
    TFormMain& w = Open();
    w.FundsTree->Select(LeafItem(*w.FundsTree, bread));
    // Apply now on an ordinary leaf books nothing, so the base still holds only the bread.
    w.BtMenuApplynowClick();
    EXPECT_EQ(TransactionCount(*w.DataBase), 1u);
}

// ---- Grouping and tabs ------------------------------------------------------------------------

TEST_F(MainActionsTest, GroupingTogglesBelongToTheShownTab)
{
    TFormMain& w = Open();
    // The settings keep each grouping choice separately for the two tabs, picked by the bool
    // argument.
    Settings::CSettingsStorage& settings = *GetSettings();
    struct TToggle {
        QToolButton* Button;
        bool CTransactionsTree::*Flag;
        bool (Settings::CSettingsStorage::*Stored)(bool);
    };
    // Each entry ties a button to the flag of the tree it changes and to the setting that stores
    // it.
    const TToggle toggles[] = {
        {w.BtSections, &CTransactionsTree::GroupBySections, &Settings::CSettingsStorage::GetSectionsVisible},
        {w.BtMembers, &CTransactionsTree::GroupByMembers, &Settings::CSettingsStorage::GetMembersVisible},
        {w.BtTypes, &CTransactionsTree::GroupByTypes, &Settings::CSettingsStorage::GetTypesVisible},
        {w.BtGroups, &CTransactionsTree::GroupByDescription, &Settings::CSettingsStorage::GetGroupsVisible},
    };
    for (const bool planned : {false, true}) {
        w.TransactionsTab->SetTabIndex(planned ? 1 : 0);
        w.TransactionsTabChange();
        for (const TToggle& t : toggles) {
            const bool before = t.Button->isChecked();
            // The button shows the stored choice of the tab in front.
            EXPECT_EQ(before, (settings.*t.Stored)(planned));
            const bool otherBefore = (settings.*t.Stored)(!planned);
            // A click flips the stored choice and the flag of the shown tab's tree. It leaves the
            // other tab's stored choice as it was.
            Click(t.Button);
            EXPECT_EQ((settings.*t.Stored)(planned), !before);
            EXPECT_EQ((planned ? *w.PlannedTree : *w.TransactionsTree).*t.Flag, !before);
            EXPECT_EQ((settings.*t.Stored)(!planned), otherBefore);
        }
    }
    // Each tab shows its own choice again.
    w.TransactionsTab->SetTabIndex(0);
    // Back on the first tab, the buttons show that tab's stored choices, not the ones last clicked
    // on the planned tab.
    w.TransactionsTabChange();
    EXPECT_EQ(w.BtTypes->isChecked(), settings.GetTypesVisible(false));
    EXPECT_EQ(w.BtSections->isChecked(), settings.GetSectionsVisible(false));
}

TEST_F(MainActionsTest, TabsSwitchTheTreeAndTheQuickExpenseButton)
{
    TFormMain& w = Open();
    for (const bool planned : {true, false}) {
        w.TransactionsTab->SetTabIndex(planned ? 1 : 0);
        // The planned tab shows the scheduler tree in place of the funds tree and hides the quick
        // expense button; the first tab does the reverse.
        w.TransactionsTabChange();
        EXPECT_EQ(w.PlannedView, planned);
        EXPECT_EQ(w.ShedulerTree->isHidden(), !planned);
        EXPECT_EQ(w.FundsTree->isHidden(), planned);
        EXPECT_EQ(w.BtFastExpence->isHidden(), planned);
    }
}

// ---- Directories --------------------------------------------------------------------------------

TEST_F(MainActionsTest, CategoryButtonsOpenTheDirectoryOnTheirTab)
{
    TFormMain& w = Open();
    // Types open on tab 0, family members on tab 3 and sections on tab 4.
    const std::pair<QToolButton*, int> buttons[] = {{w.BtTypesDir, 0}, {w.BtMembersList, 3}, {w.BtSectionsList, 4}};
    for (const auto& [button, tab] : buttons) {
        UiScript script;
        // The tab is copied into the capture, because C++17 lambdas cannot capture a structured
        // binding by name.
        script.OnForm<TFormTypes>([tab = tab](TFormTypes& f) {
            EXPECT_EQ(f.CategoryTab->TabIndex(), tab);
            Click(f.BtExit);
        });
        Click(button);
    }
}

TEST_F(MainActionsTest, DirectoriesOfAccountsAndCurrenciesRefreshTheLists)
{
    TFormMain& w = Open();
    {
        UiScript script;
        // The account is added through the base while the directory is open.
        script.OnForm<TFormAccounts>([&w](TFormAccounts& f) {
            CAccountItem card;
            card.Name = "Card";
            card.Body.CurrencyId = kDollar;
            EXPECT_NE(w.DataBase->AddAccount(card), 0u);
            Click(f.BtExit);
        });
        Click(w.BtAccountsDir);
    }
    // After the directory closes, the list is reloaded with Cash and the new Card.
    EXPECT_EQ(w.AccountList.size(), 2u);
    UiScript script;
    script.OnForm<TFormCurrences>([&w](TFormCurrences& f) {
        CCurrencyItem pound;
        pound.Name = "GBP";
        pound.FullName = "Pound";
        EXPECT_NE(w.DataBase->AddCurrency(pound), 0u);
        Click(f.BtExit);
    });
    Click(w.BtCurrencesDir);
    // The two currencies the base starts with, plus the Pound.
    EXPECT_EQ(w.CurrencyList.size(), 3u);
}

}  // namespace
