// The main window's commands around base files and the outside world: opening, creating and
// copying bases, the recently opened bases, the update check, the web pages, the about box and
// the settings dialogs, and the horizontal scrolling of the transactions table.
#include "platform/gui/convert.h"
#include "services/include.h"
#include "services/weblinks.h"
#include "ui/main/unitmain.h"

namespace {

constexpr char kReopenItemPrefix[] = "OpenLast_";

}  // namespace

void TFormMain::BtOpenBaseClick() {}

void TFormMain::BtNewBaseClick() {}

void TFormMain::BtSaveBaseClick() {}

void TFormMain::ReopenClick(QAction* item)
{
    OpenBase(ToAnsi(item->statusTip()));
}

// One item per recently opened base, newest first: the path is its caption (shown with every
// "&" as itself) and its hint, from which ReopenClick takes it.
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
        connect(item, &QAction::triggered, this, [this, item] { ReopenClick(item); });
    }
}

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

void TFormMain::TallybrookHomePage1Click() {}

void TFormMain::Tallybrookhelp1Click() {}

void TFormMain::About1Click() {}

void TFormMain::BtSettingsClick() {}

void TFormMain::BtDBSettingsClick() {}

void TFormMain::BtPrintWizardClick() {}

void TFormMain::FormResize() {}

void TFormMain::FundsScrollChange() {}

void TFormMain::UpdateFundsScroll() {}
