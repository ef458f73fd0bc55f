#include "platform/gui/controls.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QValidator>
#include <memory>

#include "platform/gui/convert.h"
#include "platform/gui/desktop.h"
#include "platform/gui/drawing.h"
#include "platform/gui/rowdelegate.h"

namespace {

// Runs the handler of a user input event and reports whether it moved the current index.
template <typename Widget, typename Input>
bool MovesCurrent(const Widget& widget, Input&& input)
{
    const int before = widget.currentIndex();
    input();
    return widget.currentIndex() != before;
}

// A tab bar that reports the tab changes the user makes.
class TUserTabBar : public QTabBar {
public:
    TUserTabBar(QWidget* parent, std::function<void()> userChange)
        : QTabBar(parent), userChange_(std::move(userChange))
    {
    }

protected:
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

// Cuts what the user inserts so that the text stays within the edit's maximum length. A text
// that is already longer (set by the program) may shrink but not grow.
class TTypingLimit : public QValidator {
public:
    explicit TTypingLimit(TEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& position) const override
    {
        const int limit = edit_->maxLength_;
        if (edit_->typing_ == 0 || limit <= 0)
            return Acceptable;
        const qsizetype allowed = std::max<qsizetype>(limit, edit_->current_.size());
        qsizetype excess = input.size() - allowed;
        if (excess <= 0)
            return Acceptable;
        if (excess > position)
            return Invalid;
        if (input.at(position - excess).isLowSurrogate() && excess < position)
            ++excess;  // never keep half of a character
        input.remove(position - excess, excess);
        position -= static_cast<int>(excess);
        return input == edit_->current_ ? Invalid : Acceptable;
    }

private:
    TEdit* edit_;
};

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TTypingLimit(this));
    connect(this, &QLineEdit::textChanged, this, &TEdit::TextChanged);
}

AnsiString TEdit::Text() const
{
    return ToAnsi(text());
}

void TEdit::SetText(const AnsiString& text)
{
    setText(ToQString(text));
}

void TEdit::SetMaxLength(int characters)
{
    maxLength_ = std::max(characters, 0);
}

void TEdit::Undo()
{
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

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::clicked, this, &TCheckBox::Click);
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, &TComboBox::Change);
}

void TComboBox::AddItem(const AnsiString& text)
{
    addItem(ToQString(text));
}

AnsiString TComboBox::ItemText(int index) const
{
    return ToAnsi(itemText(index));
}

AnsiString TComboBox::Text() const
{
    return ToAnsi(currentText());
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent), delegate_(new TRowDelegate(this))
{
    setItemDelegate(delegate_);
    setSelectionMode(SingleSelection);
    setUniformItemSizes(true);
}

void TListBox::SetOwnerDraw(int itemHeight, TDrawItem draw)
{
    delegate_->SetRowHeight(itemHeight);
    delegate_->SetPaint([this, draw = std::move(draw)](QPainter& painter, const QStyleOptionViewItem& option,
                                                       const QModelIndex& index) {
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
    doItemsLayout();
}

void TListBox::AddItem(const AnsiString& text)
{
    addItem(ToQString(text));
}

void TListBox::DeleteItem(int index)
{
    delete takeItem(index);
}

AnsiString TListBox::ItemText(int index) const
{
    const QListWidgetItem* row = item(index);
    return row ? ToAnsi(row->text()) : AnsiString();
}

void TListBox::SetItemIndex(int index)
{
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
    ClickIfMoved([&] { QListWidget::mouseMoveEvent(event); });
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    ClickIfMoved([&] { QListWidget::keyPressEvent(event); });
}

TTabControl::TTabControl(QWidget* parent)
    : QWidget(parent), bar_(new TUserTabBar(this, [this] { emit Change(); }))
{
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
}

int TTabControl::AddTab(const QString& caption)
{
    const int index = bar_->addTab(caption);
    bar_->resize(bar_->sizeHint());
    return index;
}

void TTabControl::ClearTabs()
{
    while (bar_->count() > 0)
        bar_->removeTab(bar_->count() - 1);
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
    const int barHeight = bar_->count() > 0 ? bar_->sizeHint().height() : 0;
    frame.rect = rect().adjusted(0, std::max(barHeight - 1, 0), 0, 0);
    frame.tabBarSize = bar_->count() > 0 ? bar_->sizeHint() : QSize();
    frame.shape = QTabBar::RoundedNorth;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void TTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    bar_->resize(std::min(bar_->sizeHint().width(), width()), bar_->sizeHint().height());
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new TUserTabBar(this, [this] { emit Change(); }));
}

QWidget* TPageControl::AddPage(const QString& caption)
{
    auto* page = new QWidget;
    addTab(page, caption);
    return page;
}

void TPageControl::keyPressEvent(QKeyEvent* event)
{
    if (MovesCurrent(*this, [&] { QTabWidget::keyPressEvent(event); }))
        emit Change();
}
