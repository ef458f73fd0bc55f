#pragma once
// Modal forms with the class library's behaviour, on top of QDialog.
//
//  - A form runs modally through RunModal (ShowModal, and exec() too, end up there) and returns
//    its ModalResult: mrOk 1, mrCancel 2, or a form's own result such as 3.
//  - A TButton may carry a modal result. Clicking it sets the form's ModalResult first, then
//    runs the button's Click handler (which may set mrNone again to keep the form open); the
//    form closes when ModalResult is not mrNone afterwards. A handler of any other control that
//    sets a ModalResult closes the form at once.
//  - Enter clicks the default button (QPushButton::setDefault). Escape clicks the visible and
//    enabled button marked SetCancel(true), whatever its modal result; while the marked button is
//    hidden or disabled it does nothing. A form without a marked button is closed by Escape as by
//    its close box. The close box gives mrCancel. So a cancel button with a result of its own (3)
//    stays distinguishable from the close box (2).
//  - Activate is emitted each time the form is shown (the class library's OnActivate).
//  - A form's font is Arial 13 pixels unless it sets its own.
//
// Tests install a responder with SetModalResponder: RunModal then shows the form without a
// blocking loop, calls the responder (which fills fields and clicks buttons) and returns the
// resulting ModalResult. A form the responder leaves open is closed as by its close box.
#include <QDialog>
#include <QPushButton>
#include <functional>

#include "platform/dialogs.h"

class TButton;

class TForm : public QDialog {
    Q_OBJECT

public:
    explicit TForm(QWidget* owner = nullptr);

    int ShowModal();

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);

    // QDialog's entry points keep the class library's meaning: exec() runs through RunModal,
    // accept() is mrOk, reject() is the close box (mrCancel).
    int exec() override;
    void accept() override;
    void reject() override;

signals:
    void Activate();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TButton;
    friend int RunModal(TForm& form);

    void BeginButtonClick(int buttonResult);
    void EndButtonClick();
    void EndModal();
    // The button marked SetCancel(true); with usableOnly, only while it is visible and enabled.
    TButton* CancelButton(bool usableOnly = true) const;

    int modalResult_ = mrNone;
    int buttonClicks_ = 0;  // depth of button clicks being handled
};

class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    // The button that Escape clicks.
    bool Cancel() const { return cancel_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }

signals:
    // The click handler: after the form's ModalResult took the button's result.
    void Click();

private:
    void HandleClicked();

    int modalResult_ = mrNone;
    bool cancel_ = false;
};

// Called instead of a blocking modal loop while installed (tests).
using TModalResponder = std::function<void(TForm& form)>;
// Installs the responder and returns the one it replaces (empty: real modal loops).
TModalResponder SetModalResponder(TModalResponder responder);

// Runs the form modally and returns its ModalResult. Every modal form of the program runs here.
int RunModal(TForm& form);
