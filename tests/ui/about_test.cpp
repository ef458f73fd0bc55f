// The about box, driven through the real form.
#include <QTest>
#include <gtest/gtest.h>

#include "services/weblinks.h"
#include "ui/dialogs/unitabout.h"
#include "ui/dialogscopes.h"
#include "ui/ui_script.h"

using namespace testing_support;

// With no language loaded, the box shows its built-in texts and keeps a fixed size. Both link
// labels show the WebLinks constants and are set apart from plain text by a pointing-hand cursor
// and a blue text colour.
TEST(AboutBoxTest, ShowsTheProductItsVersionAndOurLinks)
{
    TAboutBox box;
    EXPECT_EQ(box.size(), QSize(379, 243));
    EXPECT_EQ(box.windowTitle(), "About");
    EXPECT_EQ(box.ProductName->Caption(), "Tallybrook 2.2");
    EXPECT_EQ(box.ProductURL->Caption(), WebLinks::ProductUrl);
    EXPECT_EQ(box.CompanyURL->Caption(), WebLinks::SiteUrl);
    EXPECT_EQ(box.LbNotice->Caption(), "Tallybrook is free software for household finances.");
    EXPECT_EQ(box.LbTranslation->text(), "Translation:");
    EXPECT_EQ(box.LbTranslatorName->text(), "Name");
    EXPECT_EQ(box.BtOk->text(), "OK");
    EXPECT_EQ(box.ProductURL->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(box.ProductURL->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

// LanguageScope maps ids to texts, and the "#id" texts show which id each control reads: title
// 10000, translation label 10002, translator name 10003 and OK 1. The German label is longer than
// the built-in one, so the test also checks that the label grows to its size hint and that the
// name label moves to the right of it rather than overlapping it.
TEST(AboutBoxTest, TextsComeFromTheirIdsAndTheTranslatorsNameFollowsItsLabel)
{
    const LanguageScope language(
        {{10000, "#10000"}, {10002, "Übersetzung ins Deutsche:"}, {10003, "#10003"}, {1, "#1"}});
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), "#10000");
    EXPECT_EQ(box.LbTranslation->text(), "Übersetzung ins Deutsche:");
    EXPECT_EQ(box.LbTranslatorName->text(), "#10003");
    EXPECT_EQ(box.BtOk->text(), "#1");
    EXPECT_GT(box.LbTranslatorName->x(), box.LbTranslation->geometry().right());
    EXPECT_GE(box.LbTranslation->width(), box.LbTranslation->sizeHint().width());
}

// ProgramIcon fills the whole client rect. Each label must fit its text, lie inside the box and be
// the child found at its own centre; if the picture sat above it, childAt would return the picture
// instead.
TEST(AboutBoxTest, LabelsLieWholeOnThePicture)
{
    TAboutBox box;
    EXPECT_EQ(box.ProgramIcon->geometry(), box.rect());
    EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());
    for (TLabel* label : {box.ProductName, box.ProductURL, box.CompanyURL, box.LbTranslation, box.LbTranslatorName}) {
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        EXPECT_TRUE(box.rect().contains(label->geometry()));
        EXPECT_EQ(box.childAt(label->geometry().center()), label);  // above the picture
    }
    // The notice wraps its text, so heightForWidth at its current width must not exceed its
    // height, or the last lines would be cut off.
    EXPECT_GE(box.LbNotice->heightForWidth(box.LbNotice->width()), 0);
    EXPECT_LE(box.LbNotice->heightForWidth(box.LbNotice->width()), box.LbNotice->height());
}

// The script runs inside ShowModal's event loop, and UiScript records the URLs that would be
// opened. Of the five mouse actions, only the two left clicks on link labels may yield a URL: a
// right click, a click on the notice and a press released outside the label do not.
TEST(AboutBoxTest, ClickingALinkOpensItsPage)
{
    TAboutBox box;
    UiScript script;
    script.OnForm<TAboutBox>([](TAboutBox& b) {
        QTest::mouseClick(b.ProductURL, Qt::LeftButton);
        QTest::mouseClick(b.CompanyURL, Qt::LeftButton);
        QTest::mouseClick(b.CompanyURL, Qt::RightButton);
        QTest::mouseClick(b.LbNotice, Qt::LeftButton);
        // Pressed on the link but released beside it: no click.
        QTest::mousePress(b.ProductURL, Qt::LeftButton);
        // (-5, -5) is in the label's own coordinates, so the release falls outside its rect.
        QTest::mouseRelease(b.ProductURL, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
        Click(b.BtOk);
    });
    EXPECT_EQ(box.ShowModal(), mrOk);
    EXPECT_EQ(script.Urls(), (std::vector<AnsiString>{WebLinks::ProductUrl, WebLinks::SiteUrl}));
}

TEST(AboutBoxTest, EnterClosesWithOk)
{
    TAboutBox box;
    UiScript script;
    // Enter is sent to the form itself, not to the button, so OK must be the default button for
    // mrOk to come back.
    script.OnForm<TAboutBox>([](TAboutBox& b) { PressEnter(b); });
    EXPECT_EQ(box.ShowModal(), mrOk);
}
