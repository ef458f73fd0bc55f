/*
 * Puts Qt's print, printer setup, page setup and preview dialogs around a printer the caller keeps
 * by reference. Each Execute first asks the responder, kept in one function-local static shared
 * with SetPrintDialogResponder; only without one does a real dialog block. The page setup dialog
 * turns its hundredths-of-a-millimetre fields into a QPageLayout before it shows, and reads them
 * back only on confirmation.
 */
#include "platform/gui/printing.h"

#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

TPrintDialogResponder& Responder()
{
    static TPrintDialogResponder responder;
    return responder;
}

// The dialogs count hundredths of a millimetre; Qt's page layout millimetres.
constexpr double kUnitsPerMillimetre = 100.0;

double Millimetres(int units)
{
    return units / kUnitsPerMillimetre;
}

// Rounds to nearest rather than truncating, so 209.99999 mm becomes 21000, not 20999.
int Units(double millimetres)
{
    return static_cast<int>(std::lround(millimetres * kUnitsPerMillimetre));
}

// Printing to a PDF file is always offered: without it a machine without printers could not print.
bool ShowPrintDialog(QPrinter& printer, QWidget* owner, const QString& title,
                     QAbstractPrintDialog::PrintDialogOptions options)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(title);
    dialog.setOptions(options);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

TPrintDialogResponder SetPrintDialogResponder(TPrintDialogResponder responder)
{
    return std::exchange(Responder(), std::move(responder));
}

bool HavePrinters()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void PrintToPdfWithoutPrinters(QPrinter& printer, const QString& fileName)
{
    if (HavePrinters())
        return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
}

bool TPrintDialog::Execute(QWidget* owner)
{
    // The kind lets one responder answer different dialogs; its bool stands for the dialog's
    // Accepted.
    if (const TPrintDialogResponder responder = Responder())
        return responder(TPrintDialogKind::Print, printer_);
    return ShowPrintDialog(printer_, owner, QStringLiteral("Print"),
                           QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                               QAbstractPrintDialog::PrintShowPageSize);
}

bool TPrinterSetupDialog::Execute(QWidget* owner)
{
    if (const TPrintDialogResponder responder = Responder())
        return responder(TPrintDialogKind::PrinterSetup, printer_);
    return ShowPrintDialog(printer_, owner, QStringLiteral("Printer setup"),
                           QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
}

bool TPageSetupDialog::Execute(QWidget* owner)
{
    // The fields go onto the printer first, so the dialog, or a responder, starts from them.
    ToPrinter();
    bool confirmed = false;
    if (const TPrintDialogResponder responder = Responder()) {
        confirmed = responder(TPrintDialogKind::PageSetup, printer_);
    } else {
        QPageSetupDialog dialog(&printer_, owner);
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    // On cancel the fields keep their values, though the printer keeps the layout ToPrinter gave
    // it.
    if (confirmed)
        FromPrinter();
    return confirmed;
}

void TPageSetupDialog::ToPrinter() const
{
    // Qt keeps the paper upright and turns it by the orientation.
    const QPageSize paper(QSizeF(Millimetres(std::min(PageWidth, PageHeight)),
                                 Millimetres(std::max(PageWidth, PageHeight))),
                          QPageSize::Millimeter);
    const QMarginsF margins(Millimetres(MarginLeft), Millimetres(MarginTop), Millimetres(MarginRight),
                            Millimetres(MarginBottom));
    const QMarginsF minimum(Millimetres(MinMarginLeft), Millimetres(MinMarginTop), Millimetres(MinMarginRight),
                            Millimetres(MinMarginBottom));
    // Example: 29700 x 21000 gives a 210 x 297 mm paper turned Landscape; equal sides count as
    // Portrait.
    const QPageLayout::Orientation orientation =
        PageWidth > PageHeight ? QPageLayout::Landscape : QPageLayout::Portrait;
    printer_.setPageLayout(QPageLayout(paper, orientation, margins, QPageLayout::Millimeter, minimum));
}

void TPageSetupDialog::FromPrinter()
{
    const QPageLayout layout = printer_.pageLayout();
    // fullRect follows the orientation, so a landscape layout reads back wider than high, as
    // ToPrinter expects; minimum margins are not read back.
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    PageWidth = Units(paper.width());
    PageHeight = Units(paper.height());
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    MarginLeft = Units(margins.left());
    MarginTop = Units(margins.top());
    MarginRight = Units(margins.right());
    MarginBottom = Units(margins.bottom());
}

bool TPrintPreviewDialog::Execute(QWidget* owner, const std::function<void(QPrinter&)>& paint)
{
    if (const TPrintDialogResponder responder = Responder()) {
        // A refusing responder skips paint; a confirming one runs paint once on printer_ itself.
        if (!responder(TPrintDialogKind::Preview, printer_))
            return false;
        paint(printer_);
        return true;
    }
    QPrintPreviewDialog dialog(&printer_, owner);
    // paint is captured by reference, which holds because the dialog lives only within this call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* printer) { paint(*printer); });
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // At most 900 x 1000, within 90% of the screen: an available 1280 x 800 gives room 1152 x 720,
    // so 900 x 720.
    const QSize room = screen ? screen->availableGeometry().size() * 0.9 : QSize(900, 1000);
    dialog.resize(std::min(900, room.width()), std::min(1000, room.height()));
    return dialog.exec() == QDialog::Accepted;
}
