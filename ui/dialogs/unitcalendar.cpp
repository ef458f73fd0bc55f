/*
 * Picks the begin and end of a custom interval on two month calendars and refuses an interval that
 * ends before it begins. Execute puts the given dates on the calendars, shows the dialog, and
 * writes both back only on OK with a pair that is not reversed. BtOkClick runs on OK's click and,
 * for a reversed pair, sets the modal result back to mrNone before warning.
 */
#include "ui/dialogs/unitcalendar.h"

#include <QCalendarWidget>
#include <QGroupBox>

#include "platform/dialogs.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "services/include.h"

namespace {

QCalendarWidget* MonthCalendar(QGroupBox* group)
{
    auto* calendar = new QCalendarWidget(group);
    calendar->setGeometry(11, 24, 222, 163);
    // Days outside kMinDay to kMaxDay cannot be selected.
    calendar->setDateRange(ToQDate(static_cast<TDateTime>(kMinDay)), ToQDate(static_cast<TDateTime>(kMaxDay)));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Weeks start on Monday, with no week-number column and one-letter day names.
    calendar->setFirstDayOfWeek(Qt::Monday);
    return calendar;
}

}  // namespace

TFormCalendar::TFormCalendar(QWidget* owner)
    : TForm(owner), GBBegin(new QGroupBox(this)), CalendarBegin(MonthCalendar(GBBegin)), GBEnd(new QGroupBox(this)),
      CalendarEnd(MonthCalendar(GBEnd)), BtOk(new TButton(this)), BtCancel(new TButton(this))
{
    setFixedSize(505, 249);
    GBBegin->setGeometry(8, 8, 242, 201);
    GBEnd->setGeometry(256, 8, 242, 201);

    BtOk->setGeometry(336, 216, 75, 25);
    BtOk->setDefault(true);
    BtOk->SetModalResult(mrOk);
    SetAnchors(BtOk, akRight | akBottom);
    BtCancel->setGeometry(416, 216, 75, 25);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);
    SetAnchors(BtCancel, akRight | akBottom);

    BtOk->setText(ToQString(Translate(1, "OK")));
    BtCancel->setText(ToQString(Translate(2, "Cancel")));
    setWindowTitle(ToQString(Translate(13001, "Custom Interval")));
    GBBegin->setTitle(ToQString(Translate(13002, "Begin")));
    GBEnd->setTitle(ToQString(Translate(13003, "End")));
    reversedRefusal_ = Translate(13004, "The interval ends before it begins. Choose an end on or after the begin.");
    connect(BtOk, &TButton::Click, this, &TFormCalendar::BtOkClick);
}

bool TFormCalendar::Reversed() const
{
    // Equal dates are not reversed, so a one-day interval is allowed.
    return ToDateTime(CalendarBegin->selectedDate()) > ToDateTime(CalendarEnd->selectedDate());
}

void TFormCalendar::BtOkClick()
{
    // A valid pair leaves the modal result at mrOk.
    if (!Reversed())
        return;
    SetModalResult(mrNone);
    MessageDlg(reversedRefusal_, TMsgDlgType::Warning, mbOK);
    // Focus goes to the end calendar, the date the warning asks the user to change.
    CalendarEnd->setFocus();
}

bool TFormCalendar::Execute(TDateTime& begin, TDateTime& end)
{
    CalendarBegin->setSelectedDate(ToQDate(begin));
    CalendarEnd->setSelectedDate(ToQDate(end));
    if (ShowModal() != mrOk)
        return false;
    // On every false return, begin and end are left as they were.
    if (Reversed())
        return false;  // OK is refused for it; nothing else gets here with it
    begin = ToDateTime(CalendarBegin->selectedDate());
    end = ToDateTime(CalendarEnd->selectedDate());
    return true;
}
