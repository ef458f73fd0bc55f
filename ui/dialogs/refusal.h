#pragma once
// Telling the user that the base did not make a change they asked for.
#include "database/plinqdb.h"
#include "platform/ansistring.h"

// Shows `what` failed (a sentence such as "The transaction was not saved.") and, on a line of its
// own, the reason the base gave. Shows nothing when the base has told the user itself (a write that
// failed), so that one change brings one message.
void TellRefusal(const CDataBase& base, const AnsiString& what);
