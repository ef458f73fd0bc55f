// The check list, radio group, date picker, up-down control and print dialogs of the GUI layer.
#include <QApplication>
#include <QComboBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/gui/controls.h"
#include "platform/gui/convert.h"
#include "platform/gui/printing.h"
#include "support/testsupport.h"
#include "ui/ui_script.h"

using namespace testing_support;

// Checked returns false for an index past the last row, and SetChecked ignores one. Space toggles
// the current row's mark.
TEST(CheckListBoxTest, RowsStartUncheckedAndTheUserTogglesThem)
{
    TCheckListBox list;
    list.resize(200, 100);
    list.AddItem("Date");
    list.AddItem("Sum");
    list.show();
    EXPECT_FALSE(list.Checked(0));
    EXPECT_FALSE(list.Checked(1));
    EXPECT_FALSE(list.Checked(7));  // no such row

    list.SetChecked(1, true);
    EXPECT_TRUE(list.Checked(1));
    list.SetChecked(9, true);  // ignored

    int clicks = 0;
    QObject::connect(&list, &TListBox::Click, [&] { ++clicks; });
    // The index is set after the handler is connected, so the final count of zero also shows that
    // selecting from code fires no Click.
    list.SetItemIndex(0);
    PressKey(&list, Qt::Key_Space);
    EXPECT_TRUE(list.Checked(0));
    PressKey(&list, Qt::Key_Space);
    EXPECT_FALSE(list.Checked(0));
    EXPECT_EQ(clicks, 0);  // toggling a check mark is no selection change
}

// Only a user's click fires Click; SetItemIndex from code never does.
TEST(RadioGroupTest, ItemsAreExclusiveAndOnlyTheUserFiresClick)
{
    TRadioGroup group;
    group.setGeometry(0, 0, 200, 80);
    EXPECT_EQ(group.AddItem(QStringLiteral("First")), 0);
    EXPECT_EQ(group.AddItem(QStringLiteral("Second")), 1);
    EXPECT_EQ(group.Count(), 2);
    EXPECT_EQ(group.ItemIndex(), -1);

    int clicks = 0;
    QObject::connect(&group, &TRadioGroup::Click, [&] { ++clicks; });
    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 0);

    Click(group.Item(0));
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_FALSE(group.Item(1)->isChecked());
    EXPECT_EQ(clicks, 1);

    // Minus one clears every button. The next three calls check that the group stays exclusive
    // after it has been cleared.
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(1);  // still exclusive afterwards
    group.SetItemIndex(0);
    EXPECT_FALSE(group.Item(1)->isChecked());
}

// The items stack with no gap, the first starts below the title, and both fit inside the group's
// 90 pixels. Each item is 16 pixels narrower than the group, so 224 for a width of 240.
TEST(RadioGroupTest, ItemsShareTheHeightBelowTheTitle)
{
    TRadioGroup group;
    group.setTitle(QStringLiteral("Transfers"));
    group.AddItem(QStringLiteral("One"));
    group.AddItem(QStringLiteral("Two"));
    group.setGeometry(0, 0, 240, 90);
    group.show();
    const QRect first = group.Item(0)->geometry();
    const QRect second = group.Item(1)->geometry();
    EXPECT_GT(first.top(), 0);
    EXPECT_EQ(second.top(), first.bottom() + 1);
    EXPECT_LE(second.bottom(), 90);
    EXPECT_EQ(first.width(), 240 - 16);
}

// The fraction of a day (0.75 here) is dropped. Values far out of range are clamped: 1e300 becomes
// kMaxDay, and -1e300 becomes the picker's minimum date.
TEST(DateTimePickerTest, HoldsWholeDaysWithinItsRange)
{
    TDateTimePicker picker;
    picker.SetDate(EncodeDate(2024, 3, 15) + 0.75);
    EXPECT_EQ(picker.Date(), EncodeDate(2024, 3, 15));
    EXPECT_EQ(picker.date(), QDate(2024, 3, 15));
    picker.SetDate(1e300);
    EXPECT_EQ(picker.Date(), static_cast<TDateTime>(kMaxDay));
    picker.SetDate(-1e300);
    EXPECT_EQ(picker.date(), picker.minimumDate());
    EXPECT_TRUE(picker.calendarPopup());
}

TEST(DateTimePickerTest, ShortFormatComesFromTheFormatSettings)
{
    // The short format follows the format settings, while dfLong uses the locale's long format.
    const FormatScope dates([](TFormatSettings& f) { f.ShortDateFormat = "dd.MM.yyyy"; });
    TDateTimePicker picker;
    picker.SetDate(EncodeDate(2008, 3, 15));
    EXPECT_EQ(picker.text(), QStringLiteral("15.03.2008"));
    picker.SetDateFormat(TDateTimePicker::dfLong);
    EXPECT_EQ(picker.displayFormat(), picker.locale().dateFormat(QLocale::LongFormat));
}

// The arrows step from the number the edit shows, not from the last stored position. After the
// user types "4", Up gives 5, not 3, and a further Up stays at 5. With "abc" the step starts from
// the position, 5, so Down gives 4. "99" is first clamped to 5, so Down also gives 4.
// SetPosition(-3) clamps to 1.
TEST(UpDownTest, ArrowsStepTheNumberTheEditShowsWithinTheRange)
{
    TEdit edit;
    TUpDown upDown;
    upDown.setGeometry(0, 0, 17, 22);
    upDown.SetRange(1, 5);
    upDown.SetPosition(1);
    upDown.SetAssociate(&edit);
    EXPECT_EQ(edit.Text(), "1");

    upDown.UpButton()->click();
    EXPECT_EQ(edit.Text(), "2");
    edit.SetText("4");  // typed by the user
    upDown.UpButton()->click();
    EXPECT_EQ(edit.Text(), "5");
    upDown.UpButton()->click();
    EXPECT_EQ(edit.Text(), "5");
    EXPECT_EQ(upDown.Position(), 5);

    edit.SetText("abc");  // no number: the arrows step from the position
    upDown.DownButton()->click();
    EXPECT_EQ(edit.Text(), "4");
    edit.SetText("99");  // beyond the range: stepped from the nearest end
    upDown.DownButton()->click();
    EXPECT_EQ(edit.Text(), "4");
    upDown.SetPosition(-3);
    EXPECT_EQ(edit.Text(), "1");
}

// At the top of the int range, Up leaves the value as it is instead of wrapping to a negative
// number.
TEST(UpDownTest, StepsNeverOverflow)
{
    TEdit edit;
    TUpDown upDown;
    upDown.SetRange(0, std::numeric_limits<int>::max());
    upDown.SetAssociate(&edit);
    edit.SetText("2147483647");
    upDown.UpButton()->click();
    EXPECT_EQ(edit.Text(), "2147483647");
}

TEST(PrintDialogsTest, ResponderAnswersEachKindForTheSharedPrinter)
{
    QPrinter printer;
    std::vector<TPrintDialogKind> shown;
    // The responder stands in for every dialog kind and returns its answer as Execute's result. It
    // refuses only printer setup, which is why the second Execute is false. The previous responder
    // is put back afterwards.
    const TPrintDialogResponder previous = SetPrintDialogResponder([&](TPrintDialogKind kind, QPrinter& p) {
        EXPECT_EQ(&p, &printer);
        shown.push_back(kind);
        return kind != TPrintDialogKind::PrinterSetup;
    });
    EXPECT_TRUE(TPrintDialog(printer).Execute());
    EXPECT_FALSE(TPrinterSetupDialog(printer).Execute());
    EXPECT_TRUE(TPageSetupDialog(printer).Execute());
    SetPrintDialogResponder(previous);
    EXPECT_EQ(shown, (std::vector<TPrintDialogKind>{TPrintDialogKind::Print, TPrintDialogKind::PrinterSetup,
                                                    TPrintDialogKind::PageSetup}));
}

TEST(PrintDialogsTest, TheRealPrintDialogsOfferAPdfFileAndChooseItWithoutPrinters)
{
    QPrinter printer;
    PrintToPdfWithoutPrinters(printer, QStringLiteral("/tmp/list.pdf"));
    // With printers present, the test sets PDF output itself, so both cases expect the PDF entry
    // to be chosen.
    if (HavePrinters())
        printer.setOutputFormat(QPrinter::PdfFormat);
    // An empty responder lets the real modal dialogs run; the one returned is restored at the end.
    const TPrintDialogResponder strict = SetPrintDialogResponder({});
    std::vector<QString> chosen;
    // Execute blocks in the dialog's loop, so look is queued before each Execute. It re-polls
    // every 10 ms until a QPrintDialog is the active modal widget, then records the chosen printer
    // and rejects. Rejecting makes both Execute calls return false.
    const std::function<void()> look = [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, look);
            return;
        }
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        const auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        chosen.push_back(printers ? printers->currentText() : QString());
        dialog->reject();
    };
    QTimer::singleShot(0, look);
    EXPECT_FALSE(TPrintDialog(printer).Execute());
    QTimer::singleShot(0, look);
    EXPECT_FALSE(TPrinterSetupDialog(printer).Execute());
    SetPrintDialogResponder(strict);
    EXPECT_EQ(chosen, (std::vector<QString>(2, QStringLiteral("Print to File (PDF)"))));
}

TEST(PrintDialogsTest, PageSetupShowsItsPageAndReadsBackWhatWasConfirmed)
{
    QPrinter printer;
    TPageSetupDialog dialog(printer);
    bool confirm = true;
    // Page sizes are in hundredths of a millimetre. The default page is A4 portrait with 25 mm
    // margins. Landscape swaps the sides to 29700 by 21000, and a 30 mm left margin reads back as
    // 3000.
    const TPrintDialogResponder previous = SetPrintDialogResponder([&](TPrintDialogKind, QPrinter& p) {
        const QPageLayout layout = p.pageLayout();
        EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
        EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
        EXPECT_EQ(layout.margins(QPageLayout::Millimeter), QMarginsF(25, 25, 25, 25));
        EXPECT_EQ(layout.minimumMargins(), QMarginsF(0, 0, 0, 0));
        // The user turns the page and widens the left margin.
        p.setPageOrientation(QPageLayout::Landscape);
        p.setPageMargins(QMarginsF(30, 25, 25, 25), QPageLayout::Millimeter);
        return confirm;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.PageWidth, 29700);
    EXPECT_EQ(dialog.PageHeight, 21000);
    EXPECT_EQ(dialog.MarginLeft, 3000);
    EXPECT_EQ(dialog.MarginTop, 2500);

    dialog.PageWidth = 21000;  // back to upright, then cancelled: nothing read back
    dialog.PageHeight = 29700;
    dialog.MarginLeft = 2500;
    confirm = false;
    // A cancelled dialog reads nothing back, so the values set by hand stay as they are.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.PageWidth, 21000);
    EXPECT_EQ(dialog.MarginLeft, 2500);
    SetPrintDialogResponder(previous);
}
