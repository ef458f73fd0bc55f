#pragma once
// Where the program finds what it ships with and where it keeps what it writes. A copy that carries
// its language files beside it and may write there (the build folder, a folder on a stick) keeps
// everything beside itself; an installed copy reads its files from share/tallybrook and keeps the
// user's settings, log and bases in the folders the desktop gives the user. The U3 variables come
// first in either case. Every folder handed out ends in "/".
#include "platform/ansistring.h"

namespace AppFolders {

constexpr char kInstalledData[] = "../share/tallybrook/";
constexpr char kAppName[] = "tallybrook";
constexpr char kWorkFolderName[] = "Tallybrook Data/";

// The folder that holds Lang/ and Data/: beside the program, else the installed data folder.
AnsiString ResourceFolder(const AnsiString& programFolder);
// A portable copy: its files lie beside it and it may write there.
bool IsPortable(const AnsiString& programFolder);
// The settings file and the log: U3_APP_DATA_PATH, else the portable program's folder, else
// $XDG_CONFIG_HOME/tallybrook (~/.config/tallybrook).
AnsiString AppDataFolder(const AnsiString& programFolder);
// The base files: U3_DEVICE_DOCUMENT_PATH + "/Tallybrook Data/", else the portable program's Data/,
// else the user's documents folder + "/Tallybrook Data/".
AnsiString WorkFolder(const AnsiString& programFolder);
// The user's documents folder as xdg-user-dirs names it, else ~/Documents.
AnsiString DocumentsFolder();

}  // namespace AppFolders
