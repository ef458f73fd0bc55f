/*
 * Draws the row markers of the transaction trees with QPainter into a 16-pixel image list: a lined
 * sheet, a clock, and the sheet with a small clock on its lower right. One drawing function per
 * picture is added in TSmallIcon order.
 */
#include "ui/main/smallicons.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace {

constexpr int kIconSize = 16;

const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kInk(0x50, 0x5A, 0x66);
const QColor kClockFace(0xE3, 0xEE, 0xFA);
const QColor kClockRim(0x2F, 0x5A, 0x8F);

void DrawSheet(QPainter& p)
{
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(12.5, 4);
    sheet.lineTo(12.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(sheet);
    for (const qreal y : {5.5, 8.0, 10.5})
        p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
}

void DrawClock(QPainter& p, const QPointF& centre, qreal radius)
{
    p.setPen(QPen(kClockRim, 1.2));
    p.setBrush(kClockFace);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(kClockRim, 1.2, Qt::SolidLine, Qt::RoundCap));
    // One hand points up at six tenths of the radius and one points right at half of it.
    p.drawLine(centre, centre + QPointF(0, -radius * 0.6));
    p.drawLine(centre, centre + QPointF(radius * 0.5, 0));
}

void DrawPlanned(QPainter& p)
{
    DrawClock(p, QPointF(8, 8), 6.5);
}

void DrawTransaction(QPainter& p)
{
    DrawSheet(p);
}

void DrawBooked(QPainter& p)
{
    DrawSheet(p);
    DrawClock(p, QPointF(11, 11), 4.3);
}

}  // namespace

TImageList CreateSmallIcons()
{
    using TDraw = void (*)(QPainter&);
    // The first slot is nullptr for siNone and goes to AddDrawn like the others, so picture
    // numbers stay in step with TSmallIcon. The array has siCount slots: listing more drawings
    // fails to compile, and any slot left unlisted is nullptr.
    static constexpr std::array<TDraw, siCount> kDrawings = {nullptr, DrawPlanned, DrawTransaction, DrawBooked};
    TImageList icons(kIconSize, kIconSize);
    for (const TDraw draw : kDrawings)
        icons.AddDrawn(draw);
    return icons;
}
