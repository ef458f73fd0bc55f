/*
 * Pairs each dialog class of the program with its name and a factory that builds it with a given
 * owner widget. DialogOf makes one such entry from a class and a name. ProgramDialogs builds the
 * whole list on its first call and returns the same vector after that. A tool walks the list and
 * calls Make, and gets each dialog back through a unique_ptr to QWidget that it then owns.
 */
#pragma once
// Every dialog of the program, by its class name. The tools that must meet each of them (the
// writer of the English language file, the form pictures) take them from here, so that a new
// dialog is listed once.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/dialogs/unitabout.h"
#include "ui/dialogs/unitaccounts.h"
#include "ui/dialogs/unitapplicationsettings.h"
#include "ui/dialogs/unitcalendar.h"
#include "ui/dialogs/unitcurrences.h"
#include "ui/dialogs/unitdbmanager.h"
#include "ui/dialogs/unitdbsettings.h"
#include "ui/dialogs/uniteditaccount.h"
#include "ui/dialogs/uniteditcurrences.h"
#include "ui/dialogs/uniteditsheduler.h"
#include "ui/dialogs/unitedittype.h"
#include "ui/dialogs/unitexchangerate.h"
#include "ui/dialogs/unitexport.h"
#include "ui/dialogs/unitimport.h"
#include "ui/dialogs/unitpasswordcheck.h"
#include "ui/dialogs/unitprintwizard.h"
#include "ui/dialogs/unitreports.h"
#include "ui/dialogs/unitselecttype.h"
#include "ui/dialogs/unittransfer.h"
#include "ui/dialogs/unittypes.h"

// Name is the text the tools know the dialog by. Make constructs the dialog, passing owner to its
// constructor, and hands it back as an owning QWidget pointer.
struct TProgramDialog {
    const char* Name;
    std::function<std::unique_ptr<QWidget>(QWidget* owner)> Make;
};

template <typename Dialog>
TProgramDialog DialogOf(const char* name)
{
    // The lambda captures nothing, so the factory depends only on the template argument. The name
    // is stored as given and is never compared with the class.
    return {name, [](QWidget* owner) { return std::make_unique<Dialog>(owner); }};
}

inline const std::vector<TProgramDialog>& ProgramDialogs()
{
    // This is a function-local static, so it is built once on the first call and kept for the life
    // of the program. Callers may therefore hold on to the returned reference.
    static const std::vector<TProgramDialog> dialogs = {
        DialogOf<TAboutBox>("TAboutBox"),
        DialogOf<TFormAccounts>("TFormAccounts"),
        DialogOf<TFormApplicationSettings>("TFormApplicationSettings"),
        DialogOf<TFormCalendar>("TFormCalendar"),
        DialogOf<TFormCurrences>("TFormCurrences"),
        DialogOf<TFormDBManager>("TFormDBManager"),
        DialogOf<TFormDBSettings>("TFormDBSettings"),
        DialogOf<TFormEditAccount>("TFormEditAccount"),
        DialogOf<TFormEditCurrency>("TFormEditCurrency"),
        DialogOf<TFormEditSheduler>("TFormEditSheduler"),
        DialogOf<TFormEditType>("TFormEditType"),
        DialogOf<TFormExchangeRate>("TFormExchangeRate"),
        DialogOf<TFormExport>("TFormExport"),
        DialogOf<TFormImport>("TFormImport"),
        DialogOf<TFormPasswordCheck>("TFormPasswordCheck"),
        DialogOf<TPrintWizardForm>("TPrintWizardForm"),
        DialogOf<TFormReports>("TFormReports"),
        DialogOf<TFormSelectType>("TFormSelectType"),
        DialogOf<TFormTransfer>("TFormTransfer"),
        DialogOf<TFormTypes>("TFormTypes"),
    };
    return dialogs;
}
