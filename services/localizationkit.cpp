#include "services/localizationkit.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/filestream.h"
#include "services/include.h"

namespace Localization {

namespace {

// Cuts a line into tokens as the C library's strtok does: each call skips the delimiters in front,
// then ends the token at the next delimiter, which it consumes.
class TTokenizer {
public:
    explicit TTokenizer(std::string_view text) : rest_(text) {}

    std::optional<std::string_view> Next(std::string_view delimiters)
    {
        const size_t begin = rest_.find_first_not_of(delimiters);
        if (begin == std::string_view::npos) {
            rest_ = {};
            return std::nullopt;
        }
        const size_t end = rest_.find_first_of(delimiters, begin);
        const std::string_view token = rest_.substr(begin, end - begin);
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        return token;
    }

private:
    std::string_view rest_;
};

// The next line without its LF and without one CR in front of it. Nothing at the end of the file
// or when the line is longer than the limit: either ends the load.
std::optional<AnsiString> ReadLine(std::istream& in)
{
    char buffer[CLocalizationKit::MaxLineLength + 2];  // the limit, a CR and the closing zero
    if (!in.getline(buffer, sizeof buffer))
        return std::nullopt;
    const auto stored = static_cast<size_t>(in.gcount()) - (in.eof() ? 0 : 1);  // the LF is counted
    AnsiString line(buffer, stored);
    if (line.ends_with('\r'))
        line.pop_back();
    if (line.size() > CLocalizationKit::MaxLineLength)
        return std::nullopt;
    return line;
}

}  // namespace

CLocalizationKit::CLocalizationKit(const AnsiString& fileName)
{
    LogInfo("LocalizationKit v1.0 initialized");
    Load(fileName);
}

CLocalizationKit::~CLocalizationKit()
{
    LogInfo("LocalizationKit uninitialized");
}

void CLocalizationKit::Load(const AnsiString& fileName)
{
    std::ifstream in;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(fileName, ignored))  // a folder or a pipe is no language file
        in.open(fileName, std::ios::binary);
    if (!in.is_open()) {
        LogError("[LocKit] Can't open file: " + fileName);
        return;
    }
    int lineNumber = 0;
    while (const auto line = ReadLine(in))
        AddLine(*line, ++lineNumber);
}

void CLocalizationKit::AddLine(const AnsiString& line, int lineNumber)
{
    if (line.empty() || line.front() == ';')
        return;
    TTokenizer tokens(line);
    const auto idToken = tokens.Next(" =");
    tokens.Next("\"");  // the " = " in front of the opening quote
    const auto text = tokens.Next("\"");

    int32_t id = 0;
    if (!idToken || !TryStrToInt(AnsiString(*idToken), id)) {
        LogError("[LocKit] Error in string " + IntToStr(lineNumber));
        return;
    }
    const auto key = static_cast<uint32_t>(id);
    if (texts_.contains(key))
        LogError("[LocKit] Dublicate ID = " + IntToStr(id) + " in string " + IntToStr(lineNumber));
    texts_[key] = text ? AnsiString(*text) : AnsiString();
}

AnsiString CLocalizationKit::GetString(uint32_t id, const AnsiString& defaultText)
{
    if (const auto found = texts_.find(id); found != texts_.end())
        return found->second;
    if (!defaultText.empty())
        missing_[id] = defaultText;
    return defaultText;
}

void CLocalizationKit::SaveMissing(const AnsiString& fileName) const
{
    if (missing_.empty())
        return;
    AnsiString content;
    for (const auto& [id, text] : missing_)
        content += IntToStr(static_cast<int32_t>(id)) + " = \"" + text + "\"\r\n";
    try {
        TFileStream out(fileName, TFileMode::Create, 0644);  // a language file holds no one's records
        out.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
    } catch (const EFileError& e) {
        LogError(AnsiString("[LocKit] Can't save missing texts: ") + e.what());
    }
}

}  // namespace Localization
