/*
 * Converts between UTF-8 byte strings and Qt's UTF-16 strings, and between TDateTime day counts
 * and QDate. KeptBytes and KeptOrShown test a round trip through ToQString and ToAnsi to decide
 * whether raw bytes must ride beside a shown text.
 */
#include "platform/gui/convert.h"

#include <algorithm>

namespace {

// QDate's Julian day number of TDateTime day 0 (1899-12-30).
constexpr qint64 kJulianDayOfZero = 2415019;

}  // namespace

QString ToQString(const AnsiString& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

AnsiString ToAnsi(const QString& text)
{
    return text.toUtf8().toStdString();
}

QVariant KeptBytes(const AnsiString& text)
{
    // A text that comes back equal needs nothing kept; bytes that are not UTF-8 decode to U+FFFD
    // and fail this test.
    if (ToAnsi(ToQString(text)) == text)
        return {};
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

AnsiString KeptOrShown(const QVariant& kept, const QString& shown)
{
    if (kept.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = kept.toByteArray();
        AnsiString text(bytes.constData(), static_cast<size_t>(bytes.size()));
        // An edited text no longer decodes from the kept bytes, so it falls through to its own
        // UTF-8.
        if (ToQString(text) == shown)
            return text;
    }
    return ToAnsi(shown);
}

QString EscapeAmpersands(const AnsiString& text)
{
    return ToQString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QDate ToQDate(TDateTime value)
{
    // The day is clamped before the offset is added, so a damaged value still gives a valid QDate.
    const int64_t day = std::clamp(DayOf(value), kMinDay, kMaxDay);
    return QDate::fromJulianDay(kJulianDayOfZero + day);
}

TDateTime ToDateTime(const QDate& date)
{
    if (!date.isValid())
        return 0;
    return static_cast<TDateTime>(date.toJulianDay() - kJulianDayOfZero);
}
