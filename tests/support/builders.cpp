/*
 * Builds test days and amounts; Cents turns hundredths into a raw value by scaling with
 * Currency::Scale / 100.
 */
#include "support/builders.h"

namespace testing_support {

TDateTime Day(int year, int month, int day)
{
    return EncodeDate(year, month, day);
}

Currency Units(int64_t units)
{
    return Currency::FromUnits(units);
}

Currency Cents(int64_t cents)
{
    return Currency::FromRaw(cents * (Currency::Scale / 100));
}

}  // namespace testing_support
