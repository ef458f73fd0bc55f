#pragma once
// The graphical reports: an interval panel, the accounts as cards to tick, and the report area,
// where the chosen report of the ticked accounts is drawn with Qt Charts in the chosen form. The
// figures come from ui/dialogs/reportcontent.h; the form only shows them.
#include <QPixmap>
#include <array>
#include <vector>

#include "database/plinqdb.h"
#include "platform/gui/controls.h"
#include "platform/gui/drawing.h"
#include "platform/gui/form.h"
#include "ui/dialogs/reportcontent.h"

class QAction;
class QChartView;
class QFrame;
class QMenu;

class TFormReports : public TForm {
    Q_OBJECT

public:
    explicit TFormReports(QWidget* owner = nullptr);

    // Shows the reports of the base for the interval from begin to end, with the accounts of
    // `ticked` ticked, every amount in the currency `currencyId`, the cards drawn on the skin
    // picture with the budget bar and the icons. Without a base or any of the pictures it logs an
    // error and shows nothing.
    void Execute(CDataBase* base, TDateTime begin, TDateTime end, const std::vector<uint32_t>& ticked,
                 uint32_t currencyId, const QPixmap* skin, const QPixmap* bar, const TImageList* icons);

    // January first, as the main window names the months.
    std::array<AnsiString, 12> MonthNames;
    // The report interval, whole days.
    TDateTime IntervalBegin = 0.0;
    TDateTime IntervalEnd = 0.0;

    TTabControl* DatePanel;
    TButton* BtPrevMonth;
    TButton* BtCalendar;
    TButton* BtNextMonth;
    QFrame* DateFrame;
    TLabel* LbCurrentDate;
    TPageControl* PageControl1;
    QWidget* ReportsTab;
    TListBox* AccountsList;
    TTabControl* TabControl1;  // the report
    TTabControl* TabControl2;  // its form
    QWidget* ReportBox;
    QChartView* ReportChart;  // fills ReportBox
    TLabel* LbNothing;        // over the chart when there is nothing to draw
    TButton* BtSave;
    QMenu* SaveMenu;
    QAction* SavePng;
    QAction* SavePdf;

    void BtPrevMonthClick();
    void BtNextMonthClick();
    void BtCalendarClick();
    // Shows the interval, and the cards and the report for it.
    void UpdateInterval();
    void AccountsListDrawItem(QPainter& painter, int index, const QRect& rect, unsigned state);
    void AccountsListMouseDown(Qt::MouseButton button, const QPoint& point);
    void TabControl1Change();
    void TabControl2Change();
    void BtSaveClick();
    void SavePngClick();
    void SavePdfClick();

    // The accounts of the cards, in the order shown, and whether each is ticked.
    const TAccountItems& Accounts() const { return accounts_; }
    bool Ticked(int row) const;
    // Ticks or unticks a card, as a click on it does, and draws the report again.
    void SetTicked(int row, bool ticked);
    std::vector<uint32_t> TickedAccounts() const;
    // The report shown, and its form.
    const TReport& Report() const { return report_; }
    TReportForm Form() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceControls();
    void FillForms();
    void RefreshAccounts();
    void RefreshReport();
    void MoveInterval(int months);
    void Save(bool pdf);

    CDataBase* base_ = nullptr;
    const QPixmap* skin_ = nullptr;
    const QPixmap* bar_ = nullptr;
    const TImageList* icons_ = nullptr;
    uint32_t currencyId_ = 0;
    // Each card's account, its balance at the end of the interval and what went in and out within
    // it (as the planned sums, which the card's lower row shows), and its currency's short name.
    TAccountItems accounts_;
    std::vector<AnsiString> currencies_;
    std::vector<bool> ticked_;
    std::array<int, kReportKinds> forms_{};  // the form chosen for each report
    TReport report_;
};
