// The program: the application object, the user's formats, the main window and the message loop.
#include <QApplication>
#include <QLocale>
#include <exception>

#include "platform/dialogs.h"
#include "platform/formatsettings.h"
#include "platform/gui/desktop.h"
#include "platform/gui/skin.h"
#include "ui/main/localeformats.h"
#include "ui/main/programicon.h"
#include "ui/main/unitmain.h"

namespace {

void ShowException(const char* message)
{
    MessageDlg(message, TMsgDlgType::Error, mbOK);
}

// An exception that escapes a handler is shown, and the program goes on with the next event.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ShowException(e.what());
        } catch (...) {
            ShowException("");
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallybrook"));
    // The desktop matches the window to its launcher entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tallybrook"));
    QApplication::setWindowIcon(ProgramIcon());
    InstallMessageBoxes();
    ApplyApplicationStyle(application);
    SetFormatSettings(FormatSettingsOf(QLocale()));
    try {
        TFormMain formMain;
        formMain.show();
        formMain.activateWindow();
        QApplication::exec();
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("");
    }
    return 0;
}
