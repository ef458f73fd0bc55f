#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filestream.h"

bool FileExists(const AnsiString& path)
{
    struct stat info {};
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
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const AnsiString level = path.substr(0, slash);
        if (!level.empty() && !DirectoryExists(level) && ::mkdir(level.c_str(), 0700) != 0 && !DirectoryExists(level))
            return false;
        if (slash == AnsiString::npos)
            return true;
    }
}

bool DeleteFile(const AnsiString& path)
{
    return FileExists(path) && ::unlink(path.c_str()) == 0;
}

bool SyncFolderOf(const AnsiString& path)
{
    const auto slash = path.find_last_of('/');
    const AnsiString folder = slash == AnsiString::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool CopyFile(const AnsiString& source, const AnsiString& target, bool failIfExists)
{
    if (failIfExists && FileExists(target))
        return false;
    const AnsiString temporary = target + ".part";
    try {
        TFileStream in(source, TFileMode::OpenRead);
        {
            TFileStream out(temporary, TFileMode::Create);
            std::vector<char> buffer(1 << 20);
            for (;;) {
                const int64_t n = in.Read(buffer.data(), static_cast<int64_t>(buffer.size()));
                if (n <= 0)
                    break;
                out.WriteBuffer(buffer.data(), n);
            }
            out.Sync();
        }
        if (failIfExists) {
            // link() refuses an existing target, so a file that appeared meanwhile is kept.
            const bool linked = ::link(temporary.c_str(), target.c_str()) == 0;
            ::unlink(temporary.c_str());
            return linked;
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        return true;
    } catch (const EFileError&) {
        ::unlink(temporary.c_str());
        return false;
    }
}

bool ClearFileAttributes(const AnsiString& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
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
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (FileExists(IncludeTrailingPathDelimiter(folder) + name))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

AnsiString ProgramFileName()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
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
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

AnsiString ExtractFileDir(const AnsiString& path)
{
    const auto slash = path.find_last_of('/');
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash);
}

AnsiString ExtractFileExt(const AnsiString& path)
{
    const AnsiString name = ExtractFileName(path);
    const auto dot = name.find_last_of('.');
    return dot == AnsiString::npos ? AnsiString() : name.substr(dot);
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension)
{
    const AnsiString ext = ExtractFileExt(path);
    return path.substr(0, path.size() - ext.size()) + extension;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path)
{
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

std::optional<AnsiString> EnvironmentVariable(const AnsiString& name)
{
    const char* value = std::getenv(name.c_str());
    if (!value)
        return std::nullopt;
    return AnsiString(value);
}
