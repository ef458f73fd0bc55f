#pragma once
// Byte streams over files, with the class library's contract: positions are 64-bit, a short read
// or an incomplete write through ReadBuffer/WriteBuffer raises, and every failure is an exception
// of the EFileError family. Nothing is buffered in user space: a write has reached the operating
// system when it returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/ansistring.h"

// Why a file could not be used, as far as the system says: what the user is told beside a
// general message.
enum class TFileFailure {
    Unknown,
    InUse,     // another program, or another stream of this one, holds the file's lock
    DiskFull,  // no space left on the device, or the user's quota used up
    Gone,      // the file is no longer found under its name
    ReadOnly,  // no permission to write it, or a read-only file system
};
// The failure an errno value stands for.
TFileFailure FileFailureOf(int error);
// One sentence for the user ("The disk is full."); "" for Unknown.
AnsiString FileFailureText(TFileFailure failure);

class EFileError : public std::runtime_error {
public:
    explicit EFileError(const std::string& what, TFileFailure failure = TFileFailure::Unknown, int systemError = 0)
        : std::runtime_error(what), failure_(failure), systemError_(systemError)
    {
    }
    TFileFailure Failure() const { return failure_; }
    // The errno value the system gave, 0 when none.
    int SystemError() const { return systemError_; }

private:
    TFileFailure failure_;
    int systemError_;
};
// What the user is told of why a file could not be used: the failure's sentence, or else the
// system's own words; "" when nothing is known.
AnsiString FileErrorCause(const EFileError& error);
class EFOpenError : public EFileError {  // the file cannot be opened (missing, locked, no access)
public:
    using EFileError::EFileError;
};
class EFCreateError : public EFileError {  // the file cannot be created
public:
    using EFileError::EFileError;
};
class EReadError : public EFileError {  // a read came back short or failed
public:
    using EFileError::EFileError;
};
class EWriteError : public EFileError {  // a write did not complete (disk full, device gone)
public:
    using EFileError::EFileError;
};

enum class TSeekOrigin { Beginning, Current, End };

enum class TFileMode {
    Create,         // create or truncate, read and write, no other writer
    OpenReadWrite,  // existing file, read and write, other writers denied
    OpenRead,       // existing file, read only, shared
};

class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to count bytes at the position and advances it; returns how many were read
    // (fewer only at the end of the file).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Reads up to count bytes at offset; returns how many were read. Where the position stands
    // afterwards is not said.
    virtual int64_t ReadAt(int64_t offset, void* buffer, int64_t count)
    {
        SetPosition(offset);
        return Read(buffer, count);
    }
    // True when ReadAt may run on other threads, several at once, while one thread goes on using
    // the stream as usual.
    virtual bool ReadsConcurrently() const { return false; }
    // Writes up to count bytes at the position and advances it; returns how many were written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size() = 0;
    virtual void SetSize(int64_t size) = 0;
    // Pushes what was written to stable storage.
    virtual void Sync() = 0;
    // False once the file is no longer found under the name it was opened with (deleted, moved or
    // replaced): what is written then is lost with the last handle, or lands where nobody looks.
    virtual bool IsAtPath() { return true; }
    // Why the last write that came back short stopped; Unknown when the stream cannot tell.
    virtual TFileFailure WriteFailure() const { return TFileFailure::Unknown; }

    int64_t Position() { return Seek(0, TSeekOrigin::Current); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::Beginning); }
    void ReadBuffer(void* buffer, int64_t count);         // EReadError unless all count bytes come
    void WriteBuffer(const void* buffer, int64_t count);  // EWriteError unless all count bytes go
};

// Files this program creates hold a household's finances, or traces of them: only their owner may
// read them.
constexpr unsigned kOwnerOnlyPermissions = 0600;

class TFileStream final : public TStream {
public:
    // Raises EFCreateError (Create) or EFOpenError (the open modes) on failure. Create gives a new
    // file the permissions (less what the process's umask takes away), and takes from a file it
    // truncates whatever they do not grant.
    TFileStream(const AnsiString& path, TFileMode mode, unsigned permissions = kOwnerOnlyPermissions);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override;
    bool ReadsConcurrently() const override { return true; }
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;
    void Sync() override;
    bool IsAtPath() override;
    TFileFailure WriteFailure() const override { return writeFailure_; }

    const AnsiString& FileName() const { return path_; }

private:
    AnsiString path_;
    int fd_ = -1;
    int64_t position_ = 0;
    TFileFailure writeFailure_ = TFileFailure::Unknown;
};

// The streams of base files are opened through here, so that tests can put a stream of their
// own (one that fails on purpose, say) in place of the real file.
using TStreamOpener = std::function<std::unique_ptr<TStream>(const AnsiString& path, TFileMode mode)>;
std::unique_ptr<TStream> OpenFileStream(const AnsiString& path, TFileMode mode);
void SetStreamOpener(TStreamOpener opener);  // an empty function restores the real files
