#include "platform/inifile.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files.h"

namespace {

enum class TLineKind { Section, Entry, Other };

struct TIniLine {
    TLineKind Kind = TLineKind::Other;
    AnsiString Name;   // of the section or the key
    AnsiString Value;  // of an entry
};

bool HasLineEnd(const AnsiString& line)
{
    return !line.empty() && line.back() == '\n';
}

// "\r\n", "\n", or "" for a last line without an end.
AnsiString LineEndOf(const AnsiString& line)
{
    if (!HasLineEnd(line))
        return "";
    return line.size() >= 2 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
}

TIniLine ParseLine(const AnsiString& line)
{
    const AnsiString text = Trim(line.substr(0, line.size() - LineEndOf(line).size()));
    if (text.starts_with('[')) {
        const size_t close = text.find(']');
        return {TLineKind::Section, Trim(text.substr(1, close == AnsiString::npos ? close : close - 1)), ""};
    }
    const size_t equals = text.find('=');
    if (text.starts_with(';') || equals == AnsiString::npos)
        return {};
    AnsiString key = Trim(text.substr(0, equals));
    if (key.empty())
        return {};
    return {TLineKind::Entry, std::move(key), Trim(text.substr(equals + 1))};
}

bool SameName(const AnsiString& a, const AnsiString& b)
{
    return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

// The lines of the file, each with its own line end, so that joining them gives the file back.
std::vector<AnsiString> SplitLines(const AnsiString& content)
{
    std::vector<AnsiString> lines;
    size_t begin = 0;
    while (begin < content.size()) {
        const size_t newline = content.find('\n', begin);
        const size_t end = newline == AnsiString::npos ? content.size() : newline + 1;
        lines.push_back(content.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

// The line end the file already uses; a new file gets the system's.
AnsiString PreferredLineEnd(const std::vector<AnsiString>& lines)
{
    for (const auto& line : lines)
        if (HasLineEnd(line))
            return LineEndOf(line);
    return "\n";
}

struct TLocation {
    std::optional<size_t> Section;  // the header of the first section of that name
    std::optional<size_t> Entry;    // the key's first line in that section
    AnsiString Value;               // the entry's value
    size_t End = 0;                 // the line after the section's last entry (or its header)
};

TLocation Locate(const std::vector<AnsiString>& lines, const AnsiString& section, const AnsiString& key)
{
    TLocation at;
    for (size_t i = 0; i < lines.size(); ++i) {
        TIniLine line = ParseLine(lines[i]);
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
                at.Value = std::move(line.Value);
            }
            at.End = i + 1;
        }
    }
    return at;
}

void InsertLine(std::vector<AnsiString>& lines, size_t index, const AnsiString& text, const AnsiString& lineEnd)
{
    if (index == lines.size() && !lines.empty() && !HasLineEnd(lines.back()))
        lines.back() += lineEnd;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), text + lineEnd);
}

AnsiString Join(const std::vector<AnsiString>& lines)
{
    AnsiString content;
    for (const auto& line : lines)
        content += line;
    return content;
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
    if (section.empty() || Trim(section) != section || HoldsLineBreak(section) ||
        section.find(']') != AnsiString::npos)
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
    TLocation at = Locate(SplitLines(ReadContent(path_)), section, key);
    return at.Entry ? std::move(at.Value) : defaultValue;
}

int32_t TIniFile::ReadInteger(const AnsiString& section, const AnsiString& key, int32_t defaultValue) const
{
    return StrToIntDef(ReadString(section, key, ""), defaultValue);
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value)
{
    CheckStorable(section, key, value);
    std::vector<AnsiString> lines = SplitLines(ReadContent(path_));
    const AnsiString lineEnd = PreferredLineEnd(lines);
    TLocation at = Locate(lines, section, key);
    if (at.Entry) {
        lines[*at.Entry] = key + "=" + value + LineEndOf(lines[*at.Entry]);
    } else {
        if (!at.Section) {
            InsertLine(lines, lines.size(), "[" + section + "]", lineEnd);
            at.End = lines.size();
        }
        InsertLine(lines, at.End, key + "=" + value, lineEnd);
    }
    ReplaceFile(path_, Join(lines));
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& key, int32_t value)
{
    WriteString(section, key, IntToStr(value));
}
