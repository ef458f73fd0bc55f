#pragma once
// The graphical reports drawn with Qt Charts, and saved as a picture or as a PDF page with the
// chart above the table of its figures.
#include <QSize>

#include "platform/ansistring.h"
#include "ui/dialogs/reportcontent.h"

class QChart;

// A new chart of the report in that form (the caller owns it): titled with the report's title and
// subtitle, no animation.
QChart* CreateReportChart(const TReport& report, TReportForm form);

// The chart as a PNG picture of that size, written as WriteFileReplacing writes (a new file is its
// owner's alone). False, with the reason in `error`, when the file cannot be written; nothing half
// written is left behind, and an existing file stays as it was.
bool SaveReportImage(const TReport& report, TReportForm form, const QSize& size, const AnsiString& path,
                     AnsiString& error);
// An A4 PDF: the chart, then the table of the figures over as many pages as it needs. False as
// for the picture.
bool SaveReportPdf(const TReport& report, TReportForm form, const AnsiString& path, AnsiString& error);
