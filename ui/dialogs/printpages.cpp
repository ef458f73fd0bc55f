#include "ui/dialogs/printpages.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "platform/gui/convert.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr int kOneLineRight = Qt::AlignRight | Qt::AlignTop;
constexpr int kOneLineLeft = Qt::AlignLeft | Qt::AlignTop;
// Heights closer than this are the same, whatever rounding made of them.
constexpr double kSameHeight = 0.01;

// Fonts and distances on one device.
class TPageMetrics {
public:
    // The table's texts take tablePoints; the heading keeps its size.
    TPageMetrics(QPagedPaintDevice& device, double tablePoints)
        : Area(0, 0, device.width(), device.height()), Body(Font(tablePoints, false)), Bold(Font(tablePoints, true)),
          Heading(Font(9, false)), HeadingBold(Font(9, true)), Title(Font(14, true)), Small(Font(8, false)),
          device_(device), bodyMetrics_(Body, &device), boldMetrics_(Bold, &device)
    {
    }

    double Mm(double millimetres) const { return millimetres * device_.logicalDpiY() / kMillimetresPerInch; }
    // The table's two fonts, met for every cell, keep their metrics.
    QFontMetricsF Metrics(const QFont& font) const
    {
        if (&font == &Body)
            return bodyMetrics_;
        if (&font == &Bold)
            return boldMetrics_;
        return QFontMetricsF(font, &device_);
    }
    bool FitsOneLine(const QFont& font, const QString& text, double width) const
    {
        return text.isEmpty() || (TextWidth(font, text) <= width && !text.contains(QLatin1Char('\n')) &&
                                  !text.contains(QLatin1Char('\r')));
    }
    double LineHeight(const QFont& font) const { return Metrics(font).height(); }
    double TextWidth(const QFont& font, const QString& text) const
    {
        QHash<QString, double>* known = &font == &Body ? &bodyWidths_ : &font == &Bold ? &boldWidths_ : nullptr;
        if (!known)
            return Metrics(font).horizontalAdvance(text);
        auto found = known->constFind(text);
        if (found == known->constEnd())
            found = known->insert(text, Metrics(font).horizontalAdvance(text));
        return *found;
    }
    // The widest word of the text.
    double WordWidth(const QFont& font, const QString& text) const
    {
        const QFontMetricsF metrics = Metrics(font);
        double widest = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        return widest;
    }
    // The height of text wrapped to width: at word boundaries, and within a word too long for a line.
    double WrappedHeight(const QFont& font, const QString& text, double width) const
    {
        if (FitsOneLine(font, text, width))
            return LineHeight(font);
        QTextLayout layout(WithLineBreaks(text), font, &device_);
        return std::max(LineHeight(font), LayOut(layout, width));
    }
    // Paints text wrapped to the width of the box, within the box.
    // Of a text that runs over pages, only the lines whose tops lie from `from` to before `to`
    // (measured from the box's top) are painted, so that each is printed once.
    void DrawWrapped(QPainter& painter, const QFont& font, const QString& text, const QRectF& box, double from = 0,
                     double to = std::numeric_limits<double>::infinity()) const
    {
        if (text.isEmpty())
            return;
        const auto shown = [&](double top) { return top >= from - kSameHeight && top < to - kSameHeight; };
        if (FitsOneLine(font, text, box.width())) {
            if (!shown(0))
                return;
            painter.setFont(font);
            painter.drawText(box, kOneLineLeft, text);
            return;
        }
        QTextLayout layout(WithLineBreaks(text), font, &device_);
        LayOut(layout, box.width());
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (shown(line.position().y()))
                line.draw(&painter, box.topLeft());
        }
        painter.restore();
    }
    // The distance from one wrapped line to the next.
    double LinePitch(const QFont& font) const
    {
        QTextLayout layout(QStringLiteral("x"), font, &device_);
        return LayOut(layout, Area.width());
    }

    double PadX() const { return Mm(1.2); }
    double PadY() const { return Mm(0.6); }
    double FooterHeight() const { return LineHeight(Small) + Mm(3); }
    double RunningHeadHeight() const { return LineHeight(Small) + Mm(3); }

    QRectF Area;
    QFont Body;
    QFont Bold;
    QFont Heading;
    QFont HeadingBold;
    QFont Title;
    QFont Small;

private:
    // Point sizes are resolved against the device, so a page looks the same at any resolution.
    static QFont Font(double points, bool bold)
    {
        QFont font = QGuiApplication::font();
        font.setPointSizeF(points);
        font.setBold(bold);
        return font;
    }

    // A comment's own line breaks are kept.
    static QString WithLineBreaks(QString text)
    {
        text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        text.replace(QLatin1Char('\r'), QChar::LineSeparator);
        return text;
    }

    static double LayOut(QTextLayout& layout, double width)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        double height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        return height;
    }

    QPagedPaintDevice& device_;
    QFontMetricsF bodyMetrics_;
    QFontMetricsF boldMetrics_;
    // Lists repeat their descriptions and names.
    mutable QHash<QString, double> bodyWidths_;
    mutable QHash<QString, double> boldWidths_;
};

QString Q(const AnsiString& text)
{
    return ToQString(text);
}

double FirstHeadingHeight(const TPrintList& list, const TPageMetrics& m)
{
    double height = m.LineHeight(m.Title) + m.Mm(1.5);
    for (const AnsiString& line : list.Heading)
        height += m.WrappedHeight(m.Heading, Q(line), m.Area.width());
    return height + m.Mm(4);
}

double TotalsHeight(const TPrintList& list, const TPageMetrics& m)
{
    double height = m.Mm(3);
    for (const AnsiString& line : list.Totals)
        height += m.WrappedHeight(m.HeadingBold, Q(line), m.Area.width());
    return height;
}

// What each column's texts need, without padding: the widest text, and the widest word of the
// columns of words.
struct TColumnNeeds {
    std::vector<double> Text;
    std::vector<double> Word;

    TColumnNeeds Scaled(double factor) const
    {
        TColumnNeeds scaled = *this;
        for (double& width : scaled.Text)
            width *= factor;
        for (double& width : scaled.Word)
            width *= factor;
        return scaled;
    }
};

TColumnNeeds MeasureColumns(const TPrintList& list, const TPageMetrics& m)
{
    const size_t count = list.Columns.size();
    TColumnNeeds needs{std::vector<double>(count), std::vector<double>(count)};
    for (size_t c = 0; c < count; ++c) {
        const QString caption = Q(list.Columns[c].Caption);
        double width = m.TextWidth(m.Bold, caption);
        double word = m.WordWidth(m.Bold, caption);
        for (const auto& row : list.Rows) {
            const QString text = Q(row[c]);
            const double textWidth = m.TextWidth(m.Body, text);
            width = std::max(width, textWidth);
            if (!list.Columns[c].Numeric && textWidth > word)
                word = std::max(word, m.WordWidth(m.Body, text));
        }
        needs.Text[c] = width;
        needs.Word[c] = word;
    }
    return needs;
}

// Columns get what their texts need. When that is more than the page holds, dates and amounts
// keep their width and the columns of words wrap: each keeps at least its widest word (up to a
// limit), and the rest goes first to those that need little more to fit. When even the widest
// words do not go (fits turns false), the columns of words share what is left and break their
// words. Room left over goes to the columns of words.
std::vector<double> FitColumns(const TPrintList& list, const TColumnNeeds& needs, const TPageMetrics& m, bool& fits)
{
    fits = true;
    const size_t count = list.Columns.size();
    const double room = m.Area.width();
    const double pad = 2 * m.PadX();
    std::vector<double> natural(count);
    std::vector<double> least(count);
    for (size_t c = 0; c < count; ++c) {
        natural[c] = std::min(needs.Text[c] + pad, room);
        least[c] = list.Columns[c].Numeric ? natural[c] : std::min({needs.Word[c] + pad, m.Mm(30), natural[c]});
    }
    double fixed = 0;
    double words = 0;
    double wordsLeast = 0;
    for (size_t c = 0; c < count; ++c) {
        (list.Columns[c].Numeric ? fixed : words) += natural[c];
        if (!list.Columns[c].Numeric)
            wordsLeast += least[c];
    }
    std::vector<double> widths = natural;
    if (fixed + words <= room) {
        if (words > 0)
            for (size_t c = 0; c < count; ++c)
                if (!list.Columns[c].Numeric)
                    widths[c] += (room - fixed - words) * natural[c] / words;
        return widths;
    }
    if (fixed + wordsLeast <= room) {
        // The columns that need least more get all of it first; the others share the rest evenly.
        std::vector<size_t> order;
        for (size_t c = 0; c < count; ++c)
            if (!list.Columns[c].Numeric)
                order.push_back(c);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return natural[a] - least[a] < natural[b] - least[b]; });
        double spare = room - fixed - wordsLeast;
        for (size_t i = 0; i < order.size(); ++i) {
            const size_t c = order[i];
            const double more = std::min(natural[c] - least[c], spare / static_cast<double>(order.size() - i));
            widths[c] = least[c] + more;
            spare -= more;
        }
        return widths;
    }
    fits = false;
    if (fixed < room && wordsLeast > 0) {
        for (size_t c = 0; c < count; ++c)
            if (!list.Columns[c].Numeric)
                widths[c] = least[c] * (room - fixed) / wordsLeast;
        return widths;
    }
    const double total = fixed + wordsLeast;
    for (size_t c = 0; c < count; ++c)
        widths[c] = least[c] * room / total;
    return widths;
}

// Wrapped heights of the texts met so far, per column: lists repeat their descriptions and names.
using THeights = std::vector<QHash<QString, double>>;

double CellsHeight(const std::vector<AnsiString>& texts, const TPrintList& list, const std::vector<double>& widths,
                   const QFont& font, const TPageMetrics& m, THeights& known)
{
    double height = m.LineHeight(font);
    known.resize(widths.size());
    for (size_t c = 0; c < texts.size() && c < widths.size(); ++c) {
        if (list.Columns[c].Numeric)
            continue;
        const QString text = Q(texts[c]);
        const double width = widths[c] - 2 * m.PadX();
        if (m.FitsOneLine(font, text, width))
            continue;
        auto found = known[c].constFind(text);
        if (found == known[c].constEnd())
            found = known[c].insert(text, m.WrappedHeight(font, text, width));
        height = std::max(height, *found);
    }
    return height + 2 * m.PadY();
}

class TPagePainter {
public:
    TPagePainter(QPainter& painter, const TPrintList& list, const TPrintLayout& layout, const TPageMetrics& m)
        : p_(painter), list_(list), layout_(layout), m_(m)
    {
    }

    void Paint(size_t index)
    {
        const TPrintPage& page = layout_.Pages[index];
        double y = index == 0 ? Heading() : RunningHead();
        y = Header(y);
        for (size_t row = page.FirstRow; row < page.EndRow; ++row) {
            const double from = row == page.FirstRow ? page.FirstRowFrom : 0;
            const double to = row + 1 == page.EndRow && page.LastRowTo > 0 ? page.LastRowTo : layout_.RowHeights[row];
            y = Row(row, y, from, to);
        }
        if (page.HasTotals)
            Totals(y);
        Footer(index);
    }

private:
    double Heading()
    {
        double y = 0;
        p_.setPen(Qt::black);
        p_.setFont(m_.Title);
        p_.drawText(QRectF(0, y, m_.Area.width(), m_.LineHeight(m_.Title)), kOneLineLeft, Q(list_.Title));
        y += m_.LineHeight(m_.Title) + m_.Mm(1.5);
        for (const AnsiString& line : list_.Heading) {
            const double height = m_.WrappedHeight(m_.Heading, Q(line), m_.Area.width());
            m_.DrawWrapped(p_, m_.Heading, Q(line), QRectF(0, y, m_.Area.width(), height));
            y += height;
        }
        return y + m_.Mm(4);
    }

    // The title, the account and the interval, on one line.
    double RunningHead()
    {
        QString text = Q(list_.Title);
        for (size_t i = 0; i < list_.Heading.size() && i < 2; ++i)
            text += QStringLiteral("  \u00b7  ") + Q(list_.Heading[i]);
        p_.setPen(Qt::black);
        p_.setFont(m_.Small);
        const QString shown = m_.Metrics(m_.Small).elidedText(text, Qt::ElideRight, m_.Area.width());
        p_.drawText(QRectF(0, 0, m_.Area.width(), m_.LineHeight(m_.Small)), kOneLineLeft, shown);
        return m_.RunningHeadHeight();
    }

    double Header(double y)
    {
        const double height = layout_.HeaderHeight;
        p_.fillRect(QRectF(0, y, TableWidth(), height), QColor(0xE4, 0xE4, 0xE4));
        std::vector<AnsiString> captions;
        for (const TPrintColumn& column : list_.Columns)
            captions.push_back(column.Caption);
        Cells(captions, m_.Bold, y, height);
        p_.setPen(QPen(Qt::black, m_.Mm(0.3)));
        p_.drawLine(QPointF(0, y + height), QPointF(TableWidth(), y + height));
        return y + height;
    }

    // The part of the row from `from` down to `to`, at y.
    double Row(size_t row, double y, double from, double to)
    {
        const double height = layout_.RowHeights[row];
        const bool whole = from <= 0 && to >= height;
        if (!whole) {
            p_.save();
            p_.setClipRect(QRectF(0, y, TableWidth(), to - from), Qt::IntersectClip);
        }
        Cells(list_.Rows[row], m_.Body, y - from, height, from, whole ? height + 1 : to);
        if (!whole)
            p_.restore();
        if (to >= height) {
            p_.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), m_.Mm(0.15)));
            p_.drawLine(QPointF(0, y + to - from), QPointF(TableWidth(), y + to - from));
        }
        return y + to - from;
    }

    // The cells of a row whose top is at y; of a row that runs over pages, the part from `from`
    // to `to` below its top.
    void Cells(const std::vector<AnsiString>& texts, const QFont& font, double y, double height, double from = 0,
               double to = std::numeric_limits<double>::infinity())
    {
        p_.setPen(Qt::black);
        p_.setFont(font);
        double x = 0;
        for (size_t c = 0; c < texts.size() && c < layout_.ColumnWidths.size(); ++c) {
            const double width = layout_.ColumnWidths[c];
            const QRectF cell(x + m_.PadX(), y + m_.PadY(), width - 2 * m_.PadX(), height - 2 * m_.PadY());
            if (list_.Columns[c].Numeric) {
                if (from <= kSameHeight)
                    p_.drawText(cell, kOneLineRight, Q(texts[c]));
            } else {
                m_.DrawWrapped(p_, font, Q(texts[c]), cell, from - m_.PadY(), to - m_.PadY());
            }
            x += width;
        }
    }

    void Totals(double y)
    {
        y += m_.Mm(3);
        p_.setPen(Qt::black);
        for (const AnsiString& line : list_.Totals) {
            const double height = m_.WrappedHeight(m_.HeadingBold, Q(line), m_.Area.width());
            m_.DrawWrapped(p_, m_.HeadingBold, Q(line), QRectF(0, y, m_.Area.width(), height));
            y += height;
        }
    }

    void Footer(size_t index)
    {
        const QString text = QStringLiteral("Page %1 of %2").arg(index + 1).arg(layout_.Pages.size());
        const double height = m_.LineHeight(m_.Small);
        p_.setPen(Qt::black);
        p_.setFont(m_.Small);
        p_.drawText(QRectF(0, m_.Area.height() - height, m_.Area.width(), height), kOneLineRight, text);
    }

    double TableWidth() const { return std::accumulate(layout_.ColumnWidths.begin(), layout_.ColumnWidths.end(), 0.0); }

    QPainter& p_;
    const TPrintList& list_;
    const TPrintLayout& layout_;
    const TPageMetrics& m_;
};

}  // namespace

TPrintLayout LayOutPrintList(const TPrintList& list, QPagedPaintDevice& device)
{
    TPrintLayout layout;
    // A table too wide for its words takes a smaller type. Widths grow with the size of the type,
    // so the texts are measured once more only for the size chosen.
    constexpr double kLargest = 9;
    const TColumnNeeds needs = MeasureColumns(list, TPageMetrics(device, kLargest));
    bool fits = true;
    layout.ColumnWidths = FitColumns(list, needs, TPageMetrics(device, kLargest), fits);
    if (!fits) {
        for (const double points : {8.0, 7.0}) {
            layout.TablePoints = points;
            FitColumns(list, needs.Scaled(points / kLargest), TPageMetrics(device, points), fits);
            if (fits)
                break;
        }
        const TPageMetrics smaller(device, layout.TablePoints);
        layout.ColumnWidths = FitColumns(list, MeasureColumns(list, smaller), smaller, fits);
    }
    const TPageMetrics m(device, layout.TablePoints);
    std::vector<AnsiString> captions;
    for (const TPrintColumn& column : list.Columns)
        captions.push_back(column.Caption);
    THeights captionHeights;
    layout.HeaderHeight = CellsHeight(captions, list, layout.ColumnWidths, m.Bold, m, captionHeights);

    const double bottom = m.Area.height() - m.FooterHeight();
    const double firstTop = FirstHeadingHeight(list, m) + layout.HeaderHeight;
    const double laterTop = m.RunningHeadHeight() + layout.HeaderHeight;
    const double line = m.LinePitch(m.Body);

    layout.RowHeights.reserve(list.Rows.size());
    THeights heights;
    TPrintPage page;
    double y = firstTop;
    for (size_t row = 0; row < list.Rows.size(); ++row) {
        const double height = CellsHeight(list.Rows[row], list, layout.ColumnWidths, m.Body, m, heights);
        layout.RowHeights.push_back(height);
        if (y + height > bottom && row > page.FirstRow) {
            page.EndRow = row;
            layout.Pages.push_back(page);
            page = TPrintPage{row, row, false};
            y = laterTop;
        }
        // A row that does not fit even at the top of a page runs on, cut between two of its lines.
        double from = 0;
        while (y + height - from > bottom) {
            const double room = bottom - y;
            double to = m.PadY() + std::floor((from + room - m.PadY()) / line) * line;
            if (to <= from + line / 2)
                to = from + std::max({room, line, 1.0});  // a page too small for a line takes one all the same
            if (to >= height)
                break;  // the rest goes here whole, on a page too small for it
            page.EndRow = row + 1;
            page.LastRowTo = to;
            layout.Pages.push_back(page);
            page = TPrintPage{row, row, false};
            page.FirstRowFrom = to;
            from = to;
            y = laterTop;
        }
        y += height - from;
    }
    page.EndRow = list.Rows.size();
    if (y + TotalsHeight(list, m) > bottom && page.EndRow > page.FirstRow) {
        layout.Pages.push_back(page);
        page = TPrintPage{page.EndRow, page.EndRow, false};
    }
    page.HasTotals = true;
    layout.Pages.push_back(page);
    return layout;
}

TPrintResult PrintPrintList(const TPrintList& list, QPagedPaintDevice& device, int first, int last,
                            const TPrintProgress& progress)
{
    const TPrintLayout layout = LayOutPrintList(list, device);
    const int count = static_cast<int>(layout.Pages.size());
    first = std::clamp(first, 1, count);
    last = last <= 0 || last > count ? count : std::max(first, last);
    QPainter painter;
    if (!painter.begin(&device))
        return TPrintResult::Failed;
    painter.setRenderHint(QPainter::Antialiasing);
    const TPageMetrics m(device, layout.TablePoints);
    TPagePainter pages(painter, list, layout, m);
    bool stopped = false;
    for (int page = first; page <= last && !stopped; ++page) {
        if (page > first)
            device.newPage();
        pages.Paint(static_cast<size_t>(page - 1));
        stopped = progress && !progress(page - first + 1, last - first + 1);
    }
    if (!painter.end())
        return TPrintResult::Failed;
    return stopped ? TPrintResult::Stopped : TPrintResult::Printed;
}
