#include "ui/dialogs/refusal.h"

#include "platform/dialogs.h"

void TellRefusal(const CDataBase& base, const AnsiString& what)
{
    const CDataBase::CRefusal& refusal = base.LastRefusal();
    if (refusal.Told)
        return;
    MessageDlg(refusal.Reason.empty() ? what : what + "\n" + refusal.Reason, TMsgDlgType::Warning, mbOK);
}
