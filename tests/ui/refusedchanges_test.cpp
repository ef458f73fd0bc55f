// Changes the base does not make, asked for in a dialog or the main window: the user is told
// what failed and why, a dialog stays open with what was typed, and once the base takes the change
// again the same OK stores it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/filestream.h"
#include "platform/gui/skin.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/unitaccounts.h"
#include "ui/dialogs/unitcurrences.h"
#include "ui/dialogs/uniteditaccount.h"
#include "ui/dialogs/uniteditcurrences.h"
#include "ui/dialogs/unitedittype.h"
#include "ui/dialogs/unitexchangerate.h"
#include "ui/dialogs/unittransfer.h"
#include "ui/dialogs/unittypes.h"
#include "ui/dialogscopes.h"
#include "ui/main/accounticons.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// The expected refusal messages are the dialog's own sentence, a newline, then one of these three
// texts; the test where writes fail expects kUnwritable alone.
const std::string kFull = "The base file would grow beyond 4 GiB.";
const std::string kGone = "The record is no longer in the base.";
const std::string kUnwritable = "Can't initialize file stream.\nFile is corrupted or read only!";

// What the files of the bases opened meanwhile do.
struct TFileState {
    bool Full = false;        // the file is as large as a base file can be: nothing can be appended
    bool FailWrites = false;  // nothing reaches the file
};

// A base file that can be made full, or stop taking writes, while it is open.
class TLimitedStream final : public TStream {
public:
    // state_ refers to the owner's TFileState, so a flag flipped during a test reaches streams
    // that are already open; that state must outlive every stream made with it.
    TLimitedStream(std::unique_ptr<TStream> inner, const TFileState& state) : inner_(std::move(inner)), state_(state) {}

    int64_t Read(void* buffer, int64_t count) override { return inner_->Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override
    {
        // While FailWrites is set, no bytes are passed to the inner stream and 0 is reported as
        // written, so the real file keeps its previous contents.
        return state_.FailWrites ? 0 : inner_->Write(buffer, count);
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return inner_->Seek(offset, origin); }
    // Only the reported size is faked: while Full, the base sees 8 less than kMaxBaseFileSize
    // whatever the real length is, and reads and seeks still go to the real file.
    int64_t Size() override { return state_.Full ? kMaxBaseFileSize - 8 : inner_->Size(); }
    void SetSize(int64_t size) override { inner_->SetSize(size); }
    void Sync() override {}
    bool IsAtPath() override { return inner_->IsAtPath(); }

private:
    std::unique_ptr<TStream> inner_;
    const TFileState& state_;
};

// Installs the limited files for every base opened while it lives.
class LimitedFiles {
public:
    LimitedFiles()
    {
        // Each stream opened meanwhile wraps a real TFileStream for the same path and mode, and
        // shares this object's State, which is why copying is deleted.
        SetStreamOpener([this](const AnsiString& path, TFileMode mode) -> std::unique_ptr<TStream> {
            return std::make_unique<TLimitedStream>(std::make_unique<TFileStream>(path, mode), State);
        });
    }
    // Resetting the opener to an empty function lets later bases open without the wrapper; streams
    // still open keep their reference to State, so they have to be closed before this object goes.
    ~LimitedFiles() { SetStreamOpener({}); }
    LimitedFiles(const LimitedFiles&) = delete;
    LimitedFiles& operator=(const LimitedFiles&) = delete;

    TFileState State;
};

class RefusedChangesTest : public ::testing::Test {
protected:
    // Reopen runs in the body, after files_ (declared first) has installed the opener. Because
    // members are destroyed in reverse order, base_ also closes its file before files_ removes the
    // opener.
    RefusedChangesTest() { base_.Reopen(); }  // on a limited file from now on

    // The dialog's answer: fills it, clicks OK on a full base (told, kept open), checks what it still
    // shows, then clicks OK again once the base takes it.
    template <typename TDialog>
    std::function<void(TDialog&)> RefusedThenSaved(std::function<void(TDialog&)> fill,
                                                   std::function<void(TDialog&)> stillShown)
    {
        // The refusal message shown between the two OK clicks is answered by the script's
        // OnMessage(mrOk), which every user of this helper queues.
        return [this, fill, stillShown](TDialog& form) {
            fill(form);
            files_.State.Full = true;
            Click(form.BtOk);
            EXPECT_TRUE(form.isVisible());
            // mrNone shows that the first OK did not end the dialog's modal loop after the
            // refusal.
            EXPECT_EQ(form.ModalResult(), mrNone);
            stillShown(form);
            // Full is cleared before the second OK so that the same contents can now be appended;
            // the test then expects that the dialog closes with the record stored.
            files_.State.Full = false;
            Click(form.BtOk);
        };
    }

    LimitedFiles files_;
    // A fixed clock keeps dates such as Today() the same on every run.
    FixedClock clock_{Day(2024, 6, 12) + 0.4};
    SettingsScope settings_;
    BaseBuilder base_;
    const QPixmap skin_ = CreateImgLines();
    const TImageList icons_ = CreateAccountIcons();
};

}  // namespace

// ---- The transaction editor --------------------------------------------------------------------

TEST_F(RefusedChangesTest, EditorKeepsWhatWasTypedUntilTheBaseTakesIt)
{
    // One stored transaction and one planned transaction give the two edit cases their records;
    // the planned one reuses the same body as its template.
    CTransactionItem stored;
    stored.Body.Date = Day(2024, 6, 3);
    stored.Body.FromAccountId = kCash;
    stored.Body.FromAmount = Cents(100);
    stored.Body.ToAmount = Cents(100);
    stored.Body.Quantity = 1.0;
    stored.Description = "Milk";
    const uint32_t milk = base_->AddTransaction(stored);
    CPlnTransactionItem planned;
    planned.Body.Template = stored.Body;
    planned.Description = "Rent";
    const uint32_t rent = base_->AddPlnTransaction(planned);
    ASSERT_NE(milk, 0u);
    ASSERT_NE(rent, 0u);

    const struct {
        const char* Case;
        uint8_t Kind;
        uint32_t Id;  // 0: a new record
        std::string Told;
    } cases[] = {
        {"a new transaction", RecordType::Transaction, 0, "The transaction was not saved."},
        {"an edited transaction", RecordType::Transaction, milk, "The transaction was not saved."},
        {"a new planned transaction", RecordType::PlnTransaction, 0, "The planned transaction was not saved."},
        {"an edited planned transaction", RecordType::PlnTransaction, rent, "The planned transaction was not saved."},
    };
    // Each case gets a fresh editor and script, but the base keeps what earlier cases stored, so
    // the new-record cases add records alongside milk and rent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TFormTransfer editor;
        UiScript script;
        script
            .OnForm<TFormTransfer>(RefusedThenSaved<TFormTransfer>(
                [](TFormTransfer& f) {
                    // With the stored quantity of 1, a price of 4.50 should give a sum of 4.50,
                    // which is checked in EdSumm and later as Cents(450) in the base.
                    Retype(f.EdPrice, QStringLiteral("4.50"));
                    f.EdDescription->SetText("Bread");
                },
                [](TFormTransfer& f) {
                    EXPECT_EQ(f.EdPrice->Text(), "4.50");
                    EXPECT_EQ(f.EdSumm->Text(), "4.50");
                    EXPECT_EQ(f.EdDescription->Text(), "Bread");
                }))
            .OnMessage(mrOk);
        // An id of 0 starts a new record of the case's kind on kCash; any other id opens that
        // stored record for editing. In both cases the form's kind is returned.
        const uint8_t kind = c.Id == 0 ? editor.New(kCash, &base_.Base(), 0, c.Kind, &skin_)
                                       : editor.Open(&base_.Base(), c.Id, false, c.Kind, &skin_);
        // Exactly one message is expected, from the refused first OK, and it must be a warning;
        // the accepted second OK adds none.
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{c.Told + "\n" + kFull});
        EXPECT_EQ(script.Messages().front().Type, TMsgDlgType::Warning);
        ASSERT_EQ(kind, c.Kind);
        // After saving, WorkingRecord.Id names the stored record: a fresh nonzero id for a new
        // record, or the opened id when editing.
        const uint32_t id = editor.WorkingRecord.Id;
        ASSERT_NE(id, 0u);
        if (c.Id != 0) {
            EXPECT_EQ(id, c.Id);
        }
        // Plain transactions keep their body directly, while planned ones keep it as Template, so
        // the description and amount are read from whichever record kind the case used.
        const bool plain = c.Kind == RecordType::Transaction;
        const CTransactionRecord body =
            plain ? base_->GetTransaction(id).Body : base_->GetPlnTransaction(id).Body.Template;
        EXPECT_EQ(plain ? base_->GetTransaction(id).Description : base_->GetPlnTransaction(id).Description, "Bread");
        EXPECT_EQ(body.FromAmount, Cents(450));
    }
}

TEST_F(RefusedChangesTest, AWriteThatFailsInTheEditorIsToldOnceAndTheEditorStaysOpen)
{
    TFormTransfer editor;
    UiScript script;
    script
        .OnForm<TFormTransfer>([this](TFormTransfer& f) {
            f.EdDescription->SetText("Bread");
            // Unlike Full, FailWrites makes the write itself fail, so the base reports its own
            // error and the test expects no dialog sentence in front of it.
            files_.State.FailWrites = true;
            Click(f.BtOk);
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.EdDescription->Text(), "Bread");
            Click(f.BtCancel);
        })
        .OnMessage(mrOk);
    // The editor was left with Cancel, so New returns 0.
    EXPECT_EQ(editor.New(kCash, &base_.Base(), 0, RecordType::Transaction, &skin_), 0);
    EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{kUnwritable});  // the base's own message only
}

// ---- The editors of the directories -------------------------------------------------------------

TEST_F(RefusedChangesTest, DirectoryEditorsKeepWhatWasTypedUntilTheBaseTakesIt)
{
    {
        SCOPED_TRACE("currency");
        UiScript script;
        script
            .OnForm<TFormEditCurrency>(RefusedThenSaved<TFormEditCurrency>(
                [](TFormEditCurrency& f) {
                    TypeText(f.EdFullName, QStringLiteral("Franc"));
                    TypeText(f.EdName, QStringLiteral("F"));
                },
                [](TFormEditCurrency& f) { EXPECT_EQ(f.EdFullName->Text(), "Franc"); }))
            .OnMessage(mrOk);
        // An id of 0 makes the currency editor create a new currency; it returns the stored id,
        // which is then used to read back the full name.
        const uint32_t id = TFormEditCurrency().Execute(&base_.Base(), 0);
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"The currency was not saved.\n" + kFull});
        EXPECT_EQ(base_->GetCurrency(id).FullName, "Franc");
    }
    {
        SCOPED_TRACE("account");
        UiScript script;
        script
            .OnForm<TFormEditAccount>(RefusedThenSaved<TFormEditAccount>(
                [](TFormEditAccount& f) {
                    TypeText(f.EdName, QStringLiteral("Bank"));
                    TypeText(f.MComment, QStringLiteral("Savings"));
                },
                [](TFormEditAccount& f) { EXPECT_EQ(f.MComment->Text(), "Savings"); }))
            .OnMessage(mrOk);
        const uint32_t id = TFormEditAccount().Execute(&base_.Base(), &icons_, 0);
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"The account was not saved.\n" + kFull});
        EXPECT_EQ(base_->GetAccount(id).Name, "Bank");
        EXPECT_EQ(base_->GetAccount(id).Comment, "Savings");
    }
    {
        SCOPED_TRACE("category");
        const uint32_t food = base_.AddCategory(SubTypeRoot::Expense, "Food");
        UiScript script;
        script
            .OnForm<TFormEditType>(
                RefusedThenSaved<TFormEditType>([](TFormEditType& f) { Retype(f.EdName, QStringLiteral("Groceries")); },
                                                [](TFormEditType& f) { EXPECT_EQ(f.EdName->Text(), "Groceries"); }))
            .OnMessage(mrOk);
        // Editing an existing category returns that same id once the second OK stores the new
        // name.
        EXPECT_EQ(TFormEditType().Execute(&base_.Base(), SubTypeRoot::Expense, food), food);
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"The entry was not saved.\n" + kFull});
        EXPECT_EQ(base_->GetSubType(food).Name, "Groceries");
    }
}

TEST_F(RefusedChangesTest, DirectoriesTellADeleteTheBaseRefuses)
{
    // The account, the currency and the category are added before any form opens, so each list
    // shows them.
    const uint32_t bank = base_.AddAccount("Bank", kEuro);
    const uint32_t franc = base_.AddCurrency("F", "Franc");
    const uint32_t food = base_.AddCategory(SubTypeRoot::Income, "Food");
    {
        SCOPED_TRACE("account");
        UiScript script;
        script
            .OnForm<TFormAccounts>([&](TFormAccounts& f) {
                ClickRow(f.LBAccounts, 0);  // Bank, which goes behind the list's back
                // The record is deleted straight in the base after it was selected, so the form
                // still shows it when Delete is clicked.
                ASSERT_TRUE(base_->DelAccount(bank));
                Click(f.BtDel);
                EXPECT_EQ(f.LBAccounts->Count(), 1);  // the list shows what the base holds
            })
            .OnMessage(mrYes)
            .OnMessage(mrOk);
        TFormAccounts().Execute(&base_.Base(), &skin_, &icons_);
        EXPECT_EQ(script.MessageTexts(),
                  (std::vector<AnsiString>{"Delete account \"Bank\"?", "The account was not deleted.\n" + kGone}));
    }
    {
        SCOPED_TRACE("currency");
        UiScript script;
        script
            .OnForm<TFormCurrences>([&](TFormCurrences& f) {
                ClickRow(f.LBCurrences, 2);  // Franc, after Dollar and Euro
                ASSERT_TRUE(base_->DelCurrency(franc));
                Click(f.BtDel);
            })
            .OnMessage(mrYes)
            .OnMessage(mrOk);
        TFormCurrences().Execute(&base_.Base(), &skin_);
        EXPECT_EQ(script.MessageTexts(),
                  (std::vector<AnsiString>{"Delete currency \"Franc\"?", "The currency was not deleted.\n" + kGone}));
    }
    {
        SCOPED_TRACE("category");
        UiScript script;
        script
            .OnForm<TFormTypes>([&](TFormTypes& f) {
                // The only top item is Food, since the new base has no other income categories.
                ASSERT_EQ(f.SubTypeTree->TopCount(), 1);
                f.SubTypeTree->Select(f.SubTypeTree->Top(0));
                ASSERT_TRUE(base_->DelSubType(food, false));
                Click(f.BtDelete);
                EXPECT_EQ(f.SubTypeTree->TopCount(), 0);
            })
            .OnMessage(mrOk)
            .OnMessage(mrOk);
        TFormTypes().Execute(&base_.Base(), &skin_, 0);
        EXPECT_EQ(script.MessageTexts(),
                  (std::vector<AnsiString>{"Delete item \"Food\"?", "The entry was not deleted.\n" + kGone}));
    }
}

// A drop the base refuses leaves the entry where it was and says why; moving and deleting each
// tell it in a text of their own.
TEST_F(RefusedChangesTest, TheCategoriesDirectoryTellsAMoveAndADeleteTheBaseRefusesEachInItsOwnWords)
{
    // The expected texts show "#7050" and "#7051", so with this language scope those two texts
    // show their ids, which tells the move refusal apart from the delete refusal.
    const LanguageScope language(IdTexts({7050, 7051}));
    const uint32_t food = base_.AddCategory(SubTypeRoot::Income, "Food");
    base_.AddCategory(SubTypeRoot::Income, "Gifts");
    UiScript script;
    script
        .OnForm<TFormTypes>([&](TFormTypes& f) {
            TTreeView& tree = *f.SubTypeTree;
            ASSERT_EQ(tree.TopCount(), 2);
            TTreeNode* foodItem = tree.Top(0);
            TTreeNode* giftsItem = tree.Top(1);
            // The drag is first accepted by the form, so the refusal that follows comes from the
            // base and not from the drop rules.
            ASSERT_TRUE(f.SubTypeTreeDragOver(giftsItem, foodItem));
            files_.State.Full = true;
            f.SubTypeTreeEndDrag(giftsItem, foodItem);
            // Full is cleared right after the drop, so that only the move is refused and the later
            // delete fails only because Food is gone.
            files_.State.Full = false;
            ASSERT_EQ(tree.TopCount(), 2);  // Gifts stays beside Food
            EXPECT_EQ(tree.Top(0)->Count(), 0);
            // The base still holds both income categories side by side, matching the tree.
            EXPECT_EQ(base_->GetSubTypeItems(SubTypeRoot::Income).size(), 2u);

            f.SubTypeTree->Select(tree.Top(0));
            ASSERT_TRUE(base_->DelSubType(food, false));
            Click(f.BtDelete);
        })
        .OnMessage(mrOk)
        .OnMessage(mrOk)
        .OnMessage(mrOk);
    TFormTypes().Execute(&base_.Base(), &skin_, 0);
    EXPECT_EQ(script.MessageTexts(),
              (std::vector<AnsiString>{"#7050\n" + kFull, "Delete item \"Food\"?", "#7051\n" + kGone}));
}

TEST_F(RefusedChangesTest, ExchangeRateTheBaseRefusesIsTold)
{
    UiScript script;
    script
        .OnForm<TFormExchangeRate>([this](TFormExchangeRate& f) {
            ClickRow(f.CurrenciesList1, 0);
            ClickRow(f.CurrenciesList2, 1);
            files_.State.Full = true;  // the pair has no rate record yet: one would be appended
            // Retyping the rate is enough to try storing it; no OK is clicked.
            Retype(f.EdRateValue, QStringLiteral("2"));
        })
        .OnMessage(mrOk);
    TFormExchangeRate().Execute(&base_.Base(), &skin_);
    EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"The exchange rate was not saved.\n" + kFull});
    // The Dollar to Euro rate keeps its value of 1.0 because the refused record was never written.
    EXPECT_EQ(base_->GetExchangeRate(kDollar, kEuro), 1.0);
}

// ---- The main window ---------------------------------------------------------------------------

namespace {

class RefusedMainWindowTest : public MainWindowFixture {
protected:
    // Declared in the derived class, files_ is built after MainWindowFixture's members, so only
    // bases opened in the test bodies use the limited files.
    LimitedFiles files_;
};

// Searches the tree breadth-first and returns the first node whose data is a leaf
// CTransactionNode, or nullptr if there is none; nodes with other data or none are searched
// through.
TTreeNode* FirstLeaf(const TTreeView& tree)
{
    std::vector<TTreeNode*> items;
    for (int i = 0; i < tree.TopCount(); ++i)
        items.push_back(tree.Top(i));
    // Indexing is used instead of iterators because push_back in the loop can reallocate items
    // while it grows with each node's children.
    for (size_t i = 0; i < items.size(); ++i) {
        const auto* node = items[i]->DataAs<CTransactionNode>();
        if (node && node->IsLeaf())
            return items[i];
        for (int child = 0; child < items[i]->Count(); ++child)
            items.push_back(items[i]->Child(child));
    }
    return nullptr;
}

}  // namespace

TEST_F(RefusedMainWindowTest, DeleteAndApplyNowTellWhatTheBaseRefused)
{
    BaseBuilder base;
    base.AddTransaction(Today(), kCash, 0, Cents(250), "Bread");
    CPlnTransactionItem rent;
    rent.Body.Template.FromAccountId = kCash;
    rent.Body.Template.FromAmount = Cents(30000);
    rent.Body.Template.ToAmount = Cents(30000);
    rent.Description = "Rent";
    ASSERT_NE(base->AddPlnTransaction(rent), 0u);
    auto window = MakeWindow();
    Show(*window, base);
    TFormMain& w = *window;

    {
        SCOPED_TRACE("delete");
        TTreeNode* bread = FirstLeaf(*w.FundsTree);
        ASSERT_TRUE(bread);
        w.FundsTree->Select(bread);
        // The transaction is deleted in the base behind the window's back while the tree still
        // shows it as selected.
        ASSERT_TRUE(w.DataBase->DelTransaction(bread->DataAs<CTransactionNode>()->TransactionId));
        UiScript script;
        script.OnMessage(mrYes).OnMessage(mrOk);
        w.DeleteClick();
        // The first message is the delete question answered with mrYes; only the refusal after it
        // is compared.
        ASSERT_EQ(script.MessageTexts().size(), 2u);
        EXPECT_EQ(script.MessageTexts()[1], "The transaction was not deleted.\n" + kGone);
    }
    {
        SCOPED_TRACE("apply now");
        // Tab 1 is used to reach ShedulerTree; the tab change handler is called directly after the
        // index is set.
        w.TransactionsTab->SetTabIndex(1);
        w.TransactionsTabChange();
        TTreeNode* planned = FirstLeaf(*w.ShedulerTree);
        ASSERT_TRUE(planned);
        w.ShedulerTree->Select(planned);
        files_.State.Full = true;
        UiScript script;
        script.OnMessage(mrOk);
        // Booking the planned transaction appends a record, which is refused while Full is set.
        w.BtMenuApplynowClick();
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"The planned transaction was not booked.\n" + kFull});
    }
}

// Occurrences that fall due while the base refuses new records stay due: the window says so once
// (it books what is due at every view), and books them once the base takes them again.
TEST_F(RefusedMainWindowTest, DueOccurrencesTheBaseRefusesAreToldOnceAndBookedLater)
{
    BaseBuilder base;
    CPlnTransactionItem rent;
    rent.Body.Schedule.PeriodKind = PeriodKind::Once;
    // With a single occurrence tomorrow and today as the reference date, nothing is due when the
    // window first shows.
    rent.Body.Schedule.OnceDate = Today() + 1;
    rent.Body.Schedule.ReferenceDate = Today();
    rent.Body.Template.FromAccountId = kCash;
    rent.Body.Template.FromAmount = Cents(30000);
    rent.Body.Template.ToAmount = Cents(30000);
    rent.Description = "Rent";
    ASSERT_NE(base->AddPlnTransaction(rent), 0u);
    // Gives the description of the first booked transaction, or an empty string when the funds
    // tree has no leaf.
    const auto booked = [](TFormMain& w) {
        TTreeNode* leaf = FirstLeaf(*w.FundsTree);
        return leaf ? w.DataBase->GetTransaction(leaf->DataAs<CTransactionNode>()->TransactionId).Description
                    : AnsiString();
    };
    auto window = MakeWindow();
    Show(*window, base);  // nothing due yet
    EXPECT_EQ(booked(*window), "");

    // The rent falls due while the file is as large as a base file can be.
    files_.State.Full = true;
    // Two days on, the occurrence that was tomorrow's is due, so the next tree build tries to book
    // it.
    clock_.Set(Today() + 2);
    {
        UiScript script;
        script.OnMessage(mrOk);
        window->BuildTransactionsTree(false);
        EXPECT_EQ(script.MessageTexts(),
                  std::vector<AnsiString>{"Planned transactions that are due were not booked.\n" + kFull});
    }
    EXPECT_EQ(booked(*window), "");
    {
        // A script with no queued answers covers further tree builds and month paging while the
        // file is still full, during which no new message is expected.
        UiScript quiet;  // told once
        window->BuildTransactionsTree(false);
        window->BtNextMonthClick();
        window->BtPrevMonthClick();
    }
    files_.State.Full = false;
    // With room again, the next build books the occurrence that stayed due, and it shows as Rent.
    window->BuildTransactionsTree(false);
    EXPECT_EQ(booked(*window), "Rent");
}
