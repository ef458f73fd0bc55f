// langfile FILE: writes the English language file. Every window of the program is made once with
// no language file loaded, so each text it asks for is recorded with its English default; the
// texts are written in the language-file syntax, ordered by id.
#include <QApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/gui/skin.h"
#include "services/include.h"
#include "tools/programdialogs.h"
#include "ui/main/unitmain.h"

namespace {

// Texts that the windows ask for with a placeholder default, or word differently; the English
// file names them once.
const std::pair<uint32_t, const char*> kEnglishTexts[] = {
    {400, "Date"},
    {401, "Name"},
    {402, "Quantity"},
    {403, "Sum"},
    {404, "Price"},
    {405, "Notes"},
    {406, "Category"},
    {407, "Family member"},
    {408, "Section"},
    {409, "Account"},
    {410, "%"},
    // Shared words that windows word differently: the File menu's commands open a dialog.
    {3, "New..."},
    {11, "Open..."},
    // The about box's translator line: the form's own default only stands for the name.
    {10003, "Tallybrook team"},
};

// A folder of its own for the settings and the log of the windows made here, so that nothing of
// the user's is read or changed.
class CScratchFolder {
public:
    CScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tallybrook-langfile.XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~CScratchFolder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: langfile FILE\n");
        return 2;
    }
    const std::string output = argv[1];
    const CScratchFolder scratch;
    if (scratch.Path().empty()) {
        std::fprintf(stderr, "langfile: cannot make a temporary folder\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", scratch.Path().c_str());
    qputenv("U3_APP_DATA_PATH", scratch.Path().c_str());
    qputenv("U3_DEVICE_DOCUMENT_PATH", scratch.Path().c_str());
    QApplication application(argc, argv);
    ApplyApplicationStyle(application);

    // The scratch folder holds no language file: every text keeps its default, and is recorded.
    TFormMain formMain(nullptr, scratch.Path());
    formMain.OpenBase("");                                 // what the window shows without a base
    for (const TProgramDialog& dialog : ProgramDialogs())  // their texts reach the file
        dialog.Make(&formMain);
    for (const auto& [id, text] : kEnglishTexts)
        Translate(id, text);

    std::filesystem::remove(output);
    DoneLocalization(output);
    if (!std::filesystem::exists(output)) {
        std::fprintf(stderr, "langfile: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
