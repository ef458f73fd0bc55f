#pragma once
// The graphical reports: an interval panel, a list of accounts and the report area. What the
// reports show is not built yet; the form holds its layout and month names only.
#include <array>

#include "platform/gui/controls.h"
#include "platform/gui/form.h"

class QFrame;

class TFormReports : public TForm {
    Q_OBJECT

public:
    explicit TFormReports(QWidget* owner = nullptr);

    // January first, as the main window names the months.
    std::array<AnsiString, 12> MonthNames;

    TTabControl* DatePanel;
    TButton* BtPrevMonth;
    TButton* BtCalendar;
    TButton* BtNextMonth;
    QFrame* DateFrame;
    TLabel* LbCurrentDate;
    TPageControl* PageControl1;
    QWidget* ReportsTab;
    TListBox* AccountsList;
    TTabControl* TabControl1;
    TTabControl* TabControl2;
    QWidget* ReportBox;

private:
    void PlaceControls();
};
