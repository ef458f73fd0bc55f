// Modal runs of forms: results, button order, Escape and the close box, nested forms.
#include <QListWidget>
#include <gtest/gtest.h>

#include "platform/gui/form.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// A form with an OK, a Cancel and a "None" button (result 3) that Escape presses.
class TFormChoice : public TForm {
    Q_OBJECT

public:
    // BtNone, not BtCancel, is the cancel button, so Escape ends a run with 3 rather than
    // mrCancel. BtOk is the default button, so Enter presses it.
    TFormChoice() : BtOk(new TButton(this)), BtCancel(new TButton(this)), BtNone(new TButton(this))
    {
        BtOk->setText(QStringLiteral("OK"));
        BtOk->SetModalResult(mrOk);
        BtOk->setDefault(true);
        BtCancel->setText(QStringLiteral("Cancel"));
        BtCancel->SetModalResult(mrCancel);
        BtNone->setText(QStringLiteral("None"));
        BtNone->SetModalResult(3);
        BtNone->SetCancel(true);
        // Each handler records ModalResult() as it stands while the handler runs. BtCancel has no
        // handler, so a Cancel click adds nothing to clicks.
        connect(BtOk, &TButton::Click, this, [this] { clicks.push_back("OK " + std::to_string(ModalResult())); });
        connect(BtNone, &TButton::Click, this, [this] { clicks.push_back("None " + std::to_string(ModalResult())); });
        // Counted once per modal run, as EveryRunStartsWithoutResultAndActivatesTheForm checks.
        connect(this, &TForm::Activate, this, [this] { ++activations; });
    }

    TButton* BtOk;
    TButton* BtCancel;
    TButton* BtNone;
    std::vector<std::string> clicks;
    int activations = 0;
};

// A form whose OK button checks a condition and keeps the form open while it fails.
class TFormChecked : public TForm {
    Q_OBJECT

public:
    TFormChecked() : BtOk(new TButton(this))
    {
        BtOk->SetModalResult(mrOk);
        // The button has already set mrOk by the time this runs. Putting mrNone back here is what
        // keeps the form open.
        connect(BtOk, &TButton::Click, this, [this] {
            if (!valid)
                SetModalResult(mrNone);
        });
    }

    TButton* BtOk;
    bool valid = false;
};

// A form whose button opens another form.
class TFormOuter : public TForm {
    Q_OBJECT

public:
    TFormOuter() : BtMore(new TButton(this))
    {
        // The inner form is a local that runs its own modal run inside the outer form's click
        // handler. innerResult is set only once that nested run returns.
        connect(BtMore, &TButton::Click, this, [this] {
            TFormChoice inner;
            innerResult = inner.ShowModal();
        });
    }

    TButton* BtMore;
    int innerResult = mrNone;
};

}  // namespace

// Each case clicks one button on a fresh form and checks three things: the form is hidden right
// after the click, ShowModal returns that button's result, and the handler saw that result already
// set. "OK 1" and "None 3" show that ModalResult() was mrOk or 3 while the handler ran.
TEST(FormTest, ButtonResultBecomesTheResultBeforeItsHandlerRuns)
{
    struct Case {
        // A pointer to member lets each case pick the same button on the fresh form built for it.
        TButton* TFormChoice::*button;
        int result;
        std::vector<std::string> clicks;
    };
    const Case cases[] = {{&TFormChoice::BtOk, mrOk, {"OK 1"}},
                          {&TFormChoice::BtCancel, mrCancel, {}},
                          {&TFormChoice::BtNone, 3, {"None 3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // A fresh form per case keeps clicks from earlier cases out of c.clicks.
        TFormChoice form;
        UiScript script;
        script.OnForm<TFormChoice>([&](TFormChoice& f) {
            Click(f.*c.button);
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_EQ(form.ShowModal(), c.result);
        EXPECT_EQ(form.clicks, c.clicks);
    }
}

// With valid false, the click leaves the form shown and the result reset to mrNone. The second
// click, with valid true, closes the form with mrOk.
TEST(FormTest, HandlerCanKeepTheFormOpen)
{
    TFormChecked form;
    UiScript script;
    script.OnForm<TFormChecked>([](TFormChecked& f) {
        Click(f.BtOk);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.ModalResult(), mrNone);
        f.valid = true;
        Click(f.BtOk);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
}

TEST(FormTest, EscapePressesTheCancelButtonAndTheCloseBoxCancels)
{
    TFormChoice form;
    UiScript script;
    // Chained OnForm calls answer successive modal runs in order. Escape presses BtNone for a
    // result of 3 and "None 3". The close box then gives mrCancel without running any button
    // handler.
    script.OnForm<TFormChoice>([](TFormChoice& f) { PressEscape(f); }).OnForm<TFormChoice>([](TFormChoice& f) {
        CloseBox(f);
    });
    EXPECT_EQ(form.ShowModal(), 3);
    EXPECT_EQ(form.clicks, std::vector<std::string>{"None 3"});
    // Clearing the list makes the second run's check see only what that run recorded.
    form.clicks.clear();
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(form.clicks.empty());
}

// While the cancel button is disabled or hidden, Escape does nothing and the form stays shown. The
// run ends only through BtCancel, so the None handler never records anything.
TEST(FormTest, EscapeWaitsForADisabledOrHiddenCancelButton)
{
    TFormChoice form;
    UiScript script;
    script.OnForm<TFormChoice>([](TFormChoice& f) {
        f.BtNone->setEnabled(false);
        PressEscape(f);
        EXPECT_TRUE(f.isVisible());
        f.BtNone->setEnabled(true);
        f.BtNone->hide();
        PressEscape(f);
        EXPECT_TRUE(f.isVisible());
        Click(f.BtCancel);
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(form.clicks.empty());
}

// Directories with only a Close button, boxes with only OK: Escape closes them as the close box.
TEST(FormTest, EscapeClosesAFormWithoutACancelButtonAsTheCloseBox)
{
    TFormChoice form;
    // Once no button is the cancel button, Escape acts like the close box: the result is mrCancel
    // and no handler runs.
    form.BtNone->SetCancel(false);
    UiScript script;
    script.OnForm<TFormChoice>([](TFormChoice& f) {
        PressEscape(f);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(form.clicks.empty());
}

TEST(FormTest, EnterPressesTheDefaultButton)
{
    TFormChoice form;
    UiScript script;
    script.OnForm<TFormChoice>([](TFormChoice& f) { PressEnter(f); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.clicks, std::vector<std::string>{"OK 1"});
}

TEST(FormTest, ResultSetOutsideAButtonClosesAtOnce)
{
    TFormChoice form;
    UiScript script;
    script.OnForm<TFormChoice>([](TFormChoice& f) {
        f.SetModalResult(mrOk);  // as a list's double-click handler does
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
}

TEST(FormTest, EveryRunStartsWithoutResultAndActivatesTheForm)
{
    TFormChoice form;
    UiScript script;
    // The first run ends with mrOk. The second run must still start at mrNone, which shows that
    // the result is reset at each ShowModal.
    script.OnForm<TFormChoice>([](TFormChoice& f) { Click(f.BtOk); }).OnForm<TFormChoice>([](TFormChoice& f) {
        EXPECT_EQ(f.ModalResult(), mrNone);
        Click(f.BtCancel);
    });
    // This result is ignored. The first run only leaves mrOk behind for the second run to prove
    // the reset.
    form.ShowModal();
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(form.activations, 2);
}

TEST(FormTest, NestedFormsRunInOrder)
{
    TFormOuter outer;
    UiScript script;
    // The outer form is answered first. The inner form, shown during the outer form's click
    // handler, is answered by the next OnForm. Escape gives the inner form 3, and the outer form
    // stays shown until its own result is set.
    script
        .OnForm<TFormOuter>([](TFormOuter& f) {
            Click(f.BtMore);
            EXPECT_EQ(f.innerResult, 3);
            EXPECT_TRUE(f.isVisible());
            f.SetModalResult(mrOk);
        })
        .OnForm<TFormChoice>([](TFormChoice& f) { PressEscape(f); });
    EXPECT_EQ(outer.ShowModal(), mrOk);
}

TEST(FormTest, ExecAndAFormLeftOpenGoThroughTheModalRun)
{
    TFormChoice form;
    UiScript script;
    // An empty handler gives no answer. exec goes through the same scripted run as ShowModal.
    script.OnForm<TFormChoice>([](TFormChoice&) {});
    EXPECT_EQ(form.exec(), mrCancel);  // nobody answered: closed as by the close box
    EXPECT_FALSE(form.isVisible());
}

TEST(FormTest, RealModalLoopEndsWithTheFormsResult)
{
    // An empty responder makes ShowModal run a real event loop. The previous responder is kept and
    // put back at the end so that later tests get scripted runs again.
    const TModalResponder responder = SetModalResponder({});
    TFormChoice form;
    // A queued call runs only once the modal loop processes events, after the form is shown.
    // Called directly, it would act before the run began.
    QMetaObject::invokeMethod(
        &form, [&form] { PressEscape(form); }, Qt::QueuedConnection);
    EXPECT_EQ(form.ShowModal(), 3);
    QMetaObject::invokeMethod(
        &form, [&form] { CloseBox(form); }, Qt::QueuedConnection);
    EXPECT_EQ(form.ShowModal(), mrCancel);
    QMetaObject::invokeMethod(
        &form, [&form] { Click(form.BtOk); }, Qt::QueuedConnection);
    EXPECT_EQ(form.ShowModal(), mrOk);
    SetModalResponder(responder);
}

#include "form_test.moc"
