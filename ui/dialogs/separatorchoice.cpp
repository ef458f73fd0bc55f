#include "ui/dialogs/separatorchoice.h"

#include <QGroupBox>
#include <QRadioButton>

#include "platform/gui/controls.h"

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
