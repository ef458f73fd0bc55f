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

class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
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

    int64_t Position() { return Seek(0, TSeekOrigin::Current); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::Beginning); }
    void ReadBuffer(void* buffer, int64_t count);         // EReadError unless all count bytes come
    void WriteBuffer(const void* buffer, int64_t count);  // EWriteError unless all count bytes go
};

class TFileStream final : public TStream {
public:
    // Raises EFCreateError (Create) or EFOpenError (the open modes) on failure.
    TFileStream(const AnsiString& path, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;
    void Sync() override;
    bool IsAtPath() override;

    const AnsiString& FileName() const { return path_; }

private:
    AnsiString path_;
    int fd_ = -1;
    int64_t position_ = 0;
};

// The streams of base files are opened through here, so that tests can put a stream of their
// own (one that fails on purpose, say) in place of the real file.
using TStreamOpener = std::function<std::unique_ptr<TStream>(const AnsiString& path, TFileMode mode)>;
std::unique_ptr<TStream> OpenFileStream(const AnsiString& path, TFileMode mode);
void SetStreamOpener(TStreamOpener opener);  // an empty function restores the real files
