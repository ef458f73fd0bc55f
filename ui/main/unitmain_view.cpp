// The transactions table of the main window: the column header, the filling of both transaction
// trees for one account or for all accounts, the painting of each row, totals and sorting.
#include "ui/main/commitbase.h"
#include "ui/main/unitmain.h"

void TFormMain::BuildFundsHeader() {}

// For now the view only empties itself.
void TFormMain::BuildTransactionsTree(bool)
{
    FundsTree->Clear();
    ShedulerTree->Clear();
    TransactionsTree->Clear();
    PlannedTree->Clear();
    UpdateButtons(false, false, false);
    if (CommitBase(DataBase))
        SetStatus(Texts.Ready);
}

void TFormMain::Recalculate() {}

void TFormMain::FundsTreeCustomDrawItem(QPainter&, TTreeNode&, const QRect&, unsigned) {}

void TFormMain::FundsHeaderSectionClick(int) {}

void TFormMain::FundsHeaderSectionResize(int) {}

void TFormMain::FundsTreeGetSelectedIndex() {}

void TFormMain::SortFundsTree() {}

int TFormMain::CompareByKind(TTreeNode*, TTreeNode*, intptr_t)
{
    return 0;
}

int TFormMain::CompareByKind5(TTreeNode*, TTreeNode*, intptr_t)
{
    return 0;
}

int TFormMain::CompareByKind6(TTreeNode*, TTreeNode*, intptr_t)
{
    return 0;
}

int TFormMain::CompareByKind7(TTreeNode*, TTreeNode*, intptr_t)
{
    return 0;
}

int TFormMain::CompareByKind8(TTreeNode*, TTreeNode*, intptr_t)
{
    return 0;
}
