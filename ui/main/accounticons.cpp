/*
 * Builds the image list of account pictures, each a flat 32 by 32 drawing in the shared Palette
 * made by its own function. CreateAccountIcons adds the drawings in the order of kDrawings, so a
 * drawing's position there is its icon index. Each drawing paints back to front: parts meant to
 * sit behind, such as handles, legs, chimneys and back notes, come first and are partly covered by
 * the main shape.
 */
#include "ui/main/accounticons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>

namespace {

constexpr int kIconSize = 32;

// One calm palette for every picture: flat shapes, a darker shade for details.
namespace Palette {
// Most hues come as a base colour with a Dark shade for edges and details and a Light one for
// highlights.
const QColor Slate(0x5B, 0x6B, 0x7B);
const QColor SlateDark(0x3F, 0x4C, 0x59);
const QColor SlateLight(0xD7, 0xDE, 0xE6);
const QColor Blue(0x4A, 0x7F, 0xC1);
const QColor BlueDark(0x2F, 0x5A, 0x8F);
const QColor BlueLight(0xCF, 0xE0, 0xF2);
const QColor Green(0x5B, 0xAA, 0x7A);
const QColor GreenDark(0x3F, 0x86, 0x5B);
const QColor GreenLight(0xE2, 0xF1, 0xE7);
const QColor Amber(0xE6, 0xB3, 0x4A);
const QColor AmberDark(0xC0, 0x8E, 0x2C);
const QColor Coral(0xD9, 0x73, 0x5B);
const QColor CoralDark(0xB8, 0x59, 0x44);
const QColor Pink(0xE8, 0xA0, 0x9E);
const QColor PinkDark(0xCC, 0x7E, 0x7D);
const QColor Brown(0x9C, 0x73, 0x56);
const QColor BrownDark(0x7A, 0x56, 0x3F);
const QColor Cream(0xF4, 0xEC, 0xDF);
}  // namespace Palette

void Fill(QPainter& p, const QColor& colour)
{
    // No pen, so filled shapes have no outline and keep their exact size.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
}

void Stroke(QPainter& p, const QColor& colour, qreal width)
{
    // Round caps and joins keep thin lines soft at 32 pixels; the brush is cleared so shapes drawn
    // with it stay hollow.
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void Polygon(QPainter& p, std::initializer_list<QPointF> points)
{
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

void DrawWallet(QPainter& p)
{
    // The banknote is rotated by -8 degrees around (16, 10) between save and restore, so the
    // rotation does not reach the wallet body drawn after it, which covers the note's lower half.
    p.save();
    p.translate(16, 10);
    p.rotate(-8);
    Fill(p, Palette::Green);
    p.drawRoundedRect(QRectF(-10, -6, 20, 11), 1.5, 1.5);
    Fill(p, Palette::GreenLight);
    p.drawEllipse(QPointF(0, -0.5), 2.5, 2.5);
    p.restore();
    Fill(p, Palette::Brown);
    p.drawRoundedRect(QRectF(3, 11, 26, 17), 3, 3);
    Fill(p, Palette::BrownDark);
    // The flap reaches past the right edge of the body, and the clasp is centred on it.
    p.drawRoundedRect(QRectF(18, 15.5, 12, 8.5), 2.5, 2.5);
    Fill(p, Palette::Cream);
    p.drawEllipse(QPointF(22.5, 19.75), 1.8, 1.8);
}

void DrawBanknotes(QPainter& p)
{
    // The back note is drawn first, 4 pixels right of and 6 pixels above the front one, which
    // covers most of it.
    Fill(p, Palette::GreenDark);
    p.drawRoundedRect(QRectF(6, 6, 24, 14), 1.5, 1.5);
    Fill(p, Palette::Green);
    p.drawRoundedRect(QRectF(2, 12, 24, 14), 1.5, 1.5);
    Stroke(p, Palette::GreenLight, 1);
    p.drawRoundedRect(QRectF(4, 14, 20, 10), 1, 1);
    Fill(p, Palette::GreenLight);
    p.drawEllipse(QPointF(14, 19), 3.2, 3.2);
    Fill(p, Palette::GreenDark);
    p.drawEllipse(QPointF(14, 19), 1.4, 1.4);
}

void DrawBank(QPainter& p)
{
    Fill(p, Palette::Blue);
    Polygon(p, {{2.5, 11}, {16, 3}, {29.5, 11}});
    p.drawRect(QRectF(4, 11, 24, 3));
    p.drawRect(QRectF(4, 24, 24, 2.5));
    Fill(p, Palette::BlueDark);
    p.drawRect(QRectF(2.5, 26.5, 27, 2.5));
    Fill(p, Palette::BlueLight);
    // Four columns 5.5 apart, between the roof band at 14 and the base band at 24.
    for (const qreal x : {6.0, 11.5, 17.0, 22.5})
        p.drawRect(QRectF(x, 14.5, 3.5, 9.5));
    p.drawEllipse(QPointF(16, 8), 1.6, 1.6);
}

void DrawCard(QPainter& p)
{
    Fill(p, Palette::Blue);
    p.drawRoundedRect(QRectF(2, 7, 28, 19), 3, 3);
    Fill(p, Palette::BlueDark);
    p.drawRect(QRectF(2, 10.5, 28, 4));
    Fill(p, Palette::Amber);
    p.drawRoundedRect(QRectF(5.5, 17, 6, 5), 1, 1);
    Fill(p, Palette::BlueLight);
    p.drawRoundedRect(QRectF(15, 18, 11, 1.6), 0.8, 0.8);
    p.drawRoundedRect(QRectF(15, 21, 7, 1.6), 0.8, 0.8);
}

void DrawPiggyBank(QPainter& p)
{
    // The coin above the slot, the legs and the ear come before the body, which overlaps their
    // lower parts.
    Fill(p, Palette::Amber);
    p.drawEllipse(QPointF(16, 4.5), 3.2, 3.2);
    Fill(p, Palette::PinkDark);
    p.drawRoundedRect(QRectF(9, 22, 3.5, 6), 1.2, 1.2);
    p.drawRoundedRect(QRectF(19.5, 22, 3.5, 6), 1.2, 1.2);
    Polygon(p, {{10, 12}, {11.5, 6.5}, {16, 10.5}});
    Stroke(p, Palette::PinkDark, 1.5);
    // Qt arc angles are in sixteenths of a degree: the tail starts at 90 degrees and sweeps 270.
    p.drawArc(QRectF(1.5, 13, 4, 4), 90 * 16, 270 * 16);
    Fill(p, Palette::Pink);
    p.drawEllipse(QRectF(4, 10, 23, 16));
    Fill(p, Palette::PinkDark);
    p.drawEllipse(QRectF(24.5, 14.5, 5, 6));
    p.drawRoundedRect(QRectF(13, 10.8, 6.5, 1.6), 0.8, 0.8);
    Fill(p, Palette::SlateDark);
    p.drawEllipse(QPointF(21.5, 15), 1.1, 1.1);
}

void DrawCoin(QPainter& p, qreal left, qreal top)
{
    Fill(p, Palette::AmberDark);
    // The side band is drawn first and the top ellipse over it, so each coin shows its face with a
    // thin edge below.
    p.drawRoundedRect(QRectF(left, top + 2, 16, 4), 2, 2);
    Fill(p, Palette::Amber);
    p.drawEllipse(QRectF(left, top, 16, 4.5));
}

void DrawCoins(QPainter& p)
{
    for (int i = 0; i < 4; ++i)
        DrawCoin(p, 2, 23 - i * 4);
    Fill(p, Palette::AmberDark);
    p.drawEllipse(QPointF(22.5, 13), 8, 8);
    Fill(p, Palette::Amber);
    // The face is 0.7 smaller and moved half a pixel up and left, so the darker disc behind shows
    // as a rim on the lower right.
    p.drawEllipse(QPointF(22, 12.5), 7.3, 7.3);
    Stroke(p, Palette::AmberDark, 1.2);
    p.drawEllipse(QPointF(22, 12.5), 4.5, 4.5);
}

void DrawSafe(QPainter& p)
{
    Fill(p, Palette::SlateDark);
    // The feet come first so the body covers their upper half.
    p.drawRect(QRectF(7, 25, 4, 4));
    p.drawRect(QRectF(21, 25, 4, 4));
    Fill(p, Palette::Slate);
    p.drawRoundedRect(QRectF(3, 4, 26, 22), 2.5, 2.5);
    Stroke(p, Palette::SlateLight, 1);
    p.drawRoundedRect(QRectF(6, 7, 20, 16), 1.5, 1.5);
    Fill(p, Palette::SlateLight);
    p.drawEllipse(QPointF(15, 15), 4.5, 4.5);
    Fill(p, Palette::SlateDark);
    p.drawEllipse(QPointF(15, 15), 1.5, 1.5);
    Fill(p, Palette::Amber);
    p.drawRoundedRect(QRectF(22, 11.5, 2, 7), 1, 1);
}

void DrawHouse(QPainter& p)
{
    Fill(p, Palette::CoralDark);
    // The chimney is drawn before the roof, which hides its lower end.
    p.drawRect(QRectF(21, 4, 3.5, 7));
    Fill(p, Palette::Cream);
    p.drawRect(QRectF(6, 13, 20, 16));
    Fill(p, Palette::Coral);
    // The six points make a chevron band with a hollow middle, so the wall shows through under the
    // roof.
    Polygon(p, {{2, 15}, {16, 3}, {30, 15}, {27.5, 16.5}, {16, 6.5}, {4.5, 16.5}});
    Fill(p, Palette::Brown);
    p.drawRoundedRect(QRectF(13.5, 20, 5, 9), 1, 1);
    Fill(p, Palette::BlueLight);
    p.drawRect(QRectF(8, 18, 4, 4));
    p.drawRect(QRectF(20, 18, 4, 4));
}

void DrawCar(QPainter& p)
{
    Fill(p, Palette::Blue);
    QPainterPath cabin;
    cabin.moveTo(7, 16);
    cabin.lineTo(10.5, 8.5);
    cabin.quadTo(11, 7.5, 12.5, 7.5);
    cabin.lineTo(20, 7.5);
    cabin.quadTo(21.5, 7.5, 22.2, 8.5);
    cabin.lineTo(26, 16);
    cabin.closeSubpath();
    p.drawPath(cabin);
    // The body is drawn after the cabin and overlaps its lower edge.
    p.drawRoundedRect(QRectF(2, 14.5, 28, 9.5), 3, 3);
    Fill(p, Palette::BlueLight);
    Polygon(p, {{10, 15}, {12.3, 10}, {15.7, 10}, {15.7, 15}});
    Polygon(p, {{17.3, 15}, {17.3, 10}, {20.5, 10}, {23.5, 15}});
    Fill(p, Palette::Amber);
    p.drawRoundedRect(QRectF(26.5, 17, 2.5, 2), 0.8, 0.8);
    // Two wheels, each a dark tyre with a light hub.
    for (const qreal x : {9.0, 23.0}) {
        Fill(p, Palette::SlateDark);
        p.drawEllipse(QPointF(x, 24), 3.8, 3.8);
        Fill(p, Palette::SlateLight);
        p.drawEllipse(QPointF(x, 24), 1.5, 1.5);
    }
}

void DrawBriefcase(QPainter& p)
{
    // The handle is only outlined and drawn before the case, so the case hides its lower half.
    Stroke(p, Palette::BrownDark, 2);
    p.drawRoundedRect(QRectF(12, 5, 8, 6), 2, 2);
    Fill(p, Palette::Brown);
    p.drawRoundedRect(QRectF(3, 9, 26, 19), 3, 3);
    Fill(p, Palette::BrownDark);
    p.drawRect(QRectF(3, 16, 26, 2));
    Fill(p, Palette::Amber);
    p.drawRoundedRect(QRectF(14, 14.5, 4, 5), 1, 1);
}

void DrawGift(QPainter& p)
{
    // The bow is two outlined loops above the lid.
    Stroke(p, Palette::AmberDark, 2);
    p.drawEllipse(QRectF(9, 4, 7, 6));
    p.drawEllipse(QRectF(16, 4, 7, 6));
    Fill(p, Palette::Coral);
    p.drawRect(QRectF(5, 15, 22, 14));
    Fill(p, Palette::CoralDark);
    p.drawRoundedRect(QRectF(3, 10, 26, 5.5), 1, 1);
    Fill(p, Palette::Amber);
    // One ribbon runs down across both lid and box.
    p.drawRect(QRectF(14.25, 10, 3.5, 19));
}

void DrawChart(QPainter& p)
{
    Fill(p, Palette::Green);
    p.drawRect(QRectF(7.5, 18, 5, 9));
    Fill(p, Palette::Blue);
    p.drawRect(QRectF(14.5, 12, 5, 15));
    Fill(p, Palette::Amber);
    p.drawRect(QRectF(21.5, 6, 5, 21));
    // The axes are drawn last, over the foot of the bars.
    Stroke(p, Palette::SlateDark, 2);
    p.drawLine(QPointF(4, 4), QPointF(4, 28));
    p.drawLine(QPointF(4, 28), QPointF(29, 28));
}

void DrawGlobe(QPainter& p)
{
    const QPointF centre(16, 16);
    constexpr qreal kRadius = 12.5;
    Fill(p, Palette::Blue);
    p.drawEllipse(centre, kRadius, kRadius);
    QPainterPath globe;
    globe.addEllipse(centre, kRadius, kRadius);
    p.save();
    // Clipping to the disc keeps the land shapes and grid lines inside the globe; the restore
    // below lifts the clip before the outline is drawn.
    p.setClipPath(globe);
    Fill(p, Palette::Green);
    Polygon(p, {{6, 8}, {12, 6}, {15, 10}, {12, 15}, {13, 20}, {9, 22}, {7, 16}, {4, 13}});
    Polygon(p, {{18, 5}, {25, 7}, {28, 13}, {24, 14}, {22, 19}, {25, 24}, {20, 27}, {18, 20}, {19, 13}});
    Stroke(p, Palette::BlueLight, 1);
    p.drawEllipse(centre, 5.5, kRadius);
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(5, 10), QPointF(27, 10));
    p.drawLine(QPointF(5, 22), QPointF(27, 22));
    p.restore();
    Stroke(p, Palette::BlueDark, 1.2);
    p.drawEllipse(centre, kRadius, kRadius);
}

}  // namespace

TImageList CreateAccountIcons()
{
    using TDraw = void (*)(QPainter&);
    // The array size is aiCount, so the list of drawings is tied to the count of account icons.
    static constexpr std::array<TDraw, aiCount> kDrawings = {
        DrawWallet, DrawBanknotes, DrawBank,      DrawCard, DrawPiggyBank, DrawCoins, DrawSafe,
        DrawHouse,  DrawCar,       DrawBriefcase, DrawGift, DrawChart,     DrawGlobe,
    };
    TImageList icons(kIconSize, kIconSize);
    for (const TDraw draw : kDrawings)
        icons.AddDrawn(draw);
    return icons;
}
