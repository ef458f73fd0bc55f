#include "ui/dialogs/unitreports.h"

#include <QFrame>

#include "platform/formatsettings.h"
#include "platform/gui/anchors.h"
#include "services/include.h"
#include "ui/dialogs/glyphs.h"

TFormReports::TFormReports(QWidget* owner)
    : TForm(owner), DatePanel(new TTabControl(this)), BtPrevMonth(new TButton(DatePanel)),
      BtCalendar(new TButton(DatePanel)), BtNextMonth(new TButton(DatePanel)), DateFrame(new QFrame(DatePanel)),
      LbCurrentDate(new TLabel(DateFrame)), PageControl1(new TPageControl(this)),
      ReportsTab(PageControl1->AddPage(QStringLiteral("Reports"))), AccountsList(new TListBox(ReportsTab)),
      TabControl1(new TTabControl(this)), TabControl2(new TTabControl(TabControl1)), ReportBox(new QWidget(TabControl1))
{
    for (size_t month = 0; month < MonthNames.size(); ++month)
        MonthNames[month] = Translate(100 + static_cast<uint32_t>(month), FormatSettings().LongMonthNames[month]);

    setWindowTitle(QStringLiteral("Reports"));
    BtPrevMonth->setIcon(Glyph(TGlyph::Previous));
    BtPrevMonth->setToolTip(QStringLiteral("Previous month"));
    BtCalendar->setIcon(Glyph(TGlyph::Calendar));
    BtCalendar->setToolTip(QStringLiteral("Custom interval"));
    BtNextMonth->setIcon(Glyph(TGlyph::Next));
    BtNextMonth->setToolTip(QStringLiteral("Next month"));
    DateFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    LbCurrentDate->setText(QStringLiteral("September 2006"));
    LbCurrentDate->setAlignment(Qt::AlignCenter);
    // Each account gets a tall row for its small report; drawing them is not built yet.
    AccountsList->SetOwnerDraw(140, [](QPainter&, int, const QRect&, unsigned) {});
    PlaceControls();
}

void TFormReports::PlaceControls()
{
    // The class library's minimum of 800 x 480 is the outer size; this is the client area.
    setMinimumSize(792, 446);
    resize(818, 561);
    DatePanel->setGeometry(8, 8, 250, 56);
    BtPrevMonth->setGeometry(8, 15, 26, 26);
    DateFrame->setGeometry(38, 13, 148, 30);
    LbCurrentDate->setGeometry(2, 2, 144, 26);
    BtNextMonth->setGeometry(190, 15, 26, 26);
    BtCalendar->setGeometry(218, 15, 26, 26);

    PageControl1->setGeometry(8, 70, 250, 483);
    SetAnchors(PageControl1, akLeft | akTop | akBottom);
    AccountsList->setGeometry(4, 4, 236, 446);
    SetAnchors(AccountsList, akLeft | akTop | akRight | akBottom);

    TabControl1->setGeometry(266, 8, 544, 545);
    SetAnchors(TabControl1, akLeft | akTop | akRight | akBottom);
    TabControl2->setGeometry(6, 6, 532, 28);
    SetAnchors(TabControl2, akLeft | akTop | akRight);
    ReportBox->setGeometry(6, 38, 532, 501);
    SetAnchors(ReportBox, akLeft | akTop | akRight | akBottom);
}
