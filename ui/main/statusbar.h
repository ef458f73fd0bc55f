#pragma once
// A status bar of text panels of fixed widths, as the class library's status bar has them.
#include <QStatusBar>
#include <initializer_list>
#include <vector>

#include "platform/ansistring.h"

class QLabel;

class TStatusBar : public QStatusBar {
    Q_OBJECT

public:
    TStatusBar(QWidget* parent, std::initializer_list<int> panelWidths);

    int PanelWidth(int index) const;
    AnsiString PanelText(int index) const;
    // Shown as plain text: a path keeps its "&" and "<".
    void SetPanelText(int index, const AnsiString& text);

private:
    std::vector<QLabel*> panels_;
};
