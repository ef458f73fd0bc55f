// What holds for every dialog of the program: Escape closes it; at its smallest size every
// control lies inside its container, none covers another and every caption fits; a name too long
// for its row in a list ends in an ellipsis inside its cell.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "platform/gui/skin.h"
#include "tools/programdialogs.h"
#include "ui/basebuilder.h"
#include "ui/dialogscopes.h"
#include "ui/main/accounticons.h"
#include "ui/paintrecorder.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// Builds the label used in failure messages: the class name, then the object name if one is set,
// then the caption in quotes for buttons, labels and group boxes. For example, a QPushButton named
// BtOk with the text OK gives QPushButton BtOk "OK".
QString Name(const QWidget* widget)
{
    const QString name = widget->objectName();
    QString caption;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        caption = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        caption = label->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        caption = group->title();
    return QString::fromLatin1(widget->metaObject()->className()) + (name.isEmpty() ? "" : " " + name) +
           (caption.isEmpty() ? "" : " \"" + caption + "\"");
}

// Adds position and size in the parent's coordinates, for example " at 10,20 75x24", so a failure
// shows where the control was placed.
std::string Describe(const QWidget* widget)
{
    return (Name(widget) +
            QString(" at %1,%2 %3x%4").arg(widget->x()).arg(widget->y()).arg(widget->width()).arg(widget->height()))
        .toStdString();
}

// Compares the exact meta-object, so only widgets created as QFrame itself count; subclasses such
// as QLabel do not.
bool IsPlainFrame(const QWidget* widget)
{
    return widget->metaObject() == &QFrame::staticMetaObject;
}

// Widgets whose children the form places itself: the form, group boxes, tab controls' client
// areas, the pages of page controls and plain frames (panels and bevels).
bool IsContainer(const QWidget* widget, const QWidget* form)
{
    if (widget == form || qobject_cast<const QGroupBox*>(widget) || IsPlainFrame(widget))
        return true;
    // inherits() matches by class name, so subclasses of TTabControl count as well.
    if (widget->inherits("TTabControl"))
        return true;
    // The page of a QTabWidget is a child of the tab widget's internal QStackedWidget, so the
    // check looks two parents up.
    const QWidget* stack = widget->parentWidget();
    return stack && qobject_cast<const QStackedWidget*>(stack) && stack->parentWidget() &&
           qobject_cast<const QTabWidget*>(stack->parentWidget());
}

std::vector<QWidget*> PlacedChildren(QWidget* container)
{
    std::vector<QWidget*> children;
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Windows, controls hidden relative to the container and controls of empty size are left
        // out, so they never take part in the containment or overlap checks.
        if (child && !child->isWindow() && child->isVisibleTo(container) && !child->size().isEmpty())
            children.push_back(child);
    }
    return children;
}

// A caption as shown: "&&" is an "&", a single "&" marks the accelerator.
QString Caption(const QString& text)
{
    QString plain = text;
    // "&&" is parked on a placeholder so that removing the single "&" marks leaves it alone. For
    // example, "Save && &Close" becomes "Save & Close".
    plain.replace(QLatin1String("&&"), QLatin1String("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return plain;
}

// The widest line of a caption, its accelerator marks left out.
int CaptionWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    // Each line of a multi-line caption is measured on its own, and the widest one counts.
    for (const QString& line : Caption(text).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The width a caption needs inside its control, or -1 when the control's caption is not checked.
int NeededWidth(const QWidget* widget)
{
    // All widths are measured in the widget's own font.
    const QFontMetrics metrics(widget->font());
    const QStyle* style = widget->style();
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        if (button->text().isEmpty())
            return -1;
        // An icon adds its width plus a gap, and a fixed margin is added to the caption. For
        // example, a 60 px caption with a 16 px icon needs 60 + 20 + 8 = 88 px.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return CaptionWidth(metrics, button->text()) + icon + 8;
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
        if (box->text().isEmpty())
            return -1;
        // The box indicator, the spacing after it and the caption sit side by side on one line.
        return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget) +
               CaptionWidth(metrics, box->text());
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
        if (radio->text().isEmpty())
            return -1;
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget) +
               CaptionWidth(metrics, radio->text());
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // Labels that wrap or may render rich text are not checked, because their width is not
        // that of one line of plain text.
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return -1;
        int widest = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));  // a label shows "&" as it is
        // Adds the frame and margins: the gap between the label's full width and its contents
        // rectangle.
        return widest + label->width() - label->contentsRect().width();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        if (group->title().isEmpty())
            return -1;
        return CaptionWidth(metrics, group->title()) + 16;
    }
    // Other widgets return -1, which is below any width, so the caption check always passes for
    // them.
    return -1;
}

void CheckContainer(QWidget* container, QWidget* form)
{
    const std::vector<QWidget*> children = PlacedChildren(container);
    for (QWidget* child : children) {
        SCOPED_TRACE(Describe(child));
        // The child's geometry is in the container's coordinates and rect() starts at the origin,
        // so this holds only when the child lies wholly inside the container.
        EXPECT_TRUE(container->rect().contains(child->geometry())) << "outside " << Describe(container);
        const int needed = NeededWidth(child);
        EXPECT_LE(needed, child->width()) << "its caption is cut";
        // A tab bar's size hint spans all its tabs.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(child)) {
            EXPECT_LE(tabs->tabBar()->sizeHint().width(), tabs->width()) << "its tabs do not fit";
        }
        if (child->inherits("TTabControl")) {
            // The first QTabBar found below the control is taken as its tab bar.
            EXPECT_LE(child->findChild<QTabBar*>()->sizeHint().width(), child->width()) << "its tabs do not fit";
        }
        for (QWidget* other : children) {
            // The pointer comparison checks each unordered pair once and skips the child itself.
            if (other <= child || !child->geometry().intersects(other->geometry()))
                continue;
            // A panel may hold controls, a backdrop lies behind everything; a bevel line may touch none.
            const auto holds = [container](const QWidget* outer, const QWidget* inner) {
                // An overlap is allowed when the outer widget is a plain frame that wholly
                // contains the inner one, or when the outer widget fills the whole container as a
                // backdrop.
                return (IsPlainFrame(outer) && outer->geometry().contains(inner->geometry())) ||
                       outer->geometry() == container->rect();
            };
            EXPECT_TRUE(holds(child, other) || holds(other, child)) << "covers " << Describe(other);
        }
        // Recurses so that controls inside panels, group boxes and tab pages are checked against
        // their own container.
        if (IsContainer(child, form))
            CheckContainer(child, form);
        // A page has its place once it is shown.
        if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
            // Each page is made current and events are processed so its layout is applied before
            // it is checked; the last tab stays current afterwards.
            for (int i = 0; i < tabs->count(); ++i) {
                SCOPED_TRACE(tabs->tabText(i).toStdString());
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                CheckContainer(tabs->widget(i), form);
            }
        }
    }
}

}  // namespace

TEST(EveryDialogTest, EscapeClosesIt)
{
    const SettingsScope settings;
    for (const TProgramDialog& dialog : ProgramDialogs()) {
        SCOPED_TRACE(dialog.Name);
        // Made without a parent, so the unique_ptr owns and deletes each dialog.
        const std::unique_ptr<QWidget> widget = dialog.Make(nullptr);
        auto* form = dynamic_cast<TForm*>(widget.get());
        // Only a TForm can be shown modally here; the assertion ends the whole test at the first
        // dialog that is not a TForm.
        ASSERT_NE(form, nullptr);
        bool closed = false;
        UiScript script;
        // The callback runs while the form is shown. It presses Escape and records whether the
        // form is then hidden; closed stays false if the callback never runs.
        script.OnForm<TForm>([&](TForm& shown) {
            PressEscape(shown);
            closed = !shown.isVisible();
        });
        form->ShowModal();
        EXPECT_TRUE(closed);
    }
}

TEST(EveryDialogTest, AtItsSmallestSizeNothingOverlapsAndEveryCaptionFits)
{
    const SettingsScope settings;
    for (const TProgramDialog& dialog : ProgramDialogs()) {
        SCOPED_TRACE(dialog.Name);
        const std::unique_ptr<QWidget> form = dialog.Make(nullptr);
        form->show();
        // Shown before the resize, then events are processed so the resize takes effect. The
        // following check confirms the form really reached its minimum size.
        form->resize(form->minimumSize());
        QApplication::processEvents();
        EXPECT_EQ(form->size(), form->minimumSize());
        // The form is both the first container checked and the form that IsContainer compares
        // against.
        CheckContainer(form.get(), form.get());
    }
}

TEST(EveryDialogTest, ALongNameInAListRowEndsInAnEllipsisInsideItsCell)
{
    const SettingsScope settings;
    BaseBuilder base;
    const QPixmap skin = CreateImgLines();
    const TImageList icons = CreateAccountIcons();
    // Sorts first in every list.
    const AnsiString name = "A name far too long for a row of any list in the dialogs, however wide the list is and "
                            "whatever font it is drawn in";
    // The same name is used as an account, as the full name of a currency with the code LNG, and
    // as an expense category, so each list checked below has it in its first row.
    base.AddAccount(name, kEuro);
    base.AddCurrency("LNG", name);
    base.AddCategory(SubTypeRoot::Expense, name);

    // Paints a row and returns where the name's text ends; fails unless it is cut short.
    const auto nameEnd = [](const char* list, const std::function<void(QPainter&)>& paint) {
        SCOPED_TRACE(list);
        // The painter is closed in its own scope so that every draw is recorded before the texts
        // are read.
        PaintRecorder device(QSize(800, 100));
        {
            QPainter painter(&device);
            paint(painter);
        }
        for (const PaintRecorder::Text& text : device.Texts()) {
            if (text.String.startsWith(QStringLiteral("A name"))) {
                // The first recorded text that starts with the name must end in U+2026, the
                // horizontal ellipsis.
                EXPECT_TRUE(text.String.endsWith(QChar(0x2026))) << text.String.toStdString();
                return text.Baseline.x() + QFontMetrics(text.Font).horizontalAdvance(text.String);
            }
        }
        ADD_FAILURE() << "the name is not drawn";
        // After a failure it returns 0.0, so the caller's comparison passes and only the recorded
        // failure shows.
        return 0.0;
    };
    // left() + width() is one pixel past QRect::right(), so a text may end exactly at the row's
    // edge.
    const auto rightOf = [](const QRect& rect) { return rect.left() + rect.width(); };

    UiScript script;
    script.OnForm<TFormAccounts>([&](TFormAccounts& form) {
        // Row 0 holds the long name, because it sorts first.
        const QRect row = form.LBAccounts->visualItemRect(form.LBAccounts->item(0));
        EXPECT_LE(nameEnd("accounts", [&](QPainter& painter) { form.LBAccountsDrawItem(painter, 0, row, 0); }),
                  rightOf(row) - 8);
    });
    // Each OnForm is registered before the matching Execute, so the callback runs on the form that
    // Execute shows.
    TFormAccounts().Execute(&base.Base(), &skin, &icons);

    script.OnForm<TFormCurrences>([&](TFormCurrences& form) {
        const QRect row = form.LBCurrences->visualItemRect(form.LBCurrences->item(0));
        // The full name stops before the column of the short name.
        EXPECT_LE(nameEnd("currencies",
                          [&](QPainter& painter) { form.LBCurrencesDrawItem(painter, 0, row, odSelected); }),
                  rightOf(row) - 75);
    });
    TFormCurrences().Execute(&base.Base(), &skin);

    script.OnForm<TFormExchangeRate>([&](TFormExchangeRate& form) {
        const QRect row = form.CurrenciesList2->visualItemRect(form.CurrenciesList2->item(0));
        EXPECT_LE(nameEnd("exchange rates",
                          [&](QPainter& painter) { form.CurrenciesList2DrawItem(painter, 0, row, 0); }),
                  rightOf(row));
    });
    TFormExchangeRate().Execute(&base.Base(), &skin);

    script.OnForm<TFormTypes>([&](TFormTypes& form) {
        // Top(0) is the first top-level node, where the long category sorts.
        TTreeNode* item = form.SubTypeTree->Top(0);
        const QRect row = form.SubTypeTree->RowRect(item);
        EXPECT_LE(nameEnd("categories",
                          [&](QPainter& painter) { form.SubTypeTreeCustomDrawItem(painter, *item, row, 0); }),
                  rightOf(row));
    });
    TFormTypes().Execute(&base.Base(), &skin, 1);

    script.OnForm<TFormSelectType>([&](TFormSelectType& form) {
        TTreeNode* item = form.SubTypeTree->Top(0);
        const QRect row = form.SubTypeTree->RowRect(item);
        EXPECT_LE(nameEnd("chooser",
                          [&](QPainter& painter) { form.SubTypeTreeCustomDrawItem(painter, *item, row, odSelected); }),
                  rightOf(row));
    });
    TFormSelectType().Execute(&base.Base(), &skin, 0, SubTypeRoot::Expense);
}
