/*
 * Draws the program's emblem in code, so one vector drawing serves every size. DrawEmblem paints a
 * gradient tile with three tally strokes and a curved brook. EmblemPixmap puts that tile on a
 * transparent square with a margin. ProgramIcon collects seven such squares into one icon.
 */
#include "ui/main/programicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

void DrawEmblem(QPainter& painter, const QRectF& tile)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient water(tile.topLeft(), tile.bottomRight());
    water.setColorAt(0, QColor(0x2E, 0x8B, 0x84));
    water.setColorAt(1, QColor(0x23, 0x5F, 0x8C));
    painter.setPen(Qt::NoPen);
    painter.setBrush(water);
    painter.drawRoundedRect(tile, tile.width() * 0.22, tile.height() * 0.22);

    // The strokes are laid out on an 84-unit grid scaled to the tile, so they keep their
    // proportions at any size: on a 42-pixel tile one unit is half a pixel and the tally pen is
    // 3.5 pixels wide.
    const double unit = tile.width() / 84.0;
    painter.setPen(QPen(Qt::white, 7 * unit, Qt::SolidLine, Qt::RoundCap));
    for (int stroke = 0; stroke < 3; ++stroke) {
        const double x = tile.left() + (24 + stroke * 18) * unit;
        painter.drawLine(QPointF(x, tile.top() + 18 * unit), QPointF(x, tile.top() + 48 * unit));
    }
    QPainterPath brook(QPointF(tile.left() + 15 * unit, tile.top() + 64 * unit));
    brook.cubicTo(tile.left() + 30 * unit, tile.top() + 54 * unit, tile.left() + 46 * unit, tile.top() + 74 * unit,
                  tile.left() + 69 * unit, tile.top() + 62 * unit);
    painter.setPen(QPen(QColor(0xE6, 0xF4, 0xF2), 5 * unit, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(brook);
    painter.restore();
}

QPixmap EmblemPixmap(int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // A small margin, as icon themes leave around their tiles.
    const double margin = side / 16.0;
    // For side 32 the margin is 2, so the tile is a 28 by 28 square at (2, 2).
    DrawEmblem(painter, QRectF(margin, margin, side - 2 * margin, side - 2 * margin));
    return picture;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(EmblemPixmap(side));
    return icon;
}
