#pragma once
// The base-file manager: the base files of the work folder, to open, create or delete, and any
// other base file to open.
#include <QGroupBox>

#include "platform/ansistring.h"
#include "platform/gui/controls.h"
#include "platform/gui/desktop.h"
#include "platform/gui/form.h"

class CDataBase;

class TFormDBManager : public TForm {
    Q_OBJECT

public:
    explicit TFormDBManager(QWidget* owner = nullptr);

    // Lists the work folder's base files. True when the user chose a base to open: path is then
    // "../" and the name of a file of the work folder, or a full path. A base created here is
    // closed again, so the caller opens it like any other; the base open before is closed then.
    bool Execute(CDataBase* dataBase, AnsiString& path);

    QGroupBox* GBWorkFolder;
    TEdit* EdWorkFolder;
    TButton* BtBrowse;
    QGroupBox* GBFiles;
    TListBox* LBFiles;
    TButton* BtOpen;
    TButton* BtNew;
    TButton* BtDel;
    TButton* BtClose;
    TButton* BtOpenCustom;
    TSaveDialog SaveDialog1;
    TOpenDialog OpenDialog1;

    void BtOpenClick();
    void BtNewClick();
    void BtDelClick();
    void LBFilesClick();
    void BtOpenCustomClick();
    void LBFilesDblClick();

private:
    void PlaceControls();
    void TranslateTexts();
    void FillFiles();
    void UpdateOpenButton();
    // The full name of a new base: ".qbk" appended unless the name ends in it.
    static AnsiString CompletedBaseName(const AnsiString& chosen);
    bool IsOpenBase(const AnsiString& path) const;
    void ReportNotDeleted(const AnsiString& name, const AnsiString& cause);

    CDataBase* dataBase_ = nullptr;
    AnsiString resultPath_;
    AnsiString deleteFileText_;
    AnsiString cantCreateFileText_;
    AnsiString cantDeleteFileText_;
    AnsiString replaceFileText_;
    AnsiString cantReplaceOpenBaseText_;
};
