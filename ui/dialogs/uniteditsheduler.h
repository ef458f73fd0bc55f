#pragma once
// The repetition rule of a planned transaction: the dialog that edits it and its one-line summary.
#include <QGroupBox>
#include <QRadioButton>
#include <array>

#include "database/records.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"

class QButtonGroup;

class TFormEditSheduler : public TForm {
    Q_OBJECT

public:
    explicit TFormEditSheduler(QWidget* owner = nullptr);

    // Shows the rule; on OK writes the edited rule back and returns true. Cancel leaves it untouched.
    bool Execute(CPlnSchedule& rule);

    TTabControl* TabControl1;
    QGroupBox* GBNotSet;
    QRadioButton* RBNotSet;
    QGroupBox* GBOnce;
    QRadioButton* RBOnce;
    TDateTimePicker* OnceDate;
    QGroupBox* GBEveryDay;
    QRadioButton* RBEveryDay;
    TEdit* EdEveryDay;
    TLabel* LbFirstDay;
    TDateTimePicker* EdFirstDate;
    QGroupBox* GBWeek;
    QRadioButton* RBWeek;
    TCheckBox* CBMonday;
    TCheckBox* CBTuesday;
    TCheckBox* CBWednesday;
    TCheckBox* CBThursday;
    TCheckBox* CBFriday;
    TCheckBox* CBSaturday;
    TCheckBox* CBSunday;
    QGroupBox* GBMonth;
    QRadioButton* RBMonth;
    TLabel* LbMonth;
    TEdit* EdMonthMonth;
    TLabel* LbDay;
    TEdit* EdMonthDay;
    TButton* BtOK;
    TButton* BtCancel;

    void RBNotSetClick();
    void EdEveryDayChange();
    void EdMonthDayChange();
    void EdMonthMonthChange();

private:
    std::array<TCheckBox*, 7> WeekdayBoxes() const;  // Monday first
    void PlaceControls();
    void TranslateTexts();
    void ShowRule(const CPlnSchedule& rule);
    void StoreRule(CPlnSchedule& rule) const;

    QButtonGroup* kinds_;  // the five radio buttons lie in separate frames
};

// The phrases of a schedule summary, in order (English: "Not set", "Once:", "Every", "Day(s)",
// "Every week:", "Every day of month(s).", "Month:", "day:").
enum TSchedulePhrase : size_t {
    spNotSet,
    spOnce,
    spEvery,
    spDays,
    spEveryWeek,
    spEveryDayOfMonth,
    spMonth,
    spDay,
    SchedulePhraseCount
};
using TSchedulePhrases = std::array<AnsiString, SchedulePhraseCount>;
using TWeekdayNames = std::array<AnsiString, 7>;  // Monday first

// The weekday names of the language file (text ids 200 to 206), English by default; every window
// that names weekdays asks for them here, so that each id has one default.
TWeekdayNames TranslatedWeekdayNames();

// One line describing the rule, such as "Every week: Monday, Friday", in the caller's phrases.
AnsiString ScheduleSummary(const CPlnSchedule& rule, const TSchedulePhrases& phrases, const TWeekdayNames& weekdays);
