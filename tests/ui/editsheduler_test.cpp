// The repetition editor and the schedule summary, driven through the real form.
#include <QTest>
#include <gtest/gtest.h>

#include "database/schedule.h"
#include "ui/dialogs/uniteditsheduler.h"
#include "ui/dialogscopes.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// A Wednesday, 12 June 2024.
const TDateTime kToday = EncodeDate(2024, 6, 12);

// A rule of every kind's fields filled, so that untouched fields can be seen to stay.
CPlnSchedule FilledRule(uint8_t kind)
{
    // Every field is set to a value other than its default (code 9, Tuesday and Saturday in the
    // weekday flags), so a test can tell which fields the dialog wrote.
    CPlnSchedule rule;
    rule.PeriodKind = kind;
    rule.ReferenceDate = EncodeDate(2024, 1, 3);
    rule.OnceDate = EncodeDate(2024, 2, 29);
    rule.PeriodCode = 9;
    rule.Weekdays = {0, 1, 0, 0, 0, 1, 0};
    return rule;
}

bool SameRule(const CPlnSchedule& a, const CPlnSchedule& b)
{
    // Compares the five fields the dialog can change, so that a rule left alone can be checked as
    // unchanged.
    return a.PeriodKind == b.PeriodKind && a.ReferenceDate == b.ReferenceDate && a.OnceDate == b.OnceDate &&
           a.PeriodCode == b.PeriodCode && a.Weekdays == b.Weekdays;
}

class EditShedulerTest : public ::testing::Test {
protected:
    // Runs the dialog on the rule with `answer` as the user; returns what Execute returned.
    bool Run(CPlnSchedule& rule, std::function<void(TFormEditSheduler&)> answer)
    {
        // The form is built and the script registered before Execute, so the answer runs once the
        // form is shown modally and the script can check the form's type.
        TFormEditSheduler form;
        UiScript script;
        script.OnForm<TFormEditSheduler>(std::move(answer));
        return form.Execute(rule);
    }

    // The clock stands at 0.4 of a day past midnight, so the code must take the day part of "now"
    // for any test expecting kToday as a whole day.
    FixedClock clock_{kToday + 0.4};
};

}  // namespace

TEST_F(EditShedulerTest, EveryNDaysOpensOnTheFirstDueDayAndOkWritesTheSameRuleBack)
{
    // A seven-day rule referenced on 1 March opens with its first day on 8 March, one period after
    // the reference, and OK with nothing changed must write back every field as it was.
    CPlnSchedule rule = FilledRule(PeriodKind::EveryNDays);
    rule.PeriodCode = 7;
    rule.ReferenceDate = EncodeDate(2024, 3, 1);
    const CPlnSchedule before = rule;
    ASSERT_TRUE(Run(rule, [](TFormEditSheduler& f) {
        EXPECT_TRUE(f.RBEveryDay->isChecked());
        EXPECT_EQ(f.EdEveryDay->Text(), "7");
        EXPECT_EQ(f.EdFirstDate->Date(), EncodeDate(2024, 3, 8));
        Click(f.BtOK);
    }));
    EXPECT_TRUE(SameRule(rule, before));
}

TEST_F(EditShedulerTest, ChosenFirstDayAndPeriodGiveTheReferenceDate)
{
    CPlnSchedule rule = FilledRule(PeriodKind::NotSet);
    ASSERT_TRUE(Run(rule, [](TFormEditSheduler& f) {
        EXPECT_EQ(f.EdFirstDate->Date(), kToday);
        Click(f.RBEveryDay);
        Retype(f.EdEveryDay, QStringLiteral("14"));
        f.EdFirstDate->SetDate(EncodeDate(2024, 5, 10));
        Click(f.BtOK);
    }));
    EXPECT_EQ(rule.PeriodKind, PeriodKind::EveryNDays);
    EXPECT_EQ(rule.PeriodCode, 14);
    // The first day and period give the reference by stepping back one period: 10 May − 14 days =
    // 26 April.
    EXPECT_EQ(rule.ReferenceDate, EncodeDate(2024, 4, 26));
    EXPECT_EQ(rule.OnceDate, EncodeDate(2024, 2, 29));  // fields of other kinds stay
    EXPECT_EQ(rule.Weekdays, (std::array<uint8_t, 7>{0, 1, 0, 0, 0, 1, 0}));
}

TEST_F(EditShedulerTest, WeeklyMonthlyAndNotSetMoveTheReferenceDateToToday)
{
    struct Case {
        const char* name;
        std::function<void(TFormEditSheduler&)> choose;
        std::function<void(const CPlnSchedule&)> check;
    };
    const Case cases[] = {
        {"not set", [](TFormEditSheduler& f) { Click(f.RBNotSet); },
         [](const CPlnSchedule& r) {
             EXPECT_EQ(r.PeriodKind, PeriodKind::NotSet);
             // Choosing Not set leaves PeriodCode at the 9 of FilledRule.
             EXPECT_EQ(r.PeriodCode, 9);
         }},
        {"weekdays",
         [](TFormEditSheduler& f) {
             Click(f.RBWeek);
             // FilledRule had Tuesday and Saturday checked, so the result is Monday, Friday and
             // Saturday.
             Click(f.CBTuesday);  // unchecks it
             Click(f.CBMonday);
             Click(f.CBFriday);
         },
         [](const CPlnSchedule& r) {
             EXPECT_EQ(r.PeriodKind, PeriodKind::Weekdays);
             EXPECT_EQ(r.Weekdays, (std::array<uint8_t, 7>{1, 0, 0, 0, 1, 1, 0}));
         }},
        {"day of month",
         [](TFormEditSheduler& f) {
             Click(f.RBMonth);
             Retype(f.EdMonthMonth, QStringLiteral("3"));
             Retype(f.EdMonthDay, QStringLiteral("15"));
         },
         [](const CPlnSchedule& r) {
             EXPECT_EQ(r.PeriodKind, PeriodKind::DayOfMonth);
             // Three months and day 15 are stored as code 165, the same code the opening test
             // reads back into "3" and "15".
             EXPECT_EQ(r.PeriodCode, 165);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlnSchedule rule = FilledRule(PeriodKind::Weekdays);
        ASSERT_TRUE(Run(rule, [&](TFormEditSheduler& f) {
            c.choose(f);
            Click(f.BtOK);
        }));
        // Each of these changed rules takes today as its new reference date.
        EXPECT_EQ(rule.ReferenceDate, kToday);
        c.check(rule);
    }
}

// A weekly or monthly rule confirmed as it was keeps its reference: a rule every three months
// booked on 28 February stays due on 28 May, not on 28 June counted again from today's month, and an
// occurrence due before today is not passed by. A changed rule starts from today.
TEST_F(EditShedulerTest, ARuleConfirmedAsItWasKeepsItsReference)
{
    CPlnSchedule quarterly = FilledRule(PeriodKind::DayOfMonth);
    // A rule every three months on the 28th, last referenced on 28 February.
    quarterly.PeriodCode = MonthlyPeriodCode(3, 28);
    quarterly.ReferenceDate = EncodeDate(2024, 2, 28);
    CPlnSchedule weekly = FilledRule(PeriodKind::Weekdays);
    weekly.ReferenceDate = EncodeDate(2024, 6, 7);  // a Friday: Saturday the 8th is due (Tuesdays and Saturdays)
    struct Case {
        const char* name;
        CPlnSchedule before;
        std::function<void(TFormEditSheduler&)> change;
        TDateTime reference;
        TDateTime next;  // the first occurrence after the reference
    };
    // Typing the same number of months again counts as unchanged, so the reference is kept. A real
    // change moves the reference to today: every two months gives 28 June, the first 28th after 12
    // June, and day 27 gives 27 June. For the weekly rule, adding Monday still makes Saturday 15
    // June the next day due after Wednesday 12 June.
    const Case cases[] = {
        {"every 3 months, as it was", quarterly, [](TFormEditSheduler&) {}, EncodeDate(2024, 2, 28),
         EncodeDate(2024, 5, 28)},
        {"every 3 months, its months typed again", quarterly,
         [](TFormEditSheduler& f) { Retype(f.EdMonthMonth, QStringLiteral("3")); }, EncodeDate(2024, 2, 28),
         EncodeDate(2024, 5, 28)},
        {"every 2 months instead", quarterly, [](TFormEditSheduler& f) { Retype(f.EdMonthMonth, QStringLiteral("2")); },
         kToday, EncodeDate(2024, 6, 28)},
        {"another day", quarterly, [](TFormEditSheduler& f) { Retype(f.EdMonthDay, QStringLiteral("27")); }, kToday,
         EncodeDate(2024, 6, 27)},
        {"weekly, as it was", weekly, [](TFormEditSheduler&) {}, EncodeDate(2024, 6, 7), EncodeDate(2024, 6, 8)},
        {"weekly, another day", weekly, [](TFormEditSheduler& f) { Click(f.CBMonday); }, kToday,
         EncodeDate(2024, 6, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlnSchedule rule = c.before;
        ASSERT_TRUE(Run(rule, [&](TFormEditSheduler& f) {
            c.change(f);
            Click(f.BtOK);
        }));
        EXPECT_EQ(rule.ReferenceDate, c.reference);
        // The next day due is worked out from the stored rule, so the check covers what the kept
        // or moved reference means, not just its value.
        EXPECT_EQ(FirstOccurrence(rule, DayOf(EncodeDate(2030, 1, 1))), DayOf(c.next));
    }
}

// A single occurrence is due on its own day, today and past days included; confirming the day it
// has already does not make it due again.
TEST_F(EditShedulerTest, OnceRuleIsDueOnItsDay)
{
    struct Case {
        const char* name;
        CPlnSchedule before;
        TDateTime chosen;
        TDateTime reference;
    };
    CPlnSchedule booked = FilledRule(PeriodKind::Once);
    // The half-day fraction checks that only the day part of OnceDate counts when the booked day
    // is confirmed.
    booked.OnceDate = EncodeDate(2024, 6, 1) + 0.5;
    booked.ReferenceDate = EncodeDate(2024, 6, 3);
    // A once rule's reference is the day before its chosen day, so that day itself is due: today
    // gives today − 1, 20 May gives 19 May. A booked rule confirmed on its own day keeps its
    // reference of 3 June and does not come due again; moved to 5 June, it gets 4 June.
    const Case cases[] = {
        {"today", FilledRule(PeriodKind::NotSet), kToday, kToday - 1},
        {"a past day", FilledRule(PeriodKind::Weekdays), EncodeDate(2024, 5, 20), EncodeDate(2024, 5, 19)},
        {"a later day", FilledRule(PeriodKind::NotSet), EncodeDate(2024, 7, 4), EncodeDate(2024, 7, 3)},
        {"the day it was booked on kept", booked, EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 3)},
        {"a booked rule moved to another day", booked, EncodeDate(2024, 6, 5), EncodeDate(2024, 6, 4)},
        {"a once rule of an earlier day moved to today", FilledRule(PeriodKind::Once), kToday, kToday - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlnSchedule rule = c.before;
        ASSERT_TRUE(Run(rule, [&](TFormEditSheduler& f) {
            Click(f.RBOnce);
            f.OnceDate->SetDate(c.chosen);
            Click(f.BtOK);
        }));
        EXPECT_EQ(rule.PeriodKind, PeriodKind::Once);
        EXPECT_EQ(DayOf(rule.OnceDate), DayOf(c.chosen));
        EXPECT_EQ(rule.ReferenceDate, c.reference);
        // Fields of other kinds stay as FilledRule set them.
        EXPECT_EQ(rule.PeriodCode, 9);  // fields of other kinds stay
    }
}

TEST_F(EditShedulerTest, EachKindOpensWithItsControlsFilledAndOnlyThemEnabled)
{
    struct Case {
        uint8_t kind;
        uint16_t code;
        std::function<void(TFormEditSheduler&)> check;
    };
    // Seven controls, with Monday and Sunday standing for the weekday boxes; each must be enabled
    // exactly when it appears in the given list.
    const auto onlyEnabled = [](TFormEditSheduler& f, std::vector<QWidget*> enabled) {
        std::vector<QWidget*> all = {f.OnceDate,     f.EdEveryDay, f.EdFirstDate, f.EdMonthDay,
                                     f.EdMonthMonth, f.CBMonday,   f.CBSunday};
        for (QWidget* control : all) {
            const bool expected = std::find(enabled.begin(), enabled.end(), control) != enabled.end();
            EXPECT_EQ(control->isEnabled(), expected) << control->metaObject()->className();
        }
    };
    const Case cases[] = {
        {PeriodKind::NotSet, 0,
         [&](TFormEditSheduler& f) {
             EXPECT_TRUE(f.RBNotSet->isChecked());
             onlyEnabled(f, {});
         }},
        {9, 0, [&](TFormEditSheduler& f) { EXPECT_TRUE(f.RBNotSet->isChecked()); }},
        {PeriodKind::Once, 0,
         [&](TFormEditSheduler& f) {
             EXPECT_TRUE(f.RBOnce->isChecked());
             EXPECT_EQ(f.OnceDate->Date(), EncodeDate(2024, 2, 29));
             onlyEnabled(f, {f.OnceDate});
         }},
        {PeriodKind::Weekdays, 0,
         [&](TFormEditSheduler& f) {
             EXPECT_TRUE(f.RBWeek->isChecked());
             EXPECT_FALSE(f.CBMonday->Checked());
             EXPECT_TRUE(f.CBTuesday->Checked());
             EXPECT_TRUE(f.CBSaturday->Checked());
             EXPECT_FALSE(f.CBSunday->Checked());
             // Outside a once rule, the once date opens on today instead of the rule's stored
             // date.
             EXPECT_EQ(f.OnceDate->Date(), kToday);
             onlyEnabled(f, {f.CBMonday, f.CBSunday});
         }},
        {PeriodKind::DayOfMonth, 165,
         [&](TFormEditSheduler& f) {
             EXPECT_TRUE(f.RBMonth->isChecked());
             EXPECT_EQ(f.EdMonthMonth->Text(), "3");
             EXPECT_EQ(f.EdMonthDay->Text(), "15");
             onlyEnabled(f, {f.EdMonthDay, f.EdMonthMonth});
         }},
        {PeriodKind::DayOfMonth, 20,
         [&](TFormEditSheduler& f) {
             // Code 20 holds only the day, so the month count is shown as 1.
             EXPECT_EQ(f.EdMonthMonth->Text(), "1");  // no month part
             EXPECT_EQ(f.EdMonthDay->Text(), "20");
         }},
        {PeriodKind::EveryNDays, 3,
         [&](TFormEditSheduler& f) {
             onlyEnabled(f, {f.EdEveryDay, f.EdFirstDate});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        CPlnSchedule rule = FilledRule(c.kind);
        rule.PeriodCode = c.code;
        // The result of Run is not checked because every case closes the form with Cancel.
        Run(rule, [&](TFormEditSheduler& f) {
            c.check(f);
            Click(f.BtCancel);
        });
    }
}

TEST_F(EditShedulerTest, ClickingAKindEnablesItsControls)
{
    CPlnSchedule rule;
    Run(rule, [](TFormEditSheduler& f) {
        Click(f.RBWeek);
        EXPECT_TRUE(f.CBWednesday->isEnabled());
        EXPECT_FALSE(f.OnceDate->isEnabled());
        Click(f.RBOnce);
        EXPECT_FALSE(f.CBWednesday->isEnabled());
        EXPECT_TRUE(f.OnceDate->isEnabled());
        EXPECT_FALSE(f.RBWeek->isChecked());
        Click(f.BtCancel);
    });
}

TEST_F(EditShedulerTest, AnyCloseButOkLeavesTheRuleUntouched)
{
    // Cancel, Escape and the title bar's close box must each return false and leave the rule
    // untouched, even after the month fields were edited.
    const std::function<void(TFormEditSheduler&)> closes[] = {
        [](TFormEditSheduler& f) { Click(f.BtCancel); },
        [](TFormEditSheduler& f) { PressEscape(f); },
        [](TFormEditSheduler& f) { CloseBox(f); },
    };
    for (const auto& close : closes) {
        CPlnSchedule rule = FilledRule(PeriodKind::Once);
        const CPlnSchedule before = rule;
        EXPECT_FALSE(Run(rule, [&](TFormEditSheduler& f) {
            Click(f.RBMonth);
            Retype(f.EdMonthDay, QStringLiteral("5"));
            close(f);
        }));
        EXPECT_TRUE(SameRule(rule, before));
    }
}

TEST_F(EditShedulerTest, OutOfRangeInputPutsBackThePreviousText)
{
    struct Case {
        const char* name;
        // A pointer to member lets each case pick its edit on a new form, so no case starts from
        // another case's text.
        TEdit* TFormEditSheduler::*edit;
        QString typed;
        AnsiString expected;
    };
    // An out-of-range value puts back the text from before it: "32" ends as "3", the valid text
    // before its second digit, while "0" or "x" in an edit holding its default go back to that
    // default ("10" or "1"). The largest allowed values, 31, 120 and 9999, fill each edit's length
    // limit and are kept.
    const Case cases[] = {
        {"day 32", &TFormEditSheduler::EdMonthDay, QStringLiteral("32"), "3"},
        {"day 0", &TFormEditSheduler::EdMonthDay, QStringLiteral("0"), "10"},
        {"day 31", &TFormEditSheduler::EdMonthDay, QStringLiteral("31"), "31"},
        {"day not a number", &TFormEditSheduler::EdMonthDay, QStringLiteral("x"), "10"},
        {"months 0", &TFormEditSheduler::EdMonthMonth, QStringLiteral("0"), "1"},
        {"months 120", &TFormEditSheduler::EdMonthMonth, QStringLiteral("120"), "120"},
        {"days 0", &TFormEditSheduler::EdEveryDay, QStringLiteral("0"), "1"},
        {"days 9999", &TFormEditSheduler::EdEveryDay, QStringLiteral("9999"), "9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFormEditSheduler form;
        TEdit* edit = form.*c.edit;
        // The edits stay disabled until their kind is chosen, and a disabled edit takes no typed
        // keys.
        edit->setEnabled(true);  // as its kind enables it
        Retype(edit, c.typed);
        EXPECT_EQ(edit->Text(), c.expected);
    }

    TFormEditSheduler form;
    form.EdEveryDay->setEnabled(true);
    form.EdEveryDay->selectAll();
    // The emptied field counts as 0, which is below the range, so its previous text "1" comes
    // back.
    PressKey(form.EdEveryDay, Qt::Key_Backspace);  // an empty field reads as 0
    EXPECT_EQ(form.EdEveryDay->Text(), "1");
    // Text set by the program is checked too: "45" is refused and "10" stays.
    form.EdMonthDay->SetText("45");
    EXPECT_EQ(form.EdMonthDay->Text(), "10");
}

TEST_F(EditShedulerTest, WeeklyWithNoDayCheckedIsStoredWithAllFlagsClear)
{
    CPlnSchedule rule = FilledRule(PeriodKind::Weekdays);
    ASSERT_TRUE(Run(rule, [](TFormEditSheduler& f) {
        Click(f.CBTuesday);
        Click(f.CBSaturday);
        Click(f.BtOK);
    }));
    EXPECT_EQ(rule.PeriodKind, PeriodKind::Weekdays);
    // With every day unchecked, the kind stays Weekdays and all seven flags are stored as 0.
    EXPECT_EQ(rule.Weekdays, (std::array<uint8_t, 7>{}));
}

TEST(EditShedulerTextsTest, EnglishTextsAndLayout)
{
    TFormEditSheduler form;
    // With no language file loaded, the form shows its English texts, the size given here and each
    // edit's default value and length limit.
    EXPECT_EQ(form.size(), QSize(545, 345));
    EXPECT_EQ(form.windowTitle(), "Schedule");
    EXPECT_EQ(form.RBNotSet->text(), "Not set");
    EXPECT_EQ(form.RBOnce->text(), "Once");
    EXPECT_EQ(form.RBEveryDay->text(), "Every day(s)");
    EXPECT_EQ(form.RBWeek->text(), "Every week");
    EXPECT_EQ(form.RBMonth->text(), "Every day of month(s)");
    EXPECT_EQ(form.LbFirstDay->text(), "First day:");
    EXPECT_EQ(form.LbMonth->text(), "Month:");
    EXPECT_EQ(form.LbDay->text(), "Day:");
    const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const std::array<TCheckBox*, 7> boxes = {form.CBMonday, form.CBTuesday,  form.CBWednesday, form.CBThursday,
                                             form.CBFriday, form.CBSaturday, form.CBSunday};
    for (size_t day = 0; day < boxes.size(); ++day)
        EXPECT_EQ(boxes[day]->text().toStdString(), days[day]);
    EXPECT_TRUE(form.RBNotSet->isChecked());
    EXPECT_FALSE(form.OnceDate->isEnabled());
    EXPECT_FALSE(form.CBMonday->isEnabled());
    EXPECT_EQ(form.EdEveryDay->Text(), "1");
    EXPECT_EQ(form.EdEveryDay->MaxLength(), 4);
    EXPECT_EQ(form.EdMonthMonth->Text(), "1");
    EXPECT_EQ(form.EdMonthMonth->MaxLength(), 3);
    EXPECT_EQ(form.EdMonthDay->Text(), "10");
    EXPECT_EQ(form.EdMonthDay->MaxLength(), 2);
    EXPECT_TRUE(form.BtOK->isDefault());
    EXPECT_EQ(form.BtOK->ModalResult(), mrOk);
    EXPECT_TRUE(form.BtCancel->Cancel());
}

TEST(EditShedulerTextsTest, EveryTextComesFromItsId)
{
    // Each id's text is "#" followed by the id. Ids 1 and 2 are OK and Cancel, 200 to 206 the
    // weekday names, and 17000 to 17008 the form's own captions.
    const LanguageScope language(
        IdTexts({17000, 1, 2, 200, 203, 206, 17001, 17002, 17003, 17004, 17005, 17006, 17007, 17008}));
    TFormEditSheduler form;
    const std::pair<QString, const char*> texts[] = {
        {form.windowTitle(), "#17000"},    {form.BtOK->text(), "#1"},           {form.BtCancel->text(), "#2"},
        {form.CBMonday->text(), "#200"},   {form.CBThursday->text(), "#203"},   {form.CBSunday->text(), "#206"},
        {form.RBNotSet->text(), "#17001"}, {form.RBEveryDay->text(), "#17002"}, {form.RBWeek->text(), "#17003"},
        {form.RBMonth->text(), "#17004"},  {form.RBOnce->text(), "#17005"},     {form.LbMonth->text(), "#17006"},
        {form.LbDay->text(), "#17007"},    {form.LbFirstDay->text(), "#17008"},
    };
    for (const auto& [shown, expected] : texts)
        EXPECT_EQ(shown.toStdString(), expected);
}

TEST(ScheduleSummaryTest, OneLinePerKindInTheCallersPhrases)
{
    // The date format is set so that the once line reads day.month.year.
    const FormatScope dates([](TFormatSettings& f) { f.ShortDateFormat = "dd.MM.yyyy"; });
    const TSchedulePhrases phrases = {"Not set", "Once:", "Every", "Day(s)", "Every week:", "Every day of month(s).",
                                      "Month:",  "day:"};
    const TWeekdayNames weekdays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    struct Case {
        uint8_t kind;
        uint16_t code;
        std::array<uint8_t, 7> days;
        AnsiString expected;
    };
    // The unknown kinds 5 and 255 read as Not set. Weekdays are joined by ", ", and with none
    // checked only the phrase is left, with no trailing space. Code 20 prints month 1.
    const Case cases[] = {
        {PeriodKind::NotSet, 0, {}, "Not set"},
        {5, 7, {}, "Not set"},
        {255, 7, {}, "Not set"},
        {PeriodKind::Once, 0, {}, "Once: 15.03.2008"},
        {PeriodKind::EveryNDays, 7, {}, "Every 7 Day(s)"},
        {PeriodKind::Weekdays, 0, {1, 0, 0, 0, 1, 0, 0}, "Every week: Monday, Friday"},
        {PeriodKind::Weekdays, 0, {0, 0, 0, 0, 0, 0, 1}, "Every week: Sunday"},
        {PeriodKind::Weekdays, 0, {}, "Every week:"},
        {PeriodKind::DayOfMonth, 165, {}, "Every day of month(s). Month: 3 day: 15"},
        {PeriodKind::DayOfMonth, 20, {}, "Every day of month(s). Month: 1 day: 20"},
    };
    for (const Case& c : cases) {
        CPlnSchedule rule;
        rule.PeriodKind = c.kind;
        rule.PeriodCode = c.code;
        rule.Weekdays = c.days;
        rule.OnceDate = EncodeDate(2008, 3, 15);
        EXPECT_EQ(ScheduleSummary(rule, phrases, weekdays), c.expected);
    }
}
