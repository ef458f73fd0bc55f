#pragma once
// Fields of money and of quantities that store exactly what they show.
#include <functional>

#include "platform/gui/controls.h"

// What the user enters into the field is read as StrToMoney reads it with the field's places, and
// shown as it is read: grouping characters that do not group thousands ("12,50" where the comma
// groups thousands) are dropped, places beyond `decimals` are cut off, and a text with a character
// that is no part of a number is refused (the field keeps its last text). An empty text is taken.
// The texts the program puts into the field are its own business.
void KeepMoneyText(TEdit* edit, std::function<int()> decimals);
void KeepMoneyText(TEdit* edit, int decimals);
