/*
 * Builds the about box: one painted picture fills the fixed-size window, and the labels for the
 * name and version, two links, the notice and the translator sit on it at fixed places. The
 * picture is made once, from a sky gradient, two translucent waves and the program emblem. Link
 * labels get link ink and a hand cursor, and their Click signals open the same URLs they display.
 */
#include "ui/dialogs/unitabout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "platform/gui/convert.h"
#include "platform/gui/desktop.h"
#include "platform/gui/drawing.h"
#include "services/include.h"
#include "services/weblinks.h"
#include "ui/main/programicon.h"

namespace {

const QColor kTitleInk(0x1E, 0x3A, 0x4C);
const QColor kTextInk(0x2B, 0x3E, 0x4C);
const QColor kLinkInk(Qt::blue);

// A wave across the picture from the left edge to the right one, filled down to the bottom.
void Wave(QPainter& painter, const QSizeF& size, double left, double middle, double right, const QColor& colour)
{
    // The path starts on the left edge at height left. Control points at 35% and 65% of the width,
    // 14 px above and below middle, bend it into an S, and it ends at height right. In the
    // 243-high picture the first wave starts at 194.4, bends about 204.1 and ends at 184.7.
    QPainterPath wave(QPointF(0, left));
    wave.cubicTo(size.width() * 0.35, middle - 14, size.width() * 0.65, middle + 14, size.width(), right);
    // These lines down to the bottom corners close the shape, so the fill covers everything below
    // the curve.
    wave.lineTo(size.width(), size.height());
    wave.lineTo(0, size.height());
    wave.closeSubpath();
    painter.fillPath(wave, colour);
}

QPixmap AboutPicture(const QSize& size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0xF4, 0xF8, 0xFB));
    sky.setColorAt(1, QColor(0xDF, 0xEB, 0xF4));
    // The sky goes over the whole pixmap first, because every later layer covers only part of it.
    painter.fillRect(picture.rect(), sky);
    const QSizeF area(size);
    // At alpha 150 the back wave shows through the front one drawn after it.
    Wave(painter, area, area.height() * 0.80, area.height() * 0.84, area.height() * 0.76,
         QColor(0xC8, 0xDC, 0xEA, 150));
    Wave(painter, area, area.height() * 0.90, area.height() * 0.88, area.height() * 0.86,
         QColor(0xB3, 0xCE, 0xE1, 150));
    // The emblem spans x 24 to 100, left of the labels, which start at x 120.
    DrawEmblem(painter, QRectF(24, 34, 76, 76));
    return picture;
}

void Colour(QLabel* label, const QColor& colour)
{
    // The palette is copied and only WindowText is changed, so the label keeps its other colour
    // roles.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void MakeLink(TLabel* label, const AnsiString& url)
{
    label->SetCaption(url);
    Colour(label, kLinkInk);
    label->setCursor(Qt::PointingHandCursor);
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner)
    : TForm(owner), ProgramIcon(new QLabel(this)), ProductName(new TLabel(this)), ProductURL(new TLabel(this)),
      LbNotice(new TLabel(this)), CompanyURL(new TLabel(this)), LbTranslation(new TLabel(this)),
      LbTranslatorName(new TLabel(this)), BtOk(new TButton(this))
{
    // Translate gets an entry number and the text to use when there is none.
    setWindowTitle(ToQString(Translate(10000, "About")));
    // The picture size must match the fixed window size set in PlaceControls, both 379 x 243.
    ProgramIcon->setPixmap(AboutPicture(QSize(379, 243)));
    ProductName->SetCaption(AnsiString("Tallybrook ") + ProgramVersion);
    ProductName->setFont(FontPx(22, true));
    Colour(ProductName, kTitleInk);
    MakeLink(ProductURL, WebLinks::ProductUrl);
    LbNotice->SetCaption("Tallybrook is free software for household finances.");
    LbNotice->setWordWrap(true);
    MakeLink(CompanyURL, WebLinks::SiteUrl);
    LbTranslation->SetCaption(Translate(10002, "Translation:"));
    LbTranslatorName->SetCaption(Translate(10003, "Name"));
    // ProductName already has title ink and the links have link ink, so these three plain labels
    // get text ink.
    for (QLabel* text : {LbNotice, LbTranslation, LbTranslatorName})
        Colour(text, kTextInk);
    BtOk->setText(ToQString(Translate(1, "OK")));
    BtOk->setDefault(true);
    BtOk->SetModalResult(mrOk);
    // This comes after every caption is set, because PlaceControls measures the sizeHint of the
    // translated LbTranslation.
    PlaceControls();

    connect(ProductURL, &TLabel::Click, this, &TAboutBox::ProductURLClick);
    connect(CompanyURL, &TLabel::Click, this, &TAboutBox::CompanyURLClick);
}

void TAboutBox::PlaceControls()
{
    setFixedSize(379, 243);
    ProgramIcon->setGeometry(0, 0, 379, 243);
    ProductName->setGeometry(120, 30, 251, 28);
    ProductURL->setGeometry(120, 66, 251, 18);
    LbNotice->setGeometry(120, 92, 251, 36);
    CompanyURL->setGeometry(120, 136, 251, 18);
    // The translator's name follows its label, whatever the label's length in the language.
    LbTranslation->setGeometry(120, 172, LbTranslation->sizeHint().width(), 18);
    // right() is left + width - 1. A 70-wide label at 120 has right() 189, so the name starts at
    // 195.
    const int nameLeft = LbTranslation->geometry().right() + 6;
    // 371 is the right margin, 8 px in from the 379 edge. The width is clamped to 0 when the label
    // reaches past it.
    LbTranslatorName->setGeometry(nameLeft, 172, std::max(371 - nameLeft, 0), 18);
    BtOk->setGeometry(288, 206, 75, 25);
}

void TAboutBox::ProductURLClick()
{
    OpenUrl(WebLinks::ProductUrl);
}

void TAboutBox::CompanyURLClick()
{
    OpenUrl(WebLinks::SiteUrl);
}
