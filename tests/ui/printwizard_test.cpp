// The print wizard at work: its controls choose the list, its buttons print it to paper or a PDF
// file, show it in the preview and set up the page; the PDF files it writes are read back.
#include <QPageLayout>
#include <QPageSize>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/gui/convert.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/printpages.h"
#include "ui/dialogs/unitprintwizard.h"
#include "ui/dialogs/unitselecttype.h"
#include "ui/dialogs/unittypes.h"
#include "ui/main/subtypenode.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// What a PDF reader finds in the file: pdftotext (poppler-utils) keeps a table's row on a line.
QString PdfText(const std::string& path, int page = 0)
{
    // -layout keeps each table row on one text line; -f and -l limit the output to one page, and
    // "-" writes the text to standard output.
    QStringList arguments = {QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << QString::fromStdString(path) << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    // A missing tool or a run past 60 seconds fails the expectation, but the test goes on and
    // reads whatever output there is.
    EXPECT_TRUE(process.waitForFinished(60000)) << "pdftotext (poppler-utils) did not run";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A field of pdfinfo's report, such as "Pages" or "Page size".
QString PdfInfo(const std::string& path, const QString& field)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    EXPECT_TRUE(process.waitForFinished(60000)) << "pdfinfo (poppler-utils) did not run";
    // pdfinfo writes lines such as "Pages:  3"; the part after the field's colon is trimmed,
    // giving "3". A field that is absent gives an empty string.
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// The left and top edges, in points, of the first word on the first page.
QPointF FirstWordAt(const std::string& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), QString::fromStdString(path), QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    // The -bbox output is markup with one word element per word, in page order; the first match is
    // the first word on page 1, and its xMin and yMin are in points from the top left corner.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
    const QRegularExpressionMatch match = word.match(QString::fromUtf8(process.readAllStandardOutput()));
    EXPECT_TRUE(match.hasMatch());
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// The lines of the text that hold every one of the words.
int LinesWith(const QString& text, const QStringList& words)
{
    int count = 0;
    for (const QString& line : text.split('\n'))
        if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return line.contains(w); }))
            ++count;
    return count;
}

// A print dialog answered by choosing a PDF file.
std::function<bool(QPrinter&)> ToPdf(const std::string& path)
{
    return [path](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        return true;
    };
}

TTreeNode* FindEntry(TTreeView& tree, const AnsiString& name, TTreeNode* parent = nullptr)
{
    // The search is depth-first and in order, a node before its children, so the first entry of
    // that name in this order is returned.
    const int count = parent ? parent->Count() : tree.TopCount();
    for (int i = 0; i < count; ++i) {
        TTreeNode* item = parent ? parent->Child(i) : tree.Top(i);
        if (item->DataAs<CSubTypeNode>()->Name == name)
            return item;
        if (TTreeNode* below = FindEntry(tree, name, item))
            return below;
    }
    return nullptr;
}

// Chooses the entry of that name in the category chooser.
std::function<void(TFormSelectType&)> Choose(const AnsiString& name)
{
    return [name](TFormSelectType& chooser) {
        TTreeNode* item = FindEntry(*chooser.SubTypeTree, name);
        ASSERT_NE(item, nullptr) << name;
        chooser.SubTypeTree->Select(item);
        Click(chooser.BtOK);
    };
}

// What a user does to pick an entry of a drop-down list.
void Pick(TComboBox* list, int row)
{
    list->setCurrentIndex(row);
    // setCurrentIndex alone does not emit activated, which QComboBox sends only for a user's
    // choice, so the signal is emitted by hand to reach the form's handler.
    emit list->activated(row);
}

class PrintingTest : public testing::Test {
protected:
    PrintingTest()
    {
        card_ = base_.AddAccount("Card", kEuro);
        food_ = base_.AddCategory(SubTypeRoot::Expense, "Food");
        groceries_ = base_.AddCategory(food_, "Groceries");
        salary_ = base_.AddCategory(SubTypeRoot::Income, "Salary");
        home_ = base_.AddCategory(SubTypeRoot::Section, "Home");
        garden_ = base_.AddCategory(SubTypeRoot::Section, "Garden");
        anna_ = base_.AddCategory(SubTypeRoot::Member, "Anna");
        ben_ = base_.AddCategory(SubTypeRoot::Member, "Ben");
        Add(Day(2024, 3, 5), kCash, 0, 250, "Bread", groceries_, ben_, home_);
        Add(Day(2024, 3, 8), 0, kCash, 200000, "Salary March", salary_, anna_, 0);
        Add(Day(2024, 3, 12), kCash, 0, 80000, "Rent March", 0, 0, home_);
        Add(Day(2024, 3, 14), card_, 0, 6000, "Fuel", 0, anna_, 0);
        Add(Day(2024, 2, 27), kCash, 0, 150, "Old bread", groceries_, ben_, home_);
    }

    void Add(TDateTime date, uint32_t from, uint32_t to, int64_t cents, const AnsiString& description,
             uint32_t category, uint32_t member, uint32_t section)
    {
        base_.AddTransaction({.Date = date,
                              .From = from,
                              .To = to,
                              .Amount = Cents(cents),
                              .Description = description,
                              .Category = category,
                              .Member = member,
                              .Section = section});
    }

    // Shows the wizard on March for the account; `act` works it and the form is closed afterwards.
    // `then` adds the script's steps for what act opens.
    void Run(uint32_t accountId, const std::function<void(TPrintWizardForm&)>& act,
             const std::function<void()>& then = {}, bool planned = false)
    {
        // The act ends by closing the wizard, which makes Execute return mrCancel in every Run;
        // the form's step is registered before the steps that then adds.
        script_.OnForm<TPrintWizardForm>([act](TPrintWizardForm& form) {
            act(form);
            Click(form.BtClose);
        });
        if (then)
            then();
        TPrintWizardForm form;
        // planned chooses the scheduler's list instead of the transactions when the wizard opens.
        EXPECT_EQ(form.Execute(&base_.Base(), &skin_, Day(2024, 3, 1), Day(2024, 3, 31), accountId, planned), mrCancel);
    }

    std::string Pdf(const std::string& name) const { return files_.File(name); }

    const FixedClock clock_{EncodeDate(2024, 3, 20) + 0.5};
    BaseBuilder base_;
    TempDir files_;
    QPixmap skin_{192, 200};
    UiScript script_;
    uint32_t card_ = 0, food_ = 0, groceries_ = 0, salary_ = 0, home_ = 0, garden_ = 0, anna_ = 0, ben_ = 0;
};

TEST_F(PrintingTest, PrintsTheChosenRowsOfTheAccountToAPdfFile)
{
    const std::string pdf = Pdf("cash.pdf");
    Run(
        kCash,
        [](TPrintWizardForm& f) {
            EXPECT_EQ(f.CBAccounts->Text(), "Cash");
            EXPECT_EQ(f.DTIntervalBegin->Date(), Day(2024, 3, 1));
            EXPECT_EQ(f.DTIntervalEnd->Date(), Day(2024, 3, 31));
            EXPECT_TRUE(f.RBPrintTransactions->isChecked());
            f.CBTransactionsFilter->SetChecked(true);  // expenses, the first kind
            Click(f.BtPrint);
        },
        [&] { script_.OnPrintDialogAnswer(ToPdf(pdf)); });
    // Exactly one print dialog was opened, and it was the print dialog.
    EXPECT_EQ(script_.PrintDialogs(), std::vector<TPrintDialogKind>{TPrintDialogKind::Print});
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Transactions")));
    EXPECT_TRUE(text.contains(QStringLiteral("Account: Cash ($)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Interval: 01/03/2024 - 31/03/2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Filter: Expenses")));
    // The fields checked when the form opens, in the list's order.
    EXPECT_EQ(LinesWith(text, {"Date", "Description", "Category", "Sum"}), 1) << text.toStdString();
    EXPECT_EQ(LinesWith(text, {"05/03/2024", "Bread", "Groceries", "-2.50"}), 1) << text.toStdString();
    EXPECT_EQ(LinesWith(text, {"12/03/2024", "Rent March", "-800.00"}), 1);
    // Worked: Bread -2.50 plus Rent -800.00 gives -802.50 over 2 rows.
    EXPECT_TRUE(text.contains(QStringLiteral("Total (2): -802.50")));
    // The salary is an income, Fuel is on the card and Old bread lies in February, so none of them
    // passes.
    for (const char* left : {"Salary March", "Fuel", "Old bread"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(left))) << left;
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(PrintingTest, FieldsOrderAccountAndKindOfListComeFromTheControls)
{
    const std::string pdf = Pdf("every.pdf");
    Run(
        card_,
        [](TPrintWizardForm& f) {
            EXPECT_EQ(f.CBAccounts->Text(), "Card");
            EXPECT_EQ(f.CBAccounts->ItemText(0), "All accounts");
            f.CBAccounts->SetItemIndex(0);
            // Every field is unticked first, then three are ticked out of order; the printed
            // columns follow the list's order, Description, Sum, Account, whatever order they were
            // ticked in.
            for (int row = 0; row < f.LBFields->Count(); ++row)
                f.LBFields->SetChecked(row, false);
            f.LBFields->SetChecked(1, true);  // Description
            f.LBFields->SetChecked(9, true);  // Account
            f.LBFields->SetChecked(3, true);  // Sum
            f.CBSort->SetItemIndex(3);        // by sum
            Click(f.BtPrint);
        },
        [&] { script_.OnPrintDialogAnswer(ToPdf(pdf)); });
    const QString text = PdfText(pdf);
    EXPECT_EQ(LinesWith(text, {"Description", "Sum", "Account"}), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Sorted by: Sum")));
    QStringList order;
    for (const QString& line : text.split('\n'))
        for (const char* row : {"Bread", "Salary March", "Rent March", "Fuel"})
            if (line.contains(QString::fromUtf8(row)) && !line.contains(QStringLiteral("Old")))
                order << QString::fromUtf8(row);
    // Sorted by the number alone, whatever the currency: -800.00 dollars, -60.00 euros, -2.50
    // dollars and then 2,000.00 dollars.
    EXPECT_EQ(order, (QStringList{"Rent March", "Fuel", "Bread", "Salary March"}));
    EXPECT_EQ(LinesWith(text, {"Fuel", "-60.00 \u20ac", "Card"}), 1);

    // The scheduler's list has no planned transaction here: nothing is printed, and the user is told.
    Run(
        kCash, [](TPrintWizardForm& f) { Click(f.BtPrint); }, [&] { script_.OnMessage(mrOk); }, true);
    ASSERT_EQ(script_.Messages().size(), 1u);
    EXPECT_EQ(script_.Messages()[0].Text,
              "Nothing to print: no planned transaction of the interval and the account passes the filters.");
}

TEST_F(PrintingTest, FilterControlsChooseTheirValues)
{
    const auto chooserSteps = [&] {
        // Two chooser steps are queued: the first chooses Groceries from BtSelCategory, and the
        // second answers the tick of the category filter after the kind has changed to incomes.
        script_.OnForm<TFormSelectType>(Choose("Groceries")).OnForm<TFormSelectType>([](TFormSelectType& chooser) {
            // The kind chosen for the filter names the tree the chooser offers.
            ASSERT_EQ(chooser.SubTypeTree->TopCount(), 1);
            EXPECT_EQ(chooser.SubTypeTree->Top(0)->DataAs<CSubTypeNode>()->Name, "Salary");
            Click(chooser.BtEmpty);
        });
    };
    Run(
        0,
        [&](TPrintWizardForm& f) {
            EXPECT_EQ(f.CBAccounts->Text(), "All accounts");
            EXPECT_EQ(f.Options().SectionId, std::nullopt);

            // Ticking a filter takes the first entry of its list; picking an entry ticks the filter.
            EXPECT_EQ(f.CBSectionsList->count(), 2);
            EXPECT_EQ(f.CBSectionsList->ItemText(0), "Garden");
            EXPECT_EQ(f.CBSectionsList->ItemText(1), "Home");
            Click(f.CDSectionsFilter);
            EXPECT_EQ(f.Options().SectionId, garden_);
            // Row 1 of the family list is Ben, Anna being row 0.
            Pick(f.CBFamilyList, 1);
            EXPECT_TRUE(f.CBFamilyFilter->Checked());
            EXPECT_EQ(f.Options().MemberId, ben_);
            // Unticking the filter clears the member from the options.
            Click(f.CBFamilyFilter);
            EXPECT_EQ(f.Options().MemberId, std::nullopt);

            Click(f.BtSelCategory);
            EXPECT_TRUE(f.CBCategoriesFilter->Checked());
            EXPECT_EQ(f.LbCategoryName->Caption(), "Groceries");
            EXPECT_EQ(f.Options().CategoryId, groceries_);

            // Incomes have no groceries: the category goes with the change of kind.
            Pick(f.CBTransactionsKind, 1);
            EXPECT_TRUE(f.CBTransactionsFilter->Checked());
            EXPECT_EQ(f.Options().Kind, TPrintKind::Income);
            EXPECT_EQ(f.Options().CategoryId, std::nullopt);
            EXPECT_FALSE(f.CBCategoriesFilter->Checked());
            EXPECT_EQ(f.LbCategoryName->Caption(), "");

            // Ticking the category tree without a category asks for one; "None" leaves it unticked.
            Click(f.CBCategoriesFilter);
            EXPECT_FALSE(f.CBCategoriesFilter->Checked());
        },
        chooserSteps);
}

// The chooser's directory can delete any section or family member: a filter never keeps one.
TEST_F(PrintingTest, ASectionOrMemberDeletedThroughTheChoosersDirectoryLeavesItsFilter)
{
    Run(0, [&](TPrintWizardForm& f) {
        Pick(f.CBSectionsList, 1);  // Home
        Pick(f.CBFamilyList, 1);    // Ben
        ASSERT_EQ(f.Options().SectionId, home_);
        // Through the category chooser's directory: the first entry of each tab.
        const auto deleteFirstEntries = [&](std::initializer_list<int> tabs) {
            // The steps nest: the chooser opens its directory through BtEdit, the directory
            // deletes the top entry of each tab given and confirms each message with OK, then the
            // chooser is closed with None so no category is chosen.
            script_.OnForm<TFormSelectType>([&](TFormSelectType& chooser) {
                script_.OnForm<TFormTypes>([&](TFormTypes& directory) {
                    for (const int tab : tabs) {
                        ClickTab(*directory.CategoryTab, tab);
                        directory.SubTypeTree->Select(directory.SubTypeTree->Top(0));
                        script_.OnMessage(mrOk);
                        Click(directory.BtDelete);
                    }
                    Click(directory.BtExit);
                });
                Click(chooser.BtEdit);
                Click(chooser.BtEmpty);
            });
            Click(f.BtSelCategory);
        };
        // Tab 4 holds the sections and tab 3 the family members; their top entries are Garden and
        // Anna.
        deleteFirstEntries({4, 3});  // sections, then family members
        // Garden and Anna went; Home and Ben stay chosen. Then Home goes too.
        EXPECT_EQ(f.CBSectionsList->count(), 1);
        EXPECT_EQ(f.Options().SectionId, home_);
        EXPECT_EQ(f.Options().MemberId, ben_);
        // Home, now the only section, goes too: with the list empty the filter is unticked,
        // disabled and cleared, while Ben stays chosen.
        deleteFirstEntries({4});
        EXPECT_EQ(f.CBSectionsList->count(), 0);
        EXPECT_FALSE(f.CDSectionsFilter->Checked());
        EXPECT_FALSE(f.CDSectionsFilter->isEnabled());
        EXPECT_EQ(f.Options().SectionId, std::nullopt);
        EXPECT_EQ(f.Options().MemberId, ben_);
    });
}

TEST_F(PrintingTest, AFilterWithoutEntriesCannotBeTicked)
{
    BaseBuilder empty;
    script_.OnForm<TPrintWizardForm>([](TPrintWizardForm& f) {
        EXPECT_FALSE(f.CDSectionsFilter->isEnabled());
        EXPECT_FALSE(f.CBFamilyFilter->isEnabled());
        EXPECT_EQ(f.CBAccounts->count(), 2);
        Click(f.BtClose);
    });
    TPrintWizardForm form;
    form.Execute(&empty.Base(), &skin_, Day(2024, 3, 1), Day(2024, 3, 31), kCash, false);
}

TEST_F(PrintingTest, LongListsRunOverPagesThatEachRepeatTheHeadingAndTheColumns)
{
    {
        CAbstractDB::CWriteBatch batch(base_.Base());
        for (int i = 1; i <= 150; ++i)
            Add(Day(2024, 3, 1 + i % 28), kCash, 0, 100 + i,
                "Row " + QStringLiteral("%1").arg(i, 3, 10, QChar('0')).toStdString(), 0, 0, 0);
    }
    const std::string pdf = Pdf("long.pdf");
    Run(
        kCash,
        [](TPrintWizardForm& f) {
            f.CBSort->SetItemIndex(1);  // by description
            Click(f.BtPrint);
        },
        [&] { script_.OnPrintDialogAnswer(ToPdf(pdf)); });
    const int pages = PdfInfo(pdf, QStringLiteral("Pages")).toInt();
    ASSERT_GE(pages, 3);
    QStringList rows;
    const QRegularExpression row(QStringLiteral("Row (\\d{3})"));
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfText(pdf, page);
        // Every page repeats the column header, the account and the interval, and numbers itself
        // out of the full count.
        EXPECT_EQ(LinesWith(text, {"Date", "Description", "Category", "Sum"}), 1) << "page " << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << "page " << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Account: Cash ($)"))) << "page " << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Interval: 01/03/2024 - 31/03/2024"))) << "page " << page;
        // Row numbers are collected page after page in printed order, so a row split or repeated
        // at a break would show up in the comparison below.
        for (auto match = row.globalMatch(text); match.hasNext();)
            rows << match.next().captured(1);
    }
    QStringList expected;
    for (int i = 1; i <= 150; ++i)
        expected << QStringLiteral("%1").arg(i, 3, 10, QChar('0'));
    EXPECT_EQ(rows, expected);  // each once, in order, none split or lost at a page break
    // The 150 added rows plus Bread, Salary March and Rent March make 153 on the last page.
    EXPECT_TRUE(PdfText(pdf, pages).contains(QStringLiteral("Total (153)")));

    // The pages chosen in the print dialog, and only those.
    const std::string second = Pdf("second.pdf");
    Run(
        kCash,
        [](TPrintWizardForm& f) {
            f.CBSort->SetItemIndex(1);
            Click(f.BtPrint);
        },
        [&] {
            script_.OnPrintDialogAnswer([&](QPrinter& printer) {
                // The dialog's answer limits the print to page 2 before it sends the output to a
                // file.
                printer.setFromTo(2, 2);
                return ToPdf(second)(printer);
            });
        });
    EXPECT_EQ(PdfInfo(second, QStringLiteral("Pages")), QStringLiteral("1"));
    // The single printed page reads as page 2 of the full print, its "Page 2 of" line included.
    EXPECT_EQ(PdfText(second), PdfText(pdf, 2));
}

TEST_F(PrintingTest, PrintingTellsItsProgressPageByPageAndStopsWhenAsked)
{
    {
        CAbstractDB::CWriteBatch batch(base_.Base());
        for (int i = 1; i <= 150; ++i)
            Add(Day(2024, 3, 1 + i % 28), kCash, 0, 100 + i, "Row " + std::to_string(i), 0, 0, 0);
    }
    TPrintListOptions options;
    options.Begin = Day(2024, 3, 1);
    options.End = Day(2024, 3, 31);
    options.Fields = {TPrintField::Date, TPrintField::Description, TPrintField::Sum};
    // The list and its layout are built without the wizard, to learn how many pages the printing
    // will have.
    const TPrintList list = BuildPrintList(base_.Base(), options);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const int pages = static_cast<int>(LayOutPrintList(list, printer).Pages.size());
    ASSERT_GE(pages, 3);

    struct Case {
        int first;
        int last;
        int stopAfter;  // 0: never
        TPrintResult result;
        std::vector<std::pair<int, int>> told;
    };
    // Worked: from 0 to 0 prints every page and stops after the 2nd; pages 2 and 3 count as two
    // pages; a first page past the end prints only the last page.
    const Case cases[] = {
        {0, 0, 2, TPrintResult::Stopped, {{1, pages}, {2, pages}}},
        {2, 3, 0, TPrintResult::Printed, {{1, 2}, {2, 2}}},
        {pages + 5, 0, 0, TPrintResult::Printed, {{1, 1}}},  // past the end: the last page
    };
    for (const Case& c : cases) {
        const std::string pdf = Pdf("progress.pdf");
        printer.setOutputFileName(QString::fromStdString(pdf));
        std::vector<std::pair<int, int>> told;
        const TPrintResult result = PrintPrintList(list, printer, c.first, c.last, [&](int done, int count) {
            told.emplace_back(done, count);
            // Returning false stops the printing. As done starts at 1, a stopAfter of 0 never
            // stops it.
            return done != c.stopAfter;
        });
        EXPECT_EQ(result, c.result) << c.first;
        EXPECT_EQ(told, c.told) << c.first;
        // The file holds one page for each report of progress, so a stopped print keeps the pages
        // that were reported.
        EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")).toInt(), static_cast<int>(told.size())) << c.first;
    }
}

TEST_F(PrintingTest, PageSetupAndPrinterSetupShapeThePrintedPage)
{
    // A4 with margins of 25 mm unless the user changes them.
    const std::string a4 = Pdf("a4.pdf");
    const std::string letter = Pdf("letter.pdf");
    const auto steps = [&] {
        // The four answers serve, in order, the first print, the page setup, the second print and
        // the printer setup.
        script_.OnPrintDialogAnswer(ToPdf(a4))
            .OnPrintDialogAnswer([](QPrinter& printer) {
                EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
                EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(25, 25, 25, 25));
                printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                                  QMarginsF(10, 15, 10, 15), QPageLayout::Millimeter));
                return true;
            })
            .OnPrintDialogAnswer(ToPdf(letter))
            .OnPrintDialogAnswer([](QPrinter& printer) {
                printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
                                                  QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
                return true;
            });
    };
    Run(
        kCash,
        [](TPrintWizardForm& f) {
            Click(f.BtPrint);
            Click(f.BtPageSetup);
            // The page setup measures in hundredths of a millimetre: Letter in landscape is 279.4
            // by 215.9 mm, giving 27940 and 21590, and margins of 10 and 15 mm give 1000 and 1500.
            EXPECT_EQ(f.PageSetupDialog1.PageWidth, 27940);
            EXPECT_EQ(f.PageSetupDialog1.PageHeight, 21590);
            EXPECT_EQ(f.PageSetupDialog1.MarginLeft, 1000);
            EXPECT_EQ(f.PageSetupDialog1.MarginTop, 1500);
            Click(f.BtPrint);
            // The printer's own dialog may choose other paper; the page setup then shows it.
            Click(f.BtPrinterSetup);
            // A5 in portrait is 148 mm wide, giving 14800, and its 5 mm margin gives 500.
            EXPECT_EQ(f.PageSetupDialog1.PageWidth, 14800);
            EXPECT_EQ(f.PageSetupDialog1.MarginRight, 500);
        },
        steps);
    EXPECT_EQ(script_.PrintDialogs(),
              (std::vector<TPrintDialogKind>{TPrintDialogKind::Print, TPrintDialogKind::PageSetup,
                                             TPrintDialogKind::Print, TPrintDialogKind::PrinterSetup}));
    // 72 points make 25.4 mm, so a 25 mm margin is about 70.9 points.
    constexpr double kPointsPerMillimetre = 72 / 25.4;
    EXPECT_EQ(PdfInfo(a4, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    const QPointF a4Word = FirstWordAt(a4);
    EXPECT_NEAR(a4Word.x(), 25 * kPointsPerMillimetre, 1.5);
    // yMin is the top of the word's box, which may sit a few points below the top margin, so up to
    // 8 points are allowed.
    EXPECT_GE(a4Word.y(), 25 * kPointsPerMillimetre - 1);
    EXPECT_LE(a4Word.y(), 25 * kPointsPerMillimetre + 8);

    // Letter in landscape is 792 by 612 points, and the first word starts at the 10 mm left
    // margin, about 28.3 points.
    EXPECT_EQ(PdfInfo(letter, QStringLiteral("Page size")), QStringLiteral("792 x 612 pts (letter)"));
    EXPECT_NEAR(FirstWordAt(letter).x(), 10 * kPointsPerMillimetre, 1.5);
}

TEST_F(PrintingTest, PreviewShowsThePagesThatPrintingWouldPrint)
{
    const std::string pdf = Pdf("preview.pdf");
    Run(
        kCash, [](TPrintWizardForm& f) { Click(f.BtPreview); }, [&] { script_.OnPrintDialogAnswer(ToPdf(pdf)); });
    // The preview's dialog is answered like a print dialog, so its pages are written to the PDF
    // file and can be read back.
    EXPECT_EQ(script_.PrintDialogs(), std::vector<TPrintDialogKind>{TPrintDialogKind::Preview});
    const QString text = PdfText(pdf);
    EXPECT_EQ(LinesWith(text, {"05/03/2024", "Bread", "-2.50"}), 1);
    EXPECT_EQ(LinesWith(text, {"08/03/2024", "Salary March", "2,000.00"}), 1);
    // Fuel is on the card and so is absent from the cash list.
    EXPECT_FALSE(text.contains(QStringLiteral("Fuel")));
}

TEST_F(PrintingTest, NothingIsPrintedOrPreviewedWithoutSomethingToPrint)
{
    struct Case {
        const char* name;
        std::function<void(TPrintWizardForm&)> setUp;
        AnsiString message;
    };
    const Case cases[] = {
        {"the end before the begin", [](TPrintWizardForm& f) { f.DTIntervalEnd->SetDate(Day(2024, 2, 29)); },
         "The end of the interval lies before its beginning."},
        {"no field",
         [](TPrintWizardForm& f) {
             for (int row = 0; row < f.LBFields->Count(); ++row)
                 f.LBFields->SetChecked(row, false);
         },
         "Check the fields to print."},
        {"filters that leave nothing",
         [](TPrintWizardForm& f) {
             // Row 0 of the sections is Garden, and no cash transaction of March is filed there.
             Pick(f.CBSectionsList, 0);  // the garden, where nothing was spent
         },
         "Nothing to print: no transaction of the interval and the account passes the filters."},
    };
    // Each case is tried with both buttons; each one must show its one message and open no print
    // dialog.
    for (const Case& c : cases)
        for (const bool preview : {false, true}) {
            UiScript local;  // any print dialog would fail the test
            local
                .OnForm<TPrintWizardForm>([&](TPrintWizardForm& f) {
                    c.setUp(f);
                    Click(preview ? f.BtPreview : f.BtPrint);
                    Click(f.BtClose);
                })
                .OnMessage(mrOk);
            TPrintWizardForm form;
            form.Execute(&base_.Base(), &skin_, Day(2024, 3, 1), Day(2024, 3, 31), kCash, false);
            EXPECT_EQ(local.MessageTexts(), std::vector<AnsiString>{c.message}) << c.name;
            EXPECT_TRUE(local.PrintDialogs().empty()) << c.name;
        }
}

TEST_F(PrintingTest, UserTextsArePrintedAsTheyStandHoweverLong)
{
    CTransactionItem item;
    item.Body.Date = Day(2024, 3, 6);
    item.Body.FromAccountId = kCash;
    item.Body.FromAmount = Cents(999);
    // Text that looks like markup must print as literal characters, and the comment's line break
    // must give two printed lines.
    item.Description = "<b>Fish & chips</b>";
    item.Comment = "first line\nsecond line";
    ASSERT_NE(base_->AddTransaction(item), 0u);
    item.Body.Date = Day(2024, 3, 7);
    item.Description = "Endless";
    // A single word of 30,000 letters, longer than a page can hold, followed by "the end".
    item.Comment = std::string(30000, 'x') + " the end";
    ASSERT_NE(base_->AddTransaction(item), 0u);

    const std::string pdf = Pdf("texts.pdf");
    Run(
        kCash,
        [](TPrintWizardForm& f) {
            f.LBFields->SetChecked(5, true);  // Notes
            Click(f.BtPrint);
        },
        [&] { script_.OnPrintDialogAnswer(ToPdf(pdf)); });
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Fish & chips</b>"))) << text.left(3000).toStdString();
    EXPECT_EQ(LinesWith(text, {"first line"}), 1);
    EXPECT_EQ(LinesWith(text, {"second line"}), 1);
    // A note longer than a page runs on over the next pages, each of its lines printed once; the
    // rows after it still follow.
    qsizetype printedX = 0;
    // Whitespace splits the text into words; the words made only of x are added up, so 30,000
    // shows that the long word was printed in full, with nothing lost or repeated across lines and
    // pages.
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (word.count(QLatin1Char('x')) == word.size())
            printedX += word.size();
    EXPECT_EQ(printedX, 30000);
    EXPECT_TRUE(text.contains(QStringLiteral("the end")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rent March")));
}

// Every part of every row is laid out exactly once, in order, on pages of any size: a row
// taller than the page runs on, and a page too small for even a line still makes progress.
TEST(PrintPagesTest, RowsTallerThanAPageRunOnWithoutGapsOrRepeats)
{
    TPrintList list;
    list.Title = "Transactions";
    list.Heading = {"Account: Cash", "Interval: 01/03/2024 - 31/03/2024"};
    list.Columns = {{"Date", true}, {"Notes", false}};
    // 3,000 repetitions make a note of 15,000 characters, taller than either page.
    list.Rows = {{"01/03/2024", "short"},
                 {"02/03/2024", QString(QStringLiteral("word ")).repeated(3000).toStdString()},
                 {"03/03/2024", "after"}};
    list.Totals = {"Total (3): 0.00"};
    struct Case {
        const char* name;
        QSizeF millimetres;
    };
    // With 2 mm margins the label leaves only 36 by 8 mm, too small for even one line of a row.
    const Case cases[] = {{"A4", {210, 297}}, {"a label", {40, 12}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(c.millimetres, QPageSize::Millimeter));
        printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
        const TPrintLayout layout = LayOutPrintList(list, printer);
        ASSERT_EQ(layout.RowHeights.size(), list.Rows.size());
        // Where each row has been laid out down to, page after page.
        std::vector<double> reached(list.Rows.size(), 0.0);
        size_t next = 0;  // the first row not yet begun
        for (const TPrintPage& page : layout.Pages) {
            for (size_t row = page.FirstRow; row < page.EndRow; ++row) {
                // A page may resume its first row at FirstRowFrom and cut its last row at
                // LastRowTo; a LastRowTo of 0 means the row runs to its full height.
                const double from = row == page.FirstRow ? page.FirstRowFrom : 0;
                const double to =
                    row + 1 == page.EndRow && page.LastRowTo > 0 ? page.LastRowTo : layout.RowHeights[row];
                // A row begun from the top must be the next row not yet begun, so no row is
                // skipped or started twice.
                if (from == 0) {
                    EXPECT_EQ(row, next);
                    next = row + 1;
                }
                // Each slice starts exactly where the row's previous slice ended, and it must
                // advance, so even the label makes progress page by page.
                EXPECT_DOUBLE_EQ(from, reached[row]) << "row " << row;
                EXPECT_GT(to, from) << "row " << row;
                reached[row] = to;
            }
        }
        // After all pages each row has been laid out down to its full height.
        for (size_t row = 0; row < list.Rows.size(); ++row)
            EXPECT_DOUBLE_EQ(reached[row], layout.RowHeights[row]) << "row " << row;
        EXPECT_TRUE(layout.Pages.back().HasTotals);
        EXPECT_GT(layout.Pages.size(), 2u);
    }
}

TEST_F(PrintingTest, AFileThatCannotBeWrittenIsReported)
{
    Run(
        kCash, [](TPrintWizardForm& f) { Click(f.BtPrint); },
        [&] { script_.OnPrintDialogAnswer(ToPdf(Pdf("no such folder/list.pdf"))).OnMessage(mrOk); });
    ASSERT_EQ(script_.Messages().size(), 1u);
    EXPECT_EQ(script_.Messages()[0].Type, TMsgDlgType::Error);
    // The message names the file and adds the system's own text for the failure.
    EXPECT_EQ(script_.Messages()[0].Text, "The list could not be printed.\nThe file \"" +
                                              Pdf("no such folder/list.pdf") +
                                              "\" cannot be written.\nNo such file or directory");
}

// A printed list holds a household's figures: a new file is its owner's alone, a file printed over
// keeps its permissions, and no scratch file stays behind.
TEST_F(PrintingTest, APrintedPdfIsItsOwnersAlone)
{
    const std::string kept = Pdf("kept.pdf");
    testing_support::WriteFileBytes(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    // A umask of 022 would leave a new file at 0644; expecting 0600 shows that the print makes new
    // files readable by their owner only.
    const mode_t previous = ::umask(022);
    // Printed, or printed from the preview.
    const std::pair<std::string, TButton * TPrintWizardForm::*> prints[] = {
        {Pdf("new.pdf"), &TPrintWizardForm::BtPrint},
        {kept, &TPrintWizardForm::BtPrint},
        {Pdf("previewed.pdf"), &TPrintWizardForm::BtPreview},
    };
    for (const auto& [pdf, button] : prints) {
        // The init-capture copies the member pointer, since a structured binding cannot be named
        // in a capture list before C++20.
        Run(
            kCash, [button = button](TPrintWizardForm& f) { Click(f.*button); },
            [&] { script_.OnPrintDialogAnswer(ToPdf(pdf)); });
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Rent March"))) << pdf;
    }
    ::umask(previous);
    struct stat info {};
    for (const std::string& made : {Pdf("new.pdf"), Pdf("previewed.pdf")}) {
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        // The mask 07777 keeps the permission bits, dropping the file type.
        EXPECT_EQ(info.st_mode & 07777, 0600u) << made;
    }
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Only the three printed files are found in the folder, so no scratch file was left behind.
    EXPECT_EQ(ListFiles(files_.Path(), ""), (std::vector<AnsiString>{"kept.pdf", "new.pdf", "previewed.pdf"}));
}

TEST(PrintWizardPrinterTest, WithoutABaseOnlyEveryAccountIsOfferedAndTheFiltersOfListsAreOff)
{
    TPrintWizardForm form;
    // The form is made without Execute and so without a base: only "All accounts" is offered and
    // the list filters stay disabled.
    EXPECT_EQ(form.CBAccounts->count(), 1);
    EXPECT_EQ(form.CBAccounts->Text(), "All accounts");
    EXPECT_FALSE(form.CDSectionsFilter->isEnabled());
    EXPECT_FALSE(form.CBFamilyFilter->isEnabled());
}

// A PDF is never written over a base that is open: printing would cut the open base's file short.
TEST_F(PrintingTest, TheOpenBaseIsNeverPrintedOver)
{
    // The base's bytes are kept so the test can show below that the refused print left the file
    // untouched.
    const std::string before = testing_support::ReadFileBytes(base_.Path());
    Run(
        kCash, [](TPrintWizardForm& f) { Click(f.BtPrint); },
        [&] { script_.OnPrintDialogAnswer(ToPdf(base_.Path())).OnMessage(mrOk); });
    EXPECT_EQ(script_.MessageTexts(),
              std::vector<AnsiString>{"The list could not be printed.\nThe file \"" + base_.Path() +
                                      "\" cannot be written.\n" + "The file is a base that is open."});
    EXPECT_EQ(testing_support::ReadFileBytes(base_.Path()), before);
    // The base must still report itself open after the refused print.
    EXPECT_TRUE(base_->CheckOpened("probe"));
}

TEST(PrintWizardPrinterTest, WithoutAPrinterPrintingGoesToAPdfFile)
{
    TPrintWizardForm form;
    // The result depends on the machine: with a printer the output stays native, and the checks
    // below run only without one.
    if (HavePrinters()) {
        EXPECT_EQ(form.Printer.outputFormat(), QPrinter::NativeFormat);
        return;
    }
    EXPECT_EQ(form.Printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(form.Printer.outputFileName().endsWith(QStringLiteral("/transactions.pdf")));
    EXPECT_EQ(form.Printer.pageLayout().pageSize().id(), QPageSize::A4);
}

class PrintWizardMainWindowTest : public MainWindowFixture {};

TEST_F(PrintWizardMainWindowTest, StartsFromTheShownIntervalAccountAndTab)
{
    BaseBuilder base;
    base.AddAccount("Wallet", kDollar);
    auto window = MakeWindow();
    Show(*window, base);
    TFormMain& w = *window;
    ASSERT_TRUE(w.BtPrintWizard->isEnabled());
    ASSERT_TRUE(w.BtMenuPrintWizard->isEnabled());
    // The wizard must open on the interval the main window shows.
    const TDateTime begin = w.DataBase->GetIntervalBegin();
    const TDateTime end = w.DataBase->GetIntervalEnd();
    struct Case {
        std::function<void()> setUp;
        AnsiString account;
        bool scheduler;
    };
    // The set-ups are not undone between cases, so the third case still has the scheduler's tab
    // chosen from the second.
    const Case cases[] = {
        {[] {}, "Cash", false},
        {[&] {
             w.TransactionsTab->SetTabIndex(1);
             w.TransactionsTabChange();
         },
         "Cash", true},
        {[&] {
             w.AccountsPageControl->SetActivePageIndex(1);
             w.AccountsPageControlChange();
         },
         "All accounts", true},
    };
    for (const Case& c : cases) {
        c.setUp();
        UiScript script;
        script.OnForm<TPrintWizardForm>([&](TPrintWizardForm& f) {
            EXPECT_EQ(f.CBAccounts->Text(), c.account);
            EXPECT_EQ(f.RBPrintScheduler->isChecked(), c.scheduler);
            EXPECT_EQ(f.DTIntervalBegin->Date(), begin);
            EXPECT_EQ(f.DTIntervalEnd->Date(), end);
            Click(f.BtClose);
        });
        // The main window's button opens the wizard, which the script checks and closes.
        Click(w.BtPrintWizard);
    }
}

}  // namespace
