#include "ui/main/localeformats.h"

#include "platform/gui/convert.h"

namespace {

// The length of the run of c that starts at i.
qsizetype RunLength(const QString& text, qsizetype i)
{
    qsizetype run = 1;
    while (i + run < text.size() && text[i + run] == text[i])
        ++run;
    return run;
}

bool IsPatternLetter(QChar c)
{
    return c == u'd' || c == u'M' || c == u'y';
}

// Quoted text from the opening quote at i; "''" is a quote itself. Returns the index after it.
qsizetype QuotedLiteral(const QString& format, qsizetype i, QString& literal)
{
    ++i;
    while (i < format.size()) {
        if (format[i] == u'\'') {
            if (i + 1 < format.size() && format[i + 1] == u'\'') {
                literal += u'\'';
                i += 2;
                continue;
            }
            return i + 1;
        }
        // Our patterns know no quoting: a pattern letter in the text would be read as a field.
        if (!IsPatternLetter(format[i]))
            literal += format[i];
        ++i;
    }
    return i;
}

}  // namespace

AnsiString ShortDatePattern(const QString& qtFormat)
{
    QString pattern;
    qsizetype i = 0;
    while (i < qtFormat.size()) {
        const QChar c = qtFormat[i];
        if (c == u'\'') {
            i = QuotedLiteral(qtFormat, i, pattern);
            continue;
        }
        const qsizetype run = RunLength(qtFormat, i);
        if (c == u'd') {
            if (run <= 2)
                pattern += QString(run, u'd');
        } else if (c == u'M') {
            pattern += run == 1 ? QStringLiteral("M") : QStringLiteral("MM");
        } else if (c == u'y') {
            pattern += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        } else {
            pattern += QString(run, c);
        }
        i += run;
    }
    return ToAnsi(pattern.trimmed());
}

TFormatSettings FormatSettingsOf(const QLocale& locale)
{
    TFormatSettings settings;
    // Without a locale of the user's (LANG unset or "C") the English formats stand.
    if (locale.language() == QLocale::C)
        return settings;
    settings.ThousandSeparator = ToAnsi(locale.groupSeparator());
    // Money is written and read with a decimal separator of one character, which a keyboard types
    // as it stands; a locale whose separator is none (the Arabic one) writes a point instead.
    const AnsiString decimal = ToAnsi(locale.decimalPoint());
    settings.DecimalSeparator =
        decimal.size() == 1 ? decimal : AnsiString(settings.ThousandSeparator == "." ? "," : ".");
    settings.ShortDateFormat = ShortDatePattern(locale.dateFormat(QLocale::ShortFormat));
    for (int month = 1; month <= 12; ++month)
        settings.LongMonthNames[static_cast<size_t>(month - 1)] =
            ToAnsi(locale.standaloneMonthName(month, QLocale::LongFormat));
    return settings;
}
