// The main window's commands on transactions and on the shown interval: adding, copying, editing
// and deleting, quick expenses, booking a planned transaction at once, the months, the grouping
// toggles, the two tabs and the directories.
#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "ui/main/commitbase.h"
#include "ui/main/unitmain.h"

void TFormMain::InsertTransaction(uint8_t, uint32_t) {}

// A whole month is named by its month and year, any other interval by its two dates.
void TFormMain::SetIntervalLabels(TDateTime begin, TDateTime end, bool rebuild)
{
    int beginYear = 0, beginMonth = 0, beginDay = 0;
    int endYear = 0, endMonth = 0, endDay = 0;
    if (!CommitBase(DataBase) || DayOf(begin) > DayOf(end) || !DecodeDate(begin, beginYear, beginMonth, beginDay) ||
        !DecodeDate(end, endYear, endMonth, endDay))
        return;
    AnsiString label;
    if (beginYear == endYear && beginMonth == endMonth) {
        begin = EncodeDate(beginYear, beginMonth, 1);
        end = EncodeDate(beginYear, beginMonth, DaysInAMonth(beginYear, beginMonth));
        label = MonthNames[static_cast<size_t>(beginMonth - 1)] + ", " + IntToStr(beginYear);
    } else {
        label = DateToStr(begin) + " - " + DateToStr(end);
    }
    LbCurrentDate->SetCaption(label);
    BtCalendar->setText(EscapeAmpersands(label));
    DataBase->SetInterval(begin, end);
    if (rebuild)
        BuildTransactionsTree(false);
}

void TFormMain::BtNewClick() {}

void TFormMain::New_CopyClick() {}

void TFormMain::EditClick() {}

void TFormMain::DeleteClick() {}

void TFormMain::FundsTreeDblClick() {}

void TFormMain::FundsTreeMouseDown(Qt::MouseButton, const QPoint&) {}

void TFormMain::BtFastExpenceClick() {}

void TFormMain::ExpenceMenuItemClick(QAction*) {}

void TFormMain::BtMenuApplynowClick() {}

void TFormMain::BtPrevMonthClick() {}

void TFormMain::BtNextMonthClick() {}

void TFormMain::BtCalendarClick() {}

void TFormMain::TransactionsTabChange() {}

void TFormMain::BtSectionsClick() {}

void TFormMain::BtMembersClick() {}

void TFormMain::BtTypesClick() {}

void TFormMain::BtGroupsClick() {}

void TFormMain::BtCurrencesDirClick() {}

void TFormMain::BtAccountsDirClick() {}

void TFormMain::BtTypesDirClick() {}

void TFormMain::BtMembersListClick() {}

void TFormMain::BtSectionsListClick() {}

void TFormMain::BtMenuTransactionClick() {}

void TFormMain::Exit1Click()
{
    close();
}

void TFormMain::BtMenuPrintClick() {}

void TFormMain::BtExportClick() {}

void TFormMain::BtMenuImportClick() {}

void TFormMain::BtReportsClick() {}
