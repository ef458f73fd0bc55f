/*
 * Builds a status bar of label panels that keep their whole text apart from what they show. A
 * panel elides the stored text again into its current width whenever the text or the size changes.
 * The bar fixes the width of every panel except the last, which may shrink.
 */
#include "ui/main/statusbar.h"

#include <QResizeEvent>
#include <algorithm>

#include "platform/gui/convert.h"

namespace {

constexpr int kPanelMargin = 4;
constexpr int kSmallestLastPanel = 40;

}  // namespace

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setContentsMargins(kPanelMargin, 0, kPanelMargin, 0);
}

void TStatusPanel::SetWholeText(const QString& text)
{
    text_ = text;
    ShowText();
}

void TStatusPanel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ShowText();
}

void TStatusPanel::ShowText()
{
    // Clamped at 0, so a panel squeezed below its margins elides to nothing and never passes a
    // negative width.
    const int room = std::max(contentsRect().width(), 0);
    setText(fontMetrics().elidedText(text_, Qt::ElideMiddle, room));
}

TStatusBar::TStatusBar(QWidget* parent, std::initializer_list<int> panelWidths) : QStatusBar(parent)
{
    size_t left = panelWidths.size();
    for (const int width : panelWidths) {
        auto* panel = new TStatusPanel(this);
        panels_.push_back(panel);
        // left counts the panels not yet placed and reaches 0 only at the last width. With {270,
        // 500} the 270 panel is fixed, and the 500 panel shrinks down to 40 pixels.
        if (--left > 0) {
            panel->setFixedWidth(width);
            addWidget(panel);
        } else {
            // Up to its width while there is room; its size does not follow its text.
            panel->setMinimumWidth(std::min(kSmallestLastPanel, width));
            panel->setMaximumWidth(width);
            panel->setSizePolicy(QSizePolicy::Ignored, panel->sizePolicy().verticalPolicy());
            addWidget(panel, 1);
        }
    }
}

int TStatusBar::PanelWidth(int index) const
{
    return Panel(index)->width();
}

AnsiString TStatusBar::PanelText(int index) const
{
    return ToAnsi(Panel(index)->WholeText());
}

void TStatusBar::SetPanelText(int index, const AnsiString& text)
{
    Panel(index)->SetWholeText(ToQString(text));
}
