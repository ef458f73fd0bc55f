#pragma once
// The user-interface texts of one language, loaded from a language file of numbered texts:
//
//   ; a comment
//   2 = "Cancel"
//
// Every text is asked for with an English default, so the program runs without any file; ids the
// file lacks are remembered with their defaults and can be written out as the start of a new
// translation. Texts are taken byte for byte; there is no escaping.
#include <cstdint>
#include <map>

#include "platform/ansistring.h"

namespace Localization {

class CLocalizationKit {
public:
    // Loads the file. A file that cannot be opened gives an empty kit; bad lines are logged with
    // their line number and skipped; a line longer than the limit ends the load there.
    explicit CLocalizationKit(const AnsiString& fileName);
    ~CLocalizationKit();
    CLocalizationKit(const CLocalizationKit&) = delete;
    CLocalizationKit& operator=(const CLocalizationKit&) = delete;

    // The loaded text for the id; otherwise the default, which is remembered (unless empty).
    AnsiString GetString(uint32_t id, const AnsiString& defaultText);
    // Writes the remembered ids in ascending order, in the language-file syntax with CR LF line
    // ends; writes nothing (and creates no file) when none is missing. A failure is logged.
    void SaveMissing(const AnsiString& fileName) const;

    static constexpr size_t MaxLineLength = 1023;

private:
    void Load(const AnsiString& fileName);
    void AddLine(const AnsiString& line, int lineNumber);

    std::map<uint32_t, AnsiString> texts_;
    std::map<uint32_t, AnsiString> missing_;
};

}  // namespace Localization
