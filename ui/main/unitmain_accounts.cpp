// The left side of the main window: the accounts tree with a card per account, and the summary
// of the base's currencies with their exchange rates.
#include "ui/main/unitmain.h"

// For now the lists only empty themselves; the transactions view follows them.
void TFormMain::BuildAccountsTree()
{
    AccountList.clear();
    AccountsTree->Clear();
    BuildTransactionsTree(true);
}

void TFormMain::BuildCurrenciesList()
{
    CurrencyList.clear();
    CurrenciesList->clear();
    BuildTransactionsTree(true);
}

void TFormMain::AccountsTreeCustomDrawItem(QPainter&, TTreeNode&, const QRect&, unsigned) {}

void TFormMain::AccountsTreeMouseDown(Qt::MouseButton, const QPoint&) {}

void TFormMain::AccountsTreeGetSelectedIndex() {}

void TFormMain::AccountsTreeDblClick() {}

void TFormMain::AccountsPageControlChange() {}

void TFormMain::CurrenciesListClick() {}

void TFormMain::CurrenciesListDrawItem(QPainter&, int, const QRect&, unsigned) {}

void TFormMain::BtExchangeRateClick() {}
