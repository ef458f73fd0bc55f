/*
 * Refuses database actions without a base; otherwise the base's CheckOpened decides.
 */
#include "ui/main/commitbase.h"

#include "database/plinqdb.h"
#include "services/include.h"

bool CommitBase(CDataBase* dataBase)
{
    const AnsiString tag;
    if (!dataBase) {
        LogWarning("[" + tag + "] Base not opened");
        return false;
    }
    return dataBase->CheckOpened(tag);
}
