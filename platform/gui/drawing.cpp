/*
 * Paints text, skin bands and image lists with QPainter in the units the forms use: Windows colour
 * values, fonts sized in pixels, and text placed by the top of its cell rather than its baseline.
 * TImageList keeps pictures of one size, scaling or drawing each when it is added.
 */
#include "platform/gui/drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/gui/convert.h"

QColor WinColor(uint32_t color)
{
    // Red is the low byte: 0x0000CC gives QColor(0xCC, 0, 0).
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QFont FontPx(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont FontPt(int points, bool bold)
{
    constexpr int kDotsPerInch = 96;
    constexpr int kPointsPerInch = 72;
    // Rounded to the nearest pixel: 9 points give (864 + 36) / 72 = 12 pixels; 10 points give 996
    // / 72 = 13.
    return FontPx((points * kDotsPerInch + kPointsPerInch / 2) / kPointsPerInch, bold);
}

void TextOut(QPainter& painter, int x, int y, const AnsiString& text)
{
    // drawText places the baseline, so the ascent moves it down from the cell's top.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), ToQString(text));
}

void TextRectOut(QPainter& painter, const QRect& clip, int x, int y, const AnsiString& text)
{
    // save and restore keep the added clip from reaching later drawing.
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    TextOut(painter, x, y, text);
    painter.restore();
}

void ElidedTextOut(QPainter& painter, int x, int y, int right, const AnsiString& text)
{
    const QString whole = ToQString(text);
    // A text that fits is drawn whole: elidedText measures in fractions and may cut one that fits
    // to the pixel.
    const int room = std::max(right - x, 0);
    const QString shown = painter.fontMetrics().horizontalAdvance(whole) <= room
                              ? whole
                              : painter.fontMetrics().elidedText(whole, Qt::ElideRight, room);
    if (!shown.isEmpty())
        painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), shown);
}

int TextWidth(const QPainter& painter, const AnsiString& text)
{
    return painter.fontMetrics().horizontalAdvance(ToQString(text));
}

void DrawBand(QPainter& painter, const QPixmap& skin, const QRect& source, const QRect& target, int capWidth)
{
    // Caps take at most half the source each: width 10 and capWidth 8 give caps of 5 and no
    // middle.
    const int cap = std::min(capWidth, source.width() / 2);
    const int top = target.top();
    const int height = target.height();
    const QRect leftSource(source.left(), source.top(), cap, source.height());
    const QRect middleSource(source.left() + cap, source.top(), source.width() - 2 * cap, source.height());
    // right() is left + width - 1, hence the + 1.
    const QRect rightSource(source.right() - cap + 1, source.top(), cap, source.height());

    painter.drawPixmap(QRect(target.left(), top, cap, height), skin, leftSource);
    const int middleWidth = target.width() - 2 * cap;
    // A target narrower than both caps skips the middle, and its caps overlap.
    if (middleWidth > 0)
        painter.drawPixmap(QRect(target.left() + cap, top, middleWidth, height), skin, middleSource);
    painter.drawPixmap(QRect(target.right() - cap + 1, top, cap, height), skin, rightSource);
}

int TImageList::Add(const QPixmap& image)
{
    // A picture already at the list's size is stored without scaling.
    images_.push_back(image.size() == QSize(width_, height_)
                          ? image
                          : image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
}

int TImageList::AddDrawn(const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(width_, height_);
    // Starts transparent, so whatever draw leaves unpainted shows the background.
    picture.fill(Qt::transparent);
    if (draw) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    return Add(picture);
}

void TImageList::Draw(QPainter& painter, int x, int y, int index) const
{
    // Out-of-range indexes are ignored, unlike Image, which throws through at().
    if (index < 0 || index >= Count())
        return;
    painter.drawPixmap(x, y, images_[static_cast<size_t>(index)]);
}
