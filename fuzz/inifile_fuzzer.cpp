// An ini file of any bytes is read key by key, through the settings store as the program reads it,
// and then written: a value written is read back, and a second write of the same key changes
// nothing more.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzzsupport.h"
#include "platform/inifile.h"
#include "services/include.h"
#include "services/settingsstorage.h"

namespace {

void ReadSettings(Settings::CSettingsStorage& settings)
{
    settings.GetPositionX(0);
    settings.GetWindowMaximized(false);
    settings.GetSectionsVisible(true);
    settings.GetLastOpenedList();
    settings.GetColumnsOrder();
    settings.GetColumnWidth(3, 80);
    settings.GetLastUpdatesCheck();
    settings.GetMaximumQuickExpenses(10);
    settings.GetLocaleFileName(Settings::DefaultLocaleFileName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz::QuietEnvironment(), true);
    (void)quiet;
    const AnsiString path = fuzz::WriteScratchFile("settings.ini", std::span(data, size));
    TIniFile ini(path);
    ini.ReadString("Main", "LastOpened", "");
    ini.ReadInteger("Main", "PositionX", 7);
    {
        CreateSettings(path, true);
        ReadSettings(*GetSettings());
        GetSettings()->AddLastOpened("../fuzzed.qbk");
        DestroySettings();
    }
    ini.WriteString("Main", "Fuzzed", "value = 1");
    fuzz::Require(ini.ReadString("Main", "Fuzzed", "") == "value = 1", "a value written is read back");
    const AnsiString once = fuzz::ReadWholeFile(path);
    ini.WriteString("Main", "Fuzzed", "value = 1");
    fuzz::Require(fuzz::ReadWholeFile(path) == once, "writing a value again changes nothing");
    return 0;
}
