// Typed money of any bytes, with the separators of one of several regions and any number of
// places: StrToMoney never fails badly, and money it read cleanly reads back the same from the
// text the program shows for it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzsupport.h"
#include "platform/formatsettings.h"
#include "services/include.h"

namespace {

struct CSeparators {
    const char* Decimal;
    const char* Thousand;
};

// English, German, Russian (a no-break space), French (a narrow no-break space), Swiss, none.
constexpr std::array<CSeparators, 6> kRegions = {
    {{".", ","}, {",", "."}, {",", "\xC2\xA0"}, {",", "\xE2\x80\xAF"}, {".", "\xE2\x80\x99"}, {".", ""}}};

void UseRegion(size_t region)
{
    static size_t current = kRegions.size();
    if (region == current)
        return;
    TFormatSettings format;
    format.DecimalSeparator = kRegions[region].Decimal;
    format.ThousandSeparator = kRegions[region].Thousand;
    SetFormatSettings(format);
    CreateSettings("", false);  // the store takes the separators of the region when it is made
    current = region;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz::QuietEnvironment(), true);
    (void)quiet;
    if (size < 2)
        return 0;
    UseRegion(data[0] % kRegions.size());
    const auto decimals = static_cast<int8_t>(data[1]);
    const AnsiString text(reinterpret_cast<const char*>(data) + 2, size - 2);

    uint8_t error = 0;
    const Currency value = StrToMoney(text, error, decimals);
    fuzz::Require((error == 254) == text.empty(), "only an empty text is reported as empty");
    fuzz::Require(error == 0 || error == 254 || error == 255, "the error is one of the three");
    fuzz::Require(value.Raw >= 0, "typed money has no sign");
    if (error != 0)
        return 0;
    const AnsiString shown = CurrToStrF(value, TFloatFormat::Number, 4);
    uint8_t again = 0;
    fuzz::Require(StrToMoney(shown, again, 4) == value && again == 0, "money reads back from the text shown for it");
    return 0;
}
