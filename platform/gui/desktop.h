#pragma once
// What the desktop does for the program: message boxes, file dialogs, popup menus and the web
// browser. Each goes through one function here, and tests answer it through a responder instead
// of a blocking window (each Set... returns the responder it replaces; empty: the real thing).
#include <QCursor>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ansistring.h"
#include "platform/dialogs.h"

class QAction;
class QMenu;
class QMessageBox;
class QString;
class QWidget;

// Message boxes ------------------------------------------------------------------------------

// Shows every MessageDlg of the program (platform/dialogs.h) as a real box. The program calls
// it once at start; tests leave it out and answer messages through SetMessageHandler.
void InstallMessageBoxes();

// The box for a message: title "Tallybrook", the text as plain text, the buttons of the mask
// (OK or Yes as the default; Escape and the close box answer Cancel, else No, else OK). A text of
// more than a few hundred characters or a few dozen lines shows its beginning and its end.
std::unique_ptr<QMessageBox> CreateMessageBox(const TMessageRequest& request, QWidget* owner);
// The modal result (mrOk, mrCancel, mrYes, mrNo, mrAll) of the button that closed the box.
int MessageBoxResult(const QMessageBox& box);

// File dialogs -------------------------------------------------------------------------------

enum class TFileDialogKind { Open, Save };

struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Open;
    AnsiString Filter;  // "Tallybrook Base (*.qbk)|*.qbk": description and pattern pairs
    AnsiString InitialDir;
    AnsiString FileName;  // proposed name
    bool OverwritePrompt = false;
    int FilterIndex = 1;  // the filter shown first, counted from 1
};

// What the user chose: the file's full path, and the filter chosen with it (counted from 1; 0
// for the one proposed).
struct TFileDialogChoice {
    TFileDialogChoice(AnsiString path, int filterIndex = 0) : Path(std::move(path)), FilterIndex(filterIndex) {}
    AnsiString Path;
    int FilterIndex = 0;
};

// Returns the user's choice, or nothing when the dialog is cancelled.
using TFileDialogResponder = std::function<std::optional<TFileDialogChoice>(const TFileDialogRequest&)>;
TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder);

// The class library's open and save dialogs: set the fields, Execute, read FileName.
class TFileDialog {
public:
    AnsiString Filter;
    AnsiString InitialDir;
    AnsiString FileName;  // the full path after a successful Execute
    int FilterIndex = 1;  // the filter shown first, and after Execute the one chosen (from 1)
    // With this set, a save dialog completes a name chosen without an extension: with the chosen
    // filter's extension when that filter names exactly one, else with this one.
    AnsiString DefaultExt;

    // True when the user chose a file.
    bool Execute(QWidget* owner = nullptr);

protected:
    TFileDialog(TFileDialogKind kind, bool overwritePrompt) : kind_(kind), overwritePrompt_(overwritePrompt) {}

private:
    TFileDialogKind kind_;
    bool overwritePrompt_;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog() : TFileDialog(TFileDialogKind::Open, false) {}
};

// Asks before an existing file is overwritten; the folder must exist.
class TSaveDialog : public TFileDialog {
public:
    TSaveDialog() : TFileDialog(TFileDialogKind::Save, true) {}
};

// The file system's own bytes for a path that Qt gives back (a file dialog's choice). Qt decodes
// names as UTF-8, so a folder or file whose name is not UTF-8 comes back with U+FFFD in it; each
// such name is found again among its folder's entries when exactly one of them decodes to it.
// Any other path is its UTF-8.
AnsiString FileSystemPath(const QString& path);

// Qt's name filters for a filter of the class library: "Text|*.txt;*.csv" gives
// "Text (*.txt *.csv)"; a description that already ends in its patterns is kept as it is.
QStringList NameFilters(const AnsiString& filter);

// The one extension that filter number index (from 1) names, without the dot: "csv" for "*.csv";
// "" when it names none or several ("*", "*.txt;*.csv").
AnsiString FilterExtension(const AnsiString& filter, int index);

// Popup menus --------------------------------------------------------------------------------

// Returns the item to choose, or nullptr to dismiss the menu.
using TPopupMenuResponder = std::function<QAction*(QMenu& menu)>;
TPopupMenuResponder SetPopupMenuResponder(TPopupMenuResponder responder);

// Shows the menu at a point of the screen (the mouse cursor unless given) and triggers the chosen
// item; returns it, or nullptr when the menu was dismissed or the item is disabled.
QAction* PopupMenu(QMenu& menu, const QPoint& screenPoint = QCursor::pos());

// Web pages ----------------------------------------------------------------------------------

using TUrlOpener = std::function<void(const AnsiString& url)>;
TUrlOpener SetUrlOpener(TUrlOpener opener);

// Opens the address in the user's browser; a failure is ignored.
void OpenUrl(const AnsiString& url);
