// A language file of any bytes is loaded and looked up: bad lines are skipped, never fatal, and a
// text the file holds comes back as it was loaded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzzsupport.h"
#include "services/localizationkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz::QuietEnvironment(), true);
    (void)quiet;
    const AnsiString path = fuzz::WriteScratchFile("language.txt", std::span(data, size));
    Localization::CLocalizationKit kit(path);
    for (const uint32_t id : {0u, 1u, 2u, 100u, 4294967295u}) {
        const AnsiString first = kit.GetString(id, "default");
        fuzz::Require(kit.GetString(id, "other") == first || first == "default", "a loaded text stays the same");
    }
    return 0;
}
