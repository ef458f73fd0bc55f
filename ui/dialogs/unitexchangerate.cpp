/*
 * Shows every currency in two owner-drawn lists and edits the exchange rate between the two
 * selected ones. Choosing a row in either list reloads the stored rate for the pair. The rate edit
 * is enabled only while the two rows differ. Each edit of the rate is stored at once, so the Close
 * button saves nothing itself. storeRate_ keeps the text written on a reload from being stored
 * back. Execute needs both a base and a skin, or it shows nothing.
 */
#include "ui/dialogs/unitexchangerate.h"

#include <QPainter>

#include "platform/formatsettings.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "platform/gui/drawing.h"
#include "platform/gui/rows.h"
#include "platform/gui/skin.h"
#include "services/include.h"
#include "ui/dialogs/moneyfield.h"
#include "ui/dialogs/refusal.h"

namespace {

// Rates are shown and parsed with four decimal places.
constexpr int kRateDigits = 4;

}  // namespace

TFormExchangeRate::TFormExchangeRate(QWidget* owner)
    : TForm(owner), LbCurrency1(new TLabel(this)), LbCurrency2(new TLabel(this)), CurrenciesList1(new TListBox(this)),
      CurrenciesList2(new TListBox(this)), Label1(new TLabel(this)), EdRateValue(new TEdit(this)),
      Label2(new TLabel(this)), BtExit(new TButton(this))
{
    setFixedSize(546, 245);
    LbCurrency1->setGeometry(8, 6, 192, 16);
    LbCurrency2->setGeometry(345, 6, 192, 16);
    CurrenciesList1->setGeometry(8, 24, 192, 212);
    CurrenciesList2->setGeometry(345, 24, 192, 212);
    Label1->setGeometry(206, 88, 50, 22);
    Label1->setFont(FontPx(19));
    Label1->setText(QStringLiteral("X 1 = "));
    EdRateValue->setGeometry(262, 88, 57, 24);
    EdRateValue->SetText("1.0000");
    KeepMoneyText(EdRateValue, kRateDigits);
    // Disabled until two different rows are chosen.
    EdRateValue->setEnabled(false);
    Label2->setGeometry(325, 88, 13, 22);
    Label2->setFont(FontPx(19));
    Label2->setText(QStringLiteral("X"));
    BtExit->setGeometry(239, 212, 75, 25);
    BtExit->setDefault(true);
    BtExit->SetModalResult(mrOk);
    SetAnchors(LbCurrency2, akTop | akRight);
    SetAnchors(CurrenciesList1, akLeft | akTop | akBottom);
    SetAnchors(CurrenciesList2, akTop | akRight | akBottom);
    SetAnchors(BtExit, akLeft | akBottom);

    // Rows are kBandHeight high and are painted from currencies_ by index.
    CurrenciesList1->SetOwnerDraw(kBandHeight, [this](QPainter& painter, int index, const QRect& rect, unsigned state) {
        CurrenciesList1DrawItem(painter, index, rect, state);
    });
    CurrenciesList2->SetOwnerDraw(kBandHeight, [this](QPainter& painter, int index, const QRect& rect, unsigned state) {
        CurrenciesList2DrawItem(painter, index, rect, state);
    });
    connect(CurrenciesList1, &TListBox::Click, this, &TFormExchangeRate::CurrenciesList1Click);
    // Both lists share one slot, since a click in either changes the pair.
    connect(CurrenciesList2, &TListBox::Click, this, &TFormExchangeRate::CurrenciesList1Click);
    connect(EdRateValue, &TEdit::Change, this, &TFormExchangeRate::EdRateValueChange);

    setWindowTitle(ToQString(Translate(22000, "Exchange rate")));
    LbCurrency1->setText(ToQString(Translate(22001, "Currency #1")));
    LbCurrency2->setText(ToQString(Translate(22002, "Currency #2")));
    BtExit->setText(ToQString(Translate(8, "Close")));
    notSaved_ = Translate(22050, "The exchange rate was not saved.");
}

void TFormExchangeRate::Execute(CDataBase* base, const QPixmap* skin)
{
    base_ = base;
    skin_ = skin;
    if (!base_ || !skin_) {
        LogError("[ExchangeRate window] Not initialized!");
        return;
    }
    CurrenciesList1->clear();
    CurrenciesList2->clear();
    currencies_ = base_->GetCurrencyItems();
    for (size_t i = 0; i < currencies_.size(); ++i) {
        // The list items carry empty text; row i is drawn from currencies_[i], so the lists and
        // currencies_ stay in step.
        CurrenciesList1->AddItem("");
        CurrenciesList2->AddItem("");
    }
    if (!currencies_.empty()) {
        // Both lists start on the first row, which is one currency on both sides, so the rate edit
        // starts disabled.
        CurrenciesList1->SetItemIndex(0);
        CurrenciesList2->SetItemIndex(0);
    }
    // There is no result to return; rates were already stored as they were typed.
    ShowModal();
}

void TFormExchangeRate::CurrenciesList1DrawItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    DrawCurrencyRow(painter, index, rect, state);
}

void TFormExchangeRate::CurrenciesList2DrawItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    DrawCurrencyRow(painter, index, rect, state);
}

void TFormExchangeRate::DrawCurrencyRow(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    // Rows with no matching entry in currencies_ are left unpainted.
    if (!skin_ || !HasRow(currencies_, index))
        return;
    const bool selected = (state & odSelected) != 0;
    // The background band depends on the row index and on whether the row is selected.
    painter.drawPixmap(rect, *skin_, SkinBand(ListRowBand(index, selected)));
    painter.setPen(selected ? Qt::white : Qt::black);
    // The name starts 8 px in from the left and is elided 4 px before the right edge.
    ElidedTextOut(painter, rect.left() + 8, rect.top() + 1, rect.left() + rect.width() - 4,
                  currencies_[static_cast<size_t>(index)].FullName);
}

uint32_t TFormExchangeRate::SelectedCurrency(const TListBox* list) const
{
    const int row = list->ItemIndex();
    // No selection, or a row outside currencies_, gives 0, which callers treat as no currency
    // chosen.
    if (!HasRow(currencies_, row))
        return 0;
    return currencies_[static_cast<size_t>(row)].Id;
}

void TFormExchangeRate::CurrenciesList1Click()
{
    // The same row in both lists disables the edit; a rate is still loaded below if both rows name
    // a currency.
    EdRateValue->setEnabled(CurrenciesList1->ItemIndex() != CurrenciesList2->ItemIndex());
    const uint32_t left = SelectedCurrency(CurrenciesList1);
    const uint32_t right = SelectedCurrency(CurrenciesList2);
    if (!base_ || left == 0 || right == 0)
        return;
    // For example, a stored rate of 1.5 shows with four decimals, as "1.5000" in the Number
    // format.
    const Currency rate = Currency::FromDoubleSaturated(base_->GetExchangeRate(left, right));
    // SetText fires the Change signal; with the flag off, the reloaded text is not written back as
    // a new rate.
    storeRate_ = false;
    EdRateValue->SetText(CurrToStrF(rate, TFloatFormat::Number, kRateDigits));
    storeRate_ = true;
}

void TFormExchangeRate::EdRateValueChange()
{
    const uint32_t left = SelectedCurrency(CurrenciesList1);
    const uint32_t right = SelectedCurrency(CurrenciesList2);
    // Runs only for a typed change with a currency on each side.
    if (!storeRate_ || !base_ || left == 0 || right == 0)
        return;
    uint8_t error = 0;
    // error stays 0 only when the text parses as a money value with up to four decimals.
    const Currency typed = StrToMoney(EdRateValue->Text(), error, kRateDigits);
    const double rate = typed.ToDouble();
    // A text that is no rate (yet) stores 1.0 until a valid rate follows.
    if (!base_->SetExchangeRate(left, right, error == 0 && rate > 0.0 ? rate : 1.0))
        TellRefusal(*base_, notSaved_);
}
