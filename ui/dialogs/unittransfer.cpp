/*
 * Edits one transaction or planned transaction, with a tab each for expense, income and transfer.
 * New and Open set the record kind and fill WorkingRecord from presets or the base. LoadRecord
 * then pushes it into the controls, and ShowEditor runs the modal loop. OK goes through BtOkClick
 * and Apply, which read the controls back, clear deleted entries and add or edit the record.
 * Price, quantity and sum recalculate each other, with RecalcGuard keeping the editor's own writes
 * from counting as edits. On the transfer tab the three fields instead hold the source sum, the
 * exchange rate and the target sum.
 */
#include "ui/dialogs/unittransfer.h"

#include <QPainter>
#include <algorithm>
#include <set>

#include "platform/dialogs.h"
#include "platform/formatsettings.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "platform/gui/rows.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "ui/dialogs/glyphs.h"
#include "ui/dialogs/moneyfield.h"
#include "ui/dialogs/refusal.h"
#include "ui/dialogs/unitselecttype.h"
#include "ui/main/subtypenode.h"

namespace {

// Transaction kinds: the tabs.
constexpr uint8_t kExpense = 0;
// These values double as tab indexes and as indexes into texts_.Kinds, because TranslateTexts adds
// the tabs in this order.
constexpr uint8_t kIncome = 1;
constexpr uint8_t kTransfer = 2;

// Decimals of the money fields: sums and prices; the quantity (or rate), shown, recomputed and
// stored alike.
constexpr int kMoneyDigits = 2;
// Four places: a third of a unit shows and is stored as 0.3333.
constexpr int kRateDigits = 4;

constexpr int kMaxMoneyLength = 11;
constexpr int kMaxTextLength = 1023;
// Passed to the settings' query for how many recent descriptions to offer.
constexpr int kDefaultQuickExpenses = 16;

// The form with the lower panel shown and hidden.
constexpr int kFormWidth = 657;
constexpr int kFullHeight = 393;
// Height with the lower panel of comment, member and section hidden; see SetFullEdit.
constexpr int kShortHeight = 276;

// Rows of the upper part inside the tab control: a label, its control 18 pixels lower.
constexpr int kRowTop[] = {36, 96, 156};
constexpr int kLeftColumn = 12;
constexpr int kRightColumn = 329;
constexpr int kColumnWidth = 300;
constexpr int kLabelToControl = 18;

// The caller's status is passed through, so several readings can share one variable.
Currency ReadMoney(const TEdit* edit, uint8_t& status, int digits)
{
    return StrToMoney(edit->Text(), status, digits);
}

// a x 10000 / b on raw values, cut toward zero and saturated.
Currency Ratio(Currency a, Currency b)
{
    // With a scale of 10000, 10.00 (raw 100000) over 3 (raw 30000) gives 100000 × 10000 / 30000 =
    // 33333 raw, shown as 3.3333.
    return Currency::FromRaw(MulDivTrunc(a.Raw, Currency::Scale, b.Raw));
}

AnsiString GeneralQuantity(Currency quantity)
{
    // Uses the general format with at most four places, where ShowRate uses the number format.
    return CurrToStrF(quantity, TFloatFormat::General, kRateDigits);
}

}  // namespace

TFormTransfer::TFormTransfer(QWidget* owner)
    : TForm(owner), TabTransaction(new TTabControl(this)), LbTransactionName(new TLabel(TabTransaction)),
      TransactionBevel(new QFrame(TabTransaction)), LbFromAccount(new TLabel(TabTransaction)),
      CBFromAccount(new TComboBox(TabTransaction)), LbToAccount(new TLabel(TabTransaction)),
      CBToAccount(new TComboBox(TabTransaction)), LbPrice(new TLabel(TabTransaction)),
      EdPrice(new TEdit(TabTransaction)), LbQuantity(new TLabel(TabTransaction)), EdQuantity(new TEdit(TabTransaction)),
      LbSum(new TLabel(TabTransaction)), EdSumm(new TEdit(TabTransaction)), LbDate(new TLabel(TabTransaction)),
      EDDate(new TDateTimePicker(TabTransaction)), LbShedule(new TLabel(TabTransaction)),
      ShedulerBevel(new QFrame(TabTransaction)), LbSheduleStatus(new TLabel(TabTransaction)),
      BtSheduler(new TButton(TabTransaction)), LbCategory(new TLabel(TabTransaction)),
      BtSelCategory(new TGlyphButton(TabTransaction)), LbDescription(new TLabel(TabTransaction)),
      EdDescription(new TEditComboBox(TabTransaction)), LbComment(new TLabel(TabTransaction)),
      MComment(new TMemo(TabTransaction)), LbMember(new TLabel(TabTransaction)),
      BtSelMember(new TGlyphButton(TabTransaction)), LbSection(new TLabel(TabTransaction)),
      BtSelSection(new TGlyphButton(TabTransaction)), Bevel1(new QFrame(TabTransaction)),
      Bevel2(new QFrame(TabTransaction)), BtMore(new TButton(this)), BtOk(new TButton(this)),
      BtCancel(new TButton(this)), TypeButtonBack(CreateTypeButtonBack()), TypeIconsList(CreateTypeIconsList())
{
    QPalette navy = palette();
    // The three text roles take one colour, which the children inherit through the form's palette.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        navy.setColor(role, WinColor(0x800000));
    setPalette(navy);

    PlaceControls();
    TranslateTexts();
    EdPrice->SetText("0.00");
    EdQuantity->SetText("1");
    EdSumm->SetText("0.00");
    for (TEdit* money : {EdPrice, EdQuantity, EdSumm})
        money->SetMaxLength(kMaxMoneyLength);
    // Each field stores what it shows.
    KeepMoneyText(EdPrice, kMoneyDigits);
    KeepMoneyText(EdSumm, kMoneyDigits);
    KeepMoneyText(EdQuantity, kRateDigits);
    EdDescription->SetMaxLength(kMaxTextLength);
    MComment->SetMaxLength(kMaxTextLength);
    EDDate->SetDateFormat(TDateTimePicker::dfLong);
    LbSheduleStatus->setWordWrap(true);
    BtSheduler->setIcon(Glyph(TGlyph::Calendar));
    LbTransactionName->setFont(FontPx(16, true));
    LbTransactionName->hide();
    TransactionBevel->hide();
    InitPlnSchedule(Schedule);
    // Keeps InitPlnSchedule's rule until ReadRecord or the schedule editor replaces it.
    ShowRecordKind(RecordType::Transaction);  // New and Open choose again
    ConnectHandlers();
}

void TFormTransfer::PlaceControls()
{
    setFixedSize(kFormWidth, kFullHeight);
    TabTransaction->setGeometry(8, 8, 641, 344);
    LbTransactionName->setGeometry(kLeftColumn, 6, 617, 22);
    TransactionBevel->setGeometry(kLeftColumn, 29, 617, 2);
    TransactionBevel->setFrameShape(QFrame::HLine);
    TransactionBevel->setFrameShadow(QFrame::Sunken);

    // Each label sits on its row top with its control 18 pixels lower. For row 2 that is y 156 and
    // 174.
    const auto placeRow = [](TLabel* label, QWidget* control, int left, int row, int width, int height = 24) {
        label->setGeometry(left, kRowTop[row], width, 16);
        control->setGeometry(left, kRowTop[row] + kLabelToControl, width, height);
    };
    placeRow(LbFromAccount, CBFromAccount, kLeftColumn, 0, kColumnWidth);
    placeRow(LbToAccount, CBToAccount, kLeftColumn, 1, kColumnWidth);
    constexpr int kMoneyWidth = 92;
    constexpr int kMoneyStep = 104;
    placeRow(LbPrice, EdPrice, kLeftColumn, 2, kMoneyWidth);
    // The three money fields sit 104 pixels apart at x 12, 116 and 220, each 92 wide, with
    // 12-pixel gaps.
    placeRow(LbQuantity, EdQuantity, kLeftColumn + kMoneyStep, 2, kMoneyWidth);
    placeRow(LbSum, EdSumm, kLeftColumn + 2 * kMoneyStep, 2, kMoneyWidth);

    // The vertical divider at x 320 runs 162 pixels from the first row's top, between the two
    // columns.
    Bevel1->setGeometry(kRightColumn - 9, kRowTop[0], 2, 162);
    Bevel1->setFrameShape(QFrame::VLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    // The date of a transaction, or in the same place the repetition rule of a planned one.
    placeRow(LbDate, EDDate, kRightColumn, 0, kColumnWidth);
    // The 38-pixel schedule frame takes the date picker's place, 54 pixels down in the right
    // column. ShowRecordKind shows only one of the two.
    placeRow(LbShedule, ShedulerBevel, kRightColumn, 0, kColumnWidth, 38);
    ShedulerBevel->setFrameShape(QFrame::StyledPanel);
    ShedulerBevel->setFrameShadow(QFrame::Sunken);
    const QRect rule = ShedulerBevel->geometry();
    // The status text is inset 6 pixels and is 300 - 44 = 256 wide, leaving room for the 30-pixel
    // button placed 33 pixels from the frame's right edge.
    LbSheduleStatus->setGeometry(rule.left() + 6, rule.top() + 2, rule.width() - 44, rule.height() - 4);
    BtSheduler->setGeometry(rule.right() - 33, rule.top() + 4, 30, 30);
    placeRow(LbCategory, BtSelCategory, kRightColumn, 1, kColumnWidth, 28);
    placeRow(LbDescription, EdDescription, kRightColumn, 2, kColumnWidth);

    // The lower panel.
    Bevel2->setGeometry(kLeftColumn, 212, 617, 2);
    Bevel2->setFrameShape(QFrame::HLine);
    Bevel2->setFrameShadow(QFrame::Sunken);
    LbComment->setGeometry(kLeftColumn, 222, kColumnWidth, 16);
    MComment->setGeometry(kLeftColumn, 240, kColumnWidth, 90);
    LbMember->setGeometry(kRightColumn, 222, kColumnWidth, 16);
    BtSelMember->setGeometry(kRightColumn, 240, kColumnWidth, 28);
    LbSection->setGeometry(kRightColumn, 278, kColumnWidth, 16);
    BtSelSection->setGeometry(kRightColumn, 296, kColumnWidth, 28);

    BtMore->setGeometry(8, 360, 130, 25);
    BtOk->setGeometry(494, 360, 75, 25);
    BtOk->setDefault(true);
    BtOk->SetModalResult(mrOk);
    BtCancel->setGeometry(574, 360, 75, 25);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);

    SetAnchors(TabTransaction, akLeft | akTop | akRight | akBottom);
    SetAnchors(BtMore, akLeft | akBottom);
    SetAnchors(BtOk, akRight | akBottom);
    SetAnchors(BtCancel, akRight | akBottom);
}

void TFormTransfer::TranslateTexts()
{
    LbFromAccount->setText(ToQString(Translate(2001, "From Account")));
    CBFromAccount->setToolTip(ToQString(Translate(2002, "")));
    EdPrice->setToolTip(ToQString(Translate(2003, "")));
    EdQuantity->setToolTip(ToQString(Translate(2004, "")));
    EdSumm->setToolTip(ToQString(Translate(2005, "")));
    LbToAccount->setText(ToQString(Translate(2006, "To Account")));
    CBToAccount->setToolTip(ToQString(Translate(2007, "")));
    LbComment->setText(ToQString(Translate(2008, "Comment")));
    MComment->setToolTip(ToQString(Translate(2009, "")));
    LbDate->setText(ToQString(Translate(2010, "Date")));
    EDDate->setToolTip(ToQString(Translate(2011, "")));
    LbCategory->setText(ToQString(Translate(2012, "Category")));
    LbDescription->setText(ToQString(Translate(2014, "Description")));
    EdDescription->setToolTip(ToQString(Translate(2015, "")));
    LbMember->setText(ToQString(Translate(2016, "Family member")));
    LbSection->setText(ToQString(Translate(2018, "Section")));
    BtSelCategory->setToolTip(ToQString(Translate(2020, "Select Category")));
    BtSelMember->setToolTip(ToQString(Translate(2021, "Select Family member")));
    BtSelSection->setToolTip(ToQString(Translate(2022, "Select Section")));
    BtOk->setText(ToQString(Translate(1, "OK")));
    BtCancel->setText(ToQString(Translate(2, "Cancel")));

    texts_.Kinds = {Translate(14, "Expense"), Translate(13, "Income"), Translate(15, "Transfer")};
    texts_.None = Translate(2030, "<none>");
    texts_.Price = Translate(2031, "Price");
    texts_.Sum = Translate(2032, "Sum");
    texts_.ExchangeRate = Translate(2033, "Exchange rate");
    texts_.Quantity = Translate(2034, "Quantity");
    texts_.Edit = Translate(2035, "Edit");
    texts_.New = Translate(2036, "New");
    texts_.HideFields = Translate(2037, "Hide fields <--");
    texts_.MoreFields = Translate(2038, "More fields -->");
    texts_.NotSaved = Translate(2049, "The transaction was not saved.");
    texts_.PlannedNotSaved = Translate(2050, "The planned transaction was not saved.");
    texts_.AccountGone = Translate(2051, "The account of this record no longer exists. Choose an account.");
    BtSheduler->setToolTip(ToQString(Translate(2039, "Edit Schedule")));
    LbShedule->setText(ToQString(Translate(2040, "Schedule")));
    // Phrases are matched by position to the schedule summary's slots, and each takes its
    // translation id in order from 2041.
    const char* const phrases[SchedulePhraseCount] = {"Not set", "Once:",       "Every",
                                                      "Day(s)",  "Every week:", "Every day of month(s).",
                                                      "Month:",  "day:"};
    for (size_t i = 0; i < texts_.Phrases.size(); ++i)
        texts_.Phrases[i] = Translate(2041 + static_cast<uint32_t>(i), phrases[i]);
    texts_.Weekdays = TranslatedWeekdayNames();

    // Tabs are added in kind order, so a tab index equals a transaction kind.
    for (const AnsiString& kind : texts_.Kinds)
        TabTransaction->AddTab(ToQString(kind));
    LbSum->setText(ToQString(texts_.Sum));
    LbSheduleStatus->SetCaption(texts_.Phrases[spNotSet]);
}

void TFormTransfer::ConnectHandlers()
{
    connect(BtOk, &TButton::Click, this, &TFormTransfer::BtOkClick);
    connect(BtMore, &TButton::Click, this, &TFormTransfer::BtMoreClick);
    connect(TabTransaction, &TTabControl::Change, this, &TFormTransfer::TabTransactionChange);
    connect(EdSumm, &TEdit::Change, this, &TFormTransfer::EdSummChange);
    connect(EdQuantity, &TEdit::Change, this, &TFormTransfer::EdQuantityChange);
    connect(EdPrice, &TEdit::Change, this, &TFormTransfer::EdPriceChange);
    connect(BtSelCategory, &TButton::Click, this, &TFormTransfer::BtSelCategoryClick);
    connect(BtSelMember, &TButton::Click, this, &TFormTransfer::BtSelMemberClick);
    connect(BtSelSection, &TButton::Click, this, &TFormTransfer::BtSelSectionClick);
    connect(CBFromAccount, &TComboBox::Change, this, &TFormTransfer::CBFromAccountChange);
    connect(CBToAccount, &TComboBox::Change, this, &TFormTransfer::CBToAccountChange);
    connect(BtSheduler, &TButton::Click, this, &TFormTransfer::BtShedulerClick);
    connect(this, &TForm::Activate, this, &TFormTransfer::FormActivate);
}

// ---- Entry operations ------------------------------------------------------------------------

uint8_t TFormTransfer::New(uint32_t accountId, CDataBase* db, uint32_t categoryId, uint8_t kind, const QPixmap* skin,
                           uint8_t transactionKind)
{
    if (!db || !skin)
        return 0;
    ShowRecordKind(kind);
    skin_ = skin;
    setWindowTitle(ToQString(texts_.New));
    SetFullEdit(GetSettings()->GetFullEditWindow());
    // db_ must be set before PresetCategory, which walks the category's parents in the base.
    db_ = db;
    // A transaction kind above kTransfer falls back to expense. The root of a preset category then
    // overrides either choice.
    TransactionKind = PresetCategory(categoryId, transactionKind <= kTransfer ? transactionKind : kExpense);
    TabTransaction->SetTabIndex(TransactionKind);
    // A new planned record shows the default rule's summary.
    if (RecordKind == RecordType::PlnTransaction)
        ShowScheduleSummary();
    // LoadRecord fills the account lists before UpdateLayout, whose SameCurrency check reads the
    // selections.
    LoadRecord();
    UpdateLayout();
    EDDate->SetDate(GetSettings()->GetWorkingDate());
    // Both lists select the given account when it is listed. Otherwise they keep what FillAccounts
    // chose.
    SelectAccountRow(CBFromAccount, accountId);
    SelectAccountRow(CBToAccount, accountId);
    FillDescriptions();
    // Returns the record kind when OK closed the form, else 0.
    return ShowEditor();
}

uint8_t TFormTransfer::Open(CDataBase* db, uint32_t id, bool copy, uint8_t kind, const QPixmap* skin)
{
    if (!db || !skin)
        return 0;
    ShowRecordKind(kind);
    skin_ = skin;
    setWindowTitle(ToQString(copy ? texts_.New : texts_.Edit));
    SetFullEdit(GetSettings()->GetFullEditWindow());
    db_ = db;
    // A record the base does not hold ends here with 0, and nothing is shown.
    if (!ReadRecord(id))
        return 0;

    const CTransactionRecord& body = WorkingRecord.Body;
    // A reserved id on the target side makes an expense; one on the source side makes an income;
    // real accounts on both sides make a transfer. Source 12 with target 0 is an expense.
    TransactionKind = body.ToAccountId <= kLastReservedId     ? kExpense
                      : body.FromAccountId <= kLastReservedId ? kIncome
                                                              : kTransfer;
    LbTransactionName->SetCaption(texts_.Kinds[TransactionKind]);
    if (copy) {
        TabTransaction->SetTabIndex(TransactionKind);
        WorkingRecord.Id = 0;  // OK adds a new record
    } else {
        // With the tabs cleared the tab index reads -1, which TabTransactionChange ignores. The
        // kind heading is shown instead of the tabs.
        TabTransaction->ClearTabs();  // a stored record keeps its kind
        LbTransactionName->show();
        TransactionBevel->show();
    }
    // A copy is dated with the working date from the settings, not the original's date.
    EDDate->SetDate(copy ? GetSettings()->GetWorkingDate() : body.Date);
    LoadRecord();
    if (copy && TransactionKind != kTransfer)
        EdQuantity->SetText("1");  // an edit of the quantity: the sum follows the price
    UpdateLayout();
    FillDescriptions();
    return ShowEditor();
}

// Reads the record `id` of the record kind into the working record and the rule. False when the
// base holds no such record; an unknown kind goes on with the empty record.
bool TFormTransfer::ReadRecord(uint32_t id)
{
    switch (RecordKind) {
    case RecordType::Transaction: {
        const CTransactionItem item = db_->GetTransaction(id);
        // Both checks are needed: an Id of 0, or one that differs from the request, counts as not
        // found.
        if (item.Id == 0 || item.Id != id)
            return false;
        WorkingRecord = item;
        return true;
    }
    case RecordType::PlnTransaction: {
        const CPlnTransactionItem item = db_->GetPlnTransaction(id);
        if (item.Id == 0 || item.Id != id)
            return false;
        WorkingRecord.Id = item.Id;
        WorkingRecord.Description = item.Description;
        WorkingRecord.Comment = item.Comment;
        // A planned record's template fills the working record. Its rule is kept apart in
        // Schedule.
        WorkingRecord.Body = item.Body.Template;
        Schedule = item.Body.Schedule;
        ShowScheduleSummary();
        return true;
    }
    default:
        LogError("[FormTransafer.Open] Unknown Type: " + IntToStr(RecordKind));
        return true;
    }
}

// The date for a transaction, the repetition rule for a planned one.
void TFormTransfer::ShowRecordKind(uint8_t kind)
{
    RecordKind = kind;
    const bool plain = kind == RecordType::Transaction;
    const bool planned = kind == RecordType::PlnTransaction;
    // A kind that is neither shows neither the date nor the schedule frame, but does show the
    // status text.
    EDDate->setVisible(plain);
    LbDate->setVisible(plain);
    ShedulerBevel->setVisible(planned);
    BtSheduler->setVisible(planned);
    LbShedule->setVisible(planned);
    LbSheduleStatus->setVisible(!plain);  // it lies under the date picker
}

void TFormTransfer::ShowScheduleSummary()
{
    if (!db_) {
        LogError("[Transfer] not initialized!");
        return;
    }
    LbSheduleStatus->SetCaption(ScheduleSummary(Schedule, texts_.Phrases, texts_.Weekdays));
}

// A category, family member or section by the root it lies under.
uint8_t TFormTransfer::PresetCategory(uint32_t categoryId, uint8_t otherwise)
{
    // Reserved ids are roots themselves, not entries, so the fallback kind is kept.
    if (categoryId <= kLastReservedId)
        return otherwise;
    // A damaged base may hold a loop of parents: each entry is read once.
    std::set<uint32_t> seen{categoryId};
    uint32_t root = db_->GetSubType(categoryId).Body.ParentId;
    // Climbs parents until it reaches a reserved id, the root. If a parent repeats, insert fails
    // and the walk stops on a non-reserved id, which matches no root below.
    while (root > kLastReservedId && seen.insert(root).second)
        root = db_->GetSubType(root).Body.ParentId;

    CTransactionRecord& body = WorkingRecord.Body;
    // Example: an entry whose parent hangs from SubTypeRoot::Expense becomes the record's
    // category, and the expense tab is returned.
    if (root >= SubTypeRoot::Income && root <= SubTypeRoot::LastCategory)
        body.CategoryId = categoryId;
    else if (root == SubTypeRoot::Section)
        body.SectionId = categoryId;
    else if (root == SubTypeRoot::Member)
        body.MemberId = categoryId;
    // The category trees of the tabs hang from their roots; the fourth has no tab of its own.
    switch (root) {
    case SubTypeRoot::Income:
        return kIncome;
    case SubTypeRoot::Expense:
    case SubTypeRoot::LastCategory:
        return kExpense;
    case SubTypeRoot::Transfer:
        return kTransfer;
    default:
        return otherwise;
    }
}

uint8_t TFormTransfer::ShowEditor()
{
    // The record kind reports what was saved; 0 means cancelled or never shown.
    return ShowModal() == mrOk ? RecordKind : 0;
}

// ---- Putting the record into the controls ----------------------------------------------------

void TFormTransfer::LoadRecord()
{
    if (!db_) {
        LogError("[Transfer] not initialized!");
        return;
    }
    // Money fields come first, with the kind already set. Accounts follow, then the select
    // buttons, description and comment.
    LoadMoneyFields();
    FillAccounts();
    UpdateSelectButtons();
    EdDescription->SetText(WorkingRecord.Description);
    MComment->SetText(WorkingRecord.Comment);
}

// Neither the edit order nor the other fields follow these texts.
void TFormTransfer::LoadMoneyFields()
{
    // RecalcGuard keeps these SetText calls from starting Recalculate.
    RecalcGuard = true;
    const CTransactionRecord& body = WorkingRecord.Body;
    if (TransactionKind == kTransfer) {
        ShowMoney(ftPrice, body.FromAmount);
        ShowMoney(ftSum, body.ToAmount);
        // A transfer of 100.00 to 91.50 shows a rate of 91.50 / 100.00 = 0.915. A source of zero
        // shows "0" rather than dividing.
        EdQuantity->SetText(body.FromAmount.Raw == 0 ? "0" : GeneralQuantity(Ratio(body.ToAmount, body.FromAmount)));
    } else {
        // Expense and income store one sum on both sides; the side that matters for the tab is
        // shown.
        const Currency amount = TransactionKind == kExpense ? body.FromAmount : body.ToAmount;
        const Currency quantity = Currency::FromDoubleSaturated(body.Quantity);
        ShowMoney(ftSum, amount);
        EdQuantity->SetText(GeneralQuantity(quantity));
        if (quantity.Raw == 0)
            EdPrice->SetText("0");
        else
            ShowMoney(ftPrice, Ratio(amount, quantity));
    }
    RecalcGuard = false;
}

// Both lists show every account; the record's accounts are selected, a missing side takes the
// other side's account or the first one. A side whose account was deleted selects nothing: put in
// its place, another account would take the record's money without the user knowing.
void TFormTransfer::FillAccounts()
{
    CBFromAccount->clear();
    CBToAccount->clear();
    // Accounts fills both lists in the same order, so a row maps to the same account in either
    // list.
    Accounts = db_->GetAccountItems();
    for (const CAccountItem& account : Accounts) {
        CBFromAccount->AddItem(account.Name);
        CBToAccount->AddItem(account.Name);
    }
    CBFromAccount->SetItemIndex(-1);
    CBToAccount->SetItemIndex(-1);
    const uint32_t from = WorkingRecord.Body.FromAccountId;
    const uint32_t to = WorkingRecord.Body.ToAccountId;
    SelectAccountRow(CBFromAccount, from);
    SelectAccountRow(CBToAccount, to);
    // A reserved or zero id, meaning the side was empty, takes the other side's account or the
    // first row. A real id that is no longer listed stays unselected, and SideWithoutAccount then
    // stops OK.
    if (CBFromAccount->ItemIndex() < 0 && !IsRecordId(from))
        CBFromAccount->SetItemIndex(CBToAccount->ItemIndex() >= 0 ? CBToAccount->ItemIndex() : 0);
    if (CBToAccount->ItemIndex() < 0 && !IsRecordId(to))
        CBToAccount->SetItemIndex(CBFromAccount->ItemIndex());
}

// The account list of a side the tab shows that has no account selected; none when each has one.
TComboBox* TFormTransfer::SideWithoutAccount() const
{
    // With no accounts at all there is no side to point to, and OK goes on.
    if (Accounts.empty())
        return nullptr;
    // An expense checks only the source side and an income only the target side. A transfer checks
    // both, source first.
    if (TransactionKind != kIncome && CBFromAccount->ItemIndex() < 0)
        return CBFromAccount;
    if (TransactionKind != kExpense && CBToAccount->ItemIndex() < 0)
        return CBToAccount;
    return nullptr;
}

// Selects the row of the account; the selection stays when the account is not listed.
void TFormTransfer::SelectAccountRow(TComboBox* box, uint32_t accountId)
{
    const auto account = std::find_if(Accounts.begin(), Accounts.end(),
                                      [accountId](const CAccountItem& item) { return item.Id == accountId; });
    if (account != Accounts.end())
        box->SetItemIndex(static_cast<int>(account - Accounts.begin()));
}

const CAccountItem* TFormTransfer::SelectedAccount(const TComboBox* box) const
{
    const int row = box->ItemIndex();
    // A row of -1, or one past the loaded accounts, gives no account.
    return HasRow(Accounts, row) ? &Accounts[static_cast<size_t>(row)] : nullptr;
}

uint32_t TFormTransfer::SelectedAccountId(const TComboBox* box) const
{
    const CAccountItem* account = SelectedAccount(box);
    return account ? account->Id : 0;
}

bool TFormTransfer::SameCurrency() const
{
    const CAccountItem* from = SelectedAccount(CBFromAccount);
    const CAccountItem* to = SelectedAccount(CBToAccount);
    // False when either side has no account selected.
    return from && to && from->Body.CurrencyId == to->Body.CurrencyId;
}

void TFormTransfer::UpdateLayout()
{
    const bool transfer = TransactionKind == kTransfer;
    ShowAccountRows(TransactionKind != kIncome, TransactionKind != kExpense);
    LbPrice->setText(ToQString(transfer ? texts_.Sum : texts_.Price));
    LbQuantity->setText(ToQString(transfer ? texts_.ExchangeRate : texts_.Quantity));
    // Outside transfers both fields are editable again. A transfer between different currencies
    // keeps their state as AccountChanged left it.
    if (!transfer) {
        EdQuantity->setEnabled(true);
        EdSumm->setEnabled(true);
    } else if (SameCurrency()) {
        FixRateAtOne();
    }
}

// A lone account row takes the first row.
void TFormTransfer::ShowAccountRows(bool from, bool to)
{
    LbFromAccount->setVisible(from);
    CBFromAccount->setVisible(from);
    LbToAccount->setVisible(to);
    CBToAccount->setVisible(to);
    // The target row moves to row 0 when the source row is hidden on the income tab, and sits on
    // row 1 otherwise.
    const int row = from ? 1 : 0;
    LbToAccount->move(kLeftColumn, kRowTop[row]);
    CBToAccount->move(kLeftColumn, kRowTop[row] + kLabelToControl);
}

// One currency on both sides: the target sum follows the source sum.
void TFormTransfer::FixRateAtOne()
{
    // Shows 1.0000 and locks the rate and the target sum, so StoreMoneyFields copies the source
    // sum.
    ShowRate(Currency::FromUnits(1));
    EdQuantity->setEnabled(false);
    EdSumm->setEnabled(false);
}

void TFormTransfer::ShowExchangeRate()
{
    const CAccountItem* from = SelectedAccount(CBFromAccount);
    const CAccountItem* to = SelectedAccount(CBToAccount);
    // The base's rate, a double, is saturated into a Currency. With either side unselected, the
    // field is left unchanged.
    if (from && to)
        ShowRate(Currency::FromDoubleSaturated(db_->GetExchangeRate(from->Body.CurrencyId, to->Body.CurrencyId)));
}

void TFormTransfer::SetFullEdit(bool full)
{
    FullEdit = full;
    BtMore->setText(ToQString(full ? texts_.HideFields : texts_.MoreFields));
    for (QWidget* panel :
         std::initializer_list<QWidget*>{Bevel2, LbComment, MComment, LbMember, LbSection, BtSelMember, BtSelSection})
        panel->setVisible(full);
    // The window is 393 pixels high with the lower panel shown and 276 without it.
    setFixedSize(kFormWidth, full ? kFullHeight : kShortHeight);
}

void TFormTransfer::FillDescriptions()
{
    uint32_t from = SelectedAccountId(CBFromAccount);
    uint32_t to = SelectedAccountId(CBToAccount);
    // An expense suggests from its source account only and an income from its target only; a
    // transfer uses both.
    if (TransactionKind == kExpense)
        to = 0;
    else if (TransactionKind == kIncome)
        from = 0;

    EdDescription->ClearItems();
    // Without an account every transaction would count.
    if (from != 0 || to != 0) {
        // A negative setting counts as zero suggestions.
        const int32_t count = GetSettings()->GetMaximumQuickExpenses(kDefaultQuickExpenses);
        const TLastTransactions recent = GetLastTransactions(db_, from, to, static_cast<uint32_t>(std::max(count, 0)),
                                                             true, WorkingRecord.Body.CategoryId);
        for (const CLastTransaction& last : recent)
            EdDescription->AddItem(last.Description);
    }
    // The list drops down by itself only when there are suggestions.
    EdDescription->SetAutoDropDown(EdDescription->count() > 0);
}

void TFormTransfer::UpdateSelectButtons()
{
    const CTransactionRecord& body = WorkingRecord.Body;
    const struct {
        TGlyphButton* Button;
        uint32_t Id;
        TTypeIcon Icon;
    } choices[] = {
        {BtSelCategory, body.CategoryId, tiCategory},
        {BtSelMember, body.MemberId, tiMember},
        {BtSelSection, body.SectionId, tiSection},
    };
    for (const auto& choice : choices) {
        // An id the base cannot name, including 0, shows the "none" text.
        AnsiString name = db_->GetSubType(choice.Id).Name;
        if (name.empty())
            name = texts_.None;
        choice.Button->SetGlyph(TypeGlyph(choice.Icon, name));
        choice.Button->setAccessibleName(ToQString(name));
    }
}

// The three states of a select button, each with the icon and the name.
QPixmap TFormTransfer::TypeGlyph(TTypeIcon icon, const AnsiString& name) const
{
    // The glyph is a strip of kTypeGlyphStates images, each kTypeGlyphWidth wide. Each gets the
    // icon 4 pixels in and the name from 24 pixels in, cut before the arrow.
    QPixmap glyph(TypeButtonBack.size());
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.drawPixmap(0, 0, TypeButtonBack);
    painter.setFont(FontPt(10));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    for (int state = 0; state < kTypeGlyphStates; ++state) {
        const int left = state * kTypeGlyphWidth;
        TypeIconsList.Draw(painter, left + 4, 1, icon);
        ElidedTextOut(painter, left + 24, 2, left + kTypeGlyphWidth - kTypeGlyphArrowWidth, name);
    }
    return glyph;
}

// ---- The money fields ------------------------------------------------------------------------

TEdit* TFormTransfer::FieldEdit(EFieldType field) const
{
    // Any field other than price or quantity maps to the sum field.
    switch (field) {
    case ftPrice:
        return EdPrice;
    case ftQuantity:
        return EdQuantity;
    default:
        return EdSumm;
    }
}

void TFormTransfer::ShowMoney(EFieldType field, Currency value)
{
    FieldEdit(field)->SetText(CurrToStrF(value, TFloatFormat::Number, kMoneyDigits));
}

void TFormTransfer::ShowRate(Currency rate)
{
    EdQuantity->SetText(CurrToStrF(rate, TFloatFormat::Number, kRateDigits));
}

void TFormTransfer::EdPriceChange()
{
    FieldEdited(ftPrice);
}

void TFormTransfer::EdQuantityChange()
{
    FieldEdited(ftQuantity);
}

void TFormTransfer::EdSummChange()
{
    FieldEdited(ftSum);
}

// Texts the editor writes itself are not edits.
void TFormTransfer::FieldEdited(EFieldType field)
{
    // The guard is also held during Recalculate, so its own writes do not run it again.
    if (RecalcGuard)
        return;
    RecalcGuard = true;
    Recalculate(field);
    RecalcGuard = false;
}

// Both readings share one status, so the second one decides. Products beyond the range of money
// saturate at its ends.
void TFormTransfer::Recalculate(EFieldType edited)
{
    // The edited field moves to the back, and the front field, the one edited longest ago, is
    // recomputed. From price, quantity, sum, editing the quantity gives price, sum, quantity, and
    // the price becomes sum over quantity.
    const auto at = std::find(EditOrder.begin(), EditOrder.end(), edited);
    std::rotate(at, at + 1, EditOrder.end());

    uint8_t status = 0;
    switch (EditOrder.front()) {
    case ftPrice: {
        const Currency sum = ReadMoney(EdSumm, status, kMoneyDigits);
        const Currency quantity = ReadMoney(EdQuantity, status, kRateDigits);
        // A faulty text or a zero quantity shows a price of 0.00.
        ShowMoney(ftPrice, status == 0 && quantity.Raw != 0 ? Ratio(sum, quantity) : Currency());
        break;
    }
    case ftQuantity: {
        const Currency sum = ReadMoney(EdSumm, status, kMoneyDigits);
        const Currency price = ReadMoney(EdPrice, status, kMoneyDigits);
        // A faulty text or a zero price resets the quantity to 1.
        if (status == 0 && price.Raw != 0)
            EdQuantity->SetText(GeneralQuantity(Ratio(sum, price)));
        else
            ShowRate(Currency::FromUnits(1));
        break;
    }
    case ftSum: {
        const Currency quantity = ReadMoney(EdQuantity, status, kRateDigits);
        const Currency price = ReadMoney(EdPrice, status, kMoneyDigits);
        ShowMoney(ftSum,
                  status == 0 ? Currency::FromRaw(MulDivTrunc(price.Raw, quantity.Raw, Currency::Scale)) : Currency());
        break;
    }
    }
}

// ---- Handlers --------------------------------------------------------------------------------

// A record the base does not take keeps the editor open with what was typed.
void TFormTransfer::BtOkClick()
{
    if (TComboBox* side = SideWithoutAccount()) {
        // mrNone keeps the form open despite the OK button's own result. The focus goes to the
        // list that needs an account.
        SetModalResult(mrNone);
        MessageDlg(texts_.AccountGone, TMsgDlgType::Warning, mbOK);
        side->setFocus();
        return;
    }
    // On success the OK button's mrOk stays and the form closes.
    if (Apply())
        return;
    const bool planned = RecordKind == RecordType::PlnTransaction;
    if (!planned && RecordKind != RecordType::Transaction) {
        SetModalResult(mrCancel);  // no kind to store
        return;
    }
    // A refusal keeps the form open with the typed values and tells why through TellRefusal.
    SetModalResult(mrNone);
    TellRefusal(*db_, planned ? texts_.PlannedNotSaved : texts_.NotSaved);
}

void TFormTransfer::BtMoreClick()
{
    // The choice is saved to the settings, so the next editor opens the same way.
    GetSettings()->SetFullEditWindow(!FullEdit);
    SetFullEdit(!FullEdit);
}

// The quantity field holds the rate on the transfer tab only: leaving it puts back the quantity
// the other tabs had (an edit of the quantity, so the sum follows it again).
void TFormTransfer::TabTransactionChange()
{
    const int tab = TabTransaction->TabIndex();
    // -1 arrives when the tabs are cleared while a stored record is being edited.
    if (tab < 0)
        return;
    const uint8_t left = TransactionKind;
    TransactionKind = static_cast<uint8_t>(tab);
    if (TransactionKind == kTransfer && left != kTransfer) {
        // The quantity text is kept while the field shows the rate, and restored on leaving the
        // transfer tab.
        quantityBeforeTransfer_ = EdQuantity->Text();
        ShowExchangeRate();
    } else if (left == kTransfer && TransactionKind != kTransfer) {
        EdQuantity->SetText(quantityBeforeTransfer_);
    }
    UpdateLayout();
    WorkingRecord.Body.CategoryId = 0;  // each kind has a category tree of its own
    UpdateSelectButtons();
    FillDescriptions();
}

void TFormTransfer::CBFromAccountChange()
{
    AccountChanged();
}

void TFormTransfer::CBToAccountChange()
{
    AccountChanged();
}

void TFormTransfer::AccountChanged()
{
    // A transfer between accounts of one currency locks the rate at 1. Any other change unlocks
    // both fields, and a transfer loads the base's rate.
    if (TransactionKind == kTransfer && SameCurrency()) {
        FixRateAtOne();
        return;
    }
    EdQuantity->setEnabled(true);
    EdSumm->setEnabled(true);
    if (TransactionKind == kTransfer)
        ShowExchangeRate();
}

uint32_t TFormTransfer::ChooseType(uint32_t currentId, uint32_t rootId)
{
    TFormSelectType chooser(this);
    // The chooser returns 0 for "none", or the still-valid current id when nothing was chosen with
    // OK.
    const uint32_t chosen = chooser.Execute(db_, skin_, currentId, rootId);
    // The chooser's directory may have deleted any entry the record names, not only this one.
    CTransactionRecord& body = WorkingRecord.Body;
    for (uint32_t* id : {&body.CategoryId, &body.MemberId, &body.SectionId})
        *id = LiveSubTypeId(*db_, *id);
    return chosen;
}

void TFormTransfer::BtSelCategoryClick()
{
    // Each tab chooses from its own category tree. The expense tree is also used for any other
    // kind.
    const uint32_t root = TransactionKind == kIncome     ? SubTypeRoot::Income
                          : TransactionKind == kTransfer ? SubTypeRoot::Transfer
                                                         : SubTypeRoot::Expense;
    WorkingRecord.Body.CategoryId = ChooseType(WorkingRecord.Body.CategoryId, root);
    UpdateSelectButtons();
    // Suggestions are filtered by the category, so they are reloaded.
    FillDescriptions();
}

void TFormTransfer::BtSelMemberClick()
{
    WorkingRecord.Body.MemberId = ChooseType(WorkingRecord.Body.MemberId, SubTypeRoot::Member);
    UpdateSelectButtons();
}

void TFormTransfer::BtSelSectionClick()
{
    WorkingRecord.Body.SectionId = ChooseType(WorkingRecord.Body.SectionId, SubTypeRoot::Section);
    UpdateSelectButtons();
}

void TFormTransfer::BtShedulerClick()
{
    TFormEditSheduler sheduler(this);
    // The summary is refreshed only when the schedule editor is accepted.
    if (sheduler.Execute(Schedule))
        ShowScheduleSummary();
}

void TFormTransfer::FormActivate()
{
    // Each time the window is activated, the price field takes the focus.
    EdPrice->setFocus();
}

// ---- Storing ---------------------------------------------------------------------------------

bool TFormTransfer::Apply()
{
    // Read for planned records too, where the date goes into the template.
    WorkingRecord.Body.Date = EDDate->Date();
    WorkingRecord.Description = EdDescription->Text();
    WorkingRecord.Comment = MComment->Text();
    StoreMoneyFields();
    // An entry deleted before the record was opened, or while it was, is stored as none.
    CTransactionRecord& body = WorkingRecord.Body;
    for (uint32_t* id : {&body.CategoryId, &body.MemberId, &body.SectionId})
        *id = LiveSubTypeId(*db_, *id);

    // Saving a plain transaction also makes its date the working date for the next new one.
    if (RecordKind == RecordType::Transaction) {
        GetSettings()->SetWorkingDate(EDDate->Date());
        // A reserved id, such as 0 for a new record or a copy, is added. An add that returns 0
        // counts as refused.
        if (WorkingRecord.Id <= kLastReservedId) {
            WorkingRecord.Id = db_->AddTransaction(WorkingRecord);
            return WorkingRecord.Id != 0;
        }
        return db_->EditTransaction(WorkingRecord);
    }
    if (RecordKind == RecordType::PlnTransaction) {
        CPlnTransactionItem item;
        item.Id = WorkingRecord.Id;
        item.Description = WorkingRecord.Description;
        item.Comment = WorkingRecord.Comment;
        item.Body.Schedule = Schedule;
        item.Body.Template = WorkingRecord.Body;
        if (item.Id <= kLastReservedId) {
            WorkingRecord.Id = db_->AddPlnTransaction(item);
            return WorkingRecord.Id != 0;
        }
        return db_->EditPlnTransaction(item);
    }
    // An unknown record kind stores nothing and reports failure.
    return false;
}

// What StrToMoney reads is stored, faulty texts included; an empty field gives 0.
void TFormTransfer::StoreMoneyFields()
{
    CTransactionRecord& body = WorkingRecord.Body;
    uint8_t status = 0;
    switch (TransactionKind) {
    case kExpense:
    case kIncome:
        // An expense keeps only the source account and an income only the target; the other side
        // is set to 0.
        body.FromAccountId = TransactionKind == kExpense ? SelectedAccountId(CBFromAccount) : 0;
        body.ToAccountId = TransactionKind == kIncome ? SelectedAccountId(CBToAccount) : 0;
        body.FromAmount = ReadMoney(EdSumm, status, kMoneyDigits);
        // Both amounts hold the one sum, which LoadMoneyFields reads back by kind.
        body.ToAmount = body.FromAmount;
        // With the places it is shown and recomputed with, so that 3.3333 is not stored as 3.333.
        body.Quantity = ReadMoney(EdQuantity, status, kRateDigits).ToDouble();
        break;
    case kTransfer:
        body.FromAccountId = SelectedAccountId(CBFromAccount);
        body.ToAccountId = SelectedAccountId(CBToAccount);
        // On a transfer the price field holds the source sum.
        body.FromAmount = ReadMoney(EdPrice, status, kMoneyDigits);
        // One currency copies the source sum to the target, so the locked sum field is not read.
        body.ToAmount = SameCurrency() ? body.FromAmount : ReadMoney(EdSumm, status, kMoneyDigits);
        body.Quantity = 1.0;
        break;
    default:
        LogError("Unknown transaction in Transfer.Apply!");
        break;
    }
}
