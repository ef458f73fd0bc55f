#include "platform/inifile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files.h"

namespace {

enum class TLineKind { Section, Entry, Other };

// Lines are looked at in place: a damaged file may hold a line of megabytes, and every read of a
// setting walks the whole file.
struct TIniLine {
    TLineKind Kind = TLineKind::Other;
    std::string_view Name;   // of the section or the key
    std::string_view Value;  // of an entry
};

bool HasLineEnd(std::string_view line)
{
    return !line.empty() && line.back() == '\n';
}

// "\r\n", "\n", or "" for a last line without an end.
std::string_view LineEndOf(std::string_view line)
{
    if (!HasLineEnd(line))
        return "";
    return line.size() >= 2 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
}

// As Trim, without a copy.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

TIniLine ParseLine(std::string_view line)
{
    const std::string_view text = Trimmed(line.substr(0, line.size() - LineEndOf(line).size()));
    if (text.starts_with('[')) {
        const size_t close = text.find(']');
        return {TLineKind::Section, Trimmed(text.substr(1, close == std::string_view::npos ? close : close - 1)), {}};
    }
    const size_t equals = text.find('=');
    if (text.starts_with(';') || equals == std::string_view::npos)
        return {};
    const std::string_view key = Trimmed(text.substr(0, equals));
    if (key.empty())
        return {};
    return {TLineKind::Entry, key, Trimmed(text.substr(equals + 1))};
}

bool SameName(std::string_view a, const AnsiString& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// The lines of the content, each with its own line end, so that joining them gives it back.
std::vector<std::string_view> SplitLines(std::string_view content)
{
    std::vector<std::string_view> lines;
    size_t begin = 0;
    while (begin < content.size()) {
        const size_t newline = content.find('\n', begin);
        const size_t end = newline == std::string_view::npos ? content.size() : newline + 1;
        lines.push_back(content.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

// The line end the file already uses; a new file gets the system's.
AnsiString PreferredLineEnd(const std::vector<std::string_view>& lines)
{
    for (const auto& line : lines)
        if (HasLineEnd(line))
            return AnsiString(LineEndOf(line));
    return "\n";
}

struct TLocation {
    std::optional<size_t> Section;  // the header of the first section of that name
    std::optional<size_t> Entry;    // the key's first line in that section
    std::string_view Value;         // the entry's value
    size_t End = 0;                 // the line after the section's last entry (or its header)
};

TLocation Locate(const std::vector<std::string_view>& lines, const AnsiString& section, const AnsiString& key)
{
    TLocation at;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TIniLine line = ParseLine(lines[i]);
        if (line.Kind == TLineKind::Section) {
            if (at.Section)
                break;
            if (SameName(line.Name, section)) {
                at.Section = i;
                at.End = i + 1;
            }
        } else if (at.Section && line.Kind == TLineKind::Entry) {
            if (!at.Entry && SameName(line.Name, key)) {
                at.Entry = i;
                at.Value = line.Value;
            }
            at.End = i + 1;
        }
    }
    return at;
}

// A file that does not exist reads as empty. Anything but a plain file (a folder, a pipe that
// would block) is refused.
AnsiString ReadContent(const AnsiString& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return "";
        throw EFOpenError("Cannot open file \"" + path + "\". " + std::strerror(error));
    }
    if (!S_ISREG(info.st_mode))
        throw EFOpenError("Cannot open file \"" + path + "\". It is not a plain file");
    TFileStream stream(path, TFileMode::OpenRead);
    AnsiString content(static_cast<size_t>(stream.Size()), '\0');
    stream.ReadBuffer(content.data(), static_cast<int64_t>(content.size()));
    return content;
}

bool HoldsLineBreak(const AnsiString& text)
{
    return text.find_first_of("\r\n") != AnsiString::npos;
}

void CheckStorable(const AnsiString& section, const AnsiString& key, const AnsiString& value)
{
    if (section.empty() || Trim(section) != section || HoldsLineBreak(section) || section.find(']') != AnsiString::npos)
        throw EIniFileError("\"" + section + "\" cannot be an ini section name");
    if (key.empty() || Trim(key) != key || HoldsLineBreak(key) || key.find('=') != AnsiString::npos ||
        key.starts_with('[') || key.starts_with(';'))
        throw EIniFileError("\"" + key + "\" cannot be an ini key");
    if (HoldsLineBreak(value))
        throw EIniFileError("The value of " + key + " holds a line break, which an ini file cannot hold");
}

// Writes the content under a temporary name and renames it over the file.
void ReplaceFile(const AnsiString& path, const AnsiString& content)
{
    const AnsiString temporary = path + ".tmp";
    // Held open (and locked) until the rename, so that a second writer cannot cut it meanwhile.
    TFileStream out(temporary, TFileMode::Create);
    try {
        out.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
        out.Sync();
    } catch (const EFileError&) {
        ::unlink(temporary.c_str());
        throw;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        ::chmod(temporary.c_str(), info.st_mode & 07777);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw EIniFileError("Unable to write to " + path + ". " + std::strerror(error));
    }
    SyncFolderOf(path);  // makes the rename itself durable; a failure here loses nothing already written
}

}  // namespace

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue) const
{
    const AnsiString content = ReadContent(path_);
    const TLocation at = Locate(SplitLines(content), section, key);
    return at.Entry ? AnsiString(at.Value) : defaultValue;
}

int32_t TIniFile::ReadInteger(const AnsiString& section, const AnsiString& key, int32_t defaultValue) const
{
    return StrToIntDef(ReadString(section, key, ""), defaultValue);
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value)
{
    CheckStorable(section, key, value);
    const AnsiString content = ReadContent(path_);
    const std::vector<std::string_view> lines = SplitLines(content);
    const AnsiString lineEnd = PreferredLineEnd(lines);
    const TLocation at = Locate(lines, section, key);
    // The new content: every line as it was but the entry's, or with the new lines inserted at the
    // section's end (a new section at the file's end).
    size_t insertAt = lines.size();
    AnsiString inserted;
    if (!at.Entry) {
        if (at.Section)
            insertAt = at.End;
        else
            inserted = "[" + section + "]" + lineEnd;
        inserted += key + "=" + value + lineEnd;
    }
    AnsiString replaced;
    replaced.reserve(content.size() + inserted.size() + value.size() + key.size() + 4);
    for (size_t i = 0; i <= lines.size(); ++i) {
        if (i == insertAt && !inserted.empty()) {
            if (i > 0 && !HasLineEnd(lines[i - 1]))
                replaced += lineEnd;
            replaced += inserted;
        }
        if (i == lines.size())
            break;
        if (at.Entry && i == *at.Entry)
            replaced += key + "=" + value + AnsiString(LineEndOf(lines[i]));
        else
            replaced += lines[i];
    }
    ReplaceFile(path_, replaced);
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& key, int32_t value)
{
    WriteString(section, key, IntToStr(value));
}
