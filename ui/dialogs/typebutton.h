#pragma once
// The buttons that choose a category, family member or section: a glyph of three states side by
// side (up, disabled, pressed), composed from a background picture, an icon and the chosen name.
// The pictures are drawn here (no image files).
#include <QPixmap>

#include "platform/gui/drawing.h"
#include "platform/gui/form.h"

constexpr int kTypeGlyphWidth = 274;  // one state
constexpr int kTypeGlyphHeight = 20;
constexpr int kTypeGlyphArrowWidth = 20;  // the drop-down arrow at the right end of a state
constexpr int kTypeGlyphStates = 3;

// The pictures of TypeIconsList, 16 x 16.
enum TTypeIcon : int {
    tiCategory,
    tiMember,
    tiSection,
};

// TypeButtonBack: the background of the three states, 822 x 20.
QPixmap CreateTypeButtonBack();
// TypeIconsList: the icons of a category, a family member and a section, in that order.
TImageList CreateTypeIconsList();

// A push button whose face shows the state of its glyph that fits: the disabled one while it is
// disabled, the pressed one while it is held down, else the up one.
class TGlyphButton : public TButton {
    Q_OBJECT

public:
    explicit TGlyphButton(QWidget* parent = nullptr);

    // Three states of equal width side by side.
    void SetGlyph(const QPixmap& glyph);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap glyph_;
};
