// The main of ui_tests: the real forms run headless on Qt's offscreen platform.
#include <QApplication>
#include <QtGlobal>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/gui/skin.h"
#include "support/testsupport.h"
#include "ui/ui_script.h"

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says this for every window it shows; nothing else is dropped.
void DropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a runtime folder of mode 0700; mkdtemp makes one.
    const testing_support::TempDir runtimeDir;
    qputenv("XDG_RUNTIME_DIR", runtimeDir.Path().c_str());
    previousHandler = qInstallMessageHandler(DropOffscreenNoise);

    QApplication application(argc, argv);
    ApplyApplicationStyle(application);
    testing::InitGoogleTest(&argc, argv);
    const testing_support::StrictDesktop strict;
    return RUN_ALL_TESTS();
}
