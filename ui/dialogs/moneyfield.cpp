/*
 * Installs an input filter on a TEdit. Each edited text is tidied by TidyMoneyText and refused
 * when StrToMoney reports an error. The number of decimals is asked for again on every edit.
 */
#include "ui/dialogs/moneyfield.h"

#include "platform/gui/convert.h"
#include "services/include.h"

namespace {

bool TakeMoneyText(QString& text, int& cursor, int decimals)
{
    // The cursor is carried as a byte offset in the ANSI text, so TidyMoneyText can move it along
    // with the characters it changes.
    size_t at = ToAnsi(text.left(cursor)).size();
    const AnsiString tidy = TidyMoneyText(ToAnsi(text), decimals, &at);
    if (!tidy.empty()) {
        uint8_t error = 0;
        StrToMoney(tidy, error, decimals);
        if (error != 0)
            return false;
    }
    text = ToQString(tidy);
    cursor = static_cast<int>(ToQString(tidy.substr(0, at)).size());
    return true;
}

}  // namespace

void KeepMoneyText(TEdit* edit, std::function<int()> decimals)
{
    edit->SetInputFilter([decimals = std::move(decimals)](QString& text, int& cursor) {
        return TakeMoneyText(text, cursor, decimals());
    });
}

void KeepMoneyText(TEdit* edit, int decimals)
{
    KeepMoneyText(edit, [decimals] { return decimals; });
}
