/*
 * Conversions and arithmetic on raw ten-thousandth counts, each guarding the ends of the int64
 * range so that damaged stored amounts saturate instead of reaching an undefined conversion or
 * overflow.
 */
#include "platform/currency.h"

#include <cmath>
#include <limits>

namespace {
__extension__ typedef __int128 Int128;
constexpr double kMaxRawAsDouble = 9223372036854775807.0;  // rounds to 2^63
}  // namespace

std::optional<Currency> Currency::FromDouble(double value)
{
    const double scaled = std::nearbyint(value * Scale);  // default rounding mode: ties to even
    // The negated test also rejects NaN; the upper bound is exclusive because 2^63 does not fit
    // int64, while -2^63 does.
    if (!(scaled >= -kMaxRawAsDouble && scaled < kMaxRawAsDouble))
        return std::nullopt;
    return FromRaw(static_cast<int64_t>(scaled));
}

Currency Currency::FromDoubleSaturated(double value)
{
    if (std::isnan(value))
        return Currency{};
    if (auto c = FromDouble(value))
        return *c;
    return FromRaw(value > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min());
}

Currency SaturatingAdd(Currency a, Currency b)
{
    int64_t result = 0;
    // Signed addition overflows only when both operands share a sign, so the sign of b tells which
    // end to clamp to.
    if (__builtin_add_overflow(a.Raw, b.Raw, &result))
        return Currency::FromRaw(b.Raw > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min());
    return Currency::FromRaw(result);
}

Currency SaturatingSub(Currency a, Currency b)
{
    int64_t result = 0;
    if (__builtin_sub_overflow(a.Raw, b.Raw, &result))
        return Currency::FromRaw(b.Raw < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min());
    return Currency::FromRaw(result);
}

int64_t MulDivTrunc(int64_t a, int64_t b, int64_t divisor)
{
    if (divisor == 0)
        return 0;
    // The 128-bit product of two int64 values cannot overflow; e.g. a = -7, b = 1, divisor 2 gives
    // -3, not -4.
    const Int128 quotient = static_cast<Int128>(a) * b / divisor;  // C++ division truncates toward zero
    if (quotient > std::numeric_limits<int64_t>::max())
        return std::numeric_limits<int64_t>::max();
    if (quotient < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(quotient);
}
