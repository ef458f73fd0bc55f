#pragma once
// Driving forms headless. A UiScript answers, in the order given, every modal form, message box,
// file dialog, print dialog and popup menu the code under test shows; web pages are recorded.
// Anything that comes unexpected fails the test and is answered as a user closing it would.
//
//   UiScript script;
//   script.OnForm<TFormCalendar>([](TFormCalendar& form) { Click(form.BtOk); })
//         .OnMessage(mrYes)
//         .OnFileDialog("/tmp/base.qbk")
//         .OnPrintDialog(true)
//         .OnMenu("Edit");
//   ... run the code ...
//   EXPECT_TRUE(script.Done());
//
// A form's answer may open further forms (a nested modal run): they take the next steps.
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/gui/desktop.h"
#include "platform/gui/form.h"
#include "platform/gui/printing.h"

class QAbstractButton;
class QMenu;
class QPrinter;
class QWidget;
class TEdit;
class TListBox;
class TTabControl;

namespace testing_support {

class UiScript {
public:
    UiScript();
    ~UiScript();  // fails the test for steps never reached
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;

    // The next modal form must be a Form; `answer` fills it and clicks its buttons.
    template <typename Form>
    UiScript& OnForm(std::function<void(Form&)> answer)
    {
        return AddForm(Form::staticMetaObject.className(), [answer = std::move(answer)](TForm& form) {
            auto* expected = dynamic_cast<Form*>(&form);
            if (expected)
                answer(*expected);
            return expected != nullptr;
        });
    }
    // The next step is a message box, answered with `answer` (mrOk, mrYes, ...).
    UiScript& OnMessage(int answer);
    // The next step is a file dialog choosing `path` (with the filter of that number, counted from
    // 1; 0 keeps the one proposed); std::nullopt cancels it.
    UiScript& OnFileDialog(std::optional<AnsiString> path, int filterIndex = 0);
    // The next step is a print, printer setup or page setup dialog, confirmed when `confirm`.
    UiScript& OnPrintDialog(bool confirm);
    // The same, answered by `answer`, which may change the printer as the user would (its output
    // file, its paper); true confirms. A confirmed print preview paints its pages on the printer.
    UiScript& OnPrintDialogAnswer(std::function<bool(QPrinter&)> answer);
    // The next step is a popup menu choosing the item of that caption ("&" ignored); an empty
    // caption dismisses the menu.
    UiScript& OnMenu(const QString& caption);

    bool Done() const { return steps_.empty(); }
    const std::vector<TMessageRequest>& Messages() const { return messages_; }
    std::vector<AnsiString> MessageTexts() const;
    const std::vector<TFileDialogRequest>& FileDialogs() const { return fileDialogs_; }
    const std::vector<TPrintDialogKind>& PrintDialogs() const { return printDialogs_; }
    const std::vector<AnsiString>& Urls() const { return urls_; }
    // Captions of the items of every menu shown, one list per menu.
    const std::vector<std::vector<QString>>& Menus() const { return menus_; }

private:
    enum class TKind { Form, Message, FileDialog, PrintDialog, Menu };
    struct TStep {
        TKind Kind = TKind::Form;
        std::string What;
        std::function<bool(TForm&)> Form;
        int Answer = mrNone;
        std::optional<AnsiString> Path;
        int FilterIndex = 0;
        bool Confirm = false;
        std::function<bool(QPrinter&)> Printer;
        QString Caption;
    };

    static const char* KindName(TKind kind);
    UiScript& AddForm(std::string what, std::function<bool(TForm&)> answer);
    TStep& Add(TKind kind, std::string what);
    std::optional<TStep> Next(TKind kind, const std::string& what);

    void AnswerForm(TForm& form);
    int AnswerMessage(const TMessageRequest& request);
    std::optional<TFileDialogChoice> AnswerFileDialog(const TFileDialogRequest& request);
    bool AnswerPrintDialog(TPrintDialogKind kind, QPrinter& printer);
    QAction* AnswerMenu(QMenu& menu);

    std::deque<TStep> steps_;
    std::vector<TMessageRequest> messages_;
    std::vector<TFileDialogRequest> fileDialogs_;
    std::vector<TPrintDialogKind> printDialogs_;
    std::vector<AnsiString> urls_;
    std::vector<std::vector<QString>> menus_;

    TModalResponder previousModal_;
    TMessageHandler previousMessage_;
    TFileDialogResponder previousFileDialog_;
    TPrintDialogResponder previousPrintDialog_;
    TPopupMenuResponder previousMenu_;
    TUrlOpener previousUrl_;
};

// Installed by the test main for the whole run: a modal form, message, file dialog, print dialog,
// menu or web page that no UiScript expects fails the test instead of blocking it.
class StrictDesktop {
public:
    StrictDesktop();
    ~StrictDesktop();
    StrictDesktop(const StrictDesktop&) = delete;
    StrictDesktop& operator=(const StrictDesktop&) = delete;
};

// What a user does.
void Click(QAbstractButton* button);
void PressKey(QWidget* widget, int key);  // to the widget, as a key typed while it has the focus
void PressEscape(TForm& form);            // to the form's focused control
void PressEnter(TForm& form);
void CloseBox(TForm& form);
void TypeText(QWidget* widget, const QString& text);
void Retype(TEdit* edit, const QString& text);  // selects the whole text, then types over it
void ClickRow(TListBox* list, int row, Qt::MouseButton button = Qt::LeftButton);
void DoubleClickRow(TListBox* list, int row);
void ClickTab(TTabControl& tabs, int index);

// The texts of a list box's rows, top to bottom.
std::vector<AnsiString> Rows(const TListBox* list);

// The item of a menu with that caption ("&" ignored); nullptr when there is none.
QAction* MenuItem(QMenu& menu, const QString& caption);

}  // namespace testing_support
