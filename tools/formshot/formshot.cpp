// formshot NAME OUT.png: shows the form NAME as the program would and saves what it shows.
// NAME is a form class, or ImgLines / GradientLine for the skin pictures (drawn enlarged on a
// checkered background so that every band can be seen). "formshot --list" names them all.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/gui/skin.h"
#include "tools/programdialogs.h"
#include "ui/main/accounticons.h"

namespace {

using TFactory = std::function<std::unique_ptr<QWidget>()>;

// A picture shown at `scale`, over a checkerboard that makes transparent parts visible.
TFactory PictureOf(std::function<QPixmap()> create, int scale)
{
    return [create = std::move(create), scale] {
        const QPixmap picture = create();
        QPixmap board(picture.size() * scale);
        QPainter painter(&board);
        for (int y = 0; y < board.height(); y += 8) {
            for (int x = 0; x < board.width(); x += 8)
                painter.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0xDD, 0xDD, 0xDD) : Qt::white);
        }
        painter.drawPixmap(board.rect(), picture);
        painter.end();
        auto label = std::make_unique<QWidget>();
        label->setFixedSize(board.size());
        label->setAutoFillBackground(true);
        QPalette palette;
        palette.setBrush(QPalette::Window, board);
        label->setPalette(palette);
        return label;
    };
}

QPixmap AccountIconStrip()
{
    const TImageList icons = CreateAccountIcons();
    QPixmap strip(icons.Width() * icons.Count(), icons.Height());
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int i = 0; i < icons.Count(); ++i)
        icons.Draw(painter, i * icons.Width(), 0, i);
    return strip;
}

const std::map<std::string, TFactory>& Factories()
{
    static const std::map<std::string, TFactory> factories = [] {
        std::map<std::string, TFactory> all = {
            {"AccountIcons", PictureOf(AccountIconStrip, 2)},
            {"ImgLines", PictureOf(CreateImgLines, 2)},
            {"GradientLine", PictureOf(CreateGradientLine, 4)},
        };
        for (const TProgramDialog& dialog : ProgramDialogs())
            all.emplace(dialog.Name, [make = dialog.Make] { return make(nullptr); });
        return all;
    }();
    return factories;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--list") {  // needs no screen
        for (const auto& [name, factory] : Factories())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: formshot NAME OUT.png | formshot --list\n");
        return 2;
    }
    QApplication application(argc, argv);
    ApplyApplicationStyle(application);
    const auto found = Factories().find(argv[1]);
    if (found == Factories().end()) {
        std::fprintf(stderr, "formshot: no form named %s (formshot --list names them)\n", argv[1]);
        return 2;
    }
    const std::unique_ptr<QWidget> widget = found->second();
    widget->show();
    QApplication::processEvents();
    if (!widget->grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "formshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
