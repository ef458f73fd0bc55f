/*
 * The reports window keeps an interval, the accounts as tickable cards, and one report built from
 * both. Execute loads the accounts and their currency names. UpdateInterval then relabels the
 * interval, recomputes each card's figures through Reports::Balances, and rebuilds the report.
 * Moving the interval, ticking a card, or switching the report or form tab each ends in
 * RefreshReport, which puts a new chart into ReportChart and lays LbNothing over it when the
 * report is empty. Every handler does nothing while base_ is null, which is how Execute leaves it
 * when an input is missing. Saving writes the current report_ as PNG or PDF in the chosen form.
 */
#include "ui/dialogs/unitreports.h"

#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "database/reportfigures.h"
#include "platform/files.h"
#include "platform/formatsettings.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "platform/gui/desktop.h"
#include "platform/gui/rows.h"
#include "services/include.h"
#include "ui/dialogs/glyphs.h"
#include "ui/dialogs/reportcharts.h"
#include "ui/dialogs/unitcalendar.h"
#include "ui/main/accountcard.h"
#include "ui/main/interval.h"

namespace {

// A card: the tick box in a margin of its own, the head, the comment and what went in and out.
constexpr int kTickMargin = 24;
// A card is 140 pixels high: the 50-pixel head plus two 45-pixel rows (50 + 45 + 45). This is the
// item height given to SetOwnerDraw in the constructor.
constexpr int kCardHead = 50;
constexpr int kCardRow = 45;
// Caption of the card's lower row, which shows what went in and out within the interval.
constexpr const char* kIntervalCaption = "Interval";

// A name that already ends in .png or .pdf is saved as that; any other gets the chosen format's.
bool EndsWith(const AnsiString& path, const AnsiString& extension)
{
    // Only the file name part is compared, and case is ignored. "C:/out/Sales.PDF" matches ".pdf",
    // but a file "chart" inside a folder named "x.pdf" does not.
    return UpperCase(ExtractFileExt(ExtractFileName(path))) == UpperCase(extension);
}

}  // namespace

// The initializers run in the header's declaration order, and each depends on it. The date buttons
// and frame need DatePanel, ReportsTab needs PageControl1, TabControl2, ReportBox and BtSave need
// TabControl1, and both actions need SaveMenu.
TFormReports::TFormReports(QWidget* owner)
    : TForm(owner), DatePanel(new TTabControl(this)), BtPrevMonth(new TButton(DatePanel)),
      BtCalendar(new TButton(DatePanel)), BtNextMonth(new TButton(DatePanel)), DateFrame(new QFrame(DatePanel)),
      LbCurrentDate(new TLabel(DateFrame)), PageControl1(new TPageControl(this)),
      ReportsTab(PageControl1->AddPage(QStringLiteral("Reports"))), AccountsList(new TListBox(ReportsTab)),
      TabControl1(new TTabControl(this)), TabControl2(new TTabControl(TabControl1)),
      ReportBox(new QWidget(TabControl1)), ReportChart(new QChartView(ReportBox)), LbNothing(new TLabel(ReportBox)),
      BtSave(new TButton(TabControl1)), SaveMenu(new QMenu(this)),
      SavePng(SaveMenu->addAction(QStringLiteral("PNG image..."))),
      SavePdf(SaveMenu->addAction(QStringLiteral("PDF document...")))
{
    // Month names are indexed from January. Each takes its translation or, failing that, the
    // locale's long month name.
    for (size_t month = 0; month < MonthNames.size(); ++month)
        MonthNames[month] = Translate(100 + static_cast<uint32_t>(month), FormatSettings().LongMonthNames[month]);

    setWindowTitle(QStringLiteral("Reports"));
    BtPrevMonth->setIcon(Glyph(TGlyph::Previous));
    BtPrevMonth->setToolTip(QStringLiteral("Previous month"));
    BtCalendar->setIcon(Glyph(TGlyph::Calendar));
    BtCalendar->setToolTip(QStringLiteral("Custom interval"));
    BtNextMonth->setIcon(Glyph(TGlyph::Next));
    BtNextMonth->setToolTip(QStringLiteral("Next month"));
    DateFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Execute calls UpdateInterval before the window is shown, and that replaces this text with
    // the interval's label.
    LbCurrentDate->setText(QStringLiteral("September 2006"));
    LbCurrentDate->setAlignment(Qt::AlignCenter);
    // Each row is one card drawn by AccountsListDrawItem. The 140-pixel row height fits its head
    // and two rows.
    AccountsList->SetOwnerDraw(140, [this](QPainter& painter, int index, const QRect& rect, unsigned state) {
        AccountsListDrawItem(painter, index, rect, state);
    });
    AccountsList->setToolTip(QStringLiteral("Tick the accounts to report on"));
    // The filter catches Space so it can tick the current card; see eventFilter.
    AccountsList->installEventFilter(this);

    // The report tabs must exist before FillForms runs, because it reads TabControl1's index to
    // choose the forms to list. forms_ starts at zero, so each report opens on its first form.
    for (const AnsiString& caption : ReportCaptions())
        TabControl1->AddTab(ToQString(caption));
    FillForms();
    BtSave->setText(QStringLiteral("Save..."));
    BtSave->setToolTip(QStringLiteral("Save the report as a picture or a PDF document"));
    ReportChart->setRenderHint(QPainter::Antialiasing);
    ReportChart->setFrameShape(QFrame::NoFrame);
    ReportChart->setBackgroundBrush(Qt::white);
    LbNothing->setAlignment(Qt::AlignCenter);
    LbNothing->setStyleSheet(QStringLiteral("color: #606060; font-size: 15px; background: transparent;"));
    LbNothing->hide();
    auto* layout = new QGridLayout(ReportBox);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ReportChart, 0, 0);
    // Both widgets share one grid cell. LbNothing, added last, lies over the chart and is shown
    // only when the report says why it is empty.
    layout->addWidget(LbNothing, 0, 0);
    PlaceControls();

    connect(BtPrevMonth, &TButton::Click, this, &TFormReports::BtPrevMonthClick);
    connect(BtNextMonth, &TButton::Click, this, &TFormReports::BtNextMonthClick);
    connect(BtCalendar, &TButton::Click, this, &TFormReports::BtCalendarClick);
    connect(AccountsList, &TListBox::MouseDown, this, &TFormReports::AccountsListMouseDown);
    // Acts on the current row. With no current row (-1) a double click does nothing.
    connect(AccountsList, &TListBox::DblClick, this, [this] {
        const int row = AccountsList->ItemIndex();
        if (row >= 0)
            SetTicked(row, !Ticked(row));
    });
    connect(TabControl1, &TTabControl::Change, this, &TFormReports::TabControl1Change);
    connect(TabControl2, &TTabControl::Change, this, &TFormReports::TabControl2Change);
    connect(BtSave, &TButton::Click, this, &TFormReports::BtSaveClick);
    connect(SavePng, &QAction::triggered, this, &TFormReports::SavePngClick);
    connect(SavePdf, &QAction::triggered, this, &TFormReports::SavePdfClick);
}

void TFormReports::PlaceControls()
{
    // The class library's minimum of 800 x 480 is the outer size; this is the client area.
    setMinimumSize(792, 446);
    resize(818, 561);
    DatePanel->setGeometry(8, 8, 250, 56);
    BtPrevMonth->setGeometry(8, 15, 26, 26);
    DateFrame->setGeometry(38, 13, 148, 30);
    LbCurrentDate->setGeometry(2, 2, 144, 26);
    BtNextMonth->setGeometry(190, 15, 26, 26);
    BtCalendar->setGeometry(218, 15, 26, 26);

    PageControl1->setGeometry(8, 70, 250, 483);
    SetAnchors(PageControl1, akLeft | akTop | akBottom);
    // The page takes its size only once the page control is laid out: the list follows it by a
    // layout, as anchors taken now would measure from a page of no real size.
    auto* page = new QVBoxLayout(ReportsTab);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(AccountsList);

    // Inside the reports' tab control, below its tabs: the forms' tabs with the save button at
    // the right end of their row, and the report under them.
    TabControl1->setGeometry(266, 8, 544, 545);
    SetAnchors(TabControl1, akLeft | akTop | akRight | akBottom);
    // The forms' row starts 6 pixels under the report tabs. With a 24-pixel tab bar, top is 30,
    // the report box starts at 62 and is 545 - 30 - 40 = 475 high, ending 8 pixels above the
    // bottom.
    const int top = TabControl1->TabBar()->sizeHint().height() + 6;
    TabControl2->setGeometry(8, top, 438, 28);
    SetAnchors(TabControl2, akLeft | akTop | akRight);
    // x 450 is TabControl2's right end (8 + 438) plus a 4-pixel gap. The button's right end, 536,
    // leaves 8 pixels to the 544-pixel width.
    BtSave->setGeometry(450, top, 86, 26);
    SetAnchors(BtSave, akTop | akRight);
    ReportBox->setGeometry(8, top + 32, 528, 545 - top - 40);
    SetAnchors(ReportBox, akLeft | akTop | akRight | akBottom);
}

void TFormReports::Execute(CDataBase* base, TDateTime begin, TDateTime end, const std::vector<uint32_t>& ticked,
                           uint32_t currencyId, const QPixmap* skin, const QPixmap* bar, const TImageList* icons)
{
    base_ = base;
    skin_ = skin;
    bar_ = bar;
    icons_ = icons;
    // When any input is missing, base_ is set back to null. Every handler checks it, so the form
    // stays inert and is not shown.
    if (!base_ || !skin_ || !bar_ || !icons_) {
        LogError("[Reports] Not initialized!");
        base_ = nullptr;
        return;
    }
    // Both ends are cut to whole days, as IntervalBegin and IntervalEnd are meant to hold.
    IntervalBegin = static_cast<TDateTime>(DayOf(begin));
    IntervalEnd = static_cast<TDateTime>(DayOf(end));
    currencyId_ = currencyId;
    // accounts_, currencies_ and ticked_ run in parallel, one entry per row of AccountsList in the
    // same order. Every row-indexed lookup relies on this.
    accounts_ = base_->GetAccountItems();
    currencies_.clear();
    ticked_.clear();
    AccountsList->clear();
    for (const CAccountItem& account : accounts_) {
        const uint32_t currency = account.Body.CurrencyId;
        // An account whose currency the base cannot find shows an empty currency name.
        currencies_.push_back(base_->CurrencyIndexes.Find(currency) ? base_->GetCurrency(currency).Name : "");
        // Ids in `ticked` that name no account are ignored.
        ticked_.push_back(std::find(ticked.begin(), ticked.end(), account.Id) != ticked.end());
        AccountsList->AddItem(account.Name);
    }
    // Fills the cards' figures and builds the first report before the modal loop starts.
    UpdateInterval();
    ShowModal();
}

// ---- The interval ---------------------------------------------------------------------------------

void TFormReports::UpdateInterval()
{
    LbCurrentDate->SetCaption(IntervalLabel(IntervalBegin, IntervalEnd, MonthNames));
    // The tooltip repeats the label so the full text can be read where the 144-pixel label cuts
    // it.
    LbCurrentDate->setToolTip(LbCurrentDate->text());
    RefreshAccounts();
    RefreshReport();
}

void TFormReports::MoveInterval(int months)
{
    if (!base_)
        return;
    // ShiftedInterval may return nothing. Then the interval and everything shown stay as they
    // were.
    if (const std::optional<TInterval> shifted = ShiftedInterval(IntervalBegin, IntervalEnd, months)) {
        IntervalBegin = shifted->Begin;
        IntervalEnd = shifted->End;
        UpdateInterval();
    }
}

void TFormReports::BtPrevMonthClick()
{
    MoveInterval(-1);
}

void TFormReports::BtNextMonthClick()
{
    MoveInterval(+1);
}

// The picked interval stays as picked: a part of a month is not widened to the whole month.
void TFormReports::BtCalendarClick()
{
    if (!base_)
        return;
    TDateTime begin = IntervalBegin;
    TDateTime end = IntervalEnd;
    TFormCalendar calendar(this);
    // The copies are written back only when the calendar is accepted. Cancelling leaves the
    // interval unchanged.
    if (!calendar.Execute(begin, end))
        return;
    IntervalBegin = begin;
    IntervalEnd = end;
    UpdateInterval();
}

// ---- The accounts -----------------------------------------------------------------------------------

void TFormReports::RefreshAccounts()
{
    if (!base_)
        return;
    std::vector<uint32_t> ids;
    for (const CAccountItem& account : accounts_)
        ids.push_back(account.Id);
    // Balances are requested for every account, not only the ticked ones, because every card shows
    // its own figures.
    const Reports::CBalanceReport balances = Reports::Balances(*base_, ids, IntervalBegin, IntervalEnd, currencyId_);
    // Each card is reset to zero first. An account missing from the balance report therefore shows
    // zeros, not the figures of an earlier interval.
    for (CAccountItem& account : accounts_) {
        account.Balance = Currency();
        account.PlannedIncoming = Currency();
        account.PlannedOutgoing = Currency();
        for (const Reports::CAccountTurnover& turnover : balances.Accounts) {
            if (turnover.AccountId != account.Id)
                continue;
            account.Balance = turnover.Closing;
            account.PlannedIncoming = turnover.Incoming;
            account.PlannedOutgoing = turnover.Outgoing;
        }
    }
    // Only the drawing is redone; the rows themselves stay the same.
    AccountsList->viewport()->update();
}

bool TFormReports::Ticked(int row) const
{
    // A row outside ticked_, including -1, counts as unticked.
    return HasRow(ticked_, row) && ticked_[static_cast<size_t>(row)];
}

void TFormReports::SetTicked(int row, bool ticked)
{
    if (!HasRow(ticked_, row))
        return;
    // Repaints first so the tick shows at once, then rebuilds the report for the new set of
    // accounts.
    ticked_[static_cast<size_t>(row)] = ticked;
    AccountsList->viewport()->update();
    RefreshReport();
}

std::vector<uint32_t> TFormReports::TickedAccounts() const
{
    std::vector<uint32_t> ids;
    // The loop stops at the shorter of the two vectors. Ids come out in list order.
    for (size_t row = 0; row < accounts_.size() && row < ticked_.size(); ++row)
        if (ticked_[row])
            ids.push_back(accounts_[row].Id);
    return ids;
}

void TFormReports::AccountsListMouseDown(Qt::MouseButton button, const QPoint& point)
{
    const int row = AccountsList->ItemAtPos(point);
    // Only the left button toggles, and only on a row. A click below the last card does nothing.
    if (button == Qt::LeftButton && row >= 0)
        SetTicked(row, !Ticked(row));
}

// Space ticks the card that has the focus, as it does a check box.
bool TFormReports::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AccountsList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        const int row = AccountsList->ItemIndex();
        if (row >= 0)
            SetTicked(row, !Ticked(row));
        // Space is consumed even when there is no current row, so the list never receives it.
        // Other events go on to TForm.
        return true;
    }
    return TForm::eventFilter(watched, event);
}

// A ticked card is drawn as the main window draws its chosen account.
void TFormReports::AccountsListDrawItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    // Nothing is drawn until Execute has supplied the pictures, or for a row with no account.
    if (!skin_ || !bar_ || !icons_ || !HasRow(accounts_, index))
        return;
    const size_t row = static_cast<size_t>(index);
    const CAccountItem& account = accounts_[row];
    const bool ticked = Ticked(index);

    QStyleOptionButton box;
    box.initFrom(AccountsList);
    // The 16-pixel tick box is centred in the head. With kCardHead at 50, its top is (50 - 16) / 2
    // = 17 pixels below the card's top, 4 pixels in from the left.
    box.rect = QRect(rect.left() + 4, rect.top() + (kCardHead - 16) / 2, 16, 16);
    box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    AccountsList->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, AccountsList);

    // The head and rows move right by the 24-pixel tick margin and shrink by the same amount.
    const int left = rect.left() + kTickMargin;
    const int width = rect.width() - kTickMargin;
    PaintAccountCardHead(painter, QRect(left, rect.top(), width, kCardHead), account, currencies_[row], ticked, *skin_,
                         *icons_);
    // The upper row shows the comment. The lower row, 50 + 45 = 95 pixels down, shows the
    // interval's sums under the "Interval" caption.
    PaintAccountCardRow(painter, QRect(left, rect.top() + kCardHead, width, kCardRow), arComment, ticked, false,
                        account, currencies_[row], *skin_, *bar_, "");
    PaintAccountCardRow(painter, QRect(left, rect.top() + kCardHead + kCardRow, width, kCardRow), arScheduled, ticked,
                        true, account, currencies_[row], *skin_, *bar_, kIntervalCaption);
    // The dotted focus frame is drawn only while the list itself has focus. It is inset by one
    // pixel so it stays inside the card.
    if ((state & odFocused) != 0 && AccountsList->hasFocus()) {
        painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

// ---- The report ---------------------------------------------------------------------------------------

TReportForm TFormReports::Form() const
{
    // TabControl1's index is clamped to the report kinds, so -1 (no tab) reads as the first kind.
    const int kind = std::clamp(TabControl1->TabIndex(), 0, kReportKinds - 1);
    const std::vector<TReportForm> forms = ReportForms(static_cast<TReportKind>(kind));
    const size_t chosen = static_cast<size_t>(forms_[static_cast<size_t>(kind)]);
    // A remembered index beyond this report's forms falls back to its first form.
    return chosen < forms.size() ? forms[chosen] : forms.front();
}

// The forms' tabs of the chosen report, on the form last chosen for it.
void TFormReports::FillForms()
{
    const int kind = std::clamp(TabControl1->TabIndex(), 0, kReportKinds - 1);
    // Rebuilds the tabs for the chosen report, then restores the index remembered for it in
    // forms_.
    TabControl2->ClearTabs();
    for (const TReportForm form : ReportForms(static_cast<TReportKind>(kind)))
        TabControl2->AddTab(ToQString(ReportFormCaption(form)));
    TabControl2->SetTabIndex(forms_[static_cast<size_t>(kind)]);
}

void TFormReports::TabControl1Change()
{
    // The forms' tabs are rebuilt for the new report before the report is made again.
    FillForms();
    RefreshReport();
}

void TFormReports::TabControl2Change()
{
    const int kind = std::clamp(TabControl1->TabIndex(), 0, kReportKinds - 1);
    // A TabIndex of -1 is stored as 0, so forms_ always holds a usable index.
    forms_[static_cast<size_t>(kind)] = std::max(TabControl2->TabIndex(), 0);
    RefreshReport();
}

void TFormReports::RefreshReport()
{
    if (!base_)
        return;
    // The request carries only the ticked accounts, so unticking every card gives a report of no
    // accounts.
    TReportRequest request;
    request.Kind = static_cast<TReportKind>(std::clamp(TabControl1->TabIndex(), 0, kReportKinds - 1));
    request.Begin = IntervalBegin;
    request.End = IntervalEnd;
    request.Accounts = TickedAccounts();
    request.CurrencyId = currencyId_;
    request.IntervalLabel = IntervalLabel(IntervalBegin, IntervalEnd, MonthNames);
    request.MonthNames = MonthNames;
    report_ = MakeReport(*base_, request);

    // QChartView gives up the old chart on setChart without deleting it. Holding it here deletes
    // it when this method returns, after the new chart is in place.
    const std::unique_ptr<QChart> previous(ReportChart->chart());
    ReportChart->setChart(CreateReportChart(report_, Form()));
    LbNothing->SetCaption(report_.Empty);
    // LbNothing is shown only when report_.Empty holds a reason.
    LbNothing->setVisible(!report_.Empty.empty());
}

// ---- Saving ----------------------------------------------------------------------------------------------

void TFormReports::BtSaveClick()
{
    // The menu opens under the button's lower-left corner.
    if (base_)
        PopupMenu(*SaveMenu, BtSave->mapToGlobal(QPoint(0, BtSave->height())));
}

void TFormReports::SavePngClick()
{
    Save(false);
}

void TFormReports::SavePdfClick()
{
    Save(true);
}

void TFormReports::Save(bool pdf)
{
    if (!base_)
        return;
    const AnsiString extension = pdf ? ".pdf" : ".png";
    TSaveDialog dialog;
    dialog.Filter = pdf ? "PDF document (*.pdf)|*.pdf" : "PNG image (*.png)|*.png";
    // The suggested name is the report's title plus the chosen format's extension.
    dialog.FileName = report_.Title + extension;
    if (!dialog.Execute(this))
        return;
    AnsiString path = dialog.FileName;
    // An explicit extension overrides the chosen format: "Sales.pdf" typed with PNG chosen is
    // saved as PDF.
    if (EndsWith(path, ".pdf")) {
        pdf = true;
    } else if (EndsWith(path, ".png")) {
        pdf = false;
    } else {
        // The dialog asked about the name as typed; the completed name is asked about here.
        path += extension;
        if (FileExists(path) &&
            MessageDlg(path + " already exists. Replace it?", TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
            return;
    }
    // A base that is open, here or in another program, is never written over (nor is any file
    // that cannot be replaced: the reason is told).
    AnsiString error;
    const bool saved = pdf ? SaveReportPdf(report_, Form(), path, error)
                           : SaveReportImage(report_, Form(), ReportBox->size(), path, error);
    if (!saved)
        MessageDlg("Can't save the report to " + path + (error.empty() ? "" : "\n" + error), TMsgDlgType::Error, mbOK);
}
