/*
 * Gives Qt widgets the class library's signals and text handling. Each user input handler runs
 * Qt's own handler inside a wrapper (MovesCurrent, ClickIfMoved, the Typed methods) that compares
 * state before and after, so user-only signals come from there and never from setters. TEdit's
 * typing limit and input filter act in the TTypingLimit validator, which reads the edit's counter
 * and last text through friendship; TMemo instead trims the excess after Qt has inserted it.
 * AnsiString data texts are stored with KeptBytes beside the shown QString and read back through
 * KeptOrShown.
 */
#include "platform/gui/controls.h"

#include <QButtonGroup>
#include <QCompleter>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QValidator>
#include <algorithm>
#include <memory>

#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "platform/gui/desktop.h"
#include "platform/gui/drawing.h"
#include "platform/gui/rowdelegate.h"

namespace {

// Runs the handler of a user input event and reports whether it moved the current index.
template <typename Widget, typename Input>
bool MovesCurrent(const Widget& widget, Input&& input)
{
    // Changes the program makes through setCurrentIndex never pass through here, so only input
    // that actually moves the index counts; re-selecting the current tab reports nothing.
    const int before = widget.currentIndex();
    input();
    return widget.currentIndex() != before;
}

// A tab bar that reports the tab changes the user makes.
class TUserTabBar : public QTabBar {
public:
    TUserTabBar(QWidget* parent, std::function<void()> userChange) : QTabBar(parent), userChange_(std::move(userChange))
    {
    }

protected:
    // Each input override runs the base handler through User, which calls userChange_ once when
    // that event changed the current tab.
    void mousePressEvent(QMouseEvent* event) override
    {
        User([&] { QTabBar::mousePressEvent(event); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        User([&] { QTabBar::mouseReleaseEvent(event); });
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        User([&] { QTabBar::keyPressEvent(event); });
    }
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent* event) override
    {
        User([&] { QTabBar::wheelEvent(event); });
    }
#endif

private:
    template <typename Input>
    void User(Input&& input)
    {
        if (MovesCurrent(*this, input))
            userChange_();
    }

    std::function<void()> userChange_;
};

}  // namespace

// Cuts what the user inserts so that the text stays within the edit's maximum length, then hands
// it to the edit's input filter. A text that is already longer (set by the program) may shrink
// but not grow.
class TTypingLimit : public QValidator {
public:
    explicit TTypingLimit(TEdit* edit) : QValidator(edit), edit_(edit) {}

    // Outside user input (typing_ 0) any text is accepted. The length limit runs first, so the
    // filter sees the trimmed text; when the filter refuses, the result is Invalid and Qt keeps
    // the text as it was.
    State validate(QString& input, int& position) const override
    {
        if (edit_->typing_ == 0)
            return Acceptable;
        if (Limit(input, position) == Invalid)
            return Invalid;
        if (!edit_->inputFilter_)
            return Acceptable;
        const QString entered = input;
        if (!edit_->inputFilter_(input, position))
            return Invalid;
        // An entry the filter takes back whole changes nothing (and is no change).
        return input != entered && input == edit_->current_ ? Invalid : Acceptable;
    }

private:
    // allowed is the larger of the limit and the current length, so a longer text set by the
    // program can shrink but not grow. The excess is taken from just before the cursor, where the
    // insertion lies: with limit 5 and current "abcd", pasting "xyz" at the end gives "abcdxyz" at
    // position 7 and excess 2, so "yz" goes and "abcdx" stays with the cursor at 5. An excess
    // larger than the cursor position cannot lie before it, so that input is refused.
    State Limit(QString& input, int& position) const
    {
        const int limit = edit_->maxLength_;
        if (limit <= 0)
            return Acceptable;
        const qsizetype allowed = std::max<qsizetype>(limit, edit_->current_.size());
        qsizetype excess = input.size() - allowed;
        if (excess <= 0)
            return Acceptable;
        if (excess > position)
            return Invalid;
        // The test excess < position keeps the extra unit inside the text.
        if (input.at(position - excess).isLowSurrogate() && excess < position)
            ++excess;  // never keep half of a character
        input.remove(position - excess, excess);
        position -= static_cast<int>(excess);
        // If nothing of the insertion survives, the result equals the old text and is refused as
        // no change.
        return input == edit_->current_ ? Invalid : Acceptable;
    }

    TEdit* edit_;
};

// TextChanged keeps previous_ and current_ in step with every text change, typed or set; Undo and
// the validator rely on both.
TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TTypingLimit(this));
    connect(this, &QLineEdit::textChanged, this, &TEdit::TextChanged);
}

AnsiString TEdit::Text() const
{
    return KeptOrShown(keptBytes_, text());
}

void TEdit::SetText(const AnsiString& text)
{
    // keptBytes_ is set before setText because setText emits textChanged, and a Change handler
    // that calls Text() must see the new bytes.
    keptBytes_ = KeptBytes(text);
    setText(ToQString(text));
}

void TEdit::SetMaxLength(int characters)
{
    // A negative length counts as 0, meaning no limit; QLineEdit's own maxLength is left
    // untouched.
    maxLength_ = std::max(characters, 0);
}

void TEdit::Undo()
{
    // setText goes through TextChanged, which makes the undone text previous_, so a second Undo
    // puts it back: Undo toggles between the last two texts.
    setText(previous_);
}

void TEdit::SetPasswordChar(QChar mask)
{
    if (mask.isNull()) {
        setEchoMode(Normal);
        setStyleSheet(QString());
        return;
    }
    setEchoMode(Password);
    // The style sheet property takes the mask's code point as a number; a null mask clears the
    // whole style sheet.
    setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(mask.unicode()));
}

void TEdit::TextChanged(const QString& text)
{
    previous_ = std::exchange(current_, text);
    emit Change();
}

template <typename Input>
void TEdit::Typed(Input&& input)
{
    // A counter rather than a flag, so input handled inside other input leaves typing_ above 0
    // until the outermost handler returns.
    ++typing_;
    input();
    --typing_;
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    Typed([&] { QLineEdit::keyPressEvent(event); });
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    Typed([&] { QLineEdit::inputMethodEvent(event); });
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    Typed([&] { QLineEdit::mouseReleaseEvent(event); });  // the middle button pastes
}

void TEdit::dropEvent(QDropEvent* event)
{
    Typed([&] { QLineEdit::dropEvent(event); });
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Qt's own menu would paste after this handler returned, beyond the typing limit's reach.
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    Typed([&] { PopupMenu(*menu, event->globalPos()); });
}

TLabeledEdit::TLabeledEdit(QWidget* parent) : TEdit(parent), label_(new TLabel(parent))
{
    // The label is made in the edit's parent, so it is a sibling and can sit above the edit,
    // outside its rectangle.
    label_->setBuddy(this);
    PlaceLabel();
}

TLabeledEdit::~TLabeledEdit()
{
    // label_ is a QPointer: if the parent has already deleted the label, it is null here and
    // delete does nothing.
    delete label_;
}

void TLabeledEdit::setVisible(bool visible)
{
    TEdit::setVisible(visible);
    label_->setVisible(visible);
}

void TLabeledEdit::moveEvent(QMoveEvent* event)
{
    TEdit::moveEvent(event);
    PlaceLabel();
}

void TLabeledEdit::resizeEvent(QResizeEvent* event)
{
    TEdit::resizeEvent(event);
    PlaceLabel();
}

void TLabeledEdit::changeEvent(QEvent* event)
{
    TEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        label_->setEnabled(isEnabled());
}

void TLabeledEdit::PlaceLabel()
{
    constexpr int kLabelSpacing = 3;
    const int height = label_->sizeHint().height();
    // Same left edge and width as the edit, with its bottom 3 pixels above the edit's top: an edit
    // at y 40 with a label 15 high puts the label at y 22.
    label_->setGeometry(x(), y() - height - kLabelSpacing, width(), height);
}

TLabel::TLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const AnsiString& caption)
{
    setText(ToQString(caption));
}

AnsiString TLabel::Caption() const
{
    return ToAnsi(text());
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Click is emitted only when the release is still inside the label, so a press dragged off it
    // does nothing; the base handler runs either way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
    QLabel::mouseReleaseEvent(event);
}

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent)
{
    // clicked is not emitted by setChecked, so Click stays a user-only signal.
    connect(this, &QCheckBox::clicked, this, &TCheckBox::Click);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

AnsiString TMemo::Text() const
{
    return ToAnsi(toPlainText());
}

void TMemo::SetText(const AnsiString& text)
{
    setPlainText(ToQString(text));
}

void TMemo::SetMaxLength(int characters)
{
    maxLength_ = std::max(characters, 0);
}

// Runs the user's input and takes back what it inserted beyond the maximum length: the excess
// lies just before the cursor. A text that was already longer (set by the program) may shrink
// but not grow.
template <typename Input>
void TMemo::Typed(Input&& input)
{
    // before is measured before the input, so deleting text is never trimmed. characterCount
    // includes the final paragraph separator, hence maxLength_ + 1. With limit 5 and "abc" (count
    // 4), pasting "wxyz" at the end gives count 8 and excess 8 - max(6, 4) = 2; with the cursor at
    // 7, positions 5 to 7 are removed, leaving "abcwx".
    const int before = document()->characterCount();
    input();
    if (maxLength_ <= 0)
        return;
    const int length = document()->characterCount();
    const int excess = length - std::max(maxLength_ + 1, before);  // characterCount counts a final separator
    if (excess <= 0)
        return;
    QTextCursor cursor = textCursor();
    // from is clamped at 0 when the cursor sits nearer the start than the size of the excess.
    int from = std::max(cursor.position() - excess, 0);
    if (from > 0 && document()->characterAt(from).isLowSurrogate())
        --from;  // never keep half of a character
    cursor.setPosition(from, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    // Only Ctrl+Tab types a tab, since setTabChangesFocus makes plain Tab move the focus; the
    // event is accepted even when read-only, so it goes no further.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        if (!isReadOnly())
            Typed([&] { insertPlainText(QStringLiteral("\t")); });
        event->accept();
        return;
    }
    Typed([&] { QPlainTextEdit::keyPressEvent(event); });
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    Typed([&] { QPlainTextEdit::inputMethodEvent(event); });
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    // Pastes and drops both insert through insertFromMimeData, so this one override limits both.
    Typed([&] { QPlainTextEdit::insertFromMimeData(source); });
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    // activated is emitted only when the user chooses an item, not for setCurrentIndex.
    connect(this, &QComboBox::activated, this, &TComboBox::Change);
}

void TComboBox::AddItem(const AnsiString& text)
{
    addItem(ToQString(text));
    // The item just appended is at count() - 1; its bytes are stored under KeptBytesRole for
    // ItemText and Text.
    setItemData(count() - 1, KeptBytes(text), KeptBytesRole);
}

AnsiString TComboBox::ItemText(int index) const
{
    return KeptOrShown(itemData(index, KeptBytesRole), itemText(index));
}

AnsiString TComboBox::Text() const
{
    return KeptOrShown(itemData(currentIndex(), KeptBytesRole), currentText());
}

TEditComboBox::TEditComboBox(QWidget* parent) : QComboBox(parent), edit_(new TEdit(this))
{
    // setLineEdit hands edit_ to the combo box, so TEdit's typing limit applies. NoInsert keeps
    // Enter from adding typed texts. The completer runs over the combo box's own model, so the
    // suggestions are its items, matched case-insensitively; it starts in inline mode.
    setEditable(true);
    setLineEdit(edit_);
    setInsertPolicy(NoInsert);
    auto* completer = new QCompleter(model(), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionColumn(modelColumn());
    setCompleter(completer);
    SetAutoDropDown(false);
}

AnsiString TEditComboBox::Text() const
{
    return edit_->Text();
}

void TEditComboBox::SetText(const AnsiString& text)
{
    edit_->SetText(text);
}

int TEditComboBox::MaxLength() const
{
    return edit_->MaxLength();
}

void TEditComboBox::SetMaxLength(int characters)
{
    edit_->SetMaxLength(characters);
}

void TEditComboBox::AddItem(const AnsiString& text)
{
    const QString item = ToQString(text);
    int at = count();
    // Steps back from the end past every item that sorts after the new one, so a list built
    // through AddItem stays sorted and equal items keep their order of insertion: "apple",
    // "cherry" plus "Banana" stops at 1.
    while (at > 0 && QString::compare(itemText(at - 1), item, Qt::CaseInsensitive) > 0)
        --at;
    const QString kept = edit_->text();  // inserting into an empty list would show the item
    insertItem(at, item);
    setItemData(at, KeptBytes(text), KeptBytesRole);
    // QLineEdit::setText puts back the shown text without touching the bytes that TEdit::SetText
    // kept.
    edit_->setText(kept);
}

AnsiString TEditComboBox::ItemText(int index) const
{
    return KeptOrShown(itemData(index, KeptBytesRole), itemText(index));
}

void TEditComboBox::ClearItems()
{
    // The edit's text is saved before clear() and restored after it, so removing the suggestions
    // leaves what the user typed.
    const QString kept = edit_->text();
    clear();
    edit_->setText(kept);
}

bool TEditComboBox::AutoDropDown() const
{
    // The completer's mode is the only record of this setting.
    return completer()->completionMode() == QCompleter::UnfilteredPopupCompletion;
}

void TEditComboBox::SetAutoDropDown(bool on)
{
    // The unfiltered popup is the whole list, dropped down under the edit while the user types.
    completer()->setCompletionMode(on ? QCompleter::UnfilteredPopupCompletion : QCompleter::InlineCompletion);
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent), delegate_(new TRowDelegate(this))
{
    // The row delegate is a child of the list and owned by it. Uniform item sizes suit the fixed
    // row height of owner drawing.
    setItemDelegate(delegate_);
    setSelectionMode(SingleSelection);
    setUniformItemSizes(true);
}

void TListBox::SetOwnerDraw(int itemHeight, TDrawItem draw)
{
    delegate_->SetRowHeight(itemHeight);
    delegate_->SetPaint([this, draw = std::move(draw)](QPainter& painter, const QStyleOptionViewItem& option,
                                                       const QModelIndex& index) {
        // Qt's selected and focus states map to odSelected and odFocused. The painter is saved,
        // clipped to the row and given the list's font before draw runs, then restored, so draw
        // cannot paint outside its row or leave changes behind for the next row.
        unsigned state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        painter.save();
        painter.setClipRect(option.rect);
        painter.setFont(font());
        draw(painter, index.row(), option.rect, state);
        painter.restore();
    });
    // doItemsLayout makes the new row height take effect for rows already in the list.
    doItemsLayout();
}

void TListBox::AddItem(const AnsiString& text)
{
    auto* row = new QListWidgetItem(ToQString(text), this);
    row->setData(KeptBytesRole, KeptBytes(text));
}

void TListBox::DeleteItem(int index)
{
    // takeItem returns null for an index out of range, and deleting null does nothing.
    delete takeItem(index);
}

AnsiString TListBox::ItemText(int index) const
{
    const QListWidgetItem* row = item(index);
    return row ? KeptOrShown(row->data(KeptBytesRole), row->text()) : AnsiString();
}

void TListBox::SetItemIndex(int index)
{
    // Any index outside the rows clears both the current row and the selection; no Click follows,
    // since setters never emit it.
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(index);
}

int TListBox::ItemAtPos(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

template <typename Input>
void TListBox::ClickIfMoved(Input&& input)
{
    const int before = currentRow();
    input();
    if (currentRow() != before)
        emit Click();
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Only the left button runs Qt's handler and so selects; Click follows any left press on a
    // row, even the current one. Other buttons take the focus and are accepted without selecting.
    // MouseDown follows every button.
    if (event->button() == Qt::LeftButton) {
        QListWidget::mousePressEvent(event);
        if (ItemAtPos(point) >= 0)
            emit Click();
    } else {
        setFocus(Qt::MouseFocusReason);
        event->accept();
    }
    emit MouseDown(event->button(), point);
}

void TListBox::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the left button held moves the selection, and that counts as a user change.
    ClickIfMoved([&] { QListWidget::mouseMoveEvent(event); });
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // DblClick follows every double click on the list, over a row or not.
    emit DblClick();
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    // Keys reach Click only when they move the current row.
    ClickIfMoved([&] { QListWidget::keyPressEvent(event); });
}

TTabControl::TTabControl(QWidget* parent) : QWidget(parent), bar_(new TUserTabBar(this, [this] { emit Change(); }))
{
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
}

int TTabControl::AddTab(const QString& caption)
{
    const int index = bar_->addTab(caption);
    // No layout manages the bar, so it is sized to its hint after every tab is added.
    bar_->resize(bar_->sizeHint());
    return index;
}

void TTabControl::ClearTabs()
{
    while (bar_->count() > 0)
        bar_->removeTab(bar_->count() - 1);
    // The frame depends on whether there are tabs, so it is repainted.
    update();
}

int TTabControl::TabCount() const
{
    return bar_->count();
}

int TTabControl::TabIndex() const
{
    return bar_->currentIndex();
}

void TTabControl::SetTabIndex(int index)
{
    bar_->setCurrentIndex(index);
}

QTabBar* TTabControl::TabBar() const
{
    return bar_;
}

void TTabControl::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts one pixel above the bar's bottom so the tabs overlap its top edge: a bar 24
    // high puts the frame top at 23. With no tabs, the frame fills the whole control.
    const int barHeight = bar_->count() > 0 ? bar_->sizeHint().height() : 0;
    frame.rect = rect().adjusted(0, std::max(barHeight - 1, 0), 0, 0);
    frame.tabBarSize = bar_->count() > 0 ? bar_->sizeHint() : QSize();
    frame.shape = QTabBar::RoundedNorth;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void TTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar keeps its hinted width, but never more than the control's.
    bar_->resize(std::min(bar_->sizeHint().width(), width()), bar_->sizeHint().height());
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent)
{
    // QTabWidget needs its tab bar replaced before any tab is added, hence this is done in the
    // constructor.
    setTabBar(new TUserTabBar(this, [this] { emit Change(); }));
}

QWidget* TPageControl::AddPage(const QString& caption)
{
    // The page has no parent until addTab places it in the tab widget's stack.
    auto* page = new QWidget;
    addTab(page, caption);
    return page;
}

void TPageControl::keyPressEvent(QKeyEvent* event)
{
    // QTabWidget handles Ctrl+Tab and Ctrl+PageUp/PageDown itself rather than through the bar, so
    // its key handler is checked separately.
    if (MovesCurrent(*this, [&] { QTabWidget::keyPressEvent(event); }))
        emit Change();
}

// ---------------------------------------------------------------------------------------------

TCheckListBox::TCheckListBox(QWidget* parent) : TListBox(parent)
{
    // Every row, however it is inserted, is made checkable here; a check state it already has is
    // kept, and otherwise it starts unchecked.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) {
            QListWidgetItem* added = item(row);
            added->setFlags(added->flags() | Qt::ItemIsUserCheckable);
            if (!added->data(Qt::CheckStateRole).isValid())
                added->setCheckState(Qt::Unchecked);
        }
    });
}

bool TCheckListBox::Checked(int index) const
{
    const QListWidgetItem* row = item(index);
    // An index out of range reads as unchecked; SetChecked ignores such an index.
    return row && row->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    if (QListWidgetItem* row = item(index))
        row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), items_(new QButtonGroup(this))
{
    // buttonClicked follows user clicks, not setChecked, so Click is user-only.
    connect(items_, &QButtonGroup::buttonClicked, this, &TRadioGroup::Click);
}

int TRadioGroup::AddItem(const QString& caption)
{
    // The new button's id is its position, the count before adding; Item, ItemIndex and
    // SetItemIndex use ids as indexes. show() is needed because a child added to a widget already
    // shown stays hidden otherwise.
    const int index = Count();
    auto* item = new QRadioButton(caption, this);
    items_->addButton(item, index);
    PlaceItems();
    item->show();
    return index;
}

QRadioButton* TRadioGroup::Item(int index) const
{
    // Null when no button has that id.
    return qobject_cast<QRadioButton*>(items_->button(index));
}

int TRadioGroup::Count() const
{
    return static_cast<int>(items_->buttons().size());
}

int TRadioGroup::ItemIndex() const
{
    return items_->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // An index with no button clears the choice instead.
    if (QAbstractButton* item = items_->button(index)) {
        item->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = items_->checkedButton()) {
        // An exclusive group keeps one button checked; let go of it for a moment.
        items_->setExclusive(false);
        checked->setChecked(false);
        items_->setExclusive(true);
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    PlaceItems();
}

// The items share the height below the title evenly, as the class library spreads them.
void TRadioGroup::PlaceItems()
{
    const int count = Count();
    if (count == 0)
        return;
    // The title takes the font height plus 2, 4 more pixels are left at the bottom, and each item
    // gets at least 1 pixel. Height 100, font 13 and 4 items give top 15 and step 20, so the items
    // sit at y 15, 35, 55 and 75, inset 8 pixels on each side.
    const int top = fontMetrics().height() + 2;
    const int step = std::max((height() - top - 4) / count, 1);
    for (int index = 0; index < count; ++index)
        Item(index)->setGeometry(8, top + index * step, std::max(width() - 16, 0), step);
}

TDateTimePicker::TDateTimePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDateRange(ToQDate(static_cast<TDateTime>(kMinDay)), ToQDate(static_cast<TDateTime>(kMaxDay)));
    SetDateFormat(dfShort);
}

TDateTime TDateTimePicker::Date() const
{
    return ToDateTime(date());
}

void TDateTimePicker::SetDate(TDateTime value)
{
    setDate(ToQDate(value));
}

void TDateTimePicker::SetDateFormat(TDateFormat format)
{
    // The short pattern's letters d, dd, M, MM, yy and yyyy are also Qt's display format codes, so
    // the pattern is passed as it is; the long format comes from the widget's locale.
    setDisplayFormat(format == dfShort ? ToQString(FormatSettings().ShortDateFormat)
                                       : locale().dateFormat(QLocale::LongFormat));
}

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // The arrows repeat while held and take no focus, so the focus stays in the associated edit.
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetRange(int min, int max)
{
    min_ = min;
    // A maximum below the minimum is raised to it, and the position is clamped into the new range.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
}

void TUpDown::SetPosition(int position)
{
    position_ = std::clamp(position, min_, max_);
    if (associate_)
        associate_->SetText(IntToStr(position_));
}

void TUpDown::SetAssociate(TEdit* edit)
{
    associate_ = edit;
    // The current position is written into the new edit at once; a null edit just stops the
    // writing.
    SetPosition(position_);
}

void TUpDown::Step(int delta)
{
    int32_t shown = position_;
    // Steps from the number the user may have typed; a text that does not parse falls back to the
    // position.
    if (associate_ && !TryStrToInt(associate_->Text(), shown))
        shown = position_;
    // The sum is taken in 64 bits so a step at the int limits cannot overflow. With a range of 0
    // to 100 and "250" in the edit, the step starts from 100, and 100 + 1 is clamped back to 100.
    const int64_t from = std::clamp<int64_t>(shown, min_, max_);
    SetPosition(static_cast<int>(std::clamp<int64_t>(from + delta, min_, max_)));
}

void TUpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower arrow takes the odd pixel: height 21 gives 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
}
