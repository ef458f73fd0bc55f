#pragma once
// A small ini file of "[Section]" headers and "Key=Value" lines. It keeps no copy of the file:
// every read looks at the file as it is now, and every write goes to the file at once. A write
// changes or adds one line and keeps every other byte of the file (other sections, comments, junk,
// CR LF line ends) as it was. The new file is written under a temporary name and renamed over the
// old one, so a crash during a write leaves either the old or the new file, never half of one.
//
// Section and key names compare without regard to ASCII case; blanks around keys and values are
// not part of them. A file that does not exist reads as empty and is created by the first write.
#include <cstdint>
#include <utility>

#include "platform/ansistring.h"
#include "platform/filestream.h"

// A key, section or value that the file cannot hold (a line break, an "=" in a key), or a file
// that cannot be replaced.
class EIniFileError : public EFileError {
public:
    using EFileError::EFileError;
};

class TIniFile {
public:
    explicit TIniFile(AnsiString path) : path_(std::move(path)) {}

    const AnsiString& FileName() const { return path_; }

    // The value of the first such key in the first such section, or the default when either is
    // missing. Raises EFileError when the file exists but cannot be read.
    AnsiString ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue) const;
    // As ReadString; a value that is not a whole 32-bit number gives the default.
    int32_t ReadInteger(const AnsiString& section, const AnsiString& key, int32_t defaultValue) const;

    // Sets the key's value, adding the key (and the section) when missing. Raises EFileError when
    // the file cannot be read or replaced, and EIniFileError for text the file cannot hold.
    void WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
    void WriteInteger(const AnsiString& section, const AnsiString& key, int32_t value);

private:
    AnsiString path_;
};
