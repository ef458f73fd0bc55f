#pragma once
// The program's diagnostic log: one HTML page, recreated on every run, one coloured entry per line
// of text and no line breaks. Nobody reads it back; it is there for the user or for support.
#include <cstdint>
#include <memory>

#include "platform/ansistring.h"

class TStream;

class CLogger {
public:
    CLogger() = default;
    // Writes the closing entry and closes the log; later writes are dropped.
    ~CLogger();
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Creates (truncates) the file and writes the page header and the opening entry. A file that
    // cannot be created leaves the log closed and returns false; the program goes on without it.
    static bool Init(const AnsiString& fileName);
    // Appends one entry; does nothing while the log is closed, and never raises.
    static void Write(uint8_t level, const AnsiString& text);
    static bool IsOpen();

private:
    static std::unique_ptr<TStream>& Stream();
};
