#pragma once
// Message boxes, routed through one handler. The GUI installs one that shows real boxes; tests
// install one that records the text and answers; without either the text goes to standard error
// and the box's default answer is taken. Code below the user interface (the database) shows its
// messages through here too, so nothing in it needs Qt.
#include <functional>

#include "platform/ansistring.h"

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Buttons, combined as bits.
enum TMsgDlgButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAll = 1u << 4,
};

// Modal results with the class library's numbers.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
};

struct TMessageRequest {
    AnsiString Text;
    TMsgDlgType Type = TMsgDlgType::Custom;
    unsigned Buttons = mbOK;
};

using TMessageHandler = std::function<int(const TMessageRequest&)>;

// Shows a modal message box and returns the modal result of the button pressed.
int MessageDlg(const AnsiString& text, TMsgDlgType type, unsigned buttons);
// A box with the text and an OK button, as the class library's ShowMessage.
void ShowMessage(const AnsiString& text);

// Installs the handler and returns the one it replaces (an empty function: the fallback).
TMessageHandler SetMessageHandler(TMessageHandler handler);
