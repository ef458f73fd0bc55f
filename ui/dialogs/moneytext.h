#pragma once
// Money put by the program into a field that the user edits and that is read back with
// StrToMoney.
#include "platform/ansistring.h"
#include "platform/currency.h"

// The value in the number format (thousands separators, exactly `digits` decimals), or without
// the thousands separators where StrToMoney would not read them back (a separator of several
// bytes, such as a no-break space).
AnsiString EditableMoney(Currency value, int digits);
