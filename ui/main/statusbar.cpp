#include "ui/main/statusbar.h"

#include <QLabel>

#include "platform/gui/convert.h"

TStatusBar::TStatusBar(QWidget* parent, std::initializer_list<int> panelWidths) : QStatusBar(parent)
{
    for (const int width : panelWidths) {
        auto* panel = new QLabel(this);
        panel->setTextFormat(Qt::PlainText);
        panel->setFixedWidth(width);
        panel->setContentsMargins(4, 0, 4, 0);
        addWidget(panel);
        panels_.push_back(panel);
    }
}

int TStatusBar::PanelWidth(int index) const
{
    return panels_.at(static_cast<size_t>(index))->width();
}

AnsiString TStatusBar::PanelText(int index) const
{
    return ToAnsi(panels_.at(static_cast<size_t>(index))->text());
}

void TStatusBar::SetPanelText(int index, const AnsiString& text)
{
    panels_.at(static_cast<size_t>(index))->setText(ToQString(text));
}
