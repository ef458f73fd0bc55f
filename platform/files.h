#pragma once
// File, folder and environment functions. Paths use "/"; folder paths handed out here end in "/".
#include <optional>
#include <vector>

#include "platform/ansistring.h"

bool FileExists(const AnsiString& path);       // a plain file (not a folder, pipe or device) exists
bool DirectoryExists(const AnsiString& path);
bool CreateDir(const AnsiString& path);        // one level; its parent must exist
// Creates the folder and every missing folder above it, readable by the owner only; true when the
// folder exists afterwards.
bool ForceDirectories(const AnsiString& path);
bool DeleteFile(const AnsiString& path);
// Copies a file; with failIfExists an existing target is left alone and the call fails.
// The copy is written to a temporary name first, so a failed copy never leaves half a file.
bool CopyFile(const AnsiString& source, const AnsiString& target, bool failIfExists);
// Makes the name of a file durable: syncs the folder that holds it, so that a file just created
// or renamed is still found after a crash. False when the folder cannot be synced.
bool SyncFolderOf(const AnsiString& path);
// Makes a file writable for its owner (the counterpart of clearing the read-only attribute).
bool ClearFileAttributes(const AnsiString& path);
// The names (not paths) of the files in a folder whose names end with the suffix, sorted.
std::vector<AnsiString> ListFiles(const AnsiString& folder, const AnsiString& suffix);

// The running program's file, and its folder with a trailing "/".
AnsiString ProgramFileName();
AnsiString ProgramFolder();

AnsiString ExtractFileName(const AnsiString& path);  // after the last "/"
AnsiString ExtractFileDir(const AnsiString& path);   // before the last "/", without it
AnsiString ExtractFileExt(const AnsiString& path);   // from the last "." of the name on, or ""
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension);
AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);

// A variable of the process environment; nothing when it is not set.
std::optional<AnsiString> EnvironmentVariable(const AnsiString& name);
