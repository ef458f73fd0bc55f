/*
 * The base-file manager. Execute records the base, lists the work folder's .qbk files and runs
 * modally, and resultPath_ carries the user's choice out. Execute returns true only when the
 * result is mrOk and resultPath_ is not empty. Open and a double-click give "../" plus the listed
 * name, and Open File gives the open dialog's full path. New creates, commits and closes a base
 * and returns its name. Delete removes a listed file after checking that it is neither the open
 * base nor in use elsewhere. All message texts are translated once, in the constructor.
 */
#include "ui/dialogs/unitdbmanager.h"

#include "database/plinqdb.h"
#include "platform/files.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "ui/main/commitbase.h"

namespace {

constexpr char kBaseExtension[] = ".qbk";
// The filter is a description and a pattern separated by "|", and both file dialogs use it.
constexpr char kBaseFilter[] = "Tallybrook Base (*.qbk)|*.qbk";

AnsiString WorkFolder()
{
    return Settings::CSettingsStorage::GetDataDirectory();
}

AnsiString Quoted(const AnsiString& name)
{
    // For example, home.qbk becomes "home.qbk" with the quotes, as the messages show it.
    return "\"" + name + "\"";
}

}  // namespace

TFormDBManager::TFormDBManager(QWidget* owner)
    : TForm(owner), GBWorkFolder(new QGroupBox(this)), EdWorkFolder(new TEdit(GBWorkFolder)),
      BtBrowse(new TButton(GBWorkFolder)), GBFiles(new QGroupBox(this)), LBFiles(new TListBox(GBFiles)),
      BtOpen(new TButton(GBFiles)), BtNew(new TButton(GBFiles)), BtDel(new TButton(GBFiles)),
      BtClose(new TButton(GBFiles)), BtOpenCustom(new TButton(this))
{
    PlaceControls();
    TranslateTexts();
    SaveDialog1.Filter = kBaseFilter;
    OpenDialog1.Filter = kBaseFilter;

    connect(BtOpen, &TButton::Click, this, &TFormDBManager::BtOpenClick);
    connect(BtNew, &TButton::Click, this, &TFormDBManager::BtNewClick);
    connect(BtDel, &TButton::Click, this, &TFormDBManager::BtDelClick);
    connect(LBFiles, &TListBox::Click, this, &TFormDBManager::LBFilesClick);
    connect(LBFiles, &TListBox::DblClick, this, &TFormDBManager::LBFilesDblClick);
    connect(BtOpenCustom, &TButton::Click, this, &TFormDBManager::BtOpenCustomClick);
}

void TFormDBManager::PlaceControls()
{
    setMinimumSize(303, 297);
    resize(409, 425);
    GBWorkFolder->setGeometry(8, 8, 393, 52);
    EdWorkFolder->setGeometry(10, 20, 345, 22);
    EdWorkFolder->setReadOnly(true);
    // The folder is only shown: it can't be edited, and the browse button is hidden.
    EdWorkFolder->setEnabled(false);
    BtBrowse->setGeometry(360, 19, 24, 24);
    BtBrowse->hide();
    GBFiles->setGeometry(8, 66, 393, 318);
    LBFiles->setGeometry(10, 20, 285, 288);
    BtOpen->setGeometry(303, 20, 80, 25);
    BtOpen->setDefault(true);
    // BtOpenClick sets mrNone when no row is selected, which keeps the form open despite this
    // result.
    BtOpen->SetModalResult(mrOk);
    BtNew->setGeometry(303, 51, 80, 25);
    BtDel->setGeometry(303, 82, 80, 25);
    BtClose->setGeometry(303, 283, 80, 25);
    // Close is the Escape button and makes Execute return false.
    BtClose->SetCancel(true);
    BtClose->SetModalResult(mrCancel);
    BtOpenCustom->setGeometry(8, 392, 105, 25);

    SetAnchors(GBWorkFolder, akLeft | akTop | akRight);
    SetAnchors(EdWorkFolder, akLeft | akTop | akRight);
    SetAnchors(BtBrowse, akTop | akRight);
    SetAnchors(GBFiles, akLeft | akTop | akRight | akBottom);
    SetAnchors(LBFiles, akLeft | akTop | akRight | akBottom);
    SetAnchors(BtOpen, akTop | akRight);
    SetAnchors(BtNew, akTop | akRight);
    SetAnchors(BtDel, akTop | akRight);
    SetAnchors(BtClose, akRight | akBottom);
    SetAnchors(BtOpenCustom, akLeft | akBottom);
}

void TFormDBManager::TranslateTexts()
{
    setWindowTitle(ToQString(Translate(14000, "DataBase Manager")));
    GBWorkFolder->setTitle(ToQString(Translate(14001, "Work Folder")));
    BtBrowse->setText(QStringLiteral("..."));
    BtBrowse->setToolTip(ToQString(Translate(20, "Browse...")));
    GBFiles->setTitle(ToQString(Translate(14002, "Files")));
    BtOpen->setText(ToQString(Translate(11, "Open")));
    BtNew->setText(ToQString(Translate(3, "New")));
    BtDel->setText(ToQString(Translate(6, "Delete")));
    BtClose->setText(ToQString(Translate(8, "Close")));
    BtOpenCustom->setText(ToQString(Translate(14003, "Open File...")));
    BtOpenCustom->setToolTip(QStringLiteral("Open Custom File"));
    deleteFileText_ = Translate(14004, "Delete file");
    cantCreateFileText_ = Translate(14005, "Can't create file");
    cantDeleteFileText_ = Translate(14006, "Can't delete file");
    replaceFileText_ = Translate(14007, "Replace file");
    cantReplaceOpenBaseText_ = Translate(14008, "Can't replace the open base");
}

bool TFormDBManager::Execute(CDataBase* dataBase, AnsiString& path)
{
    if (!dataBase) {
        LogError("[DBManager window] Not initialized!");
        return false;
    }
    dataBase_ = dataBase;
    // Cleared on each run, so a choice from an earlier run can't be returned when the user closes
    // the form.
    resultPath_.clear();
    EdWorkFolder->SetText(WorkFolder());
    SaveDialog1.InitialDir = WorkFolder();
    OpenDialog1.InitialDir = WorkFolder();
    FillFiles();
    if (ShowModal() != mrOk || resultPath_.empty())
        return false;
    path = resultPath_;
    return true;
}

void TFormDBManager::FillFiles()
{
    LBFiles->clear();
    for (const AnsiString& name : ListFiles(WorkFolder(), kBaseExtension))
        LBFiles->AddItem(name);
    // The Open button follows whatever selection the refilled list has.
    UpdateOpenButton();
}

void TFormDBManager::UpdateOpenButton()
{
    BtOpen->setEnabled(LBFiles->ItemIndex() >= 0);
}

void TFormDBManager::LBFilesClick()
{
    UpdateOpenButton();
}

void TFormDBManager::BtOpenClick()
{
    const int row = LBFiles->ItemIndex();
    if (row < 0) {
        SetModalResult(mrNone);
        return;
    }
    // A listed file home.qbk gives "../home.qbk", the work-folder form of the path that Execute
    // describes.
    resultPath_ = "../" + LBFiles->ItemText(row);
}

void TFormDBManager::LBFilesDblClick()
{
    const int row = LBFiles->ItemIndex();
    if (row < 0)
        return;
    resultPath_ = "../" + LBFiles->ItemText(row);
    // Closes the form with the choice as though Open had been clicked.
    SetModalResult(mrOk);
}

void TFormDBManager::BtOpenCustomClick()
{
    // A cancelled file dialog leaves the form and any earlier choice as they were.
    if (!OpenDialog1.Execute(this))
        return;
    resultPath_ = OpenDialog1.FileName;
    SetModalResult(mrOk);
}

void TFormDBManager::BtNewClick()
{
    if (!SaveDialog1.Execute(this))
        return;
    // Every check below uses the completed name, not the name the user typed.
    const AnsiString name = CompletedBaseName(SaveDialog1.FileName);
    // Refused before the open base is closed: a base cannot be made anew while it is open, here
    // or in another program.
    if (IsOpenBase(name)) {
        MessageDlg(cantReplaceOpenBaseText_ + ": " + Quoted(name), TMsgDlgType::Error, mbOK);
        return;
    }
    if (FileInUse(name)) {
        MessageDlg(cantCreateFileText_ + ": " + Quoted(name) + "\n" + FileFailureText(TFileFailure::InUse),
                   TMsgDlgType::Error, mbOK);
        return;
    }
    // The save dialog has asked before replacing the name typed, not the completed one.
    if (name != SaveDialog1.FileName && FileExists(name) &&
        MessageDlg(replaceFileText_ + ": " + Quoted(ExtractFileName(name)) + "?", TMsgDlgType::Confirmation,
                   mbYes | mbNo) != mrYes)
        return;
    // Kept so that the base open before can be reopened if creation fails.
    const AnsiString previous = dataBase_->GetFileName();
    dataBase_->NewBase(name);
    const AnsiString cause = dataBase_->LastRefusal().Reason;  // the open check below has its own
    // On success the new base is closed and its name is returned, so the caller opens it the same
    // way as a listed file.
    if (CommitBase(dataBase_)) {
        resultPath_ = name;
        dataBase_->Close();
        SetModalResult(mrOk);
        return;
    }
    // Making the new base closed the one that was open; the user stays with it.
    if (!previous.empty())
        dataBase_->Open(previous);
    MessageDlg(cantCreateFileText_ + ": " + Quoted(name) + (cause.empty() ? "" : "\n" + cause), TMsgDlgType::Error,
               mbOK);
}

AnsiString TFormDBManager::CompletedBaseName(const AnsiString& chosen)
{
    // "home" becomes "home.qbk", and "home.qbk" is returned unchanged.
    return ExtractFileExt(chosen) == kBaseExtension ? chosen : chosen + kBaseExtension;
}

void TFormDBManager::BtDelClick()
{
    const int row = LBFiles->ItemIndex();
    if (row < 0)
        return;
    const AnsiString name = LBFiles->ItemText(row);
    // The full path, used for the checks and the delete, while messages show only the name.
    const AnsiString path = WorkFolder() + name;
    if (IsOpenBase(path)) {
        ReportNotDeleted(name, "It is the base that is open.");
    } else if (FileInUse(path)) {
        // Deleted, it would take the records of the program that has it open with it.
        MessageDlg(cantDeleteFileText_ + ": " + Quoted(name) + "\n" + FileFailureText(TFileFailure::InUse),
                   TMsgDlgType::Error, mbOK);
    } else if (MessageDlg(deleteFileText_ + ": " + Quoted(name) + "?", TMsgDlgType::Confirmation, mbYes | mbNo) ==
               mrYes) {
        AnsiString cause;
        // The row is removed only after the file is gone, so the list matches the folder without a
        // new listing. On failure, cause holds the reason the message shows.
        if (DeleteFile(path, &cause))
            LBFiles->DeleteItem(row);
        else
            ReportNotDeleted(name, cause);
    }
    // Deleting a row can change the selection, so the Open button is updated on every path.
    UpdateOpenButton();
}

bool TFormDBManager::IsOpenBase(const AnsiString& path) const
{
    // Compared with the name of the base that is open now.
    return SameFile(path, dataBase_->GetFileName());
}

void TFormDBManager::ReportNotDeleted(const AnsiString& name, const AnsiString& cause)
{
    MessageDlg(cantDeleteFileText_ + ": " + Quoted(name) + (cause.empty() ? "" : "\n" + cause), TMsgDlgType::Error,
               mbOK);
}
