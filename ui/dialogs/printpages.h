#pragma once
// A print list laid out on pages: the first page opens with the title and the heading, every
// later one with a line naming the list, the account and the interval; every page repeats the
// table's column captions and ends with its number. A row goes whole onto one page; only a row
// taller than a page's room runs on over the next pages, cut between its lines. Texts wrap within
// their columns, amounts and dates stay on one line.
#include <QRectF>
#include <functional>
#include <vector>

#include "ui/dialogs/printlist.h"

class QPagedPaintDevice;
class QPainter;

struct TPrintPage {
    size_t FirstRow = 0;  // the rows [FirstRow, EndRow) of the list
    size_t EndRow = 0;
    bool HasTotals = false;
    // A row taller than a page: how far down the first row begins here (what earlier pages
    // showed), and where the last row is cut (0: at its end).
    double FirstRowFrom = 0;
    double LastRowTo = 0;
};

// Where everything goes, in the units of the device the layout was made for.
struct TPrintLayout {
    double TablePoints = 9;  // the size of the table's type: smaller for a table of many columns
    std::vector<double> ColumnWidths;
    std::vector<double> RowHeights;  // whole rows, also those that run over pages
    double HeaderHeight = 0;         // of the row of column captions
    std::vector<TPrintPage> Pages;
};

// The layout on the paint area of a printer or PDF writer (its size and resolution).
TPrintLayout LayOutPrintList(const TPrintList& list, QPagedPaintDevice& device);

enum class TPrintResult {
    Printed,
    Failed,   // the device cannot be painted on (a file that cannot be written, say)
    Stopped,  // the progress asked to stop; the pages so far are on the device
};

// Told after each page painted how many of how many are done; false stops the printing.
using TPrintProgress = std::function<bool(int done, int count)>;

// Paints the pages from first to last (1-based, both included; 0 for the first or the last page
// of the list) onto the device.
TPrintResult PrintPrintList(const TPrintList& list, QPagedPaintDevice& device, int first = 0, int last = 0,
                            const TPrintProgress& progress = {});
