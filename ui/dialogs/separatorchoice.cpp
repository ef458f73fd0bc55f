/*
 * Drives the four separator radio buttons and the one-character custom edit that the export and
 * import forms share. Set-up gives the texts and the first state, and the index functions map the
 * buttons to the 0 to 3 number the settings keep. The text functions turn the choice into a
 * separator and check it.
 */
#include "ui/dialogs/separatorchoice.h"

#include <QGroupBox>
#include <QRadioButton>

#include "platform/gui/controls.h"
#include "platform/gui/rows.h"

void SetUpSeparatorChoice(QGroupBox* group, const std::array<QRadioButton*, 4>& buttons, TEdit* custom)
{
    group->setTitle(QStringLiteral("Separator"));
    const std::array<QString, 4> captions = {QStringLiteral("TAB"), QStringLiteral(";"), QStringLiteral(","),
                                             QStringLiteral("Custom:")};
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setText(captions[i]);
    buttons[0]->setChecked(true);
    custom->SetMaxLength(1);
    custom->SetText("-");
    custom->setEnabled(false);
}

int SeparatorIndex(const std::array<QRadioButton*, 4>& buttons)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return static_cast<int>(i);
    // With no button checked, TAB (0) is reported.
    return 0;
}

void SetSeparatorIndex(const std::array<QRadioButton*, 4>& buttons, TEdit* custom, int index)
{
    // An index outside the array falls back to TAB; the edit is enabled only for the last button,
    // Custom.
    const size_t chosen = HasRow(buttons, index) ? static_cast<size_t>(index) : 0;
    buttons[chosen]->setChecked(true);
    custom->setEnabled(chosen == buttons.size() - 1);
}

AnsiString SeparatorText(const std::array<QRadioButton*, 4>& buttons, const TEdit* custom)
{
    switch (SeparatorIndex(buttons)) {
    case 1:
        return ";";
    case 2:
        return ",";
    case 3:
        return custom->Text();
    default:
        return "\t";
    }
}

AnsiString KeptCustomSeparator(const AnsiString& kept, int index)
{
    if (kept.empty())
        return index == 3 ? " " : "";
    size_t length = 1;
    // Takes the first UTF-8 character whole, its lead byte plus the following 10xxxxxx bytes, so a
    // kept "é;" yields "é".
    while (length < kept.size() && (static_cast<unsigned char>(kept[length]) & 0xC0) == 0x80)
        ++length;
    return kept.substr(0, length);
}

AnsiString SeparatorProblem(const AnsiString& separator)
{
    if (separator.empty())
        return "Type the character that separates the fields after \"Custom:\".";
    if (separator.find_first_of("\"\r\n") != AnsiString::npos)
        return "A quote cannot separate the fields: it encloses them.";
    return "";
}
