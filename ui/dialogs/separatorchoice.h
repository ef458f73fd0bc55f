#pragma once
// The separator choice that the export and import forms share: TAB, ";", "," or one character of
// the user's own, typed into an edit that is enabled only while Custom is chosen.
#include <array>

#include "platform/ansistring.h"

class QGroupBox;
class QRadioButton;
class TEdit;

// The texts (English only) and the first state: TAB chosen, "-" in the disabled edit. `buttons`
// are TAB, ";", "," and Custom.
void SetUpSeparatorChoice(QGroupBox* group, const std::array<QRadioButton*, 4>& buttons, TEdit* custom);

// The button chosen: 0 TAB, 1 ";", 2 ",", 3 Custom (as the settings keep it).
int SeparatorIndex(const std::array<QRadioButton*, 4>& buttons);
// Chooses a button (an index outside 0 to 3 chooses TAB) and enables the edit for Custom alone.
void SetSeparatorIndex(const std::array<QRadioButton*, 4>& buttons, TEdit* custom, int index);
// The separator chosen; for Custom the edit's text.
AnsiString SeparatorText(const std::array<QRadioButton*, 4>& buttons, const TEdit* custom);
// The custom separator as the settings kept it, for the edit: its first character. The settings
// drop the blanks around a value, so an empty one kept with Custom chosen (index 3) was a blank.
AnsiString KeptCustomSeparator(const AnsiString& kept, int index);
// Why a separator cannot separate fields ("" when it can): none given, or a quote or line break.
AnsiString SeparatorProblem(const AnsiString& separator);
