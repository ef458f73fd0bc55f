/*
 * Every modal run of a form goes through RunModal, which either blocks in QDialog's own loop or,
 * while a responder is installed, shows the form and hands it to the responder. The result lives
 * in modalResult_. Buttons, accept, reject and the close box all set it. While a button's Click
 * handler runs, buttonClicks_ is above zero, so closing waits for EndButtonClick, and the handler
 * can reset the result to keep the form open.
 */
#include "platform/gui/form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>
#include <utility>

#include "platform/gui/drawing.h"

namespace {

TModalResponder& Responder()
{
    static TModalResponder responder;
    return responder;
}

}  // namespace

TModalResponder SetModalResponder(TModalResponder responder)
{
    return std::exchange(Responder(), std::move(responder));
}

int RunModal(TForm& form)
{
    form.modalResult_ = mrNone;
    // A copy runs, so a responder that installs another during its own call is not destroyed while
    // it runs.
    if (const TModalResponder responder = Responder()) {
        form.show();
        responder(form);
        if (form.isVisible())
            form.close();
    } else {
        // Qualified so that TForm::exec, which leads back here, is not entered again.
        form.QDialog::exec();
    }
    return form.modalResult_;
}

TForm::TForm(QWidget* owner) : QDialog(owner)
{
    setFont(FontPx(13));  // the forms' layouts are made for Arial 13 pixels
}

int TForm::ShowModal()
{
    return RunModal(*this);
}

int TForm::exec()
{
    return RunModal(*this);
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    // During a click the form stays open until EndButtonClick: a button with result 3 whose
    // handler sets mrNone leaves the form open.
    if (modalResult_ != mrNone && buttonClicks_ == 0)
        EndModal();
}

void TForm::accept()
{
    SetModalResult(mrOk);
}

void TForm::reject()
{
    SetModalResult(mrCancel);
}

void TForm::BeginButtonClick(int buttonResult)
{
    ++buttonClicks_;
    if (buttonResult != mrNone)
        modalResult_ = buttonResult;
}

void TForm::EndButtonClick()
{
    if (--buttonClicks_ == 0 && modalResult_ != mrNone)
        EndModal();
}

void TForm::EndModal()
{
    QDialog::done(modalResult_);
}

TButton* TForm::CancelButton(bool usableOnly) const
{
    for (TButton* button : findChildren<TButton*>()) {
        // Buttons of a form opened from this one are children too; they are not ours.
        if (button->window() == this && button->Cancel() &&
            (!usableOnly || (button->isVisibleTo(this) && button->isEnabled())))
            return button;
    }
    return nullptr;
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        emit Activate();
}

void TForm::closeEvent(QCloseEvent* event)
{
    reject();
    event->accept();
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // The key is taken even while the marked button is hidden or disabled, so QDialog's own Escape
    // handling, which would reject, never runs.
    if (event->matches(QKeySequence::Cancel)) {
        if (TButton* cancel = CancelButton())
            cancel->click();
        else if (!CancelButton(false))
            reject();  // a form that names no cancel button closes as by its close box
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

TButton::TButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &TButton::HandleClicked);
}

void TButton::HandleClicked()
{
    // A QPointer because the Click handler may delete the form; EndButtonClick is then skipped.
    const QPointer<TForm> form = qobject_cast<TForm*>(window());
    if (form)
        form->BeginButtonClick(modalResult_);
    emit Click();
    if (form)
        form->EndButtonClick();
}
