#pragma once
// A status bar of text panels of fixed widths, as the class library's status bar has them. The
// last panel (the base's file name) gives way when the window is narrow: it shrinks, and a text
// that no longer fits loses its middle to an ellipsis, so a path keeps its start and its name.
#include <QLabel>
#include <QStatusBar>
#include <QString>
#include <initializer_list>
#include <vector>

#include "platform/ansistring.h"

// A panel: plain text, shown whole or, when the panel is too narrow, with an ellipsis in its middle.
class TStatusPanel : public QLabel {
    Q_OBJECT

public:
    explicit TStatusPanel(QWidget* parent);

    const QString& WholeText() const { return text_; }
    void SetWholeText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowText();

    QString text_;
};

class TStatusBar : public QStatusBar {
    Q_OBJECT

public:
    TStatusBar(QWidget* parent, std::initializer_list<int> panelWidths);

    int PanelWidth(int index) const;
    // The whole text, however much of it the panel shows.
    AnsiString PanelText(int index) const;
    // Shown as plain text: a path keeps its "&" and "<".
    void SetPanelText(int index, const AnsiString& text);
    TStatusPanel* Panel(int index) const { return panels_.at(static_cast<size_t>(index)); }

private:
    std::vector<TStatusPanel*> panels_;
};
