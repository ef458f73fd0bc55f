#pragma once
// The custom interval: the first and the last day picked on two month calendars.
#include "platform/ansistring.h"
#include "platform/datetime.h"
#include "platform/gui/form.h"

class QCalendarWidget;
class QGroupBox;

class TFormCalendar : public TForm {
    Q_OBJECT

public:
    explicit TFormCalendar(QWidget* owner = nullptr);

    // Shows begin and end; on OK with begin not after end, both become the whole days picked.
    // Returns false, leaving both unchanged, on any other close. OK with a begin after the end is
    // refused with a message and the form stays open.
    bool Execute(TDateTime& begin, TDateTime& end);

    QGroupBox* GBBegin;
    QCalendarWidget* CalendarBegin;
    QGroupBox* GBEnd;
    QCalendarWidget* CalendarEnd;
    TButton* BtOk;
    TButton* BtCancel;

    void BtOkClick();

private:
    bool Reversed() const;

    AnsiString reversedRefusal_;
};
