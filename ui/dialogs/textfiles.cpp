/*
 * Expands a file name typed into a form against the home folder, and reads the day-month order and
 * the decimal mark from FormatSettings.
 */
#include "ui/dialogs/textfiles.h"

#include <QDir>

#include "platform/formatsettings.h"
#include "platform/gui/convert.h"

AnsiString FullFileName(const AnsiString& name)
{
    const AnsiString trimmed = Trim(name);
    if (trimmed.empty() || trimmed.front() == '/')
        return trimmed;
    const AnsiString home = ToAnsi(QDir::homePath());
    if (trimmed == "~")
        return home;
    if (trimmed.rfind("~/", 0) == 0)
        return home + trimmed.substr(1);
    return home + "/" + trimmed;
}

Csv::TDateOrder LocaleDateOrder()
{
    const AnsiString& format = FormatSettings().ShortDateFormat;
    const size_t month = format.find('M');
    const size_t day = format.find('d');
    // Gives MonthDay only when both 'M' and 'd' appear with 'M' first; any other format, such as
    // "dd.MM.yyyy", gives DayMonth.
    return month != AnsiString::npos && day != AnsiString::npos && month < day ? Csv::TDateOrder::MonthDay
                                                                               : Csv::TDateOrder::DayMonth;
}

char LocaleDecimalMark()
{
    return FormatSettings().DecimalSeparator == "," ? ',' : '.';
}
