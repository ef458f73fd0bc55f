/*
 * Routes message boxes to one replaceable handler, falling back to standard error and a default
 * answer when none is installed.
 */
#include "platform/dialogs.h"

#include <cstdio>
#include <utility>

namespace {

TMessageHandler& Handler()
{
    static TMessageHandler handler;
    return handler;
}

int DefaultAnswer(unsigned buttons)
{
    // The order of the tests sets the priority: OK, then No, then Cancel, else Yes; e.g. mbYes |
    // mbNo | mbCancel gives mrNo.
    if (buttons & mbOK)
        return mrOk;
    if (buttons & mbNo)
        return mrNo;  // never agree to a question nobody saw
    if (buttons & mbCancel)
        return mrCancel;
    return mrYes;
}

}  // namespace

int MessageDlg(const AnsiString& text, TMsgDlgType type, unsigned buttons)
{
    const TMessageRequest request{text, type, buttons};
    if (const auto& handler = Handler())
        return handler(request);
    std::fprintf(stderr, "%s\n", text.c_str());
    return DefaultAnswer(buttons);
}

void ShowMessage(const AnsiString& text)
{
    MessageDlg(text, TMsgDlgType::Custom, mbOK);
}

TMessageHandler SetMessageHandler(TMessageHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}
