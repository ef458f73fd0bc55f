// The reports form and the print wizard: their layouts and the handlers that act already.
#include <QPageLayout>
#include <QPrinter>
#include <gtest/gtest.h>

#include "ui/dialogs/unitprintwizard.h"
#include "ui/dialogs/unitreports.h"
#include "ui/dialogscopes.h"
#include "ui/ui_script.h"

using namespace testing_support;

// Only ids 100 and 111 get texts in the language scope, so January and December come from it,
// while May, which has no text, falls back to the long month name set in the format scope.
TEST(ReportsFormTest, MonthNamesComeFromTheLanguageElseFromTheLocale)
{
    {
        // Built before either scope exists, so these are the names used when no language is
        // loaded.
        TFormReports form;
        EXPECT_EQ(form.MonthNames[0], "January");
        EXPECT_EQ(form.MonthNames[11], "December");
    }
    // Both scopes last to the end of the test, so the second form is built under them.
    const FormatScope months([](TFormatSettings& f) { f.LongMonthNames[4] = "Mai"; });
    const LanguageScope language(IdTexts({100, 111}));
    TFormReports form;
    EXPECT_EQ(form.MonthNames[0], "#100");
    EXPECT_EQ(form.MonthNames[4], "Mai");
    EXPECT_EQ(form.MonthNames[11], "#111");
}

TEST(ReportsFormTest, LayoutAndResizing)
{
    TFormReports form;
    EXPECT_EQ(form.windowTitle(), "Reports");
    EXPECT_EQ(form.size(), QSize(818, 561));
    EXPECT_EQ(form.minimumSize(), QSize(792, 446));
    EXPECT_EQ(form.PageControl1->tabText(0), "Reports");
    EXPECT_EQ(form.LbCurrentDate->text(), "September 2006");
    EXPECT_EQ(form.BtCalendar->toolTip(), "Custom interval");
    form.AccountsList->AddItem("Cash");
    EXPECT_EQ(form.AccountsList->visualItemRect(form.AccountsList->item(0)).height(), 140);

    // Shown first so that the captured geometries are the ones after layout, and the resize below
    // is measured against them.
    form.show();
    const QRect report = form.ReportBox->geometry();
    const QRect accounts = form.AccountsList->geometry();
    // The form grows by 100 pixels each way. The report box takes both, the accounts list takes
    // only the height, and the date panel stays at the top left.
    form.resize(918, 661);
    EXPECT_EQ(form.ReportBox->geometry(), report.adjusted(0, 0, 100, 100));
    EXPECT_EQ(form.AccountsList->geometry(), accounts.adjusted(0, 0, 0, 100));
    EXPECT_EQ(form.DatePanel->geometry(), QRect(8, 8, 250, 56));
}

TEST(PrintWizardTest, Layout)
{
    // Noon on 12 June 2024. Both interval pickers are expected to start on that day, with the half
    // day dropped.
    const FixedClock clock(EncodeDate(2024, 6, 12) + 0.5);
    TPrintWizardForm form;
    EXPECT_EQ(form.windowTitle(), "Print wizard");
    EXPECT_EQ(form.size(), QSize(791, 417));
    EXPECT_EQ(form.DTIntervalBegin->Date(), EncodeDate(2024, 6, 12));
    EXPECT_EQ(form.DTIntervalEnd->Date(), EncodeDate(2024, 6, 12));
    EXPECT_TRUE(form.RBPrintTransactions->isChecked());
    const std::vector<AnsiString> fields = {"Date",  "Description", "Quantity",      "Sum",     "Price",
                                            "Notes", "Category",    "Family member", "Section", "Account"};
    // Asserted so the loop below never reads past either list. The sort box holds the ten field
    // names plus one empty entry at index 10.
    ASSERT_EQ(form.LBFields->Count(), 10);
    ASSERT_EQ(form.CBSort->count(), 11);
    for (size_t row = 0; row < fields.size(); ++row) {
        EXPECT_EQ(form.LBFields->ItemText(static_cast<int>(row)), fields[row]);
        EXPECT_EQ(form.CBSort->ItemText(static_cast<int>(row)), fields[row]);
    }
    EXPECT_EQ(form.CBSort->ItemText(10), "");
    EXPECT_EQ(form.BtClose->text(), "Close");
    // The setup button is widened to match Print, and it must still be at least as wide as its own
    // text needs.
    EXPECT_EQ(form.BtPrinterSetup->width(), form.BtPrint->width());
    EXPECT_LE(form.BtPrinterSetup->sizeHint().width(), form.BtPrinterSetup->width());
}

TEST(PrintWizardTest, OnlyTheCloseButtonIsTranslatedAndItCancels)
{
    // Only id 8 has a text, and the close button is the only caption expected to show it.
    const LanguageScope language(IdTexts({8}));
    TPrintWizardForm form;
    EXPECT_EQ(form.BtClose->text(), "#8");
    UiScript script;
    // Each queued action runs on the next modal form shown. The first ShowModal is ended by Escape
    // and the second by the close button, both with mrCancel.
    script.OnForm<TPrintWizardForm>([](TPrintWizardForm& f) { PressEscape(f); })
        .OnForm<TPrintWizardForm>([](TPrintWizardForm& f) { Click(f.BtClose); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(PrintWizardTest, SetupButtonsShowTheirDialogsAndWithoutABasePrintingDoesNothing)
{
    UiScript script;
    // Two print dialogs are answered with cancel. With no base loaded, Print and Preview open
    // nothing, so only the two setup buttons use those answers, in click order.
    script.OnPrintDialog(false).OnPrintDialog(false);
    TPrintWizardForm form;
    Click(form.BtPrint);
    Click(form.BtPageSetup);
    Click(form.BtPrinterSetup);
    Click(form.BtPreview);
    EXPECT_EQ(script.PrintDialogs(),
              (std::vector<TPrintDialogKind>{TPrintDialogKind::PageSetup, TPrintDialogKind::PrinterSetup}));
}

TEST(PrintWizardTest, SetupHandlersShowTheirDialogsOnAnA4PageWithMarginsOf25Millimetres)
{
    TPrintWizardForm form;
    std::vector<TPrintDialogKind> shown;
    // The dialog responder is replaced to check that each dialog gets the form's own printer, and
    // that page setup sees an A4 page with 25 mm margins and no minimum margins.
    const TPrintDialogResponder previous = SetPrintDialogResponder([&](TPrintDialogKind kind, QPrinter& printer) {
        EXPECT_EQ(&printer, &form.Printer);
        shown.push_back(kind);
        if (kind == TPrintDialogKind::PageSetup) {
            const QPageLayout layout = printer.pageLayout();
            EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
            EXPECT_EQ(layout.margins(QPageLayout::Millimeter), QMarginsF(25, 25, 25, 25));
            EXPECT_EQ(layout.minimumMargins(), QMarginsF(0, 0, 0, 0));
        }
        return true;
    });
    form.BtPageSetupClick();
    form.BtPrinterSetupClick();
    // Restored right after the two clicks, so later tests get the previous responder back.
    SetPrintDialogResponder(previous);
    EXPECT_EQ(shown, (std::vector<TPrintDialogKind>{TPrintDialogKind::PageSetup, TPrintDialogKind::PrinterSetup}));
    // Values are in hundredths of a millimetre: 210 mm for the A4 width and 25 mm for the bottom
    // margin.
    EXPECT_EQ(form.PageSetupDialog1.PageWidth, 21000);
    EXPECT_EQ(form.PageSetupDialog1.MarginBottom, 2500);
}
