// The custom-interval picker, driven through the real form.
#include <QCalendarWidget>
#include <QGroupBox>
#include <cmath>
#include <gtest/gtest.h>

#include "platform/gui/convert.h"
#include "ui/dialogs/unitcalendar.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// TDateTime counts days, so these whole values mean midnight; a fraction added to them is a time
// of day.
const TDateTime kMarch1 = EncodeDate(2024, 3, 1);
const TDateTime kMarch31 = EncodeDate(2024, 3, 31);

}  // namespace

TEST(CalendarTest, ShowsTheArgumentsAndReturnsTheWholeDaysPicked)
{
    TFormCalendar form;
    UiScript script;
    script.OnForm<TFormCalendar>([](TFormCalendar& f) {
        EXPECT_EQ(f.CalendarBegin->selectedDate(), QDate(2024, 3, 1));
        EXPECT_EQ(f.CalendarEnd->selectedDate(), QDate(2024, 3, 31));
        EXPECT_EQ(f.CalendarEnd->monthShown(), 3);
        f.CalendarBegin->setSelectedDate(QDate(2024, 2, 10));
        f.CalendarEnd->setSelectedDate(QDate(2024, 4, 20));
        Click(f.BtOk);
    });
    // 0.75 of a day is 18:00 on March 1; only the date reaches the calendar, and only whole days
    // come back.
    TDateTime begin = kMarch1 + 0.75;  // a time of day is dropped
    TDateTime end = kMarch31 + 0.5;
    // On OK, Execute writes the picked days into begin and end through their references.
    ASSERT_TRUE(form.Execute(begin, end));
    EXPECT_EQ(begin, EncodeDate(2024, 2, 10));
    EXPECT_EQ(end, EncodeDate(2024, 4, 20));
}

TEST(CalendarTest, OneDayIntervalIsAcceptedWithEnter)
{
    TFormCalendar form;
    UiScript script;
    script.OnForm<TFormCalendar>([](TFormCalendar& f) { PressEnter(f); });
    // 06:00 and about 21:36 of the same day both become March 1, and a begin equal to the end is
    // accepted.
    TDateTime begin = kMarch1 + 0.25;
    TDateTime end = kMarch1 + 0.9;
    ASSERT_TRUE(form.Execute(begin, end));
    EXPECT_EQ(begin, kMarch1);
    EXPECT_EQ(end, kMarch1);
}

TEST(CalendarTest, RefusedOrCancelledIntervalsLeaveTheArgumentsUnchanged)
{
    struct Case {
        const char* name;
        std::function<void(TFormCalendar&)> answer;
        // When set, the case registers an answer to the warning before it clicks.
        bool refused = false;  // OK was refused with a message first
    };
    const Case cases[] = {
        {"begin one day after the end, then Cancel",
         [](TFormCalendar& f) {
             f.CalendarBegin->setSelectedDate(QDate(2024, 4, 2));
             f.CalendarEnd->setSelectedDate(QDate(2024, 4, 1));
             Click(f.BtOk);  // refused: the form stays
             EXPECT_TRUE(f.isVisible());
             Click(f.BtCancel);
         },
         true},
        {"Cancel", [](TFormCalendar& f) { Click(f.BtCancel); }},
        {"Escape", [](TFormCalendar& f) { PressEscape(f); }},
        {"close box", [](TFormCalendar& f) { CloseBox(f); }},
    };
    TFormCalendar form;
    // The same form runs every case, so a choice left over from one case would show in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh script for each case keeps one case's handlers from answering another's form.
        UiScript script;
        script.OnForm<TFormCalendar>([&](TFormCalendar& f) {
            f.CalendarBegin->setSelectedDate(QDate(2024, 1, 5));  // a change that must not stick
            if (c.refused)
                script.OnMessage(mrOk);
            c.answer(f);
        });
        TDateTime begin = kMarch1 + 0.5;
        TDateTime end = kMarch31;
        // A refused or cancelled run returns false and leaves both arguments as they were, time of
        // day included.
        EXPECT_FALSE(form.Execute(begin, end));
        EXPECT_EQ(begin, kMarch1 + 0.5);
        EXPECT_EQ(end, kMarch31);
    }
}

TEST(CalendarTest, IntervalThatEndsBeforeItBeginsIsRefusedWithAMessageUntilItIsPutRight)
{
    TFormCalendar form;
    UiScript script;
    script.OnForm<TFormCalendar>([&](TFormCalendar& f) {
        f.CalendarBegin->setSelectedDate(QDate(2024, 4, 2));
        f.CalendarEnd->setSelectedDate(QDate(2024, 4, 1));
        // The answer is queued before Enter, because the warning comes up while Enter is being
        // handled.
        script.OnMessage(mrOk);
        PressEnter(f);
        EXPECT_TRUE(f.isVisible());
        f.CalendarEnd->setSelectedDate(QDate(2024, 4, 2));
        Click(f.BtOk);
    });
    TDateTime begin = kMarch1;
    TDateTime end = kMarch31;
    ASSERT_TRUE(form.Execute(begin, end));
    EXPECT_EQ(begin, EncodeDate(2024, 4, 2));
    EXPECT_EQ(end, EncodeDate(2024, 4, 2));
    // Only the first attempt was refused; the second OK closes the form without a message.
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].Text, "The interval ends before it begins. Choose an end on or after the begin.");
    EXPECT_EQ(script.Messages()[0].Type, TMsgDlgType::Warning);
}

// The first run moves the begin to July 2023 and cancels; the second must show March 1 again.
TEST(CalendarTest, EveryCallShowsItsOwnArgumentsAgain)
{
    TFormCalendar form;
    UiScript script;
    script
        .OnForm<TFormCalendar>([](TFormCalendar& f) {
            f.CalendarBegin->setSelectedDate(QDate(2023, 7, 1));
            Click(f.BtCancel);
        })
        .OnForm<TFormCalendar>([](TFormCalendar& f) {
            EXPECT_EQ(f.CalendarBegin->selectedDate(), QDate(2024, 3, 1));
            Click(f.BtCancel);
        });
    TDateTime begin = kMarch1;
    TDateTime end = kMarch31;
    form.Execute(begin, end);
    form.Execute(begin, end);
}

TEST(CalendarTest, DamagedDatesShowTheNearestDayTheProgramAccepts)
{
    TFormCalendar form;
    UiScript script;
    script.OnForm<TFormCalendar>([](TFormCalendar& f) {
        // A NaN begin is shown as day 0, 1899-12-30; the huge end is shown as the last day
        // accepted, 9999-12-31.
        EXPECT_EQ(f.CalendarBegin->selectedDate(), QDate(1899, 12, 30));
        EXPECT_EQ(f.CalendarEnd->selectedDate(), QDate(9999, 12, 31));
        Click(f.BtOk);
    });
    TDateTime begin = std::nan("");
    TDateTime end = 1e300;
    ASSERT_TRUE(form.Execute(begin, end));
    // OK writes back those clamped days: 0 for the begin and kMaxDay for the end.
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, static_cast<TDateTime>(kMaxDay));
}

TEST(CalendarTest, TextsAndLayout)
{
    TFormCalendar form;
    EXPECT_EQ(form.windowTitle(), "Custom Interval");
    EXPECT_EQ(form.GBBegin->title(), "Begin");
    EXPECT_EQ(form.GBEnd->title(), "End");
    EXPECT_EQ(form.BtOk->text(), "OK");
    EXPECT_EQ(form.BtCancel->text(), "Cancel");
    // The size and geometry are fixed pixel values, so any change to the layout fails here.
    EXPECT_EQ(form.size(), QSize(505, 249));
    EXPECT_EQ(form.CalendarBegin->geometry(), QRect(11, 24, 222, 163));
    EXPECT_EQ(form.BtCancel->geometry(), QRect(416, 216, 75, 25));
}
