#pragma once
// File, folder and environment functions. Paths use "/"; folder paths handed out here end in "/".
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansistring.h"
#include "platform/filestream.h"

bool FileExists(const AnsiString& path);  // a plain file (not a folder, pipe or device) exists
bool DirectoryExists(const AnsiString& path);
bool CreateDir(const AnsiString& path);  // one level; its parent must exist
// Creates the folder and every missing folder above it, readable by the owner only; true when the
// folder exists afterwards.
bool ForceDirectories(const AnsiString& path);
// Deletes a plain file. False when it could not, with why in `cause` (a sentence for the user)
// when given.
bool DeleteFile(const AnsiString& path, AnsiString* cause = nullptr);
// Whether two paths name the same file (the same device and inode), however they are written.
bool SameFile(const AnsiString& path1, const AnsiString& path2);
// Whether a program, this one included, holds the file open as a base: the lock that a base's
// stream takes is taken.
bool FileInUse(const AnsiString& path);
// What the user is told of a file that is not written because it is such a base.
constexpr char kBaseInUseText[] = "The file is a base that is open.";
// Copies a file; with failIfExists an existing target is left alone and the call fails.
// The copy is written as a TFileReplacement, so a failed copy never leaves half a file nor touches
// the target; the copy is readable by its owner only. A target that a program holds open
// (FileInUse) or that may not be written is never replaced. failure, when given, says why a copy
// failed, as far as the system tells; cause, when given, says it in a sentence for the user ("" when
// nothing is known).
bool CopyFile(const AnsiString& source, const AnsiString& target, bool failIfExists, TFileFailure* failure = nullptr,
              AnsiString* cause = nullptr);

// The new content of the file at path, written under a temporary name of its own beside it, which
// takes the file's place only once it is complete and on disk (Commit): until then, and after any
// failure, the file at path is as it was, and nothing half written stays behind. A new file can be
// read and written by its owner alone; a replaced one keeps its permissions unless told otherwise.
// A symbolic link is followed (the link stays a link). A file that is no plain file, that may not
// be written, or that a program holds open as a base (FileInUse) is never replaced.
class TFileReplacement {
public:
    explicit TFileReplacement(const AnsiString& path, bool keepPermissions = true);
    ~TFileReplacement();  // removes the temporary file unless it took the file's place
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // False, with Error, when the file cannot be replaced; nothing is to be written then.
    bool Ready() const { return fd_ >= 0; }
    // The temporary file, open for writing at its start, and its name for a writer that opens it
    // itself (it keeps the permissions the file is to have).
    int Descriptor() const { return fd_; }
    const AnsiString& TemporaryPath() const { return temporary_; }
    // Writes all of bytes at the end of what was written through the descriptor.
    bool Write(std::string_view bytes);
    // Puts the temporary file in the file's place; with replace false an existing file is left
    // alone and the call fails.
    bool Commit(bool replace = true);
    // Why the file was not replaced: the system's words, or kBaseInUseText.
    const AnsiString& Error() const { return error_; }
    TFileFailure Failure() const { return failure_; }
    // The same as a sentence for the user.
    AnsiString Cause() const;

private:
    void Fail(int error);
    void FailInUse();
    void Discard();

    AnsiString target_;
    AnsiString temporary_;
    int fd_ = -1;
    AnsiString error_;
    TFileFailure failure_ = TFileFailure::Unknown;
};

// Writes bytes as the whole new content of the file at path through a TFileReplacement. False,
// with the system's reason in `error`, when it could not be written.
bool WriteFileReplacing(const AnsiString& path, std::string_view bytes, AnsiString& error);
// Reads at most maxBytes from the beginning of a plain file (not a folder, pipe or device);
// `complete` tells whether that is the whole file. False, with the reason in `error`, when it
// cannot be read.
bool ReadFileStart(const AnsiString& path, size_t maxBytes, std::string& bytes, bool& complete, AnsiString& error);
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
