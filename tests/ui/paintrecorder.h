#pragma once
// A paint device that records what a draw handler paints instead of making pixels: each text with
// its place, pen colour, font and clip, each picture with its source and target, each filled
// rectangle with its colour. Tests look at what was painted where, not at whole images.
//
//   PaintRecorder device;
//   { QPainter painter(&device); form.LBAccountsDrawItem(painter, 0, row, odSelected); }
//   EXPECT_EQ(device.TextOf("Cash")->Colour, Qt::white);
#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QPixmap;

namespace testing_support {

class PaintRecorder : public QPaintDevice {
public:
    struct Text {
        QPointF Baseline;  // where the text's baseline starts
        QString String;
        QColor Colour;
        QFont Font;
        QRectF Clip;  // empty when nothing clips the text
    };
    struct Picture {
        QRectF Target;
        QRectF Source;
        qint64 CacheKey = 0;  // of the pixmap drawn
    };
    struct Fill {
        QRectF Rect;
        QColor Colour;
    };

    explicit PaintRecorder(QSize size = QSize(400, 100));
    ~PaintRecorder() override;

    const std::vector<Text>& Texts() const { return texts_; }
    const std::vector<Picture>& Pictures() const { return pictures_; }
    const std::vector<Fill>& Fills() const { return fills_; }
    // The first text painted with exactly this string; nullptr when there is none.
    const Text* TextOf(const QString& string) const;
    // The pictures painted from this pixmap (a copy of it counts).
    std::vector<Picture> PicturesOf(const QPixmap& pixmap) const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    friend class Engine;

    QSize size_;
    std::unique_ptr<Engine> engine_;
    std::vector<Text> texts_;
    std::vector<Picture> pictures_;
    std::vector<Fill> fills_;
};

}  // namespace testing_support
