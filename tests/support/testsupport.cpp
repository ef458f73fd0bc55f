/*
 * Scoped helpers for tests that each replace a piece of process-wide state and put it back when
 * destroyed: the clock, an environment variable, the number format, the message handler and the
 * log. Each saves the old value before installing its own, so nested scopes must end in reverse
 * order. LogCapture points the class-wide logger at an HTML file in its own temporary directory.
 * It parses that file back into leveled entries, starting from an offset that Clear moves to the
 * current end. The file helpers read and write raw bytes with no text translation.
 */
#include "support/testsupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "services/logger.h"

namespace testing_support {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tallybrook-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern ends up as the path of the
    // directory it created.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Owner permissions are restored first, so a test that removed them does not stop remove_all.
    // Errors are ignored so that the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

FixedClock::FixedClock(TDateTime now) : now_(now)
{
    // The installed clock reads now_ through this, so the FixedClock must outlive every use of the
    // clock; the destructor installs an empty function again.
    SetClock([this] { return now_; });
}

FixedClock::~FixedClock()
{
    SetClock({});
}

EnvironmentScope::EnvironmentScope(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
{
    // previous_ stays empty when the variable was unset, so the destructor unsets it rather than
    // setting it to an empty string.
    if (const char* previous = std::getenv(name_.c_str()))
        previous_ = previous;
    Set(value);
}

EnvironmentScope::~EnvironmentScope()
{
    Set(previous_);
}

void EnvironmentScope::Set(const std::optional<std::string>& value) const
{
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

FormatScope::FormatScope(const std::function<void(TFormatSettings&)>& change) : saved_(FormatSettings())
{
    // The callback changes a copy of the saved settings, so every field it leaves alone keeps its
    // current value.
    TFormatSettings format = saved_;
    change(format);
    SetFormatSettings(format);
}

FormatScope::FormatScope(const std::string& decimal, const std::string& thousand)
    : FormatScope([&](TFormatSettings& format) {
          format.DecimalSeparator = decimal;
          format.ThousandSeparator = thousand;
      })
{
}

FormatScope::~FormatScope()
{
    SetFormatSettings(saved_);
}

MessageRecorder::MessageRecorder(int answer) : answer_(answer)
{
    // The replaced handler is kept for the destructor. Each request is recorded and answered with
    // the fixed answer_.
    previous_ = SetMessageHandler([this](const TMessageRequest& request) {
        messages_.push_back(request);
        return answer_;
    });
}

MessageRecorder::~MessageRecorder()
{
    SetMessageHandler(previous_);
}

std::vector<std::string> MessageRecorder::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& m : messages_)
        texts.push_back(m.Text);
    return texts;
}

LogCapture::LogCapture() : path_(dir_.File("log.html"))
{
    // The log goes to log.html inside this capture's own temporary directory.
    CLogger::Init(path_);
}

LogCapture::~LogCapture()
{
    CLogger logger;  // its destructor closes the class-wide log
}

std::string LogCapture::Raw() const
{
    return ReadFileBytes(path_);
}

namespace {

// A message as the program logged it, before the log wrote it as HTML text.
std::string FromHtmlText(const std::string& html)
{
    static const std::pair<std::string, char> kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    std::string text;
    // Decoding moves past each entity it replaces, so "&amp;lt;" becomes "&lt;" and not "<".
    for (size_t at = 0; at < html.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (html.compare(at, entity.size(), entity) == 0) {
                text += c;
                at += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            text += html[at++];
    }
    return text;
}

}  // namespace

std::vector<std::pair<int, std::string>> LogCapture::LeveledEntries() const
{
    static const std::pair<std::string, int> kOpeners[] = {{"<font color=\"#8f8f8f\"><b>", 0},
                                                           {"<font color=\"#4f4f4f\"><b>", 1},
                                                           {"<font color=\"#ffff00\"><b>", 2},
                                                           {"<font color=\"#ff0000\"><b>", 3},
                                                           {"<font color=\"#ffffff\"><b>", 4}};
    static const std::string kCloser = "</b></font><br>";
    std::vector<std::pair<int, std::string>> entries;
    const std::string raw = Raw();
    // Starts at the offset set by Clear, so entries logged before it are not returned.
    size_t pos = skip_;
    while (pos < raw.size()) {
        int level = -1;
        size_t textStart = 0;
        for (const auto& [opener, lvl] : kOpeners) {
            if (raw.compare(pos, opener.size(), opener) == 0) {
                level = lvl;
                textStart = pos + opener.size();
                break;
            }
        }
        // Bytes that do not open an entry are skipped one at a time until an opener matches.
        if (level < 0) {
            ++pos;  // the page header
            continue;
        }
        const size_t end = raw.find(kCloser, textStart);
        // An entry without its closer ends the scan, and it is not returned.
        if (end == std::string::npos)
            break;
        entries.emplace_back(level, FromHtmlText(raw.substr(textStart, end - textStart)));
        pos = end + kCloser.size();
    }
    return entries;
}

std::vector<std::string> LogCapture::Entries() const
{
    std::vector<std::string> texts;
    for (auto& [level, text] : LeveledEntries())
        texts.push_back(text);
    return texts;
}

bool LogCapture::Contains(const std::string& text) const
{
    return Count(text) > 0;
}

int LogCapture::Count(const std::string& text) const
{
    int n = 0;
    for (const auto& entry : Entries())
        n += entry == text;
    return n;
}

void LogCapture::Clear()
{
    // Marks the log's current size, so later reads begin after everything logged so far.
    skip_ = Raw().size();
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // trunc replaces any earlier content of the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
