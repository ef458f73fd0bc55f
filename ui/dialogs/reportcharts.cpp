#include "ui/dialogs/reportcharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/files.h"
#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "platform/gui/drawing.h"

namespace {

// Colours of the slices and lines, in turn; incomes green and expenses red wherever both show.
constexpr std::array<QRgb, 12> kPalette = {0x3b7dd8, 0xe8833a, 0x4caf6a, 0xd64f4f, 0x8e6bc9, 0x2bb3b3,
                                           0xd9b23c, 0xc96b9c, 0x7a8a99, 0x9bc35a, 0x5b5fb8, 0xb07a4a};
constexpr QRgb kIncomes = 0x3f9c52;
constexpr QRgb kExpenses = 0xd4553f;
constexpr QRgb kBalance = 0x2f6fc4;

// The size a saved PDF draws the chart at before it is scaled onto the page.
constexpr QSizeF kPdfChartSize(900, 560);

QColor PaletteColour(size_t index)
{
    return QColor(kPalette[index % kPalette.size()]);
}

QString TitleOf(const TReport& report)
{
    return QStringLiteral("<span style=\"font-size:15px; font-weight:bold\">%1</span><br>"
                          "<span style=\"font-size:12px; color:#505050\">%2</span>")
        .arg(ToQString(report.Title).toHtmlEscaped(), ToQString(report.Subtitle).toHtmlEscaped());
}

QValueAxis* AmountAxis()
{
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setMinorTickCount(0);
    return axis;
}

// Ends the range of an amount axis on round numbers; sums and bars start from 0, a balance
// takes the range of its values.
void FitAmountAxis(QValueAxis* axis, double low, double high, bool fromZero = true)
{
    if (fromZero) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    } else {
        const double margin = std::max((high - low) * 0.08, std::max(std::abs(high), std::abs(low)) * 0.01);
        low -= margin;
        high += margin;
    }
    if (low == high)
        high = low + 1.0;
    axis->setRange(low, high);
    axis->applyNiceNumbers();
}

void AddPie(QChart& chart, const TReport& report)
{
    auto* series = new QPieSeries;
    series->setPieSize(0.72);
    series->setHorizontalPosition(0.5);
    std::vector<const TReportValue*> shown;
    for (const TReportValue& share : report.Shares) {
        // A pie shows what was spent or earned; a category whose refunds outweigh it stays in the table.
        if (share.Value <= 0.0)
            continue;
        QPieSlice* slice = series->append(ToQString(share.Percent), share.Value);
        slice->setColor(PaletteColour(shown.size()));
        slice->setBorderColor(Qt::white);
        shown.push_back(&share);
    }
    double total = 0.0;
    for (const TReportValue* share : shown)
        total += share->Value;
    for (QPieSlice* slice : series->slices()) {
        // Labels of thin slices would crowd each other; the legend names every slice.
        slice->setLabelVisible(total > 0.0 && slice->value() / total >= 0.035);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelArmLengthFactor(0.08);
    }
    chart.addSeries(series);
    chart.legend()->setAlignment(Qt::AlignRight);
    const QList<QLegendMarker*> markers = chart.legend()->markers(series);
    for (qsizetype i = 0; i < markers.size() && static_cast<size_t>(i) < shown.size(); ++i) {
        const TReportValue& share = *shown[static_cast<size_t>(i)];
        markers[i]->setLabel(QStringLiteral("%1  %2  (%3)")
                                 .arg(ToQString(share.Label), ToQString(share.Amount), ToQString(share.Percent)));
    }
}

void AddCategoryBars(QChart& chart, const TReport& report)
{
    auto* set = new QBarSet(ToQString(report.Title));
    set->setColor(QColor(report.Kind == TReportKind::Incomes ? kIncomes : kExpenses));
    set->setBorderColor(Qt::transparent);
    QStringList labels;
    double low = 0.0, high = 0.0;
    // The largest at the top: a horizontal bar chart lists its first category at the bottom.
    for (auto share = report.Shares.rbegin(); share != report.Shares.rend(); ++share) {
        set->append(share->Value);
        labels << QStringLiteral("%1  %2  (%3)")
                      .arg(ToQString(share->Label), ToQString(share->Amount), ToQString(share->Percent));
        low = std::min(low, share->Value);
        high = std::max(high, share->Value);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setBarWidth(0.6);
    chart.addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    chart.addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    QValueAxis* amounts = AmountAxis();
    chart.addAxis(amounts, Qt::AlignBottom);
    series->attachAxis(amounts);
    FitAmountAxis(amounts, low, high);
    chart.legend()->hide();
}

// A few months are named in full; more by their short names, slanted.
QBarCategoryAxis* MonthAxis(const TReport& report)
{
    auto* axis = new QBarCategoryAxis;
    const bool many = report.Months.size() > 6;
    QStringList labels;
    for (const TReportValue& month : report.Months)
        labels << ToQString(many ? month.ShortLabel : month.Label);
    axis->append(labels);
    if (many) {
        axis->setLabelsAngle(-45);
        axis->setTruncateLabels(false);  // slanted, they have the room a category's width denies them
    }
    return axis;
}

void AddMonths(QChart& chart, const TReport& report, TReportForm form)
{
    QBarCategoryAxis* months = MonthAxis(report);
    chart.addAxis(months, Qt::AlignBottom);
    QValueAxis* amounts = AmountAxis();
    chart.addAxis(amounts, Qt::AlignLeft);
    double high = 0.0;
    const std::array<QRgb, 2> colours{kIncomes, kExpenses};
    if (form == TReportForm::Lines) {
        for (size_t s = 0; s < report.MonthSeries.size() && s < colours.size(); ++s) {
            auto* line = new QLineSeries;
            line->setName(ToQString(report.MonthSeries[s].Name));
            line->setPen(QPen(QColor(colours[s]), 2.5));
            line->setPointsVisible(true);
            const std::vector<double>& values = report.MonthSeries[s].Values;
            for (size_t i = 0; i < values.size(); ++i) {
                line->append(static_cast<double>(i), values[i]);
                high = std::max(high, values[i]);
            }
            chart.addSeries(line);
            line->attachAxis(months);
            line->attachAxis(amounts);
        }
    } else {
        auto* series = new QBarSeries;
        for (size_t s = 0; s < report.MonthSeries.size() && s < colours.size(); ++s) {
            auto* set = new QBarSet(ToQString(report.MonthSeries[s].Name));
            set->setColor(QColor(colours[s]));
            set->setBorderColor(Qt::transparent);
            for (const double value : report.MonthSeries[s].Values) {
                set->append(value);
                high = std::max(high, value);
            }
            series->append(set);
        }
        series->setBarWidth(0.75);
        chart.addSeries(series);
        series->attachAxis(months);
        series->attachAxis(amounts);
    }
    FitAmountAxis(amounts, 0.0, high);
    chart.legend()->setAlignment(Qt::AlignBottom);
}

qreal MillisecondsOf(TDateTime day)
{
    int year = 0, month = 0, dayOfMonth = 0;
    DecodeDate(day, year, month, dayOfMonth);
    return static_cast<qreal>(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0)).toMSecsSinceEpoch());
}

// A balance holds from one point to the next: drawn as steps.
QLineSeries* BalanceLine(const TReport& report, const TReportSeries& values, const QColor& colour, double& low,
                         double& high)
{
    auto* line = new QLineSeries;
    line->setName(ToQString(values.Name));
    line->setPen(QPen(colour, 2.5));
    for (size_t i = 0; i < values.Values.size() && i < report.Days.size(); ++i) {
        const qreal x = MillisecondsOf(report.Days[i]);
        if (i > 0)
            line->append(x, values.Values[i - 1]);
        line->append(x, values.Values[i]);
        low = std::min(low, values.Values[i]);
        high = std::max(high, values.Values[i]);
    }
    return line;
}

void AddBalance(QChart& chart, const TReport& report, TReportForm form)
{
    auto* days = new QDateTimeAxis;
    days->setFormat(ToQString(FormatSettings().ShortDateFormat));
    days->setTickCount(6);
    chart.addAxis(days, Qt::AlignBottom);
    QValueAxis* amounts = AmountAxis();
    chart.addAxis(amounts, Qt::AlignLeft);
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    std::vector<QLineSeries*> lines;
    if (form == TReportForm::EachAccount) {
        for (size_t i = 0; i < report.AccountLines.size(); ++i)
            lines.push_back(BalanceLine(report, report.AccountLines[i], PaletteColour(i), low, high));
    } else {
        lines.push_back(BalanceLine(report, report.TotalLine, QColor(kBalance), low, high));
    }
    for (QLineSeries* line : lines) {
        chart.addSeries(line);
        line->attachAxis(days);
        line->attachAxis(amounts);
    }
    if (!report.Days.empty()) {
        const qreal first = MillisecondsOf(report.Days.front());
        const qreal last = std::max(MillisecondsOf(report.Days.back()), first + 86400000.0);
        days->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first)),
                       QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last)));
    }
    if (low > high)
        low = high = 0.0;
    FitAmountAxis(amounts, low, high, false);
    chart.legend()->setVisible(form == TReportForm::EachAccount);
    chart.legend()->setAlignment(Qt::AlignBottom);
}

// Lays the chart out at its size at once, without waiting for the event loop.
void LayOut(QChart& chart, const QSizeF& size)
{
    chart.resize(size);
    if (QGraphicsLayout* layout = chart.layout())
        layout->activate();
}

void RenderChart(QPainter& painter, const TReport& report, TReportForm form, const QSizeF& size, const QRectF& target)
{
    QGraphicsScene scene;
    QChart* chart = CreateReportChart(report, form);
    scene.addItem(chart);
    LayOut(*chart, size);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, QRectF(QPointF(0, 0), size));
}

// The painter's units on the PDF page are points.
QFont PdfFont(double points, bool bold)
{
    QFont font = FontPx(12, bold);
    font.setPointSizeF(points);
    return font;
}

// The table of the figures below the chart, row by row; a new page where one is full.
class CTableWriter {
public:
    CTableWriter(QPdfWriter& writer, QPainter& painter, double top)
        : writer_(writer), painter_(painter), width_(painter.device()->width()), height_(painter.device()->height()),
          y_(top)
    {
    }

    void Text(const AnsiString& text, const QFont& font)
    {
        painter_.setFont(font);
        const QRectF area(0, y_, width_, height_ - y_);
        const QRectF used = painter_.boundingRect(area, Qt::AlignLeft | Qt::TextWordWrap, ToQString(text));
        painter_.drawText(area, Qt::AlignLeft | Qt::TextWordWrap, ToQString(text));
        y_ += used.height() + 6;
    }

    void Row(const std::vector<AnsiString>& cells, int depth, bool bold, bool lineAbove, bool lineBelow)
    {
        const double rowHeight = 15;
        if (y_ + rowHeight > height_) {
            writer_.newPage();
            y_ = 0;
        }
        painter_.setFont(PdfFont(9, bold));
        painter_.setPen(Qt::black);
        if (lineAbove)
            painter_.drawLine(QPointF(0, y_), QPointF(width_, y_));
        // The first column takes the names, the others share the rest, amounts to the right.
        const double first = cells.size() > 3 ? width_ * 0.32 : width_ * 0.5;
        const double other = cells.size() > 1 ? (width_ - first) / static_cast<double>(cells.size() - 1) : 0.0;
        for (size_t i = 0; i < cells.size(); ++i) {
            const double indent = i == 0 ? 12.0 * depth : 0.0;
            const double left = i == 0 ? indent : first + other * static_cast<double>(i - 1);
            const double width = i == 0 ? first - indent - 6 : other - 2;
            const QRectF cell(left, y_ + 2, width, rowHeight - 2);
            painter_.drawText(cell, (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                              painter_.fontMetrics().elidedText(ToQString(cells[i]), Qt::ElideRight,
                                                                static_cast<int>(width)));
        }
        y_ += rowHeight;
        if (lineBelow)
            painter_.drawLine(QPointF(0, y_ + 1), QPointF(width_, y_ + 1));
        y_ += lineBelow ? 3 : 0;
    }

private:
    QPdfWriter& writer_;
    QPainter& painter_;
    double width_;
    double height_;
    double y_;
};

}  // namespace

QChart* CreateReportChart(const TReport& report, TReportForm form)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundRoundness(0);
    chart->setLocalizeNumbers(true);
    chart->setTitle(TitleOf(report));
    chart->setMargins(QMargins(8, 4, 8, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setFont(FontPx(12));
    if (!report.Empty.empty()) {
        chart->legend()->hide();
        return chart;
    }
    switch (report.Kind) {
    case TReportKind::Expenses:
    case TReportKind::Incomes:
        if (form == TReportForm::Bars)
            AddCategoryBars(*chart, report);
        else
            AddPie(*chart, report);
        break;
    case TReportKind::Months:
        AddMonths(*chart, report, form);
        break;
    case TReportKind::Balance:
        AddBalance(*chart, report, form);
        break;
    }
    return chart;
}

bool SaveReportImage(const TReport& report, TReportForm form, const QSize& size, const AnsiString& path,
                     AnsiString& error)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (size.isEmpty() || image.isNull() || !buffer.open(QIODevice::WriteOnly)) {
        error = "The picture cannot be made.";
        return false;
    }
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        RenderChart(painter, report, form, QSizeF(size), QRectF(QPointF(0, 0), QSizeF(size)));
    }
    if (!image.save(&buffer, "PNG")) {
        error = "The picture cannot be made.";
        return false;
    }
    return WriteFileReplacing(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

bool SaveReportPdf(const TReport& report, TReportForm form, const AnsiString& path, AnsiString& error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        error = "The document cannot be made.";
        return false;
    }
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Tallybrook"));
        writer.setTitle(ToQString(report.Title));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(72);  // painter units are points
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = "The document cannot be made.";
            return false;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        const double width = painter.device()->width();
        const QRectF chartArea(0, 0, width, width * kPdfChartSize.height() / kPdfChartSize.width());
        RenderChart(painter, report, form, kPdfChartSize, chartArea);

        CTableWriter table(writer, painter, chartArea.bottom() + 14);
        if (!report.Empty.empty())
            table.Text(report.Empty, PdfFont(10, false));
        table.Row(report.TableHeader, 0, true, false, true);
        const bool nested = std::any_of(report.Table.begin(), report.Table.end(),
                                        [](const TReportTableRow& row) { return row.Depth > 0; });
        for (const TReportTableRow& row : report.Table)
            table.Row(row.Cells, row.Depth, row.Total || (nested && row.Depth == 0), row.Total, false);
        if (!painter.end()) {
            error = "The document cannot be made.";
            return false;
        }
    }
    return WriteFileReplacing(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}
