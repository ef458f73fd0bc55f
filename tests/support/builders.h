#pragma once
// Days and amounts as tests write them. An amount's builder says its unit: Units(30) and
// Cents(3000) are both 30.00.
#include <cstdint>

#include "platform/currency.h"
#include "platform/datetime.h"

namespace testing_support {

TDateTime Day(int year, int month, int day);
// Whole units of a currency: Units(-12) is -12.00.
Currency Units(int64_t units);
// Hundredths of a unit: Cents(-1250) is -12.50.
Currency Cents(int64_t cents);

}  // namespace testing_support
