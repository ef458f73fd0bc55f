/*
 * Tests money and date text: Currency keeps a signed 64-bit raw count of ten-thousandths,
 * FromDouble and the saturating helpers bring doubles and sums into that range without wrapping,
 * and CurrToStrF and DateToStr render values through the process-wide format settings. The
 * FormatTest fixture saves those settings before each test and restores them after it, so
 * separators or a date format set by Use cannot leak into the next test.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/currency.h"
#include "platform/formatsettings.h"

namespace {

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = FormatSettings(); }
    void TearDown() override { SetFormatSettings(saved_); }
    // Starts from a default TFormatSettings, so every field but the two separators and the short
    // date format takes its default, not the value saved in SetUp.
    void Use(const char* decimal, const char* group, const char* dateFormat = "dd/MM/yyyy")
    {
        TFormatSettings fs;
        fs.DecimalSeparator = decimal;
        fs.ThousandSeparator = group;
        fs.ShortDateFormat = dateFormat;
        SetFormatSettings(fs);
    }

private:
    TFormatSettings saved_;
};

}  // namespace

TEST(Currency, FromDoubleRoundsToNearestRawValue)
{
    // One unit is 10000 raw: 12.34567 gives 123456.7 raw, which rounds to 123457.
    EXPECT_EQ(Currency::FromDouble(12.5)->Raw, 125000);
    EXPECT_EQ(Currency::FromDouble(12.34567)->Raw, 123457);
    EXPECT_EQ(Currency::FromDouble(-12.34564)->Raw, -123456);
    EXPECT_FALSE(Currency::FromDouble(1e300).has_value());
    EXPECT_FALSE(Currency::FromDouble(std::nan("")).has_value());
    EXPECT_EQ(Currency::FromDoubleSaturated(-1e300).Raw, std::numeric_limits<int64_t>::min());
}

TEST(Currency, ArithmeticSaturatesInsteadOfWrapping)
{
    const auto max = Currency::FromRaw(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SaturatingAdd(max, Currency::FromRaw(1)), max);
    EXPECT_EQ(SaturatingSub(Currency::FromRaw(std::numeric_limits<int64_t>::min()), Currency::FromRaw(1)).Raw,
              std::numeric_limits<int64_t>::min());
    // The product is divided by the third value: 100.0000 times 30.5000 is 1000000 * 305000 /
    // 10000 = 30500000 raw, that is 3050.0000.
    EXPECT_EQ(MulDivTrunc(1000000, 305000, 10000), 30500000);
    EXPECT_EQ(MulDivTrunc(-7, 1, 2), -3);  // cut toward zero
    EXPECT_EQ(MulDivTrunc(5, 5, 0), 0);
    // Twice the maximum cannot be held, so the result clamps to the maximum.
    EXPECT_EQ(MulDivTrunc(std::numeric_limits<int64_t>::max(), 4, 2), std::numeric_limits<int64_t>::max());
}

TEST_F(FormatTest, MoneyInNumberFixedAndGeneralFormats)
{
    Use(".", ",");
    struct Case {
        int64_t raw;
        TFloatFormat format;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {12345000, TFloatFormat::Number, 2, "1,234.50"},
        {-12345000, TFloatFormat::Number, 2, "-1,234.50"},
        {10000000000, TFloatFormat::Number, 2, "1,000,000.00"},
        {1000000, TFloatFormat::Number, 2, "100.00"},
        {125, TFloatFormat::Number, 2, "0.01"},    // half a cent rounds up
        {-125, TFloatFormat::Number, 2, "-0.01"},  // and away from zero below
        {-10, TFloatFormat::Number, 2, "0.00"},    // no sign on a zero
        {5000, TFloatFormat::Number, 0, "1"},
        {12345000, TFloatFormat::Fixed, 2, "1234.50"},
        {10000, TFloatFormat::Fixed, 4, "1.0000"},
        {40000, TFloatFormat::General, 3, "4"},
        {25000, TFloatFormat::General, 3, "2.5"},
        {3333, TFloatFormat::General, 3, "0.3333"},
        {-12345, TFloatFormat::General, 3, "-1.2345"},
        {std::numeric_limits<int64_t>::min(), TFloatFormat::General, 0, "-922337203685477.5808"},
    };
    // The raw value is streamed so a failure names its case. In General the digits argument does
    // not cut the stored precision: 3333 with 3 digits still prints 0.3333, and trailing zeros go,
    // so 40000 prints 4.
    for (const auto& c : cases)
        EXPECT_EQ(CurrToStrF(Currency::FromRaw(c.raw), c.format, c.digits), c.text) << c.raw;
}

TEST_F(FormatTest, MoneyUsesTheRegionalSeparators)
{
    Use(",", "\xC2\xA0");  // a no-break space, as several locales group
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(12345000), TFloatFormat::Number, 2), "1\xC2\xA0"
                                                                                "234,50");
    // An empty group separator leaves the thousands ungrouped.
    Use(",", "");
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(12345000), TFloatFormat::Number, 2), "1234,50");
}

TEST_F(FormatTest, ShortDates)
{
    Use(".", ",", "dd.MM.yyyy");
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), "05.03.2024");
    Use(".", ",", "M/d/yy");
    // The half day is dropped, and M, d and yy print without padding, the year as its last two
    // digits.
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5) + 0.5), "3/5/24");
    EXPECT_EQ(DateToStr(std::nan("")), "");
}
