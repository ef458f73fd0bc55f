// The main window's commands around base files and the outside world: opening, creating and
// copying bases, the base-file manager, the recently opened bases, the update check, the web
// pages, the about box and the settings dialogs, and the horizontal scrolling of the transactions
// table.
#include "platform/gui/convert.h"
#include "platform/gui/rows.h"
#include "services/include.h"
#include "services/weblinks.h"
#include "ui/dialogs/unitabout.h"
#include "ui/dialogs/unitapplicationsettings.h"
#include "ui/dialogs/unitdbmanager.h"
#include "ui/dialogs/unitdbsettings.h"
#include "ui/dialogs/unitprintwizard.h"
#include "ui/main/commitbase.h"
#include "ui/main/unitmain.h"

namespace {

constexpr char kBaseExtension[] = ".qbk";
constexpr char kReopenItemPrefix[] = "OpenLast_";

// The chosen name with ".qbk" appended unless it ends in exactly that.
AnsiString WithBaseExtension(const AnsiString& chosen)
{
    return ExtractFileExt(chosen) == kBaseExtension ? chosen : chosen + kBaseExtension;
}

// The file dialog asked before replacing the name typed, not the completed one: that is asked here.
bool MayReplace(const AnsiString& chosen, const AnsiString& completed, const AnsiString& question)
{
    return completed == chosen || !FileExists(completed) ||
           MessageDlg(question + ": \"" + ExtractFileName(completed) + "\"?", TMsgDlgType::Confirmation,
                      mbYes | mbNo) == mrYes;
}

// The header follows the scroll bar: its left edge moves out of the panel by the position.
void ShiftFundsHeader(TFormMain& window)
{
    const int position = window.FundsScroll->value();
    window.FundsHeader->setGeometry(-position, 0, window.FundsHeaderPanel->width() + position,
                                    window.FundsHeader->height());
}

}  // namespace

// ---- Base files -------------------------------------------------------------------------------------

void TFormMain::BtOpenBaseClick()
{
    if (OpenDialog1.Execute(this))
        OpenBase(OpenDialog1.FileName);
}

// The new base is made, closed and opened again as any other, so that it is remembered.
void TFormMain::BtNewBaseClick()
{
    if (!DataBase || !SaveDialog1.Execute(this))
        return;
    const AnsiString name = WithBaseExtension(SaveDialog1.FileName);
    // Refused before the open base is closed: a base cannot be made anew while it is open, here
    // or in another program.
    if (SameFile(name, DataBase->GetFileName())) {
        MessageDlg(Texts.ReplaceOpenBase + ": " + name, TMsgDlgType::Error, mbOK);
        return;
    }
    if (FileInUse(name)) {
        MessageDlg(Texts.CreateFailure + ": " + name + "\n" + FileFailureText(TFileFailure::InUse), TMsgDlgType::Error,
                   mbOK);
        return;
    }
    if (!MayReplace(SaveDialog1.FileName, name, Texts.ReplaceFile))
        return;
    SaveDialog1.FileName = name;
    OpenBase({});
    DataBase->NewBase(name);
    const AnsiString cause = DataBase->LastRefusal().Reason;  // the open check below has its own
    if (!CommitBase(DataBase)) {
        MessageDlg(Texts.CreateFailure + ": " + name + (cause.empty() ? "" : "\n" + cause), TMsgDlgType::Error, mbOK);
        return;
    }
    DataBase->Close();
    OpenBase(name);
}

// A copy of the open base under another name; the window stays on the base it has.
void TFormMain::BtSaveBaseClick()
{
    if (!CommitBase(DataBase))
        return;
    const AnsiString source = DataBase->GetFileName();
    if (SaveDialog1.FileName.empty())
        SaveDialog1.FileName = source;
    if (!SaveDialog1.Execute(this))
        return;
    const AnsiString chosen = SaveDialog1.FileName;
    const AnsiString target = WithBaseExtension(chosen);
    SaveDialog1.FileName = target;
    // The base is written in place: its file is its copy already, and a copy over it would leave
    // the open base writing to a file that no longer has a name.
    if (SameFile(source, target) || !MayReplace(chosen, target, Texts.ReplaceFile))
        return;
    TFileFailure failure = TFileFailure::Unknown;
    AnsiString systemCause;
    if (!CopyFile(source, target, false, &failure, &systemCause)) {
        const AnsiString cause = FileFailureText(failure).empty() ? systemCause : FileFailureText(failure);
        LogError("[SaveAs] Can't copy " + source + " to " + target + (cause.empty() ? "" : ". " + cause));
        MessageDlg(Texts.CreateFailure + ": " + target + (cause.empty() ? "" : "\n" + cause), TMsgDlgType::Error, mbOK);
    }
}

void TFormMain::BtDBManagerClick()
{
    AnsiString path;
    TFormDBManager manager(this);
    if (manager.Execute(DataBase, path))
        OpenBase(path);
}

// The path's bytes ride in the item's data: a QString would change those that are not UTF-8.
void TFormMain::ReopenClick(QAction* item)
{
    const QByteArray path = item->data().toByteArray();
    OpenBase(AnsiString(path.constData(), static_cast<size_t>(path.size())));
}

// One item per recently opened base, newest first: the path is its caption (shown with every
// "&" as itself) and its hint; ReopenClick takes its bytes from the item's data.
void TFormMain::BuildReopenMenu()
{
    // The menu is rebuilt from an item's own click: the old items go once that click is over.
    for (QAction* item : ReopenMenu->actions()) {
        ReopenMenu->removeAction(item);
        item->deleteLater();
    }
    const std::vector<AnsiString> paths = GetSettings()->GetLastOpenedList();
    if (paths.empty()) {
        QAction* none = ReopenMenu->addAction(QStringLiteral("<none>"));
        none->setObjectName(QStringLiteral("OpenNone"));
        none->setEnabled(false);
        return;
    }
    for (size_t n = 0; n < paths.size(); ++n) {
        QAction* item = ReopenMenu->addAction(EscapeAmpersands(paths[n]));
        item->setObjectName(QString::fromLatin1(kReopenItemPrefix) + QString::number(n));
        item->setStatusTip(ToQString(paths[n]));
        item->setData(QByteArray(paths[n].data(), static_cast<qsizetype>(paths[n].size())));
        connect(item, &QAction::triggered, this, [this, item] { ReopenClick(item); });
    }
}

// ---- The outside world ----------------------------------------------------------------------------

void TFormMain::CheckUpdatesClick()
{
    CheckForUpdates();
}

// Counts as a check whatever the answer, so the reminder stays quiet for a week after a No too.
void TFormMain::CheckForUpdates()
{
    GetSettings()->SetLastUpdatesCheck(Date());
    if (MessageDlg(Texts.UpdateQuestion, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    AnsiString query = WebLinks::UpdateUrl + "?product=" + WebLinks::ProductCode;
    if (!GetEnv("U3_DEVICE_SERIAL").empty())
        query += "&platform=u3";
    OpenUrl(query + "&version=" + ProgramVersion);
}

void TFormMain::TallybrookHomePage1Click()
{
    OpenUrl(WebLinks::SiteUrl);
}

void TFormMain::Tallybrookhelp1Click()
{
    OpenUrl(WebLinks::HelpUrl);
}

// ---- Dialogs ------------------------------------------------------------------------------------------

void TFormMain::About1Click()
{
    TAboutBox about(this);
    about.ShowModal();
}

// The language and the columns may have changed: the texts, the interval label (in the new month
// names) and the table are made again.
void TFormMain::BtSettingsClick()
{
    TFormApplicationSettings settings(this, installFolder_ + Settings::LanguageFolder);
    if (!settings.Execute())
        return;
    LocalizeForm();
    if (CommitBase(DataBase))
        SetIntervalLabels(DataBase->GetIntervalBegin(), DataBase->GetIntervalEnd(), false);
    BuildTransactionsTree(true);
}

void TFormMain::BtDBSettingsClick()
{
    if (!CommitBase(DataBase))
        return;
    TFormDBSettings settings(this);
    settings.Execute(DataBase);
}

// The wizard starts from what the window shows: its interval, its account (every account on the
// summary tab) and its tab.
void TFormMain::BtPrintWizardClick()
{
    if (!CommitBase(DataBase))
        return;
    const bool summary = AccountsPageControl->currentWidget() == SummaryTab;
    const uint32_t accountId = !summary && HasRow(AccountList, SelectedAccountRow)
                                   ? AccountList[static_cast<size_t>(SelectedAccountRow)].Id
                                   : 0;
    TPrintWizardForm wizard(this);
    wizard.Execute(DataBase, &ImgLines, DataBase->GetIntervalBegin(), DataBase->GetIntervalEnd(), accountId,
                   PlannedView);
}

// ---- Horizontal scrolling of the transactions table -----------------------------------------------

void TFormMain::FormResize()
{
    UpdateFundsScroll();
    FundsTree->viewport()->update();
}

void TFormMain::FundsScrollChange()
{
    ShiftFundsHeader(*this);
    FundsTree->viewport()->update();
    ShedulerTree->viewport()->update();
}

// The scroll bar is on while the columns are wider than the tree; it scrolls by pixels, at most
// so far that the last column's right edge reaches the tree's.
void TFormMain::UpdateFundsScroll()
{
    const int total = FundsHeader->TotalWidth();
    const int visible = FundsTree->width();
    if (total <= visible) {
        FundsScroll->setRange(0, 0);
        FundsScroll->setEnabled(false);
    } else {
        FundsScroll->setEnabled(true);
        FundsScroll->setRange(0, total - visible);
        FundsScroll->setPageStep(visible);
    }
    ShiftFundsHeader(*this);
}
