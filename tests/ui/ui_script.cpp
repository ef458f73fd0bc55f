/*
 * Scripted answers to the desktop's modal windows for UI tests. Constructing a UiScript swaps its
 * own handlers in for modal forms, message boxes, file dialogs, print dialogs, popup menus and URL
 * opening; it keeps the previous ones and puts them back when destroyed. The On... builders queue
 * steps in a deque. Each handler first records the request, then Next takes the front step if it
 * is of the right kind, or fails the test and lets the handler fall back to a closing answer.
 * StrictDesktop installs handlers that fail on any window, and the free functions drive widgets
 * through QTest as a user would.
 */
#include "ui/ui_script.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/controls.h"
#include "platform/gui/convert.h"

namespace testing_support {

namespace {

// A lone '&' marks an accelerator and "&&" stands for a literal '&'. The pairs are parked as \x01
// while the single marks are removed, then restored. For example, "Save &&&As" becomes "Save
// \x01&As", then "Save \x01As", then "Save &As".
QString WithoutAccelerators(QString caption)
{
    caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

// What a user does with a window nobody expected: close it.
int DefaultAnswer(unsigned buttons)
{
    // Cancel wins over No, and No over Ok: Yes|No gives mrNo, and Ok alone gives mrOk.
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    return mrOk;
}

// Preview breaks out of the switch so the function returns a name after it for every value, even
// one outside the enum.
const char* PrintDialogName(TPrintDialogKind kind)
{
    switch (kind) {
    case TPrintDialogKind::Print:
        return "print";
    case TPrintDialogKind::PrinterSetup:
        return "printer setup";
    case TPrintDialogKind::PageSetup:
        return "page setup";
    case TPrintDialogKind::Preview:
        break;
    }
    return "print preview";
}

}  // namespace

// Each Set... call returns the handler it replaces. The lambdas capture this, so a script must
// stay in place while installed; copying is deleted in the header.
UiScript::UiScript()
{
    previousModal_ = SetModalResponder([this](TForm& form) { AnswerForm(form); });
    previousMessage_ = SetMessageHandler([this](const TMessageRequest& request) { return AnswerMessage(request); });
    previousFileDialog_ =
        SetFileDialogResponder([this](const TFileDialogRequest& request) { return AnswerFileDialog(request); });
    previousPrintDialog_ = SetPrintDialogResponder(
        [this](TPrintDialogKind kind, QPrinter& printer) { return AnswerPrintDialog(kind, printer); });
    previousMenu_ = SetPopupMenuResponder([this](QMenu& menu) { return AnswerMenu(menu); });
    // Opened URLs are only recorded; they take no step and never fail the test.
    previousUrl_ = SetUrlOpener([this](const AnsiString& url) { urls_.push_back(url); });
}

// Handlers go back first, so nested scripts unwind in reverse order. Then every step still queued
// is reported as a separate failure.
UiScript::~UiScript()
{
    SetModalResponder(std::move(previousModal_));
    SetMessageHandler(std::move(previousMessage_));
    SetFileDialogResponder(std::move(previousFileDialog_));
    SetPrintDialogResponder(std::move(previousPrintDialog_));
    SetPopupMenuResponder(std::move(previousMenu_));
    SetUrlOpener(std::move(previousUrl_));
    for (const TStep& step : steps_)
        ADD_FAILURE() << "the expected " << KindName(step.Kind) << " " << step.What << " never came";
}

// Returns a reference to the new step so the caller can fill its kind's field; emplace_back on a
// deque keeps references to earlier steps valid.
UiScript::TStep& UiScript::Add(TKind kind, std::string what)
{
    TStep& step = steps_.emplace_back();
    step.Kind = kind;
    step.What = std::move(what);
    return step;
}

// Used by OnForm, whose answer returns false when the form shown is not of the expected class.
UiScript& UiScript::AddForm(std::string what, std::function<bool(TForm&)> answer)
{
    Add(TKind::Form, std::move(what)).Form = std::move(answer);
    return *this;
}

UiScript& UiScript::OnMessage(int answer)
{
    // What reads, for example, "answered 6" in failure messages.
    Add(TKind::Message, "answered " + std::to_string(answer)).Answer = answer;
    return *this;
}

UiScript& UiScript::OnFileDialog(std::optional<AnsiString> path, int filterIndex)
{
    // Gives "choosing <path>" or "cancelled"; a null path means the dialog is cancelled.
    const std::string what = path ? "choosing " + *path : std::string("cancelled");
    TStep& step = Add(TKind::FileDialog, what);
    step.Path = std::move(path);
    step.FilterIndex = filterIndex;
    return *this;
}

UiScript& UiScript::OnPrintDialog(bool confirm)
{
    // Uses the same kind as OnPrintDialogAnswer; AnswerPrintDialog prefers a Printer function over
    // Confirm.
    Add(TKind::PrintDialog, confirm ? "confirmed" : "cancelled").Confirm = confirm;
    return *this;
}

UiScript& UiScript::OnPrintDialogAnswer(std::function<bool(QPrinter&)> answer)
{
    Add(TKind::PrintDialog, "answered").Printer = std::move(answer);
    return *this;
}

UiScript& UiScript::OnMenu(const QString& caption)
{
    // An empty caption means dismissing the menu.
    const std::string what = caption.isEmpty() ? std::string("dismissed") : "choosing " + caption.toStdString();
    Add(TKind::Menu, what).Caption = caption;
    return *this;
}

// Includes messages that came unexpected, in the order they were shown.
std::vector<AnsiString> UiScript::MessageTexts() const
{
    std::vector<AnsiString> texts;
    for (const TMessageRequest& message : messages_)
        texts.push_back(message.Text);
    return texts;
}

const char* UiScript::KindName(TKind kind)
{
    switch (kind) {
    case TKind::Form:
        return "form";
    case TKind::Message:
        return "message box";
    case TKind::FileDialog:
        return "file dialog";
    case TKind::PrintDialog:
        return "print dialog";
    case TKind::Menu:
        break;
    }
    return "popup menu";
}

// Fails and returns nothing when the queue is empty or its front step is of another kind. A
// mismatched step stays at the front, so a later window of its kind can still take it.
std::optional<UiScript::TStep> UiScript::Next(TKind kind, const std::string& what)
{
    if (steps_.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << " " << what << " (no step left)";
        return std::nullopt;
    }
    if (steps_.front().Kind != kind) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << " " << what << " (expected the "
                      << KindName(steps_.front().Kind) << " " << steps_.front().What << ")";
        return std::nullopt;
    }
    TStep step = std::move(steps_.front());
    steps_.pop_front();  // before answering: the answer may open the next window
    return step;
}

// The class name from Qt's meta object is what OnForm registered. Without a step the form is left
// as it is; a step whose cast fails reports both names.
void UiScript::AnswerForm(TForm& form)
{
    const std::string name = form.metaObject()->className();
    if (std::optional<TStep> step = Next(TKind::Form, name)) {
        if (!step->Form(form))
            ADD_FAILURE() << "expected the form " << step->What << ", got " << name;
    }
}

// Recorded before Next, so unexpected messages still appear in Messages(); they get the closing
// answer of DefaultAnswer.
int UiScript::AnswerMessage(const TMessageRequest& request)
{
    messages_.push_back(request);
    const std::optional<TStep> step = Next(TKind::Message, "\"" + request.Text + "\"");
    return step ? step->Answer : DefaultAnswer(request.Buttons);
}

// No step and a step without a path both return nullopt, which cancels the dialog.
std::optional<TFileDialogChoice> UiScript::AnswerFileDialog(const TFileDialogRequest& request)
{
    fileDialogs_.push_back(request);
    const std::optional<TStep> step = Next(TKind::FileDialog, "with the filter \"" + request.Filter + "\"");
    if (!step || !step->Path)
        return std::nullopt;
    return TFileDialogChoice(*step->Path, step->FilterIndex);
}

// With no step the result is false, which cancels the dialog; a Printer function decides before
// Confirm.
bool UiScript::AnswerPrintDialog(TPrintDialogKind kind, QPrinter& printer)
{
    printDialogs_.push_back(kind);
    const std::optional<TStep> step = Next(TKind::PrintDialog, PrintDialogName(kind));
    if (step && step->Printer)
        return step->Printer(printer);
    return step && step->Confirm;
}

// Each menu's captions are recorded before answering, skipping separators and stripped of
// accelerators. A missing step or an empty caption returns nullptr, which dismisses the menu.
QAction* UiScript::AnswerMenu(QMenu& menu)
{
    std::vector<QString> captions;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator())
            captions.push_back(WithoutAccelerators(action->text()));
    }
    menus_.push_back(captions);
    const std::optional<TStep> step = Next(TKind::Menu, "");
    if (!step || step->Caption.isEmpty())
        return nullptr;
    QAction* chosen = MenuItem(menu, step->Caption);
    if (!chosen)
        ADD_FAILURE() << "the menu has no item " << step->Caption.toStdString();
    else if (!chosen->isEnabled())
        ADD_FAILURE() << "the menu item " << step->Caption.toStdString() << " is disabled";
    return chosen;
}

// Does not save the handlers it replaces; its destructor clears them all with empty functions.
StrictDesktop::StrictDesktop()
{
    SetModalResponder([](TForm& form) { ADD_FAILURE() << "unexpected modal form " << form.metaObject()->className(); });
    SetMessageHandler([](const TMessageRequest& request) {
        ADD_FAILURE() << "unexpected message box \"" << request.Text << "\"";
        // The test still goes on: the message gets the same closing answer a UiScript would give.
        return DefaultAnswer(request.Buttons);
    });
    SetFileDialogResponder([](const TFileDialogRequest& request) -> std::optional<AnsiString> {
        ADD_FAILURE() << "unexpected file dialog with the filter \"" << request.Filter << "\"";
        return std::nullopt;
    });
    SetPrintDialogResponder([](TPrintDialogKind kind, QPrinter&) {
        ADD_FAILURE() << "unexpected " << PrintDialogName(kind) << " dialog";
        return false;
    });
    SetPopupMenuResponder([](QMenu&) -> QAction* {
        ADD_FAILURE() << "unexpected popup menu";
        return nullptr;
    });
    SetUrlOpener([](const AnsiString& url) { ADD_FAILURE() << "unexpected web page " << url; });
}

StrictDesktop::~StrictDesktop()
{
    SetModalResponder({});
    SetMessageHandler({});
    SetFileDialogResponder({});
    SetPrintDialogResponder({});
    SetPopupMenuResponder({});
    SetUrlOpener({});
}

// ASSERT_TRUE returns from this void function on failure, so a disabled button is never clicked.
void Click(QAbstractButton* button)
{
    ASSERT_TRUE(button->isEnabled()) << "a disabled button cannot be clicked";
    button->click();
}

// The int is cast to Qt::Key so callers can pass Qt::Key_ values or plain codes.
void PressKey(QWidget* widget, int key)
{
    QTest::keyClick(widget, static_cast<Qt::Key>(key));
}

void PressEscape(TForm& form)
{
    // Falls back to the form itself when no control has focus.
    PressKey(form.focusWidget() ? form.focusWidget() : &form, Qt::Key_Escape);
}

void PressEnter(TForm& form)
{
    PressKey(form.focusWidget() ? form.focusWidget() : &form, Qt::Key_Return);
}

void CloseBox(TForm& form)
{
    // close() sends the form a close event, just as the title bar's close box would.
    form.close();
}

void TypeText(QWidget* widget, const QString& text)
{
    QTest::keyClicks(widget, text);
}

void Retype(TEdit* edit, const QString& text)
{
    // Selecting everything first makes the typed text replace the old one and not append to it.
    edit->selectAll();
    TypeText(edit, text);
}

void ClickRow(TListBox* list, int row, Qt::MouseButton button)
{
    // visualItemRect is in viewport coordinates, so the click goes to the viewport at the row's
    // centre.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), button, Qt::NoModifier, rect.center());
}

void DoubleClickRow(TListBox* list, int row)
{
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

void ClickTab(TTabControl& tabs, int index)
{
    // Clicks the centre of the tab's rectangle on the tab bar itself.
    QTest::mouseClick(tabs.TabBar(), Qt::LeftButton, Qt::NoModifier, tabs.TabBar()->tabRect(index).center());
}

std::vector<AnsiString> Rows(const TListBox* list)
{
    std::vector<AnsiString> rows;
    for (int row = 0; row < list->Count(); ++row)
        rows.push_back(list->ItemText(row));
    return rows;
}

QAction* MenuItem(QMenu& menu, const QString& caption)
{
    // Both sides are stripped, so "&Edit" and "Edit" both match an item "&Edit"; the first match
    // wins.
    const QString wanted = WithoutAccelerators(caption);
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && WithoutAccelerators(action->text()) == wanted)
            return action;
    }
    return nullptr;
}

}  // namespace testing_support
