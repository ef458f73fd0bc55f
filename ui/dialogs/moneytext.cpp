/*
 * Keeps the grouped number format only when StrToMoney reads it back without error; otherwise it
 * falls back to the fixed format.
 */
#include "ui/dialogs/moneytext.h"

#include "platform/formatsettings.h"
#include "services/include.h"

AnsiString EditableMoney(Currency value, int digits)
{
    const AnsiString grouped = CurrToStrF(value, TFloatFormat::Number, digits);
    uint8_t error = 0;
    StrToMoney(grouped, error, digits);
    return error == 0 ? grouped : CurrToStrF(value, TFloatFormat::Fixed, digits);
}
