#pragma once
// Controls with the class library's events. Data texts (typed by the user, read from the base)
// go in and out as AnsiString; captions are set with Qt's own QString setters (ToQString).
//
// Which change handlers run when:
//  - TEdit::Change runs for every change of the text, typed or set by the program.
//  - TComboBox::Change, TListBox::Click, TTabControl::Change, TPageControl::Change and
//    TCheckBox::Click run only for the user's own change (mouse, keyboard, wheel), never for one
//    made by the program through any setter, Qt's own included.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVariant>
#include <functional>

#include "platform/ansistring.h"
#include "platform/datetime.h"

class QButtonGroup;
class QRadioButton;
class QTabBar;
class QToolButton;
class TRowDelegate;

// A one-line edit. Its maximum length limits what the user types or pastes only: text set by
// the program is kept whole (QLineEdit::setMaxLength would cut it; do not use it).
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    AnsiString Text() const;
    void SetText(const AnsiString& text);

    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int characters);  // 0: no limit

    // Puts back the text the edit held before its last change: the last accepted text.
    void Undo();

    // Checks what the user enters (typed, pasted, dropped; not the program's own texts): given the
    // text as it would become and the cursor in it, returns false to keep the text as it was, or
    // true with the text (and cursor) to take, which it may rewrite.
    using TInputFilter = std::function<bool(QString& text, int& cursor)>;
    void SetInputFilter(TInputFilter filter) { inputFilter_ = std::move(filter); }

    // Shows every character as `mask` (a password field); a null character shows the text.
    void SetPasswordChar(QChar mask);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TTypingLimit;

    void TextChanged(const QString& text);
    template <typename Input>
    void Typed(Input&& input);

    QString previous_;
    QString current_;
    QVariant keptBytes_;  // of the text the program set, while it is not UTF-8
    int maxLength_ = 0;
    int typing_ = 0;  // depth of user input being handled
    TInputFilter inputFilter_;
};

// A label that shows its caption as plain text ("<" and "&" as themselves).
class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);
    void SetCaption(const AnsiString& caption);
    AnsiString Caption() const;

signals:
    // The left button released over the label.
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// An edit with its caption label above it. The label is a sibling in the same parent that
// follows the edit: it moves, shows, hides, is enabled and is deleted with it.
class TLabeledEdit : public TEdit {
    Q_OBJECT

public:
    explicit TLabeledEdit(QWidget* parent);
    ~TLabeledEdit() override;

    TLabel* EditLabel() const { return label_; }
    void setVisible(bool visible) override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PlaceLabel();

    QPointer<TLabel> label_;
};

class TCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TCheckBox(QWidget* parent = nullptr);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

signals:
    void Click();
};

// A multi-line edit of plain text. Its maximum length, like TEdit's, limits what the user types
// or pastes only. Tab and Shift+Tab move the focus on, as in a one-line edit; Ctrl+Tab types a
// tab character.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    AnsiString Text() const;
    void SetText(const AnsiString& text);

    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int characters);  // 0: no limit

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    template <typename Input>
    void Typed(Input&& input);

    int maxLength_ = 0;
};

// A drop-down list.
class TComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBox(QWidget* parent = nullptr);

    void AddItem(const AnsiString& text);
    AnsiString ItemText(int index) const;
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }  // -1 selects nothing
    AnsiString Text() const;

signals:
    void Change();
};

// An editable combo box: a text of the user's own, with a sorted list of suggestions. Its edit is
// a TEdit, so its maximum length limits typing only. With automatic drop-down on, typing shows the
// list with the first suggestion that starts with the typed text highlighted; the focus stays in
// the edit. Enter picks a highlighted suggestion; otherwise it goes on to the form (the default
// button). Typed texts are never added to the list.
class TEditComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TEditComboBox(QWidget* parent = nullptr);

    AnsiString Text() const;
    void SetText(const AnsiString& text);
    int MaxLength() const;
    void SetMaxLength(int characters);  // 0: no limit

    // Inserts a suggestion in its sorted place (case-insensitive, as a sorted system list).
    void AddItem(const AnsiString& text);
    AnsiString ItemText(int index) const;
    // Removes every suggestion; the text stays.
    void ClearItems();

    bool AutoDropDown() const;
    void SetAutoDropDown(bool on);

private:
    TEdit* edit_;
};

// A list box, owner-drawn on request.
class TListBox : public QListWidget {
    Q_OBJECT

public:
    // Paints row `index` into `rect` (viewport coordinates); state holds TOwnerDrawState flags.
    using TDrawItem = std::function<void(QPainter& painter, int index, const QRect& rect, unsigned state)>;

    explicit TListBox(QWidget* parent = nullptr);

    // Rows of a fixed height, painted by `draw` (the class library's OnDrawItem).
    void SetOwnerDraw(int itemHeight, TDrawItem draw);

    void AddItem(const AnsiString& text);
    void DeleteItem(int index);
    AnsiString ItemText(int index) const;
    int Count() const { return count(); }

    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);  // -1 selects nothing
    // The row at a point of the viewport; -1 when there is none.
    int ItemAtPos(const QPoint& point) const;

signals:
    // A left click on a row, or the user moving the selection with the keyboard or mouse.
    void Click();
    void DblClick();
    // Any button pressed over the list. Only the left button selects; a form that wants the
    // right button to select does it itself.
    void MouseDown(Qt::MouseButton button, const QPoint& point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <typename Input>
    void ClickIfMoved(Input&& input);

    TRowDelegate* delegate_;
};

// A row of tabs over one client area that the form's controls share (TabTransaction): the
// controls are children of the tab control, placed as the layout gives them.
class TTabControl : public QWidget {
    Q_OBJECT

public:
    explicit TTabControl(QWidget* parent = nullptr);

    int AddTab(const QString& caption);
    void ClearTabs();
    int TabCount() const;
    int TabIndex() const;
    void SetTabIndex(int index);
    QTabBar* TabBar() const;

signals:
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* bar_;
};

// Pages with controls of their own, one shown at a time.
class TPageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit TPageControl(QWidget* parent = nullptr);

    // Adds a page; the page's controls are made its children.
    QWidget* AddPage(const QString& caption);
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index) { setCurrentIndex(index); }

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// ---------------------------------------------------------------------------------------------
// More of the class library's controls: a check list, a radio group, a date picker and an
// up-down control. Radio buttons, sliders and grids are Qt's own (QRadioButton::clicked runs for
// the user only; QSlider::valueChanged, like the class library's OnChange, for every change).

// A list box whose rows carry check boxes. Every row added is checkable and starts unchecked.
class TCheckListBox : public TListBox {
    Q_OBJECT

public:
    explicit TCheckListBox(QWidget* parent = nullptr);

    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
};

// A framed group of radio buttons, one above the other, of which at most one is chosen.
class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    // Appends an item; returns its index.
    int AddItem(const QString& caption);
    QRadioButton* Item(int index) const;
    int Count() const;

    int ItemIndex() const;         // -1: none chosen
    void SetItemIndex(int index);  // -1 chooses none

signals:
    // The user chose an item.
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceItems();

    QButtonGroup* items_;
};

// A date picker with a drop-down calendar. It holds whole days from 0001-01-01 to 9999-12-31.
class TDateTimePicker : public QDateEdit {
    Q_OBJECT

public:
    enum TDateFormat { dfShort, dfLong };

    explicit TDateTimePicker(QWidget* parent = nullptr);

    TDateTime Date() const;
    // A damaged value shows the nearest day the picker holds.
    void SetDate(TDateTime value);
    // Short: the short date format of the format settings; long: the locale's long format.
    void SetDateFormat(TDateFormat format);
};

// Two arrow buttons that step a whole number shown in an associated edit.
class TUpDown : public QWidget {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent = nullptr);

    void SetRange(int min, int max);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    // Clamped to the range; shown in the associated edit.
    void SetPosition(int position);
    // The edit whose number the arrows step; its text is written on every step.
    void SetAssociate(TEdit* edit);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Steps from the number the edit shows (the position when it shows none).
    void Step(int delta);

    QToolButton* up_;
    QToolButton* down_;
    TEdit* associate_ = nullptr;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};
