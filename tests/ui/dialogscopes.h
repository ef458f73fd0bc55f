#pragma once
// Process-wide state that the dialog tests set for one test and put back afterwards.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

#include "services/include.h"
#include "services/settingsstorage.h"
#include "support/testsupport.h"

namespace testing_support {

// A settings store in an ini file of its own, the process-wide one while it lives.
class SettingsScope {
public:
    SettingsScope() { CreateSettings(path_, true); }
    ~SettingsScope() { DestroySettings(); }
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

    Settings::CSettingsStorage& Store() { return *GetSettings(); }
    // The whole ini file as it stands on disk.
    std::string File() const { return ReadFileBytes(path_); }

private:
    TempDir dir_;
    std::string path_ = dir_.File("tallybrook.ini");
};

// A language file of these texts by id, loaded while it lives.
class LanguageScope {
public:
    explicit LanguageScope(const std::map<uint32_t, std::string>& texts)
    {
        std::string lines;
        for (const auto& [id, text] : texts)
            lines += std::to_string(id) + " = \"" + text + "\"\n";
        WriteFileBytes(path_, lines);
        InitLocalization(path_);
    }
    ~LanguageScope() { DoneLocalization(""); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    TempDir dir_;
    std::string path_ = dir_.File("language.txt");
};

// Texts that name their own id ("#17000" for 17000), so a test can see which id each caption took.
inline std::map<uint32_t, std::string> IdTexts(std::initializer_list<uint32_t> ids)
{
    std::map<uint32_t, std::string> texts;
    for (const uint32_t id : ids)
        texts[id] = "#" + std::to_string(id);
    return texts;
}

}  // namespace testing_support
