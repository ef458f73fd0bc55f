/*
 * Draws the type-button background strip and three 16 x 16 icons in code, and paints a button face
 * from one third of a glyph strip. CreateTypeButtonBack paints the states side by side, each
 * DrawState call shifted by one state width, so the strip is kTypeGlyphWidth * kTypeGlyphStates
 * wide. CreateTypeIconsList adds the icon drawers in the same order as TTypeIcon. TGlyphButton
 * keeps the glyph given to SetGlyph, and at each paint it cuts out the state that matches its
 * enabled and pressed condition and centres it on a plain push-button face.
 */
#include "ui/dialogs/typebutton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int kIconSize = 16;

// Colours of one state: the fill runs from Top to Bottom, Border outlines the rounded field and
// Arrow strokes the drop-down mark.
struct TStateLook {
    QColor Top;
    QColor Bottom;
    QColor Border;
    QColor Arrow;
};

// Up, disabled, pressed: a field with a drop-down arrow at its right end.
const TStateLook kStateLooks[kTypeGlyphStates] = {
    {QColor(0xFF, 0xFF, 0xFF), QColor(0xEA, 0xEF, 0xF6), QColor(0xA9, 0xB8, 0xCC), QColor(0x5A, 0x6B, 0x80)},
    {QColor(0xF2, 0xF2, 0xF2), QColor(0xF2, 0xF2, 0xF2), QColor(0xCC, 0xCC, 0xCC), QColor(0xB4, 0xB4, 0xB4)},
    {QColor(0xDC, 0xE8, 0xF6), QColor(0xC4, 0xD7, 0xEF), QColor(0x7F, 0x9D, 0xC2), QColor(0x3B, 0x4A, 0x5A)},
};

void DrawState(QPainter& painter, int left, const TStateLook& look)
{
    // The half-pixel offset and one-pixel shrink put the 1-pixel border on whole pixels inside the
    // state; the up state spans x 0.5 to 273.5 of its 274.
    const QRectF field(left + 0.5, 0.5, kTypeGlyphWidth - 1, kTypeGlyphHeight - 1);
    QLinearGradient fill(field.topLeft(), field.bottomLeft());
    fill.setColorAt(0, look.Top);
    fill.setColorAt(1, look.Bottom);
    painter.setPen(QPen(look.Border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(field, 3, 3);

    // The arrow's centre is 12.5 px in from the state's right edge, inside its
    // kTypeGlyphArrowWidth end; for the pressed state (left 548), x is 809.5.
    const double x = left + kTypeGlyphWidth - 12.5;
    // Two strokes 3.5 px to each side, from y 8 down to 11.5, make a downward chevron; every state
    // shares the strip's 20-pixel height, so y is fixed.
    const QPointF arrow[] = {{x - 3.5, 8}, {x, 11.5}, {x + 3.5, 8}};
    painter.setPen(QPen(look.Arrow, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(arrow, 3);
}

// A price tag.
void DrawCategory(QPainter& painter)
{
    // Coordinates lie in the 16 x 16 icon cell with half-pixel offsets for the 1-pixel pen; the
    // white dot drawn next is the tag's hole near its square corner.
    const QPointF outline[] = {{1.5, 8}, {8, 1.5}, {14.5, 1.5}, {14.5, 8}, {8, 14.5}};
    painter.setPen(QPen(QColor(0xA8, 0x67, 0x1A), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xE8, 0xA3, 0x3D));
    painter.drawPolygon(outline, 5);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(11.2, 4.8), 1.4, 1.4);
}

// A person: head and shoulders.
void DrawMember(QPainter& painter)
{
    painter.setPen(QPen(QColor(0x2C, 0x5A, 0x94), 1));
    painter.setBrush(QColor(0x4A, 0x7F, 0xC1));
    painter.drawEllipse(QPointF(8, 4.8), 3.3, 3.3);
    QPainterPath shoulders;
    shoulders.moveTo(1.5, 15);
    shoulders.cubicTo(1.5, 10, 4.5, 9, 8, 9);
    shoulders.cubicTo(11.5, 9, 14.5, 10, 14.5, 15);
    // Closing joins (14.5, 15) back to (1.5, 15), which gives the flat bottom edge that the brush
    // fills.
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
}

// A pie of sections, one of them taken out.
void DrawSection(QPainter& painter)
{
    const QRectF pie(1.5, 2.5, 12, 12);
    painter.setPen(QPen(QColor(0x3F, 0x7F, 0x3F), 1));
    painter.setBrush(QColor(0x9B, 0xD0, 0x9B));
    // Qt angles are in sixteenths of a degree, counter-clockwise from 3 o'clock: 0 to 270 degrees
    // covers every quarter but the lower right one.
    painter.drawPie(pie, 0, 270 * 16);
    painter.setBrush(QColor(0x4F, 0x9F, 0x4F));
    // The darker 90-degree slice covers the upper right quarter, shifted 1.5 px right and up so it
    // stands out from the pie.
    painter.drawPie(pie.translated(1.5, -1.5), 0, 90 * 16);
}

}  // namespace

QPixmap CreateTypeButtonBack()
{
    // With three states of 274 px, the strip is 822 x 20.
    QPixmap back(kTypeGlyphWidth * kTypeGlyphStates, kTypeGlyphHeight);
    // The transparent fill keeps the pixels outside the rounded corners clear.
    back.fill(Qt::transparent);
    QPainter painter(&back);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int state = 0; state < kTypeGlyphStates; ++state)
        DrawState(painter, state * kTypeGlyphWidth, kStateLooks[state]);
    return back;
}

TImageList CreateTypeIconsList()
{
    TImageList icons(kIconSize, kIconSize);
    icons.AddDrawn(DrawCategory);
    icons.AddDrawn(DrawMember);
    icons.AddDrawn(DrawSection);
    return icons;
}

TGlyphButton::TGlyphButton(QWidget* parent) : TButton(parent) {}

void TGlyphButton::SetGlyph(const QPixmap& glyph)
{
    glyph_ = glyph;
    update();
}

void TGlyphButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are cleared so the style draws only the button frame; the glyph goes on top.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    if (glyph_.isNull())
        return;

    // The indices follow kStateLooks. Disabled wins over pressed, so a disabled button that is
    // held down still shows state 1.
    const int state = !isEnabled() ? 1 : isDown() ? 2 : 0;
    // Integer division: an 822-wide strip gives 274 per state, and any remainder of a width that
    // is not a multiple of three is ignored.
    const int stateWidth = glyph_.width() / kTypeGlyphStates;
    const QRect source(state * stateWidth, 0, stateWidth, glyph_.height());
    // Centring goes negative when the button is narrower than a state, so both sides are clipped
    // equally.
    const QPoint at((width() - stateWidth) / 2, (height() - glyph_.height()) / 2);
    painter.drawPixmap(at, glyph_, source);
}
