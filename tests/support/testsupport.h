#pragma once
// Small helpers shared by the tests of every layer.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ansistring.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/formatsettings.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }  // without a trailing "/"
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Fixes "now" for as long as it lives.
class FixedClock {
public:
    explicit FixedClock(TDateTime now);
    ~FixedClock();
    void Set(TDateTime now) { now_ = now; }

private:
    TDateTime now_;
};

// An environment variable set (or, with nothing, unset) for as long as it lives.
class EnvironmentScope {
public:
    EnvironmentScope(std::string name, const std::optional<std::string>& value);
    ~EnvironmentScope();
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    void Set(const std::optional<std::string>& value) const;

    std::string name_;
    std::optional<std::string> previous_;
};

// The user's formats, changed by `change` (or given these separators), for as long as it lives.
class FormatScope {
public:
    explicit FormatScope(const std::function<void(TFormatSettings&)>& change);
    FormatScope(const std::string& decimal, const std::string& thousand);
    ~FormatScope();
    FormatScope(const FormatScope&) = delete;
    FormatScope& operator=(const FormatScope&) = delete;

private:
    TFormatSettings saved_;
};

// Records every message box shown while it lives and answers it with `answer`.
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = mrOk);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<TMessageRequest>& Messages() const { return messages_; }
    std::vector<std::string> Texts() const;
    void SetAnswer(int answer) { answer_ = answer; }
    void Clear() { messages_.clear(); }

private:
    std::vector<TMessageRequest> messages_;
    int answer_;
    TMessageHandler previous_;
};

// Opens the HTML log in a temporary file while it lives; Entries() gives the logged texts.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Raw() const;                   // the whole file
    std::vector<std::string> Entries() const;  // the text of every entry, in order
    // Entries with the level of their colour: 0..3, or 4 for any other.
    std::vector<std::pair<int, std::string>> LeveledEntries() const;
    bool Contains(const std::string& text) const;  // an entry equal to text
    int Count(const std::string& text) const;
    void Clear();  // forgets what was written so far

private:
    TempDir dir_;
    std::string path_;
    size_t skip_ = 0;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testing_support
