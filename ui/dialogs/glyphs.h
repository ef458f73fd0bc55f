#pragma once
// The small pictures on the dialogs' glyph buttons, drawn here (no image files).
#include <QIcon>

enum class TGlyph {
    Previous,  // previous month
    Next,      // next month
    Top,       // move to the top
    Up,
    Down,
    Bottom,    // move to the bottom
    Calendar,  // a custom interval
    Select,    // choose from a list
    Clear,
};

QIcon Glyph(TGlyph glyph);
