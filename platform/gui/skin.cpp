/*
 * Paints the skin images with QPainter. CreateImgLines draws the row backgrounds and the
 * account-card pieces into one transparent kSkinWidth x kSkinHeight image, each piece in the
 * rectangle SkinBand or a kCard constant gives it. CreateGradientLine draws a small three-colour
 * horizontal strip with a shine over it. ApplyApplicationStyle sets the Fusion style, a light
 * palette and the 13-pixel font for the whole application. Every fill goes through Vertical, so
 * colour changes only with height.
 */
#include "platform/gui/skin.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "platform/gui/drawing.h"

namespace {

// The colours at the top and bottom edges of a vertical gradient.
struct TGradient {
    QColor Top;
    QColor Bottom;
};

QLinearGradient Vertical(const QRectF& area, const TGradient& colours)
{
    // Gradient points are absolute, so a gradient must be built from the very rectangle it fills.
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, colours.Top);
    gradient.setColorAt(1, colours.Bottom);
    return gradient;
}

// A rounded rectangle whose top and bottom corners are rounded separately.
QPainterPath RoundedPath(const QRectF& r, qreal topRadius, qreal bottomRadius)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top() + topRadius);
    // Angles run counterclockwise from three o'clock and a negative sweep turns clockwise, so the
    // path goes round the corners clockwise from the left edge; a radius of 0 gives a square
    // corner.
    path.arcTo(QRectF(r.left(), r.top(), 2 * topRadius, 2 * topRadius), 180, -90);
    path.lineTo(r.right() - topRadius, r.top());
    path.arcTo(QRectF(r.right() - 2 * topRadius, r.top(), 2 * topRadius, 2 * topRadius), 90, -90);
    path.lineTo(r.right(), r.bottom() - bottomRadius);
    path.arcTo(QRectF(r.right() - 2 * bottomRadius, r.bottom() - 2 * bottomRadius, 2 * bottomRadius, 2 * bottomRadius),
               0, -90);
    path.lineTo(r.left() + bottomRadius, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottomRadius, 2 * bottomRadius, 2 * bottomRadius), 270, -90);
    path.closeSubpath();
    return path;
}

// A coloured bar with rounded ends and a soft highlight along its top: the selected row and the
// three top nodes, which carry white text.
void DrawBar(QPainter& painter, int band, const TGradient& colours, qreal radius)
{
    // The half-pixel inset puts the 1-pixel pen on pixel centres, keeping the outline inside the
    // band and sharp.
    const QRectF area = QRectF(SkinBand(band)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colours.Bottom.darker(115), 1));
    painter.setBrush(Vertical(area, colours));
    painter.drawRoundedRect(area, radius, radius);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // Inset by the radius, so the highlight stays off the rounded ends.
    painter.drawLine(QPointF(area.left() + radius, area.top() + 1), QPointF(area.right() - radius, area.top() + 1));
}

// A light row with a hairline at its bottom; `accent` marks category levels at the left edge.
void DrawRow(QPainter& painter, int band, const TGradient& colours, const QColor& accent)
{
    const QRect area = SkinBand(band);
    painter.fillRect(area, Vertical(area, colours));
    // The hairline takes the band's last pixel row; the accent stops one row short so it leaves
    // the hairline visible.
    painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), QColor(0xE3, 0xE8, 0xEF));
    if (accent.isValid())
        painter.fillRect(QRect(area.left(), area.top(), 3, area.height() - 1), accent);
}

enum class TCardPart { Top, Middle, Bottom };

// One 50-pixel piece of an account card: the card's head with rounded top corners, a middle
// row, or the last row with rounded bottom corners and a gap below it to the next card.
void DrawCardPart(QPainter& painter, const QRect& area, TCardPart part, const TGradient& fill, const QColor& border,
                  const QColor& separator)
{
    constexpr qreal kRadius = 7;
    constexpr int kSide = 3;
    constexpr int kGap = 5;
    // Three pixels in from each side, plus half a pixel for the pen.
    QRectF card = QRectF(area).adjusted(kSide + 0.5, 0, -kSide - 0.5, 0);
    // The head starts lower and the last piece ends kGap pixels higher, which separates one card
    // from the next.
    if (part == TCardPart::Top)
        card.setTop(card.top() + kSide + 0.5);
    if (part == TCardPart::Bottom)
        card.setBottom(card.bottom() - kGap);
    // The path runs past the open edges so that no border is drawn across them.
    const QRectF shape = card.adjusted(0, part == TCardPart::Top ? 0 : -2, 0, part == TCardPart::Bottom ? 0 : 2);
    const QPainterPath path =
        RoundedPath(shape, part == TCardPart::Top ? kRadius : 0, part == TCardPart::Bottom ? kRadius : 0);
    // save and restore keep the clip from reaching the next piece.
    painter.save();
    // For a middle piece the shape reaches 2 pixels past both ends; this clip cuts them off,
    // leaving only the side borders.
    painter.setClipRect(area);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Vertical(card, fill));
    painter.drawPath(path);
    if (part != TCardPart::Top)
        painter.fillRect(QRectF(card.left() + 1, card.top(), card.width() - 1, 1), separator);
    painter.restore();
}

void DrawRows(QPainter& painter)
{
    DrawBar(painter, sbSelected, {QColor(0x5C, 0x9C, 0xE2), QColor(0x3A, 0x78, 0xC6)}, 3);
    DrawBar(painter, sbExpenses, {QColor(0xDE, 0x74, 0x6B), QColor(0xC2, 0x55, 0x4D)}, 4);
    DrawBar(painter, sbIncomings, {QColor(0x62, 0xB2, 0x72), QColor(0x45, 0x94, 0x58)}, 4);
    DrawBar(painter, sbTransfers, {QColor(0x85, 0x89, 0xCF), QColor(0x63, 0x68, 0xB4)}, 4);

    // Category levels: the deeper, the lighter.
    const TGradient levels[] = {
        {QColor(0xDF, 0xE8, 0xF3), QColor(0xD4, 0xDF, 0xEC)}, {QColor(0xE7, 0xEE, 0xF6), QColor(0xDD, 0xE6, 0xF1)},
        {QColor(0xED, 0xF2, 0xF8), QColor(0xE5, 0xEC, 0xF4)}, {QColor(0xF2, 0xF5, 0xFA), QColor(0xEB, 0xF0, 0xF6)},
        {QColor(0xF6, 0xF8, 0xFB), QColor(0xF0, 0xF3, 0xF8)},
    };
    const QColor accents[] = {QColor(0x7E, 0xA3, 0xCF), QColor(0x98, 0xB5, 0xD9), QColor(0xB0, 0xC6, 0xE2),
                              QColor(0xC6, 0xD6, 0xEA), QColor(0xD8, 0xE3, 0xF0)};
    // Each level from sbCategory through sbLastCategory takes the entry of its index in both
    // tables, which hold five entries each.
    for (int level = 0; level <= sbLastCategory - sbCategory; ++level)
        DrawRow(painter, sbCategory + level, levels[level], accents[level]);

    // Plain rows pass an invalid colour, so they get no accent.
    DrawRow(painter, sbRowEven, {Qt::white, Qt::white}, QColor());
    DrawRow(painter, sbRowOdd, {QColor(0xF5, 0xF7, 0xFA), QColor(0xF5, 0xF7, 0xFA)}, QColor());
}

void DrawCards(QPainter& painter)
{
    const QColor selectedBorder(0x2E, 0x64, 0xAB);
    const TGradient selectedHead{QColor(0x5A, 0x98, 0xE0), QColor(0x36, 0x72, 0xC2)};
    const TGradient selectedRow{QColor(0xEC, 0xF3, 0xFC), QColor(0xE2, 0xEC, 0xF9)};
    const QColor selectedSeparator(0xC4, 0xD7, 0xF0);
    // A selected card has a head, a middle child and a last child; an unselected one has only a
    // head and a bottom child.
    DrawCardPart(painter, kCardSelected, TCardPart::Top, selectedHead, selectedBorder, QColor());
    DrawCardPart(painter, kCardChildSelected, TCardPart::Middle, selectedRow, selectedBorder, selectedSeparator);
    DrawCardPart(painter, kCardLastChildSelected, TCardPart::Bottom, selectedRow, selectedBorder, selectedSeparator);

    const QColor border(0xD2, 0xD9, 0xE3);
    DrawCardPart(painter, kCard, TCardPart::Top, {Qt::white, QColor(0xF2, 0xF5, 0xF9)}, border, QColor());
    DrawCardPart(painter, kCardChild, TCardPart::Bottom, {QColor(0xF8, 0xFA, 0xFC), QColor(0xF4, 0xF6, 0xF9)}, border,
                 QColor(0xE4, 0xE9, 0xF0));
}

}  // namespace

QPixmap CreateImgLines()
{
    QImage image(kSkinWidth, kSkinHeight, QImage::Format_ARGB32_Premultiplied);
    // Transparent, so areas no piece covers and the antialiased rounded corners stay see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawRows(painter);
    DrawCards(painter);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap CreateGradientLine()
{
    // No fill first: the opaque hue covers every pixel before the translucent shine goes over it.
    QImage image(122, 6, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient hue(0, 0, image.width(), 0);
    hue.setColorAt(0, QColor(0xE0, 0x5A, 0x4E));
    hue.setColorAt(0.5, QColor(0xF0, 0xB8, 0x40));
    hue.setColorAt(1, QColor(0x4C, 0xAF, 0x64));
    painter.fillRect(image.rect(), hue);
    QLinearGradient shine(0, 0, 0, image.height());
    shine.setColorAt(0, QColor(255, 255, 255, 90));
    shine.setColorAt(0.5, QColor(255, 255, 255, 0));
    shine.setColorAt(1, QColor(0, 0, 0, 30));
    painter.fillRect(image.rect(), shine);
    painter.end();
    return QPixmap::fromImage(image);
}

void ApplyApplicationStyle(QApplication& application)
{
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Starts from Fusion's standard palette, so roles not set here keep Fusion's values.
    QPalette palette = application.style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(0xF3, 0xF5, 0xF8));
    palette.setColor(QPalette::Button, QColor(0xF7, 0xF8, 0xFA));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xF5, 0xF7, 0xFA));
    palette.setColor(QPalette::Highlight, QColor(0x3A, 0x78, 0xC6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    application.setPalette(palette);
    application.setFont(FontPx(13));
}
