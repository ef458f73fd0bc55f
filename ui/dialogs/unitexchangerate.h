#pragma once
// The rate between two currencies: one unit of the currency chosen on the left is worth the typed
// number of units of the one chosen on the right. Every change of the typed rate is stored at once.
#include <QPixmap>

#include "database/plinqdb.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"

class TFormExchangeRate : public TForm {
    Q_OBJECT

public:
    explicit TFormExchangeRate(QWidget* owner = nullptr);

    // Shows the currencies of the base, their rows drawn on the skin picture. Without a base or a
    // skin it logs an error and shows nothing.
    void Execute(CDataBase* base, const QPixmap* skin);

    TLabel* LbCurrency1;
    TLabel* LbCurrency2;
    TListBox* CurrenciesList1;
    TListBox* CurrenciesList2;
    TLabel* Label1;
    TEdit* EdRateValue;
    TLabel* Label2;
    TButton* BtExit;

    void CurrenciesList1DrawItem(QPainter& painter, int index, const QRect& rect, unsigned state);
    void CurrenciesList2DrawItem(QPainter& painter, int index, const QRect& rect, unsigned state);
    void CurrenciesList1Click();
    void EdRateValueChange();

private:
    void DrawCurrencyRow(QPainter& painter, int index, const QRect& rect, unsigned state);
    // The currency of a list's selected row; 0 when none is selected.
    uint32_t SelectedCurrency(const TListBox* list) const;

    CDataBase* base_ = nullptr;
    const QPixmap* skin_ = nullptr;
    TCurrencyItems currencies_;  // row i of either list shows element i
    bool storeRate_ = true;      // false while the dialog writes the rate text itself
    AnsiString notSaved_;        // a rate the base did not take
};
