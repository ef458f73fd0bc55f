#pragma once
// The program's look: the skin picture ImgLines from which lists and trees draw their rows, the
// budget bar's GradientLine, and the widget style. All of it is drawn here; no image files.
#include <QPixmap>
#include <QRect>

class QApplication;

// ImgLines is 192 pixels wide. Rows are drawn from 20-pixel bands: band n lies at y = 20n.
constexpr int kSkinWidth = 192;
constexpr int kSkinHeight = 470;
constexpr int kBandHeight = 20;
constexpr int kRowCap = 20;   // caps of a tree row (DrawBand)
constexpr int kCardCap = 50;  // caps of an account card

enum TSkinBand : int {
    sbSelected = 0,   // a selected list or tree row
    sbExpenses = 1,   // top nodes of the transaction trees
    sbIncomings = 2,  // (also the first category level)
    sbCategory = 3,   // category levels 3..7, deeper levels lighter
    sbLastCategory = 7,
    sbRowEven = 8,  // alternating leaf rows; also the even and odd rows of plain lists
    sbRowOdd = 9,
    sbTransfers = 10,
};

constexpr QRect SkinBand(int band)
{
    return QRect(0, band * kBandHeight, kSkinWidth, kBandHeight);
}

// The band of a row of a plain list: the selected band, else even and odd rows alternate.
constexpr TSkinBand ListRowBand(int row, bool selected)
{
    if (selected)
        return sbSelected;
    return row % 2 == 0 ? sbRowEven : sbRowOdd;
}

// The 50-pixel areas of the account cards: a card, its child rows, and the selected variants
// (a selected card's last child row closes the card).
constexpr QRect kCardSelected(0, 220, kSkinWidth, 50);
constexpr QRect kCardChildSelected(0, 270, kSkinWidth, 50);
constexpr QRect kCardLastChildSelected(0, 320, kSkinWidth, 50);
constexpr QRect kCard(0, 370, kSkinWidth, 50);
constexpr QRect kCardChild(0, 420, kSkinWidth, 50);

QPixmap CreateImgLines();
// The budget bar: 122 x 6, from red (nothing left) to green (all of the budget left).
QPixmap CreateGradientLine();

// The widget style and palette of every window, and the default font ("Arial" 13 pixels).
void ApplyApplicationStyle(QApplication& application);
