/*
 * Edits one CPlnSchedule. Each of the five repetition kinds has its own radio button in its own
 * group box, and kinds_ makes the buttons exclusive. RBNotSetClick enables only the controls of
 * the checked kind. Execute calls ShowRule to copy the rule into the controls and, on OK,
 * StoreRule to copy them back, along with a recomputed reference date. The change handlers undo
 * any edit that leaves an invalid number. The free functions supply translated weekday names and a
 * one-line summary of a rule.
 */
#include "ui/dialogs/uniteditsheduler.h"

#include <QButtonGroup>

#include "database/schedule.h"
#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "services/include.h"

namespace {

// English defaults for text ids 200 to 206, Monday first, in the same order as WeekdayBoxes.
constexpr const char* kWeekdayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Whole numbers as the edits hold them; text that is not a number reads as `fallback`.
int32_t EditNumber(const TEdit* edit, int32_t fallback)
{
    // Empty text reads as the fallback too. With a fallback of 0, the change handlers treat a
    // cleared field as invalid.
    return StrToIntDef(edit->Text(), fallback);
}

// Whether a weekly or monthly rule repeats on the same days as it did, from a reference it can keep.
bool SameRepetition(const CPlnSchedule& before, const CPlnSchedule& after)
{
    // A change of kind, or an old rule without a valid reference date, never counts as the same.
    // StoreRule then moves the reference to today.
    if (before.PeriodKind != after.PeriodKind || !IsValidDate(before.ReferenceDate))
        return false;
    switch (after.PeriodKind) {
    case PeriodKind::Weekdays:
        return before.Weekdays == after.Weekdays;
    case PeriodKind::DayOfMonth:
        // Monthly rules compare by the day and the month step decoded from PeriodCode. For
        // example, day 10 every 2 months matches only day 10 every 2 months.
        return MonthlyRuleDay(before) == MonthlyRuleDay(after) && MonthlyRuleMonths(before) == MonthlyRuleMonths(after);
    default:
        // Once, every N days and Not set never keep their reference this way; StoreRule treats
        // them separately.
        return false;
    }
}

}  // namespace

TFormEditSheduler::TFormEditSheduler(QWidget* owner)
    : TForm(owner), TabControl1(new TTabControl(this)), GBNotSet(new QGroupBox(TabControl1)),
      RBNotSet(new QRadioButton(GBNotSet)), GBOnce(new QGroupBox(TabControl1)), RBOnce(new QRadioButton(GBOnce)),
      OnceDate(new TDateTimePicker(GBOnce)), GBEveryDay(new QGroupBox(TabControl1)),
      RBEveryDay(new QRadioButton(GBEveryDay)), EdEveryDay(new TEdit(GBEveryDay)), LbFirstDay(new TLabel(GBEveryDay)),
      EdFirstDate(new TDateTimePicker(GBEveryDay)), GBWeek(new QGroupBox(TabControl1)),
      RBWeek(new QRadioButton(GBWeek)), CBMonday(new TCheckBox(GBWeek)), CBTuesday(new TCheckBox(GBWeek)),
      CBWednesday(new TCheckBox(GBWeek)), CBThursday(new TCheckBox(GBWeek)), CBFriday(new TCheckBox(GBWeek)),
      CBSaturday(new TCheckBox(GBWeek)), CBSunday(new TCheckBox(GBWeek)), GBMonth(new QGroupBox(TabControl1)),
      RBMonth(new QRadioButton(GBMonth)), LbMonth(new TLabel(GBMonth)), EdMonthMonth(new TEdit(GBMonth)),
      LbDay(new TLabel(GBMonth)), EdMonthDay(new TEdit(GBMonth)), BtOK(new TButton(this)), BtCancel(new TButton(this)),
      kinds_(new QButtonGroup(this))
{
    PlaceControls();
    OnceDate->SetDateFormat(TDateTimePicker::dfLong);
    // Every N days takes up to 4 digits, the month step up to 3 and the day of month 2. The
    // defaults are 1, 1 and 10.
    EdEveryDay->SetMaxLength(4);
    EdEveryDay->SetText("1");
    EdMonthMonth->SetMaxLength(3);
    EdMonthMonth->SetText("1");
    EdMonthDay->SetMaxLength(2);
    EdMonthDay->SetText("10");
    BtOK->setDefault(true);
    BtOK->SetModalResult(mrOk);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);
    // All five buttons share one slot, which re-enables the controls of whichever kind is now
    // checked.
    for (QRadioButton* kind : {RBNotSet, RBOnce, RBEveryDay, RBWeek, RBMonth}) {
        kinds_->addButton(kind);
        connect(kind, &QRadioButton::clicked, this, &TFormEditSheduler::RBNotSetClick);
    }
    RBNotSet->setChecked(true);
    // Syncs the enabled state with the initial Not set choice.
    RBNotSetClick();
    TranslateTexts();

    connect(EdEveryDay, &TEdit::Change, this, &TFormEditSheduler::EdEveryDayChange);
    connect(EdMonthDay, &TEdit::Change, this, &TFormEditSheduler::EdMonthDayChange);
    connect(EdMonthMonth, &TEdit::Change, this, &TFormEditSheduler::EdMonthMonthChange);
}

std::array<TCheckBox*, 7> TFormEditSheduler::WeekdayBoxes() const
{
    return {CBMonday, CBTuesday, CBWednesday, CBThursday, CBFriday, CBSaturday, CBSunday};
}

void TFormEditSheduler::PlaceControls()
{
    setFixedSize(545, 345);
    TabControl1->setGeometry(8, 8, 529, 297);

    GBNotSet->setGeometry(8, 8, 513, 38);
    RBNotSet->setGeometry(12, 10, 165, 18);

    GBOnce->setGeometry(8, 52, 513, 44);
    RBOnce->setGeometry(12, 13, 165, 18);
    OnceDate->setGeometry(185, 10, 260, 24);

    GBEveryDay->setGeometry(8, 102, 513, 44);
    RBEveryDay->setGeometry(12, 13, 165, 18);
    EdEveryDay->setGeometry(185, 10, 50, 24);
    LbFirstDay->setGeometry(255, 13, 85, 18);
    EdFirstDate->setGeometry(345, 10, 130, 24);

    // The days in two rows under their radio button: Monday to Thursday, then Friday to Sunday.
    GBWeek->setGeometry(8, 152, 513, 86);
    RBWeek->setGeometry(12, 12, 165, 18);
    const std::array<TCheckBox*, 7> weekdays = WeekdayBoxes();
    for (size_t day = 0; day < weekdays.size(); ++day) {
        // Four boxes per row. For example, Friday (index 4) goes to column 0, row 1 at x 36, y 62;
        // Sunday (index 6) goes to column 2, row 1 at x 276.
        const int column = static_cast<int>(day % 4);
        const int row = static_cast<int>(day / 4);
        weekdays[day]->setGeometry(36 + column * 120, 38 + row * 24, 115, 18);
    }

    GBMonth->setGeometry(8, 244, 513, 44);
    RBMonth->setGeometry(12, 13, 165, 18);
    LbMonth->setGeometry(185, 13, 55, 18);
    EdMonthMonth->setGeometry(242, 10, 45, 24);
    LbDay->setGeometry(305, 13, 40, 18);
    EdMonthDay->setGeometry(347, 10, 40, 24);

    BtOK->setGeometry(382, 313, 75, 25);
    BtCancel->setGeometry(462, 313, 75, 25);
}

void TFormEditSheduler::TranslateTexts()
{
    setWindowTitle(ToQString(Translate(17000, "Schedule")));
    BtOK->setText(ToQString(Translate(1, "OK")));
    BtCancel->setText(ToQString(Translate(2, "Cancel")));
    const std::array<TCheckBox*, 7> weekdays = WeekdayBoxes();
    // Names come from TranslatedWeekdayNames, so every weekday text id keeps one default.
    const TWeekdayNames names = TranslatedWeekdayNames();
    for (size_t day = 0; day < weekdays.size(); ++day)
        weekdays[day]->setText(ToQString(names[day]));
    RBNotSet->setText(ToQString(Translate(17001, "Not set")));
    RBEveryDay->setText(ToQString(Translate(17002, "Every day(s)")));
    RBWeek->setText(ToQString(Translate(17003, "Every week")));
    RBMonth->setText(ToQString(Translate(17004, "Every day of month(s)")));
    RBOnce->setText(ToQString(Translate(17005, "Once")));
    LbMonth->setText(ToQString(Translate(17006, "Month:")));
    LbDay->setText(ToQString(Translate(17007, "Day:")));
    LbFirstDay->setText(ToQString(Translate(17008, "First day:")));
}

bool TFormEditSheduler::Execute(CPlnSchedule& rule)
{
    ShowRule(rule);
    // ShowRule checks its button with setChecked, which emits toggled but not clicked. The enabled
    // state therefore has to be refreshed here.
    RBNotSetClick();
    // On Cancel, StoreRule is skipped and the caller's rule is left as it was.
    if (ShowModal() != mrOk)
        return false;
    StoreRule(rule);
    return true;
}

void TFormEditSheduler::ShowRule(const CPlnSchedule& rule)
{
    // Kinds the rule does not use start from today, so switching kind in the dialog offers a
    // current date.
    const TDateTime today = Date();
    EdFirstDate->SetDate(today);
    OnceDate->SetDate(today);
    switch (rule.PeriodKind) {
    case PeriodKind::Once:
        RBOnce->setChecked(true);
        OnceDate->SetDate(rule.OnceDate);
        break;
    case PeriodKind::EveryNDays:
        RBEveryDay->setChecked(true);
        EdEveryDay->SetText(IntToStr(rule.PeriodCode));
        // The first day that falls due.
        EdFirstDate->SetDate(static_cast<TDateTime>(DayOf(rule.ReferenceDate) + rule.PeriodCode));
        break;
    case PeriodKind::Weekdays: {
        const std::array<TCheckBox*, 7> weekdays = WeekdayBoxes();
        for (size_t day = 0; day < weekdays.size(); ++day)
            weekdays[day]->SetChecked(rule.Weekdays[day] != 0);
        RBWeek->setChecked(true);
        break;
    }
    case PeriodKind::DayOfMonth:
        // Day and month step are decoded from PeriodCode, the inverse of MonthlyPeriodCode in
        // StoreRule.
        EdMonthDay->SetText(IntToStr(MonthlyRuleDay(rule)));
        EdMonthMonth->SetText(IntToStr(MonthlyRuleMonths(rule)));
        RBMonth->setChecked(true);
        break;
    default:
        // Not set and any kind not listed above both show as Not set.
        RBNotSet->setChecked(true);
        break;
    }
}

void TFormEditSheduler::StoreRule(CPlnSchedule& rule) const
{
    // A copy of the old rule, so SameRepetition and OnceRuleReference can compare against it.
    const CPlnSchedule before = rule;
    if (RBNotSet->isChecked()) {
        rule.PeriodKind = PeriodKind::NotSet;
    } else if (RBOnce->isChecked()) {
        rule.PeriodKind = PeriodKind::Once;
        rule.OnceDate = OnceDate->Date();
    } else if (RBEveryDay->isChecked()) {
        rule.PeriodKind = PeriodKind::EveryNDays;
        // The change handler keeps the field at 1 or more and at most 4 digits, so the value fits
        // uint16_t. Text that is not a number stores 1.
        rule.PeriodCode = static_cast<uint16_t>(EditNumber(EdEveryDay, 1));
        // So that the first occurrence after the reference date is the chosen first day.
        rule.ReferenceDate = EdFirstDate->Date() - rule.PeriodCode;
    } else if (RBWeek->isChecked()) {
        rule.PeriodKind = PeriodKind::Weekdays;
        const std::array<TCheckBox*, 7> weekdays = WeekdayBoxes();
        for (size_t day = 0; day < weekdays.size(); ++day)
            rule.Weekdays[day] = weekdays[day]->Checked() ? 1 : 0;
    } else if (RBMonth->isChecked()) {
        rule.PeriodKind = PeriodKind::DayOfMonth;
        // Either field stores 1 if it does not read as a number.
        rule.PeriodCode = MonthlyPeriodCode(EditNumber(EdMonthMonth, 1), EditNumber(EdMonthDay, 1));
    }
    // Occurrences before today are not booked afterwards; a single one is due on its own day. A
    // rule confirmed as it was keeps its reference: one every few months keeps its months instead
    // of counting them again from this one, and nothing due meanwhile is passed by.
    if (RBOnce->isChecked())
        rule.ReferenceDate = OnceRuleReference(before, rule.OnceDate);
    else if (!RBEveryDay->isChecked() && !SameRepetition(before, rule))
        rule.ReferenceDate = Date();
}

void TFormEditSheduler::RBNotSetClick()
{
    // Only the checked kind's fields are editable; the others keep their text but are greyed out.
    OnceDate->setEnabled(RBOnce->isChecked());
    EdEveryDay->setEnabled(RBEveryDay->isChecked());
    EdFirstDate->setEnabled(RBEveryDay->isChecked());
    for (TCheckBox* day : WeekdayBoxes())
        day->setEnabled(RBWeek->isChecked());
    EdMonthDay->setEnabled(RBMonth->isChecked());
    EdMonthMonth->setEnabled(RBMonth->isChecked());
}

void TFormEditSheduler::EdEveryDayChange()
{
    // Undo returns the field to its previous text. Clearing the last digit, typing 0 or typing a
    // non-digit therefore bounces back, and the field never stays empty.
    if (EditNumber(EdEveryDay, 0) < 1)
        EdEveryDay->Undo();
}

void TFormEditSheduler::EdMonthDayChange()
{
    const int32_t day = EditNumber(EdMonthDay, 0);
    // Accepts 1 to 31; for example, typing 32 is undone back to the previous day.
    if (day < 1 || day > 31)
        EdMonthDay->Undo();
}

void TFormEditSheduler::EdMonthMonthChange()
{
    if (EditNumber(EdMonthMonth, 0) < 1)
        EdMonthMonth->Undo();
}

TWeekdayNames TranslatedWeekdayNames()
{
    TWeekdayNames names;
    // Day 0 (Monday) reads text id 200, and Sunday reads 206.
    for (size_t day = 0; day < names.size(); ++day)
        names[day] = Translate(200 + static_cast<uint32_t>(day), kWeekdayNames[day]);
    return names;
}

AnsiString ScheduleSummary(const CPlnSchedule& rule, const TSchedulePhrases& phrases, const TWeekdayNames& weekdays)
{
    switch (rule.PeriodKind) {
    case PeriodKind::Once:
        // For example, "Once: " followed by the date in the locale's short format.
        return phrases[spOnce] + " " + DateToStr(rule.OnceDate);
    case PeriodKind::EveryNDays:
        // For example, "Every 7 Day(s)".
        return phrases[spEvery] + " " + IntToStr(rule.PeriodCode) + " " + phrases[spDays];
    case PeriodKind::Weekdays: {
        AnsiString summary = phrases[spEveryWeek];
        const char* separator = " ";
        // The first checked day follows a space and each later one follows ", ". With Monday and
        // Friday checked this gives "Every week: Monday, Friday"; with no day checked, only the
        // phrase is returned.
        for (size_t day = 0; day < weekdays.size(); ++day) {
            if (rule.Weekdays[day] == 0)
                continue;
            summary += separator + weekdays[day];
            separator = ", ";
        }
        return summary;
    }
    case PeriodKind::DayOfMonth:
        // For example, a rule for day 10 every 2 months reads "Every day of month(s). Month: 2
        // day: 10".
        return phrases[spEveryDayOfMonth] + " " + phrases[spMonth] + " " + IntToStr(MonthlyRuleMonths(rule)) + " " +
               phrases[spDay] + " " + IntToStr(MonthlyRuleDay(rule));
    default:
        // Not set, and any kind not handled above.
        return phrases[spNotSet];
    }
}
