#pragma once
// The class library's print, printer setup and page setup dialogs, and Qt's print preview, on
// Qt's print support. Each acts on a printer that its form keeps. Tests answer the dialogs through
// a responder instead of a blocking window (SetPrintDialogResponder returns the one it replaces;
// empty: the real dialogs).
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

enum class TPrintDialogKind { Print, PrinterSetup, PageSetup, Preview };

// Answers a dialog for the printer it would show and change: true for OK.
using TPrintDialogResponder = std::function<bool(TPrintDialogKind kind, QPrinter& printer)>;
TPrintDialogResponder SetPrintDialogResponder(TPrintDialogResponder responder);

// True when the system knows a printer.
bool HavePrinters();
// Without any printer, printing goes to a PDF file, named fileName until the user chooses another.
void PrintToPdfWithoutPrinters(QPrinter& printer, const QString& fileName);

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

    // Puts the paper and margins on the printer.
    void ToPrinter() const;
    // Takes them from the printer, as another dialog left them.
    void FromPrinter();

private:
    QPrinter& printer_;
};

// The pages that paint puts on the printer, shown page by page; the preview's own print button
// prints them. A responder that confirms stands for a user looking at them: paint then runs once
// on the printer as the preview would run it.
class TPrintPreviewDialog {
public:
    explicit TPrintPreviewDialog(QPrinter& printer) : printer_(printer) {}
    bool Execute(QWidget* owner, const std::function<void(QPrinter&)>& paint);

private:
    QPrinter& printer_;
};
