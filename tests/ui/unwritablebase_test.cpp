// The main window on a base whose file stops taking writes (a drive pulled, a file system made read
// only): painting it reads every row and shows no message; each command that would change the
// base tells the user once and changes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/filestream.h"
#include "support/faultystream.h"
#include "ui/basebuilder.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

const AnsiString kUnwritable = "Can't initialize file stream.\nFile is corrupted or read only!";

class UnwritableBaseWindowTest : public MainWindowFixture {
protected:
    UnwritableBaseWindowTest()
    {
        SetStreamOpener([this](const AnsiString& path, TFileMode mode) -> std::unique_ptr<TStream> {
            return std::make_unique<TFaultyStream>(std::make_unique<TFileStream>(path, mode), faults_);
        });
    }
    ~UnwritableBaseWindowTest() override { SetStreamOpener({}); }

    void StopWrites()
    {
        faults_.Kind = TWriteFaults::TKind::Cut;
        faults_.FailFrom = faults_.Writes + 1;
    }

    // Paints the whole window: the account cards, the currency list and every transaction row.
    static void Paint(TFormMain& window)
    {
        window.FundsTree->expandAll();
        window.grab();
    }

    TWriteFaults faults_;
};

}  // namespace

TEST_F(UnwritableBaseWindowTest, PaintingShowsNoMessageAndEachChangeTellsOnce)
{
    BaseBuilder base;
    const uint32_t card = base.AddAccount("Card", kDollar, 0, "Everyday");
    const uint32_t food = base.AddCategory(2, "Food");
    for (int day = 1; day <= 12; ++day) {
        CTransactionItem item;
        item.Body.Date = Day(2025, 3, day);
        item.Body.FromAccountId = day % 2 ? card : kCash;
        item.Body.FromAmount = Cents(100 * day);
        item.Body.CategoryId = food;
        item.Description = "Groceries " + IntToStr(day);
        ASSERT_NE(base->AddTransaction(item), 0u);
    }
    auto window = MakeWindow();
    Show(*window, base);
    window->show();
    StopWrites();

    {
        UiScript nothing;  // a message per painted row would fail here
        Paint(*window);
    }
    const TDateTime shownMonth = window->DataBase->GetIntervalBegin();
    const std::vector<void (TFormMain::*)()> changes = {&TFormMain::BtNewClick, &TFormMain::BtNextMonthClick,
                                                        &TFormMain::BtFastExpenceClick};
    for (const auto change : changes) {
        UiScript script;
        script.OnMessage(mrOk);
        ((*window).*change)();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{kUnwritable});
    }
    EXPECT_EQ(window->DataBase->GetIntervalBegin(), shownMonth);
    {
        UiScript nothing;
        Paint(*window);
    }
    EXPECT_EQ(window->DataBase->TransactionIndexes.size(), 12u);
}
