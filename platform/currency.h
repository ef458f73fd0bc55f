#pragma once
// Money: a signed 64-bit count of ten-thousandths, exact for every sum a household meets.
#include <compare>
#include <cstdint>
#include <optional>

struct Currency {
    static constexpr int64_t Scale = 10000;

    int64_t Raw = 0;  // the value times 10000

    constexpr Currency() = default;
    static constexpr Currency FromRaw(int64_t raw)
    {
        Currency c;
        c.Raw = raw;
        return c;
    }
    static constexpr Currency FromUnits(int64_t units) { return FromRaw(units * Scale); }
    // The double times 10000, rounded to the nearest raw value (ties to even); values beyond the
    // range (and NaN) give nothing.
    static std::optional<Currency> FromDouble(double value);
    // As FromDouble, but out-of-range values saturate and NaN gives 0.
    static Currency FromDoubleSaturated(double value);

    constexpr double ToDouble() const { return static_cast<double>(Raw) / Scale; }

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr Currency operator-() const { return FromRaw(-Raw); }
};

// Sums of stored amounts. A damaged file may hold any 64-bit pattern, so these saturate at the
// ends of the range rather than wrap around.
Currency SaturatingAdd(Currency a, Currency b);
Currency SaturatingSub(Currency a, Currency b);
// a * b / divisor on raw values with a 128-bit intermediate, the quotient cut toward zero and
// saturated; a divisor of 0 gives 0.
int64_t MulDivTrunc(int64_t a, int64_t b, int64_t divisor);
