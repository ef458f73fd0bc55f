// The accounts list and the account editor, driven through the real forms on a real base.
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/drawing.h"
#include "platform/gui/skin.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/unitaccounts.h"
#include "ui/dialogs/uniteditaccount.h"
#include "ui/dialogscopes.h"
#include "ui/main/accounticons.h"
#include "ui/paintrecorder.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// Members are built in the order they are declared, so the fixed clock, the settings and the log
// capture exist before the base is built and outlive it. The skin and icons are built once and
// passed to every form.
class AccountsTest : public ::testing::Test {
protected:
    // Runs the list on the base; `script` holds the answers of the user.
    void Run(UiScript& script)
    {
        // The form is created here, so every Run starts from a fresh form. Execute shows it
        // modally, and the script's steps run inside that call.
        TFormAccounts form;
        form.Execute(&base_.Base(), &skin_, &icons_);
        EXPECT_TRUE(script.Done());
    }

    // Runs the editor on the account `id` with `answer` as the user; returns what Execute returned.
    uint32_t Edit(uint32_t id, std::function<void(TFormEditAccount&)> answer)
    {
        TFormEditAccount editor;
        UiScript script;
        script.OnForm<TFormEditAccount>(std::move(answer));
        // The return value is the id of the stored account. Other tests show it is 0 when an
        // argument is missing or the id names no account.
        return editor.Execute(&base_.Base(), &icons_, id);
    }

    // The names come in the order in which GetAccountItems returns the accounts.
    std::vector<AnsiString> Names()
    {
        std::vector<AnsiString> names;
        for (const CAccountItem& account : base_->GetAccountItems())
            names.push_back(account.Name);
        return names;
    }

    // Adding 0.5 to a TDateTime day gives noon, so the date stays 15 March even if an hour is
    // added to or taken from it.
    FixedClock clock_{Day(2024, 3, 15) + 0.5};  // the base shows March 2024
    SettingsScope settings_;
    LogCapture log_;
    BaseBuilder base_;
    const QPixmap skin_ = CreateImgLines();
    const TImageList icons_ = CreateAccountIcons();
};

}  // namespace

TEST(AccountsFormTest, TextsAndLayout)
{
    // The menu items share their ids with the buttons (4 Add, 5 Edit, 6 Delete), so each pair must
    // show the same "#id" text.
    const LanguageScope language(IdTexts({5000, 4, 5, 6, 8, 6000, 9, 6001, 1, 2, 6002, 6003, 6004, 6005, 6006, 6007}));
    TFormAccounts list;
    EXPECT_EQ(list.windowTitle(), "#5000");
    EXPECT_EQ(list.BtAdd->text(), "#4");
    EXPECT_EQ(list.Add1->text(), "#4");
    EXPECT_EQ(list.BtEdit->text(), "#5");
    EXPECT_EQ(list.Edit1->text(), "#5");
    EXPECT_EQ(list.BtDel->text(), "#6");
    EXPECT_EQ(list.Delete1->text(), "#6");
    EXPECT_EQ(list.BtExit->text(), "#8");
    EXPECT_EQ(list.size(), QSize(392, 366));
    EXPECT_EQ(list.BtExit->ModalResult(), mrOk);

    TFormEditAccount editor;
    EXPECT_EQ(editor.windowTitle(), "#6000");
    EXPECT_EQ(editor.EdName->EditLabel()->text(), "#9");
    EXPECT_EQ(editor.LbCurrency->text(), "#6001");
    EXPECT_EQ(editor.BtOk->text(), "#1");
    EXPECT_EQ(editor.BtCancel->text(), "#2");
    EXPECT_EQ(editor.LbComment->text(), "#6002");
    EXPECT_EQ(editor.CBBudgetEnabled->text(), "#6003");
    EXPECT_EQ(editor.LbFromDate->text(), "#6004");
    EXPECT_EQ(editor.LbToDate->text(), "#6005");
    EXPECT_EQ(editor.LbSum->text(), "#6006");
    EXPECT_EQ(editor.LbIcon->text(), "#6007");
    EXPECT_EQ(editor.size(), QSize(609, 289));
    EXPECT_EQ(editor.IconsList->width(), 60);
    // Both text fields are limited to 1023 characters.
    EXPECT_EQ(editor.EdName->MaxLength(), 1023);
    EXPECT_EQ(editor.MComment->MaxLength(), 1023);
}

// Each of the three calls lacks one argument and logs the same line once, so exactly three entries
// are expected. The editor returns 0 in all three of its cases without showing anything.
TEST_F(AccountsTest, MissingArgumentsLogAndShowNothing)
{
    TFormAccounts form;
    form.Execute(nullptr, &skin_, &icons_);
    form.Execute(&base_.Base(), nullptr, &icons_);
    form.Execute(&base_.Base(), &skin_, nullptr);
    EXPECT_EQ(log_.Count("[Accounts] Not initialized!"), 3);

    TFormEditAccount editor;
    EXPECT_EQ(editor.Execute(nullptr, &icons_, kCash), 0u);
    EXPECT_EQ(editor.Execute(&base_.Base(), nullptr, kCash), 0u);
    EXPECT_EQ(editor.Execute(&base_.Base(), &icons_, 555), 0u) << "no account 555: nothing to edit";
}

// The script's steps are used in order: the list, then the warning from the refused Add (answered
// OK), then the editor opened by the second Add. The currency is added while the list is open, so
// the second click sees it without the form being reopened.
TEST_F(AccountsTest, EmptyBaseRefusesAddUntilThereIsACurrency)
{
    base_.Clear();
    UiScript script;
    script
        .OnForm<TFormAccounts>([&](TFormAccounts& f) {
            EXPECT_EQ(f.LBAccounts->Count(), 0);
            EXPECT_FALSE(f.BtEdit->isEnabled());
            EXPECT_FALSE(f.BtDel->isEnabled());
            Click(f.BtAdd);  // refused: no editor
            base_.AddCurrency("¥", "Yen");
            Click(f.BtAdd);
            // After the editor's OK, the new account is the only row and is selected, which
            // enables Edit.
            ASSERT_EQ(f.LBAccounts->Count(), 1);
            EXPECT_EQ(f.LBAccounts->ItemIndex(), 0);
            EXPECT_TRUE(f.BtEdit->isEnabled());
        })
        .OnMessage(mrOk)
        .OnForm<TFormEditAccount>([](TFormEditAccount& f) {
            // A new account starts with the name field focused and the only currency chosen. OK
            // stays disabled while the name is empty.
            EXPECT_EQ(f.focusWidget(), f.EdName);
            EXPECT_EQ(f.CBCurrency->Text(), "Yen");
            EXPECT_FALSE(f.BtOk->isEnabled());
            TypeText(f.EdName, "Wallet");
            ClickRow(f.IconsList, aiCoins);
            TypeText(f.MComment, "Small change");
            Click(f.BtOk);
        });
    Run(script);
    EXPECT_EQ(script.MessageTexts(),
              std::vector<AnsiString>{"Can't create account, currencies list is empty. Create at least one "
                                      "currency first."});
    EXPECT_EQ(script.Messages()[0].Type, TMsgDlgType::Warning);
    ASSERT_EQ(Names(), std::vector<AnsiString>{"Wallet"});
    const CAccountItem& wallet = base_->GetAccountItems()[0];
    EXPECT_EQ(wallet.Comment, "Small change");
    EXPECT_EQ(wallet.Body.IconIndex, uint32_t{aiCoins});
    // The account refers to its currency by the currency's Id, not by its name or position.
    EXPECT_EQ(wallet.Body.CurrencyId, base_->GetCurrencyItems()[0].Id);
}

// The base keeps what a deleted account took part in, but no view shows it any more: the question
// says so when there is something to keep, whether booked or planned.
TEST_F(AccountsTest, DeleteOfAnAccountWithRecordsSaysWhatBecomesOfThem)
{
    // This sentence is appended after a line break only for accounts that have records.
    const AnsiString stay =
        "Its transactions and planned transactions stay in the base but are shown nowhere any more; its "
        "transfers stay in the lists of the other accounts.";
    const uint32_t bank = base_.AddAccount("Bank", kEuro);
    const uint32_t card = base_.AddAccount("Card", kEuro);
    base_.AddAccount("Wallet", kEuro);
    base_.AddTransaction(Day(2024, 3, 5), bank, 0, Cents(1250));
    CPlnTransactionItem planned;
    planned.Body.Template.ToAccountId = card;
    ASSERT_NE(base_->AddPlnTransaction(planned), 0u);
    UiScript script;
    script
        .OnForm<TFormAccounts>([](TFormAccounts& f) {
            // The rows are sorted by name, and Cash at row 2 is skipped. Bank has a booked
            // transaction, Card is only the target of a planned one and Wallet has neither. Every
            // answer is No, so no row is removed and row 3 still names Wallet on the third click.
            for (const int row : {0, 1, 3}) {  // Bank, Card, Cash, Wallet
                ClickRow(f.LBAccounts, row);
                Click(f.BtDel);
            }
        })
        .OnMessage(mrNo)
        .OnMessage(mrNo)
        .OnMessage(mrNo);
    Run(script);
    EXPECT_EQ(script.MessageTexts(),
              (std::vector<AnsiString>{"Delete account \"Bank\"?\n" + stay, "Delete account \"Card\"?\n" + stay,
                                       "Delete account \"Wallet\"?"}));
}

// Cash sorts after Bank, so it is row 1. It has no records, so the question is a single line. The
// first No keeps both rows; after Yes, the selection falls back to row 0.
TEST_F(AccountsTest, DeleteAsksWithTheNameAndDeletesOnYes)
{
    base_.AddAccount("Bank", kEuro);
    UiScript script;
    script
        .OnForm<TFormAccounts>([](TFormAccounts& f) {
            ClickRow(f.LBAccounts, 1);  // Cash
            Click(f.BtDel);
            EXPECT_EQ(f.LBAccounts->Count(), 2);
            Click(f.BtDel);
            EXPECT_EQ(f.LBAccounts->Count(), 1);
            EXPECT_EQ(f.LBAccounts->ItemIndex(), 0);
        })
        .OnMessage(mrNo)
        .OnMessage(mrYes);
    Run(script);
    EXPECT_EQ(script.MessageTexts(), (std::vector<AnsiString>{"Delete account \"Cash\"?", "Delete account \"Cash\"?"}));
    // The question is a confirmation with exactly Yes and No buttons.
    EXPECT_EQ(script.Messages()[0].Type, TMsgDlgType::Confirmation);
    EXPECT_EQ(script.Messages()[0].Buttons, unsigned{mbYes | mbNo});
    EXPECT_EQ(Names(), std::vector<AnsiString>{"Bank"});
}

TEST_F(AccountsTest, BudgetIsStoredAndShownAgain)
{
    // This edits the Cash account that BaseBuilder provides. With no budget stored, the proposed
    // period runs from the first to the last day of the month the base shows, here 1 to 31 March,
    // with a sum of 0.00. The three fields stay disabled until the box is checked.
    const uint32_t saved = Edit(kCash, [](TFormEditAccount& f) {
        // No budget yet: the shown month is proposed.
        EXPECT_FALSE(f.CBBudgetEnabled->Checked());
        EXPECT_EQ(f.EdFromDate->Date(), Day(2024, 3, 1));
        EXPECT_EQ(f.EdToDate->Date(), Day(2024, 3, 31));
        EXPECT_EQ(f.EdSum->Text(), "0.00");
        EXPECT_FALSE(f.EdFromDate->isEnabled());
        EXPECT_FALSE(f.EdToDate->isEnabled());
        EXPECT_FALSE(f.EdSum->isEnabled());

        Click(f.CBBudgetEnabled);
        EXPECT_TRUE(f.EdFromDate->isEnabled());
        EXPECT_TRUE(f.EdToDate->isEnabled());
        EXPECT_TRUE(f.EdSum->isEnabled());
        f.EdFromDate->SetDate(Day(2024, 1, 1));
        f.EdToDate->SetDate(Day(2024, 6, 30));
        // "1234.5" is stored as Cents(123450) and read back below as "1,234.50": grouped, with two
        // decimals.
        Retype(f.EdSum, "1234.5");
        Click(f.BtOk);
    });
    EXPECT_EQ(saved, kCash);
    // Reopen reads the base again from its file, so the values checked next must have been written
    // to disk, not only kept in memory.
    base_.Reopen();
    CAccountItem cash = base_->GetAccount(kCash);
    EXPECT_EQ(cash.Body.BudgetEnabled, 1);
    EXPECT_EQ(cash.Body.BudgetBegin, Day(2024, 1, 1));
    EXPECT_EQ(cash.Body.BudgetEnd, Day(2024, 6, 30));
    EXPECT_EQ(cash.Body.BudgetSum, Cents(123450));

    Edit(kCash, [](TFormEditAccount& f) {
        EXPECT_TRUE(f.CBBudgetEnabled->Checked());
        EXPECT_TRUE(f.EdSum->isEnabled());
        EXPECT_EQ(f.EdFromDate->Date(), Day(2024, 1, 1));
        EXPECT_EQ(f.EdToDate->Date(), Day(2024, 6, 30));
        EXPECT_EQ(f.EdSum->Text(), "1,234.50");
        Click(f.CBBudgetEnabled);
        EXPECT_FALSE(f.EdSum->isEnabled());
        Click(f.BtOk);
    });
    cash = base_->GetAccount(kCash);
    EXPECT_EQ(cash.Body.BudgetEnabled, 0);
    // Unchecking clears only the flag; the stored period and sum stay for the next time the budget
    // is switched on.
    EXPECT_EQ(cash.Body.BudgetBegin, Day(2024, 1, 1)) << "a budget switched off keeps its period";
    EXPECT_EQ(cash.Body.BudgetSum, Cents(123450));
}

TEST_F(AccountsTest, BudgetSumKeepsTheLastTextThatReadsAsASum)
{
    Edit(kCash, [](TFormEditAccount& f) {
        Click(f.CBBudgetEnabled);
        struct Step {
            std::function<void(TEdit*)> Input;
            AnsiString Shown;
        };
        // Each step types into the sum field. A text that does not read as a sum is undone, back
        // to the last one that did. "75a", "75.2-", an empty field and "x" are all undone, while
        // "75.2" is kept, so OK stores Cents(7520).
        const Step steps[] = {
            {[](TEdit* e) { Retype(e, "75"); }, "75"},
            {[](TEdit* e) { TypeText(e, "a"); }, "75"},
            {[](TEdit* e) { TypeText(e, ".2"); }, "75.2"},
            {[](TEdit* e) { TypeText(e, "-"); }, "75.2"},
            {[](TEdit* e) {
                 e->selectAll();
                 PressKey(e, Qt::Key_Backspace);
             },
             "75.2"},
            {[](TEdit* e) { Retype(e, "x"); }, "75.2"},
        };
        for (const Step& step : steps) {
            step.Input(f.EdSum);
            EXPECT_EQ(f.EdSum->Text(), step.Shown);
        }
        Click(f.BtOk);
    });
    EXPECT_EQ(base_->GetAccount(kCash).Body.BudgetSum, Cents(7520));
}

TEST_F(AccountsTest, StoredSumThatDoesNotReadBackShowsZero)
{
    // A damaged file may hold a negative budget: the field must not loop on it.
    CAccountItem cash = base_->GetAccount(kCash);
    // EditAccount writes the negative sum directly, bypassing the editor's own checks.
    cash.Body.BudgetSum = Cents(-500);
    ASSERT_TRUE(base_->EditAccount(cash));
    Edit(kCash, [](TFormEditAccount& f) {
        // The editor shows 0.00 instead of the stored -5.00.
        EXPECT_EQ(f.EdSum->Text(), "0.00");
        Click(f.BtCancel);
    });
}

TEST_F(AccountsTest, BudgetThatEndsBeforeItBeginsIsRefusedAndTheEditorStaysOpen)
{
    // The file's bytes are taken before the edit, to prove that the refused OK writes nothing.
    const std::string before = ReadFileBytes(base_.Path());
    TFormEditAccount editor;
    UiScript script;
    script.OnForm<TFormEditAccount>([&](TFormEditAccount& f) {
        Click(f.CBBudgetEnabled);
        f.EdFromDate->SetDate(Day(2024, 3, 10));
        f.EdToDate->SetDate(Day(2024, 3, 9));
        Retype(f.EdSum, "50");
        // The answer to the warning is queued only now, right before the click that causes it.
        script.OnMessage(mrOk);
        Click(f.BtOk);
        // A refused OK leaves the editor open, keeps the typed values and leaves the file
        // untouched.
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.EdSum->Text(), "50");  // what was typed stays
        EXPECT_EQ(ReadFileBytes(base_.Path()), before);
        f.EdToDate->SetDate(Day(2024, 3, 10));  // a budget of one day
        Click(f.BtOk);
    });
    // The second OK, with equal From and To dates, is accepted, so Execute returns the account's
    // id.
    EXPECT_EQ(editor.Execute(&base_.Base(), &icons_, kCash), kCash);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].Text,
              "The budget ends before it begins. Choose a To date on or after the From date.");
    EXPECT_EQ(script.Messages()[0].Type, TMsgDlgType::Warning);
    const CAccountItem cash = base_->GetAccount(kCash);
    EXPECT_EQ(cash.Body.BudgetBegin, Day(2024, 3, 10));
    EXPECT_EQ(cash.Body.BudgetEnd, Day(2024, 3, 10));
    EXPECT_EQ(cash.Body.BudgetSum, Cents(5000));
}

// Each case is an account used in one place only: the first side of a transaction, the second side
// of one (kCash sends to To), or either side of the planned transaction. Idle is used nowhere and
// is the only account without records.
TEST_F(AccountsTest, AccountHasRecordsWhenATransactionOrAPlannedOneNamesItOnEitherSide)
{
    const uint32_t from = base_.AddAccount("From", kDollar);
    const uint32_t to = base_.AddAccount("To", kDollar);
    const uint32_t plannedFrom = base_.AddAccount("Planned from", kDollar);
    const uint32_t plannedTo = base_.AddAccount("Planned to", kDollar);
    const uint32_t idle = base_.AddAccount("Idle", kDollar);
    base_.AddTransaction(Day(2024, 3, 2), from, 0, Cents(100));
    base_.AddTransaction(Day(2024, 3, 3), kCash, to, Cents(100));
    CPlnTransactionItem planned;
    planned.Body.Template.FromAccountId = plannedFrom;
    planned.Body.Template.ToAccountId = plannedTo;
    ASSERT_NE(base_->AddPlnTransaction(planned), 0u);
    const std::pair<uint32_t, bool> cases[] = {{from, true},        {to, true},        {kCash, true},
                                               {plannedFrom, true}, {plannedTo, true}, {idle, false}};
    for (const auto& [account, used] : cases)
        EXPECT_EQ(AccountHasRecords(base_.Base(), account), used) << base_->GetAccount(account).Name;
}

// The amounts of an account's records do not follow a new currency: the change is asked for.
TEST_F(AccountsTest, ChangingTheCurrencyOfAnAccountWithRecordsAsksFirstAndCancelKeepsIt)
{
    struct Case {
        const char* name;
        bool transaction;
        bool planned;
        std::vector<int> answers;  // to the question, in order; none: it must not be asked
        uint32_t stored;
    };
    // The question is asked only when the account has records. Cancel keeps the editor open with
    // Euro shown again; the second OK then stores the new name under the old currency. With no
    // records, the currency changes without a question.
    const Case cases[] = {
        {"a transaction, OK", true, false, {mrOk}, kDollar},
        {"a transaction, Cancel, then OK keeps the old currency", true, false, {mrCancel}, kEuro},
        {"only a planned transaction", false, true, {mrOk}, kDollar},
        {"no records", false, false, {}, kDollar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Bank is added in every case and deleted at the end, so each case starts from the
        // same list and each account has only its own records.
        const uint32_t bank = base_.AddAccount("Bank", kEuro);
        if (c.transaction)
            base_.AddTransaction(Day(2024, 3, 2), bank, 0, Cents(41795));
        if (c.planned) {
            CPlnTransactionItem planned;
            planned.Body.Template.ToAccountId = bank;
            ASSERT_NE(base_->AddPlnTransaction(planned), 0u);
        }
        TFormEditAccount editor;
        UiScript script;
        script.OnForm<TFormEditAccount>([&](TFormEditAccount& f) {
            Retype(f.EdName, "Bank abroad");
            f.CBCurrency->setFocus();
            PressKey(f.CBCurrency, Qt::Key_Up);  // Dollar
            // The answers are queued before the click, so the question finds them already waiting.
            for (const int answer : c.answers)
                script.OnMessage(answer);
            Click(f.BtOk);
            if (f.isVisible()) {  // the change was not confirmed: the old currency is shown again
                EXPECT_EQ(f.CBCurrency->Text(), "Euro");
                Click(f.BtOk);
            }
        });
        EXPECT_EQ(editor.Execute(&base_.Base(), &icons_, bank), bank);
        EXPECT_TRUE(script.Done());
        if (!c.answers.empty()) {
            ASSERT_EQ(script.Messages().size(), 1u);
            EXPECT_EQ(script.Messages()[0].Text,
                      "Change the currency of \"Bank abroad\": Euro -> Dollar?\nThe amounts of its transactions and "
                      "planned transactions are not converted: they keep their figures in the new currency.");
            // Unlike the delete question, this one offers OK and Cancel.
            EXPECT_EQ(script.Messages()[0].Buttons, mbOK | mbCancel);
        } else {
            EXPECT_TRUE(script.Messages().empty());
        }
        const CAccountItem saved = base_->GetAccount(bank);
        EXPECT_EQ(saved.Body.CurrencyId, c.stored);
        EXPECT_EQ(saved.Name, "Bank abroad");
        // Deleting the account lets the next case add a Bank again without two accounts of that
        // name in the list.
        base_->DelAccount(bank);
    }
}

TEST_F(AccountsTest, EditorShowsAndStoresTheAccount)
{
    // The account is added with a comment, which the editor does not change below; the test shows
    // the comment is kept on save.
    const uint32_t bank = base_.AddAccount("Bank", kEuro, aiBank, "Main account");
    Edit(bank, [](TFormEditAccount& f) {
        EXPECT_EQ(f.EdName->Text(), "Bank");
        EXPECT_EQ(f.MComment->Text(), "Main account");
        EXPECT_EQ(f.CBCurrency->Text(), "Euro");
        EXPECT_EQ(f.IconsList->Count(), aiCount);
        EXPECT_EQ(f.IconsList->ItemIndex(), aiBank);
        EXPECT_TRUE(f.BtOk->isEnabled());

        f.EdName->selectAll();
        PressKey(f.EdName, Qt::Key_Delete);
        // An empty name disables OK; typing a new name enables it again.
        EXPECT_FALSE(f.BtOk->isEnabled());
        TypeText(f.EdName, "Bank & Co");
        f.CBCurrency->setFocus();
        PressKey(f.CBCurrency, Qt::Key_Up);  // Dollar
        EXPECT_TRUE(f.BtOk->isEnabled());
        ClickRow(f.IconsList, aiSafe);
        Click(f.BtOk);
    });
    // Reopen checks the values written to the file. "Bank & Co" is stored as typed, with the
    // ampersand.
    base_.Reopen();
    const CAccountItem saved = base_->GetAccount(bank);
    EXPECT_EQ(saved.Name, "Bank & Co");
    EXPECT_EQ(saved.Comment, "Main account");
    EXPECT_EQ(saved.Body.CurrencyId, kDollar);
    EXPECT_EQ(saved.Body.IconIndex, uint32_t{aiSafe});
}

TEST_F(AccountsTest, AccountWithoutItsCurrencyOrIconStartsOnTheFirstRows)
{
    // Currency 999 and icon 4000 exist nowhere, so the editor falls back to row 0 of each list.
    // Saving then writes the first currency, kDollar, and icon 0 in place of the old values.
    const uint32_t lost = base_.AddAccount("Lost", 999, 4000);
    Edit(lost, [](TFormEditAccount& f) {
        EXPECT_EQ(f.CBCurrency->ItemIndex(), 0);
        EXPECT_EQ(f.IconsList->ItemIndex(), 0);
        Click(f.BtOk);
    });
    EXPECT_EQ(base_->GetAccount(lost).Body.CurrencyId, kDollar);
    EXPECT_EQ(base_->GetAccount(lost).Body.IconIndex, 0u);
}

// The first editor is reached by double-clicking Cash and closed with Escape; the second is opened
// by Add and closed with the close box. Neither may change the list or a single byte of the file.
TEST_F(AccountsTest, CancelLeavesTheBaseAndTheListAsTheyWere)
{
    const std::string before = ReadFileBytes(base_.Path());
    UiScript script;
    script
        .OnForm<TFormAccounts>([](TFormAccounts& f) {
            DoubleClickRow(f.LBAccounts, 0);
            Click(f.BtAdd);
            EXPECT_EQ(f.LBAccounts->Count(), 1);
        })
        .OnForm<TFormEditAccount>([](TFormEditAccount& f) {
            Retype(f.EdName, "Changed");
            Click(f.CBBudgetEnabled);
            PressEscape(f);
        })
        .OnForm<TFormEditAccount>([](TFormEditAccount& f) {
            TypeText(f.EdName, "New");
            CloseBox(f);
        });
    Run(script);
    EXPECT_EQ(ReadFileBytes(base_.Path()), before);
}

TEST_F(AccountsTest, RightButtonSelectsTheRowAndOffersTheMenu)
{
    base_.AddAccount("Bank", kEuro);
    UiScript script;
    script
        .OnForm<TFormAccounts>([](TFormAccounts& f) {
            // A right click selects Cash before the menu opens, so the menu's Edit acts on Cash
            // and not on the previously selected row.
            ClickRow(f.LBAccounts, 1, Qt::RightButton);  // Cash; the menu answers at once
        })
        .OnMenu("Edit")
        .OnForm<TFormEditAccount>([](TFormEditAccount& f) {
            EXPECT_EQ(f.EdName->Text(), "Cash");
            Retype(f.EdName, "Pocket");
            Click(f.BtOk);
        });
    Run(script);
    // Menus() records the texts of each menu shown; the first and only one is the row menu.
    EXPECT_EQ(script.Menus().front(), (std::vector<QString>{"Add", "Edit", "Delete"}));
    // The renamed account sorts after Bank.
    EXPECT_EQ(Names(), (std::vector<AnsiString>{"Bank", "Pocket"}));
}

TEST_F(AccountsTest, RowsAreCardsWithIconNameAndBalance)
{
    const uint32_t card = base_.AddAccount("Card", kEuro, aiCard);
    // With the interval set to March, both transactions count: 1,234.50 $ goes into Cash and 20.00
    // € goes out of Card.
    base_.Base().SetInterval(Day(2024, 3, 1), Day(2024, 3, 31));
    base_.AddTransaction(Day(2024, 3, 2), 0, kCash, Cents(123450));
    base_.AddTransaction(Day(2024, 3, 3), card, 0, Cents(2000));
    UiScript script;
    script.OnForm<TFormAccounts>([&](TFormAccounts& f) {
        // Rows by name: Card -20.00 €, Cash 1,234.50 $.
        const QRect row(0, 50, 280, 50);
        PaintRecorder device;
        {
            QPainter painter(&device);
            // The row rect is 280 wide and 50 high, starting at y 50. Row 1 is Cash because Card
            // sorts first.
            f.LBAccountsDrawItem(painter, 1, row, odSelected);
            f.LBAccountsDrawItem(painter, 2, row, 0);  // beyond the list: nothing
        }
        const auto background = device.PicturesOf(skin_);
        ASSERT_EQ(background.size(), 3u);
        // The background is built from three pieces of the skin, taken at y 220: a 50-wide left
        // cap, a 92-wide middle stretched to 280 - 50 - 50 = 180, and a 50-wide right cap starting
        // at x 142. Row 2 adds nothing, so there are exactly three pieces.
        EXPECT_EQ(background[0].Source, QRectF(0, 220, 50, 50));
        EXPECT_EQ(background[0].Target, QRectF(0, 50, 50, 50));
        EXPECT_EQ(background[1].Source, QRectF(50, 220, 92, 50));
        EXPECT_EQ(background[1].Target, QRectF(50, 50, 180, 50));
        EXPECT_EQ(background[2].Source, QRectF(142, 220, 50, 50));
        EXPECT_EQ(background[2].Target, QRectF(230, 50, 50, 50));

        const auto icon = device.PicturesOf(icons_.Image(aiWallet));
        ASSERT_EQ(icon.size(), 1u);
        // The icon sits 9 pixels in from the row's left edge and 9 below its top (50 + 9 = 59).
        // Cash is drawn with the aiWallet picture.
        EXPECT_EQ(icon[0].Target.topLeft(), QPointF(9, 59));

        const QFont font = FontPt(12, true);
        const QFontMetrics metrics(font);
        const auto* name = device.TextOf("Cash");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->Colour, QColor(Qt::white));
        EXPECT_EQ(name->Font, font);
        // The name is drawn in 12-point bold at x 52, with its top at 58, which is why the
        // baseline is 58 plus the font's ascent.
        EXPECT_EQ(name->Baseline, QPointF(52, 58 + metrics.ascent()));
        const auto* balance = device.TextOf("1,234.50 $");
        ASSERT_NE(balance, nullptr);
        // The balance is right-aligned: its baseline x plus its advance ends 8 pixels short of the
        // row's right edge, at 272. Its top is at 76.
        EXPECT_EQ(balance->Baseline.x() + metrics.horizontalAdvance(balance->String), 280 - 8);
        EXPECT_EQ(balance->Baseline.y(), 76 + metrics.ascent());
    });
    Run(script);
}

TEST_F(AccountsTest, BalanceColourShowsANegativeBalanceAlsoOnTheSelectedRow)
{
    struct Case {
        int64_t Cents;
        bool Selected;
        uint32_t Colour;
    };
    // A positive and a zero balance share one pair of colours, which differ between a plain and a
    // selected row. A negative balance keeps the same colour in both.
    const Case cases[] = {
        {100, false, 0x007000}, {100, true, 0xA0FFA0}, {0, false, 0x007000},
        {0, true, 0xA0FFA0},    {-1, false, 0x0000CC}, {-1, true, 0x0000CC},
    };
    for (const Case& c : cases) {
        // Each case builds its own base, so the only balance on Cash is the one added here. A
        // positive amount goes into Cash from 0, and a negative one goes out of it.
        BaseBuilder base;
        if (c.Cents > 0)
            base.AddTransaction(base->GetIntervalBegin(), 0, kCash, Cents(c.Cents));
        if (c.Cents < 0)
            base.AddTransaction(base->GetIntervalBegin(), kCash, 0, Cents(-c.Cents));
        UiScript script;
        script.OnForm<TFormAccounts>([&](TFormAccounts& f) {
            PaintRecorder device;
            {
                QPainter painter(&device);
                f.LBAccountsDrawItem(painter, 0, QRect(0, 0, 280, 50), c.Selected ? unsigned{odSelected} : 0u);
            }
            // A row draws two texts, the name first and the balance second, so index 1 is the
            // balance.
            ASSERT_EQ(device.Texts().size(), 2u);
            EXPECT_EQ(device.Texts()[1].Colour, WinColor(c.Colour)) << c.Cents << (c.Selected ? " selected" : "");
        });
        TFormAccounts form;
        form.Execute(&base.Base(), &skin_, &icons_);
    }
}
