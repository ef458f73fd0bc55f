#pragma once
// Drawing as the forms describe it: Windows colour values, fonts in pixels, text placed by the
// top of its cell, skin bands drawn with fixed caps, and image lists.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ansistring.h"

class QPainter;

// A Windows colour value: 0x00BBGGRR (0x0000CC is red, 0x006000 dark green).
QColor WinColor(uint32_t color);

// "Arial" (fontconfig substitutes Liberation Sans or DejaVu Sans) at a pixel size. A size in
// points is taken at 96 dots per inch, so that a form looks the same on every screen.
QFont FontPx(int pixels, bool bold = false);
QFont FontPt(int points, bool bold = false);

// Flags of the state an owner-drawn row is painted in.
enum TOwnerDrawState : unsigned {
    odSelected = 1u << 0,
    odFocused = 1u << 1,
};

// Text with the top left of its cell at (x, y), in the painter's font and pen, as TextOut does.
void TextOut(QPainter& painter, int x, int y, const AnsiString& text);
// The same, clipped to a rectangle.
void TextRectOut(QPainter& painter, const QRect& clip, int x, int y, const AnsiString& text);
// Text with the top left of its cell at (x, y) that ends before `right`: a text that does not
// fit is cut short and ends in an ellipsis.
void ElidedTextOut(QPainter& painter, int x, int y, int right, const AnsiString& text);
int TextWidth(const QPainter& painter, const AnsiString& text);

// Draws a horizontal area of a skin picture over target: the first capWidth pixels of the area
// unscaled at the left, the last capWidth at the right, the middle stretched between them.
// Each piece covers the target's full height.
void DrawBand(QPainter& painter, const QPixmap& skin, const QRect& source, const QRect& target, int capWidth);

// Pictures of one size, drawn by index.
class TImageList {
public:
    TImageList(int width, int height) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }

    // Adds a picture, scaled to the list's size; returns its index.
    int Add(const QPixmap& image);
    // Adds a transparent picture of the list's size that `draw` paints, antialiased (an empty
    // `draw` leaves it blank); returns its index.
    int AddDrawn(const std::function<void(QPainter&)>& draw);
    const QPixmap& Image(int index) const { return images_.at(static_cast<size_t>(index)); }
    // Draws picture `index` with its top left at (x, y); an index outside the list draws nothing.
    void Draw(QPainter& painter, int x, int y, int index) const;

private:
    int width_;
    int height_;
    std::vector<QPixmap> images_;
};
