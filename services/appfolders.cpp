/*
 * Decides where the program finds its resources, keeps its settings and stores its work files.
 * Resources lie beside the program when a Lang or Data folder is there, otherwise in the installed
 * data subfolder if it exists. A portable setup has its resources beside the program and a
 * writable program folder; it then keeps settings and work files there. Otherwise the XDG config
 * folder and the Documents folder are used, and the U3 variables take precedence over everything
 * else.
 */
#include "services/appfolders.h"

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/files.h"
#include "services/include.h"

namespace AppFolders {

namespace {

AnsiString HomeFolder()
{
    // HOME wins when it is set; the password entry comes second, and "/" is the last resort.
    const AnsiString home = GetEnv("HOME");
    if (!home.empty())
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? AnsiString(entry->pw_dir) : AnsiString("/");
}

// A folder below HOME unless the variable names an absolute one (the XDG base-directory rule).
AnsiString XdgFolder(const char* variable, const char* fallback)
{
    const AnsiString value = GetEnv(variable);
    if (!value.empty() && value[0] == '/')
        return IncludeTrailingPathDelimiter(value);
    return IncludeTrailingPathDelimiter(HomeFolder()) + fallback;
}

bool Writable(const AnsiString& folder)
{
    return DirectoryExists(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: "$HOME/..." or an absolute path, in quotes.
AnsiString DocumentsFromUserDirs(const AnsiString& home)
{
    // If the file cannot be opened, the loop reads nothing and the result is "".
    std::ifstream file(XdgFolder("XDG_CONFIG_HOME", ".config/") + "user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    std::string line;
    while (std::getline(file, line)) {
        // A line must begin with the key and end with a quote; for example,
        // XDG_DOCUMENTS_DIR="$HOME/Docs" becomes home + "/Docs" and then gets a trailing
        // delimiter.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        // A value that is still relative after the $HOME replacement is skipped.
        if (!value.empty() && value[0] == '/')
            return IncludeTrailingPathDelimiter(value);
    }
    return "";
}

}  // namespace

AnsiString ResourceFolder(const AnsiString& programFolder)
{
    const AnsiString beside = IncludeTrailingPathDelimiter(programFolder);
    // Either folder beside the program means the program is running from its own folder.
    if (DirectoryExists(beside + "Lang") || DirectoryExists(beside + "Data"))
        return beside;
    const AnsiString installed = beside + kInstalledData;
    return DirectoryExists(installed) ? installed : beside;
}

bool IsPortable(const AnsiString& programFolder)
{
    const AnsiString beside = IncludeTrailingPathDelimiter(programFolder);
    return ResourceFolder(beside) == beside && Writable(beside);
}

AnsiString AppDataFolder(const AnsiString& programFolder)
{
    const AnsiString u3 = GetEnv("U3_APP_DATA_PATH");
    if (!u3.empty())
        return IncludeTrailingPathDelimiter(u3);
    if (IsPortable(programFolder))
        return IncludeTrailingPathDelimiter(programFolder);
    return XdgFolder("XDG_CONFIG_HOME", ".config/") + kAppName + "/";
}

AnsiString WorkFolder(const AnsiString& programFolder)
{
    const AnsiString documents = GetEnv("U3_DEVICE_DOCUMENT_PATH");
    // The U3 path is joined with "/" and gets no trailing delimiter.
    if (!documents.empty())
        return documents + "/" + kWorkFolderName;
    const AnsiString data = IncludeTrailingPathDelimiter(programFolder) + "Data/";
    // Data is used when it does not exist yet or is writable; a read-only Data folder falls back
    // to the Documents folder.
    if (IsPortable(programFolder) && (!DirectoryExists(data) || Writable(data)))
        return data;
    return DocumentsFolder() + kWorkFolderName;
}

AnsiString DocumentsFolder()
{
    const AnsiString home = HomeFolder();
    const AnsiString named = DocumentsFromUserDirs(home);
    return named.empty() ? IncludeTrailingPathDelimiter(home) + "Documents/" : named;
}

}  // namespace AppFolders
