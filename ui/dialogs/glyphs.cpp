/*
 * Draws the icons of the dialog buttons in code rather than loading them from images. Each glyph
 * is made of lines, chevrons and small filled shapes in one ink colour, laid out on a 16 by 16
 * grid. Glyph asks Render for a 1x and a 2x pixmap. Render scales the painter, sets the
 * round-capped pen and lets Draw choose the shapes for the glyph. It then tags each pixmap with
 * its device pixel ratio, so QIcon can pick the one that matches the screen.
 */
#include "ui/dialogs/glyphs.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Glyphs are drawn on a 16 x 16 grid and rendered at each scale a screen may ask for.
constexpr int kGrid = 16;
const QColor kInk(0x3B, 0x4A, 0x5A);

// Draws the open line from a through tip to b with the current pen. The round join set in Render
// softens the tip.
void Chevron(QPainter& painter, QPointF a, QPointF tip, QPointF b)
{
    const QPointF points[] = {a, tip, b};
    painter.drawPolyline(points, 3);
}

void DrawCalendar(QPainter& painter)
{
    // The frame spans x from 2.5 to 13.5 and y from 3.5 to 13.5. The line at y 6.5 marks off the
    // header, and the two short strokes starting at y 2 stand up above the frame.
    painter.drawRoundedRect(QRectF(2.5, 3.5, 11, 10), 1.5, 1.5);
    painter.drawLine(QPointF(2.5, 6.5), QPointF(13.5, 6.5));
    painter.drawLine(QPointF(5.5, 2), QPointF(5.5, 4.5));
    painter.drawLine(QPointF(10.5, 2), QPointF(10.5, 4.5));
    // The day cells are filled squares, so the outline pen is dropped and the brush takes the ink.
    // The loops draw two rows of three squares.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    for (const double y : {8.6, 11.0}) {
        for (const double x : {4.6, 7.4, 10.2})
            painter.drawRect(QRectF(x, y, 1.4, 1.4));
    }
}

void Draw(QPainter& painter, TGlyph glyph)
{
    switch (glyph) {
    case TGlyph::Previous:
        Chevron(painter, {10, 3}, {5, 8}, {10, 13});
        break;
    case TGlyph::Next:
        Chevron(painter, {6, 3}, {11, 8}, {6, 13});
        break;
    case TGlyph::Top:
        painter.drawLine(QPointF(3, 3), QPointF(13, 3));
        Chevron(painter, {3, 12}, {8, 7}, {13, 12});
        break;
    case TGlyph::Up:
        Chevron(painter, {3, 10.5}, {8, 5.5}, {13, 10.5});
        break;
    case TGlyph::Down:
        Chevron(painter, {3, 5.5}, {8, 10.5}, {13, 5.5});
        break;
    case TGlyph::Bottom:
        painter.drawLine(QPointF(3, 13), QPointF(13, 13));
        Chevron(painter, {3, 4}, {8, 9}, {13, 4});
        break;
    case TGlyph::Calendar:
        DrawCalendar(painter);
        break;
    case TGlyph::Select:
        // Three dots sit centred at x 4, 8 and 12 on the middle line, filled with no outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(kInk);
        for (const double x : {4.0, 8.0, 12.0})
            painter.drawEllipse(QPointF(x, 8), 1.3, 1.3);
        break;
    case TGlyph::Clear:
        painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    }
}

QPixmap Render(TGlyph glyph, int scale)
{
    // At scale 2 the pixmap is 32 by 32 pixels. painter.scale lets Draw keep working in grid
    // units, and the 1.6 pen becomes 3.2 device pixels.
    QPixmap pixmap(kGrid * scale, kGrid * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Draw(painter, glyph);
    painter.end();
    // With a ratio of 2, the 32-pixel map counts as 16 logical pixels, the same size as the 1x
    // map.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

}  // namespace

QIcon Glyph(TGlyph glyph)
{
    QIcon icon;
    for (const int scale : {1, 2})
        icon.addPixmap(Render(glyph, scale));
    return icon;
}
