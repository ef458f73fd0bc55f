#pragma once
// The class library's print, printer setup and page setup dialogs on Qt's print support. Each acts
// on a printer that its form keeps. Tests answer the dialogs through a responder instead of a
// blocking window (SetPrintDialogResponder returns the one it replaces; empty: the real dialogs).
#include <functional>

class QPrinter;
class QWidget;

enum class TPrintDialogKind { Print, PrinterSetup, PageSetup };

// Answers a dialog for the printer it would show and change: true for OK.
using TPrintDialogResponder = std::function<bool(TPrintDialogKind kind, QPrinter& printer)>;
TPrintDialogResponder SetPrintDialogResponder(TPrintDialogResponder responder);

// Chooses the printer and what to print. True when the user confirmed.
class TPrintDialog {
public:
    explicit TPrintDialog(QPrinter& printer) : printer_(printer) {}
    bool Execute(QWidget* owner = nullptr);

private:
    QPrinter& printer_;
};

// Chooses the printer and its options, without printing.
class TPrinterSetupDialog {
public:
    explicit TPrinterSetupDialog(QPrinter& printer) : printer_(printer) {}
    bool Execute(QWidget* owner = nullptr);

private:
    QPrinter& printer_;
};

// The paper and its margins, in hundredths of a millimetre. Execute puts them on the printer
// before it shows the dialog and reads back what the user confirmed.
class TPageSetupDialog {
public:
    explicit TPageSetupDialog(QPrinter& printer) : printer_(printer) {}

    int PageWidth = 21000;  // A4
    int PageHeight = 29700;
    int MarginLeft = 2500;
    int MarginTop = 2500;
    int MarginRight = 2500;
    int MarginBottom = 2500;
    int MinMarginLeft = 0;
    int MinMarginTop = 0;
    int MinMarginRight = 0;
    int MinMarginBottom = 0;

    bool Execute(QWidget* owner = nullptr);

private:
    void ToPrinter() const;
    void FromPrinter();

    QPrinter& printer_;
};
