// The user's formats taken from a Qt locale, and the small controls of the main window.
#include <QLocale>
#include <gtest/gtest.h>

#include "ui/main/headercontrol.h"
#include "ui/main/localeformats.h"
#include "ui/main/smallicons.h"

namespace {

// Formats built only from d, M, y and plain separators pass unchanged.
TEST(LocaleFormatsTest, ShortDateFormatsBecomeOurPatterns)
{
    const std::pair<const char*, const char*> cases[] = {
        {"M/d/yy", "M/d/yy"},
        {"dd.MM.yyyy", "dd.MM.yyyy"},
        {"yyyy/MM/dd", "yyyy/MM/dd"},
        {"d MMM yyyy", "d MM yyyy"},          // a month name stands as its number
        {"d'.'M'.'yy", "d.M.yy"},             // quoted text is literal
        {"dd 'o''clock' M", "dd o'clock M"},  // '' is a quote
        {"ddd dd/MM/yy", "dd/MM/yy"},         // no day names
    };
    for (const auto& [qt, ours] : cases)
        EXPECT_EQ(ShortDatePattern(QString::fromUtf8(qt)), ours) << qt;
}

TEST(LocaleFormatsTest, SeparatorsAndMonthNamesComeFromTheLocale)
{
    // LongMonthNames is indexed from zero, so index 2 is the third month and English index 0 is
    // January.
    const TFormatSettings german = FormatSettingsOf(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.DecimalSeparator, ",");
    EXPECT_EQ(german.ThousandSeparator, ".");
    EXPECT_EQ(german.ShortDateFormat, "dd.MM.yy");
    EXPECT_EQ(german.LongMonthNames[2], "M\xC3\xA4rz");

    const TFormatSettings english = FormatSettingsOf(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english.DecimalSeparator, ".");
    EXPECT_EQ(english.ThousandSeparator, ",");
    EXPECT_EQ(english.ShortDateFormat, "M/d/yy");
    EXPECT_EQ(english.LongMonthNames[0], "January");

    // A separator of several bytes is kept whole.
    const TFormatSettings french = FormatSettingsOf(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(french.DecimalSeparator, ",");
    EXPECT_EQ(french.ThousandSeparator, "\xE2\x80\xAF");

    // A decimal separator that is no single character a keyboard types is written as a point.
    for (const QLocale::Language language : {QLocale::Arabic, QLocale::Persian}) {
        const TFormatSettings arabicScript = FormatSettingsOf(QLocale(language));
        EXPECT_EQ(arabicScript.DecimalSeparator, ".");
        EXPECT_EQ(arabicScript.ThousandSeparator, "\xD9\xAC");
    }

    // The C locale leaves ShortDateFormat at the default of a default-constructed TFormatSettings,
    // while still giving "," as the thousand separator.
    const TFormatSettings none = FormatSettingsOf(QLocale::c());
    EXPECT_EQ(none.ShortDateFormat, TFormatSettings().ShortDateFormat);
    EXPECT_EQ(none.ThousandSeparator, ",");
}

// The third argument of AddSection acts as the section's minimum width. A width of 100 with a
// minimum of 150 becomes 150, while 80 with a minimum of 1 stays 80. Later widths are held to the
// same floor, so the total is 150 + 40 = 190.
TEST(HeaderControlTest, SectionsKeepTheirOwnMinimumWidth)
{
    THeaderControl header;
    EXPECT_EQ(header.AddSection(QStringLiteral("Name"), 100, 150), 0);
    EXPECT_EQ(header.AddSection(QStringLiteral("Sum"), 80, 1), 1);
    EXPECT_EQ(header.SectionWidth(0), 150);
    EXPECT_EQ(header.SectionWidth(1), 80);
    header.SetSectionWidth(0, 40);
    header.SetSectionWidth(1, 40);
    EXPECT_EQ(header.SectionWidth(0), 150);
    EXPECT_EQ(header.SectionWidth(1), 40);
    EXPECT_EQ(header.SectionCaption(1), "Sum");
    EXPECT_EQ(header.TotalWidth(), 190);
    header.ClearSections();
    EXPECT_EQ(header.SectionCount(), 0);
}

// The list holds siCount images of 16 by 16 pixels. siNone has no visible pixel, and each of the
// three others has more than 40.
TEST(SmallIconsTest, ThreePicturesAfterAnEmptyOne)
{
    const TImageList icons = CreateSmallIcons();
    ASSERT_EQ(icons.Count(), siCount);
    EXPECT_EQ(icons.Width(), 16);
    EXPECT_EQ(icons.Height(), 16);
    // A pixel counts when its alpha is above zero, whatever its colour.
    const auto opaquePixels = [&](int index) {
        const QImage image = icons.Image(index).toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    EXPECT_EQ(opaquePixels(siNone), 0);
    for (const int index : {siPlanned, siTransaction, siBooked})
        EXPECT_GT(opaquePixels(index), 40) << index;
}

}  // namespace
