#pragma once
// The account card of the main window's accounts tree: a head with the account's icon, name and
// balance, and rows below it. Other lists of accounts draw their cards with it too.
#include <QPixmap>
#include <QRect>
#include <cstdint>

#include "database/records.h"
#include "platform/ansistring.h"
#include "platform/gui/drawing.h"

class QPainter;

// The rows below a card's head; the accounts tree keeps them as the Data of the card's children.
enum TAccountRow : intptr_t {
    arComment = 1,
    arBudget = 2,
    arScheduled = 3,
};

// The head over rect: the card's skin, the icon, the name and the balance with the currency's
// short name (currency; "" for a currency that is gone). Selected cards are dark.
void PaintAccountCardHead(QPainter& painter, const QRect& rect, const CAccountItem& account, const AnsiString& currency,
                          bool selected, const QPixmap& skin, const TImageList& icons);

// A row of kind `row` over rect, on the skin of a row that closes the card when last. The budget
// row draws the account's budget with `bar`; the scheduled row its planned incoming and outgoing
// sums; caption heads both.
void PaintAccountCardRow(QPainter& painter, const QRect& rect, TAccountRow row, bool selected, bool last,
                         const CAccountItem& account, const AnsiString& currency, const QPixmap& skin,
                         const QPixmap& bar, const AnsiString& caption);
