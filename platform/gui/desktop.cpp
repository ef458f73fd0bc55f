/*
 * Carries out the program's message boxes, file dialogs, popup menus and browser opening with Qt
 * widgets. File dialogs, popup menus and URL opening each read a responder from a function-local
 * static slot shared with its Set... function, and a non-empty responder answers instead of the
 * real widget. Message boxes go through SetMessageHandler, which InstallMessageBoxes points at
 * ShowMessageBox; that builds the box with CreateMessageBox, runs it and reads it with
 * MessageBoxResult. A file dialog's chosen path goes back through FileSystemPath so that names
 * which are not UTF-8 keep their bytes.
 */
#include "platform/gui/desktop.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>
#include <dirent.h>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/gui/convert.h"

namespace {

// One slot per responder type, created empty on first use; an empty std::function means the real
// widget is used.
template <typename Responder>
Responder& Installed()
{
    static Responder responder;
    return responder;
}

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::Warning:
        return QMessageBox::Warning;
    case TMsgDlgType::Error:
        return QMessageBox::Critical;
    case TMsgDlgType::Information:
        return QMessageBox::Information;
    case TMsgDlgType::Confirmation:
        return QMessageBox::Question;
    case TMsgDlgType::Custom:
        break;
    }
    // Custom gets no icon.
    return QMessageBox::NoIcon;
}

struct TBoxButton {
    TMsgDlgButton Button;
    QMessageBox::StandardButton Standard;  // All is shown as Qt's "Yes to All" renamed
    int Result;
};

// In the order the class library lays them out.
constexpr TBoxButton kBoxButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},          {mbNo, QMessageBox::No, mrNo},         {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel}, {mbAll, QMessageBox::YesToAll, mrAll},
};

// The button that Escape and the close box press: Cancel, else No, else OK.
QMessageBox::StandardButton EscapeButton(unsigned buttons)
{
    if (buttons & mbCancel)
        return QMessageBox::Cancel;
    if (buttons & mbNo)
        return QMessageBox::No;
    return QMessageBox::Ok;
}

// Maps a Qt button back through the table; any button not in it, such as NoButton, counts as
// Cancel.
int ResultOf(QMessageBox::StandardButton standard)
{
    for (const TBoxButton& button : kBoxButtons) {
        if (button.Standard == standard)
            return button.Result;
    }
    return mrCancel;
}

// A box lays its whole text out at once: megabytes of text (a damaged setting named in a message)
// would hold the program for minutes, and hundreds of lines would not fit the screen. A longer
// text keeps its beginning and its end, where a path has its file name.
constexpr qsizetype kMessageHead = 300;
constexpr qsizetype kMessageTail = 100;
constexpr qsizetype kMessageHeadLines = 16;
constexpr qsizetype kMessageTailLines = 4;
const QString kElision = QStringLiteral(" \u2026 ");

// Moves a cut off the middle of a surrogate pair.
qsizetype CharacterBoundary(const QString& text, qsizetype index)
{
    // A cut at index 300 where text[300] is the low half of a pair moves to 299, so both halves go
    // to the tail.
    return index > 0 && index < text.size() && text[index].isLowSurrogate() ? index - 1 : index;
}

QString ShownMessageText(const AnsiString& text)
{
    QString shown;
    // A character takes at most four UTF-8 bytes, so a text of up to 1600 bytes is decoded whole;
    // a longer one decodes only its first 1200 and last 400 bytes.
    if (text.size() > static_cast<size_t>(4 * (kMessageHead + kMessageTail))) {
        // Only the two ends are decoded; a character cut at either edge shows as a replacement.
        const size_t tail = static_cast<size_t>(4 * kMessageTail);
        shown = ToQString(text.substr(0, static_cast<size_t>(4 * kMessageHead))) + kElision +
                ToQString(text.substr(text.size() - tail));
    } else {
        shown = ToQString(text);
    }
    // The cut is measured in UTF-16 units: the limit is 300 + 100 + 3, so a 404-unit text becomes
    // its first 300 units, " … " and its last 100.
    if (shown.size() > kMessageHead + kMessageTail + kElision.size()) {
        const qsizetype head = CharacterBoundary(shown, kMessageHead);
        const qsizetype tail = CharacterBoundary(shown, shown.size() - kMessageTail);
        shown = shown.left(head) + kElision + shown.mid(tail);
    }
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // More than 21 lines become the first 16, a line holding only the ellipsis, and the last 4.
    if (lines.size() > kMessageHeadLines + kMessageTailLines + 1)
        shown = (lines.mid(0, kMessageHeadLines) + QStringList{kElision.trimmed()} +
                 lines.mid(lines.size() - kMessageTailLines))
                    .join(QLatin1Char('\n'));
    return shown;
}

int ShowMessageBox(const TMessageRequest& request)
{
    // The active window owns the box, so the box stays over the window that asked.
    const std::unique_ptr<QMessageBox> box = CreateMessageBox(request, QApplication::activeWindow());
    box->exec();
    return MessageBoxResult(*box);
}

}  // namespace

void InstallMessageBoxes()
{
    SetMessageHandler(ShowMessageBox);
}

std::unique_ptr<QMessageBox> CreateMessageBox(const TMessageRequest& request, QWidget* owner)
{
    auto box = std::make_unique<QMessageBox>(IconOf(request.Type), QStringLiteral("Tallybrook"),
                                             ShownMessageText(request.Text), QMessageBox::NoButton, owner);
    // Plain text, so that markup characters in a message or path show as typed.
    box->setTextFormat(Qt::PlainText);
    // A mask naming none of the five buttons shows OK alone.
    const unsigned buttons = (request.Buttons & (mbYes | mbNo | mbOK | mbCancel | mbAll)) ? request.Buttons : mbOK;
    for (const TBoxButton& button : kBoxButtons) {
        if (buttons & button.Button)
            box->addButton(button.Standard);
    }
    // YesToAll is the Qt button standing in for mbAll; only its caption changes.
    if (buttons & mbAll)
        box->button(QMessageBox::YesToAll)->setText(QStringLiteral("&All"));
    // Yes|No gives Yes as default and No for Escape; No|Cancel gives Cancel for both.
    const QMessageBox::StandardButton defaultButton = (buttons & mbOK)    ? QMessageBox::Ok
                                                      : (buttons & mbYes) ? QMessageBox::Yes
                                                                          : EscapeButton(buttons);
    box->setDefaultButton(defaultButton);
    box->setEscapeButton(EscapeButton(buttons));
    return box;
}

int MessageBoxResult(const QMessageBox& box)
{
    QAbstractButton* clicked = box.clickedButton();
    // With no button recorded as clicked, the box answers as its escape button.
    if (!clicked)
        clicked = box.escapeButton();
    return ResultOf(box.standardButton(clicked));
}

AnsiString FileSystemPath(const QString& path)
{
    AnsiString bytes = ToAnsi(path);
    // Without U+FFFD the UTF-8 of the path is taken as the file system's bytes.
    if (!path.contains(QChar::ReplacementCharacter))
        return bytes;
    // A relative path starts empty and is looked up from the current folder.
    AnsiString found = path.startsWith(QLatin1Char('/')) ? "/" : "";
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype n = 0; n < names.size(); ++n) {
        const QString& name = names[n];
        AnsiString entry = ToAnsi(name);
        if (name.contains(QChar::ReplacementCharacter)) {
            std::vector<AnsiString> matches;
            // The folder built so far holds the name's real entry; each entry whose decoding
            // equals the typed name is a candidate.
            if (DIR* folder = ::opendir(found.empty() ? "." : found.c_str())) {
                while (const dirent* item = ::readdir(folder)) {
                    const AnsiString candidate = item->d_name;
                    if (ToQString(candidate) == name)
                        matches.push_back(candidate);
                }
                ::closedir(folder);
            }
            // Exactly one match is taken; none or several leave a folder unresolved, and the UTF-8
            // of the whole path is returned.
            if (matches.size() == 1)
                entry = matches.front();
            else if (n + 1 < names.size())
                return bytes;  // a folder that is not there, or not told apart from another
            // else a file to be made, named as typed
        }
        // No separator after the root "/" or before the first name of a relative path.
        if (!found.empty() && found.back() != '/')
            found += '/';
        found += entry;
    }
    // A trailing slash of the input is kept.
    if (path.endsWith(QLatin1Char('/')) && !found.ends_with('/'))
        found += '/';
    return found;
}

TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder)
{
    // Returns the previous responder so a test can put it back.
    return std::exchange(Installed<TFileDialogResponder>(), std::move(responder));
}

QStringList NameFilters(const AnsiString& filter)
{
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts come in description and pattern pairs; a trailing odd part is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // "*.txt;*.csv" becomes "*.txt *.csv", giving the suffix "(*.txt *.csv)".
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        const QString suffix = QStringLiteral("(%1)").arg(patterns);
        const QString description = parts[i].trimmed();
        filters << (description.endsWith(suffix) ? description : description + QLatin1Char(' ') + suffix);
    }
    return filters;
}

AnsiString FilterExtension(const AnsiString& filter, int index)
{
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    // Filter 2 of "A|*.a|B|*.b" reads its patterns from parts[3], "*.b".
    const qsizetype at = 2 * static_cast<qsizetype>(index) - 1;
    if (index < 1 || at >= parts.size())
        return "";
    const QStringList patterns = parts[at].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (patterns.size() != 1)
        return "";
    const QString pattern = patterns.constFirst().trimmed();
    const QString extension = pattern.mid(2);
    // "*.csv" gives "csv"; "*.tar.gz", "*.*" and "data.csv" give "" because the rest holds a
    // wildcard, dot or bracket, or the pattern does not start with "*.".
    const bool plain = pattern.startsWith(QStringLiteral("*.")) && !extension.isEmpty() &&
                       !extension.contains(QRegularExpression(QStringLiteral("[*?\\[\\]./]")));
    return plain ? ToAnsi(extension) : AnsiString();
}

bool TFileDialog::Execute(QWidget* owner)
{
    const bool save = kind_ == TFileDialogKind::Save;
    // The chosen filter's single extension, else DefaultExt.
    const auto extensionFor = [&](int index) {
        const AnsiString extension = FilterExtension(Filter, index);
        return extension.empty() ? DefaultExt : extension;
    };
    const TFileDialogRequest request{kind_, Filter, InitialDir, FileName, overwritePrompt_, FilterIndex};
    std::optional<TFileDialogChoice> chosen;
    if (const TFileDialogResponder responder = Installed<TFileDialogResponder>()) {
        chosen = responder(request);
        // A responder's 0 means the proposed filter.
        if (chosen && chosen->FilterIndex == 0)
            chosen->FilterIndex = FilterIndex;
        // What the real dialog adds itself (below).
        if (chosen && save && !DefaultExt.empty() && ExtractFileExt(chosen->Path).empty())
            chosen->Path += "." + extensionFor(chosen->FilterIndex);
    } else {
        QFileDialog dialog(owner, QString(), ToQString(InitialDir));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt_);
        const QStringList filters = NameFilters(Filter);
        dialog.setNameFilters(filters);
        // An index outside the list leaves the dialog's own choice.
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[FilterIndex - 1]);
        // The dialog completes the name itself, so that it asks about the file that will be written.
        const auto useFilter = [&](const QString& nameFilter) {
            if (save && !DefaultExt.empty())
                dialog.setDefaultSuffix(ToQString(extensionFor(static_cast<int>(filters.indexOf(nameFilter)) + 1)));
        };
        // Set once for the first filter shown and again each time the user switches filter.
        useFilter(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, useFilter);
        if (!FileName.empty())
            dialog.selectFile(ToQString(FileName));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = TFileDialogChoice(FileSystemPath(dialog.selectedFiles().constFirst()),
                                       static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    }
    if (!chosen)
        return false;
    FileName = chosen->Path;
    if (chosen->FilterIndex >= 1)
        FilterIndex = chosen->FilterIndex;
    return true;
}

TPopupMenuResponder SetPopupMenuResponder(TPopupMenuResponder responder)
{
    return std::exchange(Installed<TPopupMenuResponder>(), std::move(responder));
}

QAction* PopupMenu(QMenu& menu, const QPoint& screenPoint)
{
    // Copied out of the slot, so a responder may replace itself while running.
    const TPopupMenuResponder responder = Installed<TPopupMenuResponder>();
    if (!responder)
        return menu.exec(screenPoint);
    QAction* chosen = responder(menu);
    // A disabled item is not triggered, as with the real menu.
    if (!chosen || !chosen->isEnabled())
        return nullptr;
    chosen->trigger();
    return chosen;
}

TUrlOpener SetUrlOpener(TUrlOpener opener)
{
    return std::exchange(Installed<TUrlOpener>(), std::move(opener));
}

void OpenUrl(const AnsiString& url)
{
    if (const TUrlOpener opener = Installed<TUrlOpener>()) {
        opener(url);
        return;
    }
    // The result of openUrl is dropped.
    QDesktopServices::openUrl(QUrl(ToQString(url)));
}
