/*
 * Implements the file streams behind TStream and the mapping from errno values to the failures and
 * sentences the user sees. TFileStream keeps its own position and reads and writes with pread and
 * pwrite, so no shared file offset exists and ReadAt can run on other threads. Its writing modes
 * hold an exclusive flock for the life of the descriptor, which FileInUse probes. Failures are
 * thrown as EFileError subclasses carrying the TFileFailure and errno. A write failure instead
 * shows as a short count and a stored failure, which WriteBuffer turns into EWriteError.
 * OpenFileStream lets a settable opener, empty at first, build the stream instead.
 */
#include "platform/filestream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

AnsiString ErrnoText(int error)
{
    return std::strerror(error);
}

// The failure of a file that cannot be opened or created: a missing folder is no file gone.
TFileFailure OpenFailureOf(int error, bool create)
{
    return create && error == ENOENT ? TFileFailure::Unknown : FileFailureOf(error);
}

TStreamOpener& Opener()
{
    // Built on first use and empty until SetStreamOpener sets it.
    static TStreamOpener opener;
    return opener;
}

}  // namespace

TFileFailure FileFailureOf(int error)
{
    switch (error) {
    // EWOULDBLOCK is what a non-blocking flock gives when another descriptor holds the lock.
    case EWOULDBLOCK:
        return TFileFailure::InUse;
    case ENOSPC:
    case EDQUOT:
        return TFileFailure::DiskFull;
    case ENOENT:
    case ESTALE:
        return TFileFailure::Gone;
    case EACCES:
    case EPERM:
    case EROFS:
        return TFileFailure::ReadOnly;
    default:
        return TFileFailure::Unknown;
    }
}

AnsiString FileFailureText(TFileFailure failure)
{
    switch (failure) {
    case TFileFailure::InUse:
        return "The base is open in another program.";
    case TFileFailure::DiskFull:
        return "The disk is full.";
    case TFileFailure::Gone:
        return "The file is no longer there.";
    case TFileFailure::ReadOnly:
        return "The file is read only.";
    case TFileFailure::Unknown:
        break;
    }
    // Unknown, and any value outside the enumeration, gives "".
    return "";
}

AnsiString FileErrorCause(const EFileError& error)
{
    const AnsiString cause = FileFailureText(error.Failure());
    // A known failure gives its sentence; otherwise errno's text with a period. With no errno
    // nothing is known, and "" is returned.
    if (!cause.empty() || error.SystemError() == 0)
        return cause;
    return ErrnoText(error.SystemError()) + ".";
}

void TStream::ReadBuffer(void* buffer, int64_t count)
{
    // A count of 0 never reaches Read, so an empty read succeeds even at the end of the file.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    // The exception carries the failure Write recorded, so the user can be told, for instance,
    // that the disk is full.
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError("Stream write error", WriteFailure());
}

TFileStream::TFileStream(const AnsiString& path, TFileMode mode, unsigned permissions) : path_(path)
{
    const bool create = mode == TFileMode::Create;
    int flags = O_CLOEXEC | (mode == TFileMode::OpenRead ? O_RDONLY : O_RDWR);
    if (create)
        flags |= O_CREAT;  // truncated only once the lock is ours: never cut a file another holds
    // The permissions apply only when O_CREAT makes a new file, and the umask reduces them
    // further.
    fd_ = ::open(path.c_str(), flags, static_cast<mode_t>(permissions & 0777));
    if (fd_ < 0) {
        const int error = errno;
        const TFileFailure failure = OpenFailureOf(error, create);
        if (create)
            throw EFCreateError("Cannot create file \"" + path + "\". " + ErrnoText(error), failure, error);
        throw EFOpenError("Cannot open file \"" + path + "\". " + ErrnoText(error), failure, error);
    }
    struct stat info {};
    // Opening a folder read-only succeeds, so OpenRead needs this check; EISDIR goes into the
    // exception without a failure category.
    if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        if (create)
            throw EFCreateError("Cannot create file \"" + path + "\". It is a folder", TFileFailure::Unknown, EISDIR);
        throw EFOpenError("Cannot open file \"" + path + "\". It is a folder", TFileFailure::Unknown, EISDIR);
    }
    // OpenRead takes no lock and shares the file. Both writing modes fail at once when another
    // descriptor holds the lock, rather than waiting.
    if (mode != TFileMode::OpenRead && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        const AnsiString reason =
            error == EWOULDBLOCK ? AnsiString("The file is in use by another process") : ErrnoText(error);
        if (create)
            throw EFCreateError("Cannot create file \"" + path + "\". " + reason, FileFailureOf(error), error);
        throw EFOpenError("Cannot open file \"" + path + "\". " + reason, FileFailureOf(error), error);
    }
    if (create && ::ftruncate(fd_, 0) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        throw EFCreateError("Cannot create file \"" + path + "\". " + ErrnoText(error), FileFailureOf(error), error);
    }
    // A file replaced by a new one gets no more rights than a file made new.
    struct stat created {};
    // An existing 0644 file truncated with permissions 0600 becomes 0600; a file that grants no
    // more than asked is left as it is.
    if (create && ::fstat(fd_, &created) == 0 && (created.st_mode & 0777 & ~permissions) != 0)
        ::fchmod(fd_, created.st_mode & 0777 & permissions);
}

TFileStream::~TFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);  // also releases the lock
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    // position_ advances only by what was actually read.
    const int64_t total = ReadAt(position_, buffer, count);
    position_ += total;
    return total;
}

int64_t TFileStream::ReadAt(int64_t offset, void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    auto* bytes = static_cast<char*>(buffer);
    int64_t total = 0;
    while (total < count) {
        const ssize_t n = ::pread(fd_, bytes + total, static_cast<size_t>(count - total), offset + total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // An error after some bytes returns what was read; the next call then meets the error
            // at its start and throws.
            if (total == 0)
                throw EReadError("Cannot read file \"" + path_ + "\". " + ErrnoText(errno));
            break;
        }
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    const auto* bytes = static_cast<const char*>(buffer);
    int64_t total = 0;
    while (total < count) {
        const ssize_t n = ::pwrite(fd_, bytes + total, static_cast<size_t>(count - total), position_ + total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            writeFailure_ = FileFailureOf(errno);
            break;  // the caller learns of it by the short count
        }
        // A write that makes no progress ends the loop with a short count and leaves writeFailure_
        // as it was.
        if (n == 0)
            break;
        total += n;
    }
    // position_ advances by what was written, even when the count is short.
    position_ += total;
    return total;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = 0;
    switch (origin) {
    case TSeekOrigin::Beginning:
        base = 0;
        break;
    case TSeekOrigin::Current:
        base = position_;
        break;
    case TSeekOrigin::End:
        base = Size();
        break;
    }
    int64_t target = 0;
    // Positions past the end are allowed; only overflow or a negative result raises, as Seek(-5,
    // Current) does at position 3.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        throw EFileError("Seek out of range in \"" + path_ + "\"");
    position_ = target;
    return position_;
}

int64_t TFileStream::Size()
{
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        throw EFileError("Cannot get the size of \"" + path_ + "\". " + ErrnoText(errno));
    return info.st_size;
}

void TFileStream::SetSize(int64_t size)
{
    if (size < 0)
        throw EWriteError("Cannot set the size of \"" + path_ + "\" to " + IntToStr(size));
    if (::ftruncate(fd_, size) != 0) {
        const int error = errno;
        throw EWriteError("Cannot set the size of \"" + path_ + "\". " + ErrnoText(error), FileFailureOf(error), error);
    }
    // A position beyond the new end is pulled back to it; a position within the file stays.
    if (position_ > size)
        position_ = size;
}

void TFileStream::Sync()
{
    // fdatasync pushes the data and the metadata needed to read it back to stable storage.
    if (::fdatasync(fd_) != 0) {
        const int error = errno;
        throw EWriteError("Cannot flush \"" + path_ + "\". " + ErrnoText(error), FileFailureOf(error), error);
    }
}

bool TFileStream::IsAtPath()
{
    struct stat named {};
    struct stat opened {};
    // A link count of 0 means the opened file was deleted. A different device or inode at the path
    // means it was replaced or moved away.
    return ::fstat(fd_, &opened) == 0 && opened.st_nlink > 0 && ::stat(path_.c_str(), &named) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

std::unique_ptr<TStream> OpenFileStream(const AnsiString& path, TFileMode mode)
{
    // A set opener builds every stream; otherwise a TFileStream with owner-only permissions is
    // opened.
    if (const auto& opener = Opener())
        return opener(path, mode);
    return std::make_unique<TFileStream>(path, mode);
}

void SetStreamOpener(TStreamOpener opener)
{
    // Assigning an empty function makes Opener test false again, so real files are used.
    Opener() = std::move(opener);
}
