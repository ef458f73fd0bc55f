#pragma once
// The pictures of the kinds of accounts, 32 x 32, that an account shows beside its name. An
// account keeps the index of its picture: the order is fixed, and new pictures go at the end.
#include "platform/gui/drawing.h"

enum TAccountIcon : int {
    aiWallet,
    aiBanknotes,
    aiBank,
    aiCard,
    aiPiggyBank,
    aiCoins,
    aiSafe,
    aiHouse,
    aiCar,
    aiBriefcase,
    aiGift,
    aiChart,
    aiGlobe,
    aiCount
};

// Every account picture, in the order of TAccountIcon; drawn here, no image files.
TImageList CreateAccountIcons();
