#include "services/logger.h"

#include "platform/filestream.h"

namespace {

constexpr char kHeader[] = "<html><head><title>Tallybrook log file</title></head><body bgcolor=\"#000000\">"
                           "<font face=\"Courier New\"><font size=2>";
constexpr char kCloser[] = "</b></font><br>";

const char* ColourOpener(uint8_t level)
{
    switch (level) {
    case 0:
        return "<font color=\"#8f8f8f\"><b>";
    case 1:
        return "<font color=\"#4f4f4f\"><b>";
    case 2:
        return "<font color=\"#ffff00\"><b>";
    case 3:
        return "<font color=\"#ff0000\"><b>";
    default:
        return "<font color=\"#ffffff\"><b>";
    }
}

void WriteText(TStream& stream, const AnsiString& text)
{
    stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

// Messages carry file names and texts of the user's records: in the page they are text, never
// markup a browser would run.
AnsiString HtmlText(const AnsiString& text)
{
    AnsiString html;
    html.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '&':
            html += "&amp;";
            break;
        default:
            html += c;
            break;
        }
    }
    return html;
}

}  // namespace

std::unique_ptr<TStream>& CLogger::Stream()
{
    static std::unique_ptr<TStream> stream;
    return stream;
}

bool CLogger::Init(const AnsiString& fileName)
{
    try {
        auto stream = std::make_unique<TFileStream>(fileName, TFileMode::Create);
        Stream() = std::move(stream);
        WriteText(*Stream(), kHeader);
    } catch (const EFileError&) {
        Stream().reset();
        return false;
    }
    Write(1, "VivuVev v1.0 initialized");
    return true;
}

void CLogger::Write(uint8_t level, const AnsiString& text)
{
    auto& stream = Stream();
    if (!stream)
        return;
    try {
        // The text ends at its first zero byte, as a zero-terminated string would.
        const AnsiString message = text.substr(0, text.find('\0'));
        WriteText(*stream, ColourOpener(level));
        WriteText(*stream, HtmlText(message));
        WriteText(*stream, kCloser);
    } catch (const EFileError&) {
        // A log that cannot be written must never take the program down with it.
    }
}

bool CLogger::IsOpen()
{
    return Stream() != nullptr;
}

CLogger::~CLogger()
{
    Write(1, "VivuVev uninitialized");
    Stream().reset();
}
