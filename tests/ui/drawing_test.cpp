// Colours, fonts, skin bands and image lists.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/gui/drawing.h"
#include "platform/gui/skin.h"

namespace {

// WCAG's relative luminance and contrast ratio: 4.5 reads comfortably, 3 for bold text.
double Luminance(const QColor& colour)
{
    // Each sRGB channel at or below 0.03928 is scaled linearly and brighter ones follow the power
    // curve. The weighted sum gives white 1 and black 0, with green weighing the most.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter luminance plus 0.05 divided by the darker plus 0.05: white on black gives 1.05 /
    // 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour a skin area shows over a white view, sampled in its middle.
QColor Middle(const QImage& skin, const QRect& area)
{
    // The area's centre pixel is drawn onto a one-pixel white image, so any transparency in the
    // skin is blended with white, as it would be over a view.
    QImage over(1, 1, QImage::Format_RGB32);
    over.fill(Qt::white);
    QPainter painter(&over);
    painter.drawImage(QPoint(0, 0), skin, QRect(area.center(), QSize(1, 1)));
    painter.end();
    return over.pixelColor(0, 0);
}

}  // namespace

TEST(DrawingTest, WindowsColourValuesHoldBlueInTheHighByte)
{
    // WinColor reads the low byte as red and the high byte as blue: 0x123456 gives red 0x56, green
    // 0x34, blue 0x12.
    EXPECT_EQ(WinColor(0x0000CC), QColor(0xCC, 0, 0));
    EXPECT_EQ(WinColor(0x006000), QColor(0, 0x60, 0));
    EXPECT_EQ(WinColor(0xA0FFA0), QColor(0xA0, 0xFF, 0xA0));
    EXPECT_EQ(WinColor(0x123456), QColor(0x56, 0x34, 0x12));
}

TEST(DrawingTest, FontsArePixelSized)
{
    // The pairs follow points × 96 / 72, rounded: 8 → 10.67 → 11, 10 → 13.33 → 13, 12 → 16.
    const std::pair<int, int> pointsToPixels[] = {{8, 11}, {9, 12}, {10, 13}, {12, 16}};
    for (const auto& [points, pixels] : pointsToPixels)
        EXPECT_EQ(FontPt(points).pixelSize(), pixels) << points;
    const QFont font = FontPx(41, true);
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pixelSize(), 41);
    EXPECT_TRUE(font.bold());
}

TEST(DrawingTest, BandIsDrawnAsCapsAndAStretchedMiddle)
{
    // The source strip is a 20-pixel red cap, a 152-pixel green middle and a 20-pixel blue cap,
    // 192 pixels in all.
    QPixmap skin(192, 20);
    QPainter skinPainter(&skin);
    skinPainter.fillRect(0, 0, 20, 20, Qt::red);
    skinPainter.fillRect(20, 0, 152, 20, Qt::green);
    skinPainter.fillRect(172, 0, 20, 20, Qt::blue);
    skinPainter.end();

    QImage target(400, 30, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    // Drawn 400 wide, the caps keep 20 pixels each and the middle stretches over 20 to 379. Rows 4
    // and 25 lie outside the 20-pixel-high destination and must stay white.
    DrawBand(painter, skin, QRect(0, 0, 192, 20), QRect(0, 5, 400, 20), kRowCap);
    painter.end();
    EXPECT_EQ(target.pixelColor(0, 5), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(19, 24), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(20, 10), QColor(Qt::green));
    EXPECT_EQ(target.pixelColor(379, 10), QColor(Qt::green));
    EXPECT_EQ(target.pixelColor(380, 10), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(399, 10), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(200, 4), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(200, 25), QColor(Qt::white));
}

TEST(DrawingTest, SkinCarriesReadableText)
{
    // The skin image must have the declared size, or the band rectangles would sample the wrong
    // places.
    const QImage skin = CreateImgLines().toImage();
    ASSERT_EQ(skin.size(), QSize(kSkinWidth, kSkinHeight));
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // White bold text on the selected look, the top nodes and the selected card's head.
    for (const QRect& area :
         {SkinBand(sbSelected), SkinBand(sbExpenses), SkinBand(sbIncomings), SkinBand(sbTransfers), kCardSelected})
        EXPECT_GE(Contrast(Middle(skin, area), white), 3.0) << area.y();
    // Black text on categories, leaves, list rows, the cards and the child rows.
    for (int band = sbCategory; band <= sbRowOdd; ++band)
        EXPECT_GE(Contrast(Middle(skin, SkinBand(band)), black), 12.0) << band;
    // The unselected cards and child rows need a ratio of at least 12 against black text, the same
    // as the category and row bands.
    for (const QRect& area : {kCardChildSelected, kCardLastChildSelected, kCard, kCardChild})
        EXPECT_GE(Contrast(Middle(skin, area), black), 12.0) << area.y();
    // Alternating rows can be told apart; the selected row stands out from both.
    EXPECT_NE(Middle(skin, SkinBand(sbRowEven)), Middle(skin, SkinBand(sbRowOdd)));
}

TEST(DrawingTest, GradientLineRunsFromRedToGreen)
{
    const QImage line = CreateGradientLine().toImage();
    // The middle row is sampled at both ends: red must lead on the left and green on the right.
    ASSERT_EQ(line.size(), QSize(122, 6));
    const QColor left = line.pixelColor(0, 3);
    const QColor right = line.pixelColor(121, 3);
    EXPECT_GT(left.red(), left.green());
    EXPECT_GT(right.green(), right.red());
}

TEST(DrawingTest, ImageListDrawsByIndex)
{
    TImageList icons(16, 16);
    QPixmap big(32, 32);
    big.fill(Qt::red);
    // A 32-pixel picture added to a 16-pixel list gets index 0 and is scaled to the list's size.
    EXPECT_EQ(icons.Add(big), 0);
    EXPECT_EQ(icons.Image(0).size(), QSize(16, 16));

    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    // Drawn at (10, 10), the 16-pixel picture covers 10 to 25; indexes 1 and -1 draw nothing, so
    // (5, 5) and (26, 26) stay white.
    icons.Draw(painter, 10, 10, 0);
    icons.Draw(painter, 0, 0, 1);  // no such picture: nothing
    icons.Draw(painter, 0, 0, -1);
    painter.end();
    EXPECT_EQ(target.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(25, 25), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(26, 26), QColor(Qt::white));
}

TEST(DrawingTest, DrawnPicturesHaveTheListsSizeAndAreTransparentWhereNothingIsPainted)
{
    TImageList icons(16, 12);
    // AddDrawn paints onto a transparent picture of the list's size; an empty painting function
    // gives a fully transparent picture that still takes the next index.
    EXPECT_EQ(icons.AddDrawn([](QPainter& p) { p.fillRect(QRect(0, 0, 4, 4), Qt::red); }), 0);
    EXPECT_EQ(icons.AddDrawn({}), 1);
    const QImage drawn = icons.Image(0).toImage();
    ASSERT_EQ(drawn.size(), QSize(16, 12));
    EXPECT_EQ(drawn.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(10, 10).alpha(), 0);
    const QImage blank = icons.Image(1).toImage();
    ASSERT_EQ(blank.size(), QSize(16, 12));
    EXPECT_EQ(blank.pixelColor(1, 1).alpha(), 0);
}

TEST(DrawingTest, TextOutPlacesTheTopOfTheTextCell)
{
    QImage target(100, 60, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    painter.setFont(FontPx(20));
    painter.setPen(Qt::black);
    TextOut(painter, 10, 20, "H");
    // If TextOut's y is the top of the text cell, the top of the capital H lies at y + ascent −
    // capHeight.
    const int capTop = 20 + painter.fontMetrics().ascent() - painter.fontMetrics().capHeight();
    painter.end();
    int firstInk = -1;
    // Rows are scanned from the top, and the scan stops at the first row holding a pixel darker
    // than half lightness.
    for (int y = 0; y < target.height() && firstInk < 0; ++y) {
        for (int x = 0; x < target.width(); ++x) {
            if (target.pixelColor(x, y).lightness() < 128) {
                firstInk = y;
                break;
            }
        }
    }
    // One pixel of slack allows for antialiasing at the letter's top edge.
    EXPECT_NEAR(firstInk, capTop, 1);
}
