/*
 * Records, instead of drawing, what a QPainter paints on a PaintRecorder. A private QPaintEngine
 * subclass is owned by the device through engine_ and handed to QPainter by paintEngine(). It
 * turns each text, pixmap and rectangle call into a record that it appends to the device's texts_,
 * pictures_ or fills_ vectors, in painting order. The engine reads the painter's pen, brush and
 * clip at the moment of each call, so a record keeps the state in force when it was painted.
 * metric() reports the device's size at a fixed 96 dots per inch, so QPainter can place text and
 * scale coordinates as it would on a screen.
 */
#include "ui/paintrecorder.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <climits>

namespace testing_support {

class PaintRecorder::Engine : public QPaintEngine {
public:
    // Claiming every feature stops QPainter from emulating any of them through other calls, so
    // texts, pixmaps and rectangles reach the overrides below rather than arriving as paths that
    // drawPath drops.
    explicit Engine(PaintRecorder& device) : QPaintEngine(AllFeatures), device_(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        // The painter is the one active on this device while the call runs; the clip is left as an
        // empty QRectF when the painter has none, which is what Text::Clip promises.
        const QPainter& paint = *painter();
        device_.texts_.push_back({p, textItem.text(), paint.pen().color(), textItem.font(),
                                  paint.hasClipping() ? paint.clipBoundingRect() : QRectF()});
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        // Only the cache key is kept. A QPixmap copy shares its data and so its key, which lets
        // PicturesOf match a copy of the pixmap that was drawn.
        device_.pictures_.push_back({target, source, pixmap.cacheKey()});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            device_.fills_.push_back({rects[i], painter()->brush().color()});
    }
    // Integer rectangles are widened and passed one at a time to the QRectF overload, so both
    // overloads record fills in the same way, with the current brush colour.
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }
    // Shapes are not recorded.
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}

private:
    PaintRecorder& device_;
};

PaintRecorder::PaintRecorder(QSize size) : size_(size), engine_(std::make_unique<Engine>(*this)) {}

PaintRecorder::~PaintRecorder() = default;

const PaintRecorder::Text* PaintRecorder::TextOf(const QString& string) const
{
    // The search is linear and in painting order, so a string painted twice yields its first
    // record; the match is exact and case-sensitive.
    for (const Text& text : texts_) {
        if (text.String == string)
            return &text;
    }
    return nullptr;
}

std::vector<PaintRecorder::Picture> PaintRecorder::PicturesOf(const QPixmap& pixmap) const
{
    std::vector<Picture> found;
    for (const Picture& picture : pictures_) {
        if (picture.CacheKey == pixmap.cacheKey())
            found.push_back(picture);
    }
    return found;
}

QPaintEngine* PaintRecorder::paintEngine() const
{
    return engine_.get();
}

int PaintRecorder::metric(PaintDeviceMetric metric) const
{
    constexpr int kDotsPerInch = 96;
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        // Millimetres come from pixels at 96 dpi with integer division: the default width of 400
        // gives 400 * 254 / 960 = 105, cut down from 105.83.
        return size_.width() * 254 / (kDotsPerInch * 10);
    case PdmHeightMM:
        return size_.height() * 254 / (kDotsPerInch * 10);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return kDotsPerInch;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

}  // namespace testing_support
