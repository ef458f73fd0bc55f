/*
 * Wraps POSIX calls into the program's file helpers: existence tests, folder creation, deletion,
 * copying, reading a file's start and splitting paths. The core is TFileReplacement. It writes new
 * content to a hidden temporary file beside the target, syncs it, and only then renames or links
 * it into place. CopyFile and WriteFileReplacing both go through it. FileInUse probes the
 * exclusive flock that TFileStream takes in its writing modes. The replacement checks that lock
 * when it starts and again just before the rename, since a program may open the file in between.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/filestream.h"

bool FileExists(const AnsiString& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a plain file counts as one and a dangling link
    // does not exist.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const AnsiString& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDir(const AnsiString& path)
{
    return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

bool ForceDirectories(const AnsiString& path)
{
    if (path.empty())
        return false;
    // Searching from index 1 keeps a leading "/" inside the first level: "/x/y" tries "/x" and
    // then, with slash at npos, the whole "/x/y" before returning.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const AnsiString level = path.substr(0, slash);
        // A failed mkdir is forgiven when the folder exists after all, as when another process
        // created it in between.
        if (!level.empty() && !DirectoryExists(level) && ::mkdir(level.c_str(), 0700) != 0 && !DirectoryExists(level))
            return false;
        if (slash == AnsiString::npos)
            return true;
    }
}

bool DeleteFile(const AnsiString& path, AnsiString* cause)
{
    struct stat info {};
    int error = 0;
    // The stat comes first so that a folder reports EISDIR and a pipe or device EPERM. An empty
    // path counts as missing.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        error = path.empty() ? ENOENT : errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EPERM;
    else if (::unlink(path.c_str()) != 0)
        error = errno;
    if (error == 0)
        return true;
    if (cause)
        *cause = error == ENOENT ? FileFailureText(TFileFailure::Gone) : AnsiString(std::strerror(error)) + ".";
    return false;
}

bool SyncFolderOf(const AnsiString& path)
{
    const auto slash = path.find_last_of('/');
    // "name" syncs ".", "/name" syncs "/", and "a/b/name" syncs "a/b".
    const AnsiString folder = slash == AnsiString::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool SameFile(const AnsiString& path1, const AnsiString& path2)
{
    struct stat info1 {};
    struct stat info2 {};
    // Two names are the same file when device and inode agree, so hard links and paths through
    // symbolic links match; a path that does not exist matches nothing.
    return !path1.empty() && !path2.empty() && ::stat(path1.c_str(), &info1) == 0 &&
           ::stat(path2.c_str(), &info2) == 0 && info1.st_dev == info2.st_dev && info1.st_ino == info2.st_ino;
}

namespace {

// A file opened with the lock that a base's stream takes; closing it releases the lock.
class TLockedFile {
public:
    // Opens read-only and asks for the exclusive lock without waiting, so EWOULDBLOCK in error_
    // means someone else holds it. A lock obtained here is released when the destructor closes the
    // descriptor.
    explicit TLockedFile(const AnsiString& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd_ < 0) {
            error_ = errno;
        } else if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            error_ = errno;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~TLockedFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TLockedFile(const TLockedFile&) = delete;
    TLockedFile& operator=(const TLockedFile&) = delete;

    bool HeldByAnother() const { return error_ == EWOULDBLOCK; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace

bool FileInUse(const AnsiString& path)
{
    // Only plain files are probed, so a missing file is never in use. The temporary TLockedFile
    // dies at the end of the expression, giving back at once any lock taken just to test.
    return FileExists(path) && TLockedFile(path).HeldByAnother();
}

namespace {

AnsiString SystemError(int error)
{
    return std::strerror(error);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // A write interrupted by a signal before writing anything is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A write that makes no progress is reported as ENOSPC, so Fail still has an errno to turn
        // into a reason and a failure.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

// On any failure fd_ stays -1, so Ready is false and Error tells why; the temporary file exists
// only once every check has passed.
TFileReplacement::TFileReplacement(const AnsiString& path, bool keepPermissions) : target_(path)
{
    if (path.empty()) {
        Fail(ENOENT);
        return;
    }
    struct stat info {};
    // For a symbolic link the real file becomes the target. The temporary then lands beside it and
    // the rename replaces the file, while the link keeps pointing at it.
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) {
            Fail(errno);
            return;
        }
        target_ = resolved;
        std::free(resolved);
    }
    // A file that does not exist yet gets owner read and write only.
    mode_t mode = S_IRUSR | S_IWUSR;
    if (::stat(target_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            Fail(EISDIR);
            return;
        }
        if (!S_ISREG(info.st_mode)) {
            error_ = "Not a plain file";
            return;
        }
        // Write permission on the existing file is checked up front, although the rename needs
        // only the folder's, so a file the user may not write is refused.
        if (::access(target_.c_str(), W_OK) != 0) {
            Fail(errno);
            return;
        }
        // Replaced, a base would go on being written by the program that has it open, under no name.
        if (FileInUse(target_)) {
            FailInUse();
            return;
        }
        // Only the nine permission bits are carried over; setuid, setgid and sticky bits are
        // dropped.
        if (keepPermissions)
            mode = info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    } else if (errno != ENOENT) {
        Fail(errno);
        return;
    }
    // A name of its own: a file that happens to bear a name made from the target's is no scratch.
    AnsiString temporary = (target_.find('/') == AnsiString::npos ? AnsiString() : ExtractFileDir(target_) + "/") +
                           "." + ExtractFileName(target_) + ".XXXXXX";
    // mkostemp replaces the six X in place and creates the file exclusively, so an existing file
    // is never taken over.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail(errno);
        if (failure_ == TFileFailure::Gone)
            failure_ = TFileFailure::Unknown;  // a folder that is not there is no file that went away
        return;
    }
    fd_ = fd;
    temporary_ = temporary;
    // fchmod sets the mode exactly, without the umask's reduction, since this temporary file
    // becomes the file itself.
    if (::fchmod(fd_, mode) != 0) {
        Fail(errno);
        Discard();
    }
}

TFileReplacement::~TFileReplacement()
{
    Discard();
}

bool TFileReplacement::Write(std::string_view bytes)
{
    // After a failed write the temporary file is discarded, so every later Write and Commit
    // returns false and the first failure's reason stays.
    if (!Ready())
        return false;
    if (WriteAll(fd_, bytes))
        return true;
    Fail(errno);
    Discard();
    return false;
}

bool TFileReplacement::Commit(bool replace)
{
    if (!Ready())
        return false;
    // fd_ is cleared first so that Discard does not close it a second time and Ready turns false
    // whatever follows.
    const int fd = std::exchange(fd_, -1);
    // Without this fsync, after a crash the new name could point at content not yet on disk.
    const bool synced = ::fsync(fd) == 0;
    // errno is saved before close can overwrite it, so a failed fsync is reported with its own
    // reason.
    const int syncError = errno;
    if (::close(fd) != 0 || !synced) {
        Fail(synced ? errno : syncError);
        Discard();
        return false;
    }
    if (replace) {
        // A program may have opened the file as a base meanwhile.
        if (FileInUse(target_)) {
            FailInUse();
            Discard();
            return false;
        }
        // rename swaps the file in one step, so readers see either the old content or the new,
        // never a mix.
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            Fail(errno);
            Discard();
            return false;
        }
    } else {
        // link() refuses an existing target, so a file that appeared meanwhile is kept.
        const bool linked = ::link(temporary_.c_str(), target_.c_str()) == 0;
        const int error = errno;
        // Discard removes the temporary name in both outcomes. On success the target name keeps
        // the inode; on failure, such as EEXIST for an existing file, nothing stays behind.
        Discard();
        if (!linked) {
            Fail(error);
            return false;
        }
    }
    // After a rename the temporary name no longer exists; clearing it keeps the destructor from
    // unlinking a path of that name.
    temporary_.clear();
    // Syncing the folder makes the new name durable; its result does not change the outcome, as
    // the content is already in place.
    SyncFolderOf(target_);
    return true;
}

void TFileReplacement::Fail(int error)
{
    // error_ keeps the system's words without a period; Cause adds one.
    error_ = SystemError(error);
    failure_ = FileFailureOf(error);
}

void TFileReplacement::FailInUse()
{
    error_ = kBaseInUseText;
    failure_ = TFileFailure::InUse;
}

void TFileReplacement::Discard()
{
    // Can run more than once: a second call finds fd_ at -1 and temporary_ empty and does nothing.
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

AnsiString TFileReplacement::Cause() const
{
    // "No space left on device" gives "No space left on device.", while kBaseInUseText, already
    // ending in a period, comes back as it is; an empty error stays empty.
    return error_.empty() || error_.ends_with('.') ? error_ : error_ + ".";
}

bool CopyFile(const AnsiString& source, const AnsiString& target, bool failIfExists, TFileFailure* failure,
              AnsiString* cause)
{
    TFileFailure unusedFailure = TFileFailure::Unknown;
    AnsiString unusedCause;
    // Unused locals take the failure and cause when the caller passes none, so the code below can
    // set them unconditionally.
    TFileFailure& why = failure ? *failure : unusedFailure;
    AnsiString& told = cause ? *cause : unusedCause;
    why = TFileFailure::Unknown;
    told.clear();
    // An existing target fails here with Unknown and an empty cause, before the source is even
    // opened.
    if (failIfExists && FileExists(target))
        return false;
    try {
        // Read-only, the source takes no lock; failures to open it arrive as EFileError in the
        // handler below.
        TFileStream in(source, TFileMode::OpenRead);
        TFileReplacement copy(target, false);
        std::vector<char> buffer(1 << 20);
        const auto failed = [&] {
            why = copy.Failure();
            told = copy.Cause();
            return false;
        };
        for (;;) {
            // A failed Write discards the replacement, so Ready is checked at the top of each pass
            // instead of Write's result; it also catches a replacement that could not start.
            if (!copy.Ready())
                return failed();
            const int64_t n = in.Read(buffer.data(), static_cast<int64_t>(buffer.size()));
            // A read of 0 bytes ends the copy. A read error after some bytes only shortens a pass,
            // while one at the start of a pass throws.
            if (n <= 0)
                break;
            copy.Write(std::string_view(buffer.data(), static_cast<size_t>(n)));
        }
        // With failIfExists the commit links instead of renaming, so a target that appeared during
        // the copy is kept and the copy fails.
        return copy.Commit(!failIfExists) || failed();
    } catch (const EFileError& e) {
        why = e.Failure();
        told = FileErrorCause(e);
        return false;
    }
}

bool WriteFileReplacing(const AnsiString& path, std::string_view bytes, AnsiString& error)
{
    TFileReplacement file(path);
    // A failed Write skips Commit; Error then holds the system's words without a period.
    if (file.Write(bytes) && file.Commit())
        return true;
    error = file.Error();
    return false;
}

bool ReadFileStart(const AnsiString& path, size_t maxBytes, std::string& bytes, bool& complete, AnsiString& error)
{
    bytes.clear();
    complete = false;
    // Not blocking: a pipe named here must not hang the caller while nothing writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? SystemError(EISDIR) : AnsiString("Not a plain file");
        ::close(fd);
        return false;
    }
    // One byte beyond the limit tells whether there is more.
    const size_t limit = maxBytes < SIZE_MAX ? maxBytes + 1 : SIZE_MAX;
    // The buffer starts at the reported size plus one, so a file of known size usually ends with a
    // read of 0 in the spare byte. A reported size of 0 starts at one byte and doubles.
    bytes.resize(std::min<size_t>(limit, static_cast<size_t>(std::max<off_t>(info.st_size, 0)) + 1));
    size_t filled = 0;
    for (;;) {
        // With maxBytes 10 and a 25-byte file: limit 11, buffer 11, one read fills it, the resize
        // stays at 11 and the loop stops; complete is false and 10 bytes are kept. A 4-byte file:
        // buffer 5, a read of 4 then of 0, complete true.
        if (filled == bytes.size())
            bytes.resize(std::min(limit, bytes.size() * 2));
        if (filled == bytes.size())
            break;
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = SystemError(errno);
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    ::close(fd);
    complete = filled <= maxBytes;
    bytes.resize(std::min(filled, maxBytes));
    return true;
}

bool ClearFileAttributes(const AnsiString& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    // Adds the owner's write bit and keeps every other bit.
    return ::chmod(path.c_str(), info.st_mode | S_IWUSR) == 0;
}

std::vector<AnsiString> ListFiles(const AnsiString& folder, const AnsiString& suffix)
{
    std::vector<AnsiString> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const AnsiString name = entry->d_name;
        // Names shorter than the suffix or ending otherwise are skipped; an empty suffix matches
        // every entry.
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // The full path is tested, so folders, "." and ".." and other entries that are not plain
        // files are left out.
        if (FileExists(IncludeTrailingPathDelimiter(folder) + name))
            names.push_back(name);
    }
    ::closedir(dir);
    // readdir gives entries in no set order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

AnsiString ProgramFileName()
{
    char buffer[4096];
    // readlink does not terminate the buffer, so the returned length builds the string.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // On any error the name is "", and ProgramFolder then falls back to "./".
    if (n <= 0)
        return "";
    return AnsiString(buffer, static_cast<size_t>(n));
}

AnsiString ProgramFolder()
{
    const AnsiString file = ProgramFileName();
    return file.empty() ? AnsiString("./") : ExtractFileDir(file) + "/";
}

AnsiString ExtractFileName(const AnsiString& path)
{
    const auto slash = path.find_last_of('/');
    // "a/b.txt" gives "b.txt"; a path ending in "/" gives "".
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

AnsiString ExtractFileDir(const AnsiString& path)
{
    const auto slash = path.find_last_of('/');
    // "a/b.txt" gives "a", while "/b" and "b" both give "".
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash);
}

AnsiString ExtractFileExt(const AnsiString& path)
{
    const AnsiString name = ExtractFileName(path);
    const auto dot = name.find_last_of('.');
    // Only the name is searched, so "v1.2/readme" has no extension, while "x.tar.gz" gives ".gz",
    // dot included.
    return dot == AnsiString::npos ? AnsiString() : name.substr(dot);
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension)
{
    const AnsiString ext = ExtractFileExt(path);
    // "dir/f.txt" with ".csv" gives "dir/f.csv"; without an extension the new one is appended.
    return path.substr(0, path.size() - ext.size()) + extension;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path)
{
    // An empty path becomes "/".
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

std::optional<AnsiString> EnvironmentVariable(const AnsiString& name)
{
    const char* value = std::getenv(name.c_str());
    // A variable set to an empty value gives an empty string, unlike one that is not set.
    if (!value)
        return std::nullopt;
    return AnsiString(value);
}
