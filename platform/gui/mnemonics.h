#pragma once
// Alt+letter for the menus. A caption keeps its text: only an "&" goes before a letter that no
// other caption of the same menu has taken, so a translated caption gets its mnemonic the same way
// and the language files hold none. A caption that brings one (a translator's choice) keeps it.
#include <QString>

class QMenu;
class QMenuBar;

// The titles of the bar's menus (each its initial, shared or not), then the items of each menu
// (a submenu's title among them, not its own items).
void AssignMnemonics(QMenuBar& bar);
// The menu's items, a submenu's title among them.
void AssignMnemonics(QMenu& menu);

// The caption as its text reads: without the "&" of its mnemonic, "&&" as "&".
QString WithoutMnemonic(const QString& caption);
