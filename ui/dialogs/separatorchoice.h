#pragma once
// The separator choice that the export and import forms share: TAB, ";", "," or one character of
// the user's own, typed into an edit that is enabled only while Custom is chosen.
#include <array>

class QGroupBox;
class QRadioButton;
class TEdit;

// The texts (English only) and the first state: TAB chosen, "-" in the disabled edit. `buttons`
// are TAB, ";", "," and Custom.
void SetUpSeparatorChoice(QGroupBox* group, const std::array<QRadioButton*, 4>& buttons, TEdit* custom);
