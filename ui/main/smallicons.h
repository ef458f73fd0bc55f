#pragma once
// The 16 x 16 pictures that mark the rows of the transaction trees, by the numbers the view
// draws them with.
#include "platform/gui/drawing.h"

enum TSmallIcon : int {
    siNone,         // stays empty: the view numbers its pictures from 1
    siPlanned,      // a planned transaction
    siTransaction,  // a transaction
    siBooked,       // a transaction booked from a planned one
    siCount
};

// Every picture, in the order of TSmallIcon; drawn here, no image files.
TImageList CreateSmallIcons();
