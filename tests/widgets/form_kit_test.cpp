/*
 * Takes a form through its life as a sheet, a dialog or a pushed page: opening, typing, saving,
 * deleting and closing with a result. The sample form's writes wait at a Completion, so a test
 * decides when and how each one ends. open() keeps the task that finishes when the form closes,
 * result() waits for it and takes its value, and isOpen() only looks at it. The later tests use
 * the same navigator for questions, guarded writes and sub pages.
 */
#include "core/completion.h"
#include "core/detach.h"
#include "core/state_error.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/ask_question.h"
#include "widgets/filled_button.h"
#include "widgets/form_page.h"
#include "widgets/form_sheet.h"
#include "widgets/guarded_write.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/overlay.h"
#include "widgets/page_app_bar.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/sub_page.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QPointer>

#include <optional>

namespace zelmo {

namespace {

// An editor of one line whose writes wait until the test lets them end.
class SampleForm : public FormPage {
public:
    explicit SampleForm(Frame frame) : FormPage(frame, QStringLiteral("Sample"))
    {
        // The failure texts carry no full stop, because the reason is joined to them: the bar
        // reads "The sample could not be saved: Disk full."
        setWriteTexts({QStringLiteral("test:write"), QStringLiteral("The sample could not be saved")},
                      {QStringLiteral("test:write"), QStringLiteral("The sample could not be deleted"),
                       QStringLiteral("Sample deleted")});
        field = new QLineEdit;
        other = new QLineEdit;
        add(field);
        add(other);
        action = new TextButton(QStringLiteral("Act"));
        addAction(action);
        setFirstField(field);
        submitOnEnter(field);
        // Whether the form can be saved depends on the text, so each change asks again. The direct
        // call after it is needed for the empty field at the start, for which no signal comes.
        connect(field, &QLineEdit::textChanged, this, &FormPage::refreshPrimary);
        refreshPrimary();
    }

    QLineEdit *field;
    QLineEdit *other;
    TextButton *action;
    // The outcome of the next write: true goes through, false fails.
    Completion<bool> outcome;
    // Counts the writes begun, whether they go through or not.
    int writes = 0;
    int undos = 0;

protected:
    // Text in the other field does not make the form savable, though it does count as typed text
    // that closing would lose.
    bool canSave() const override { return !field->text().isEmpty(); }
    // What the form's task yields after a save: with "Milk" typed, result() gives "Milk".
    QVariant savedResult() const override { return field->text(); }
    QCoro::Task<> write() override
    {
        // Counted before the wait, so a test can see that a write has begun while it is still held
        // up.
        ++writes;
        // The copy waits for the same outcome, and it stays with this write even when a test puts
        // a new Completion into the member for the next one.
        const Completion<bool> gate = outcome;
        if (!co_await gate)
            throw StateError(QStringLiteral("Disk full"));
    }
    QCoro::Task<DeletionPtr> deleteRecord() override
    {
        const Completion<bool> gate = outcome;
        if (!co_await gate)
            throw StateError(QStringLiteral("Disk full"));
        int *undos = &this->undos;
        auto undo = [undos]() -> QCoro::Task<> {
            ++*undos;
            co_return;
        };
        co_return Deletion::create(undo);
    }
};

} // namespace

class FormKitTest : public LookFixture {
protected:
    FormKitTest()
    {
        // The navigator is placed by hand at the window's full size, as no layout does it. The
        // taps at (4, 4) further down rely on there being room around a dialog.
        window->resize(800, 600);
        navigator = new Navigator(window.get());
        navigator->setGeometry(0, 0, 800, 600);
        // The root page counts as a page, so a navigator with nothing pushed has a pageCount() of
        // 1.
        navigator->setRootPage(new QWidget);
        show();
        // Keyboard focus belongs to the active window; the checks of hasFocus() and focusWidget()
        // depend on this.
        QApplication::setActiveWindow(window.get());
    }

    // Opens a form of the frame the way its editors open: a form sheet, a
    // dialog or a pushed page.
    SampleForm *open(FormPage::Frame frame)
    {
        auto *form = new SampleForm(frame);
        // Each way of opening gives a task that ends when the form closes. It is kept, not
        // awaited, because the test still has to work the form. A later open() replaces it, so
        // result() and isOpen() speak of the latest form.
        if (frame == FormPage::Frame::Page)
            closing.emplace(navigator->pushForResult(form));
        else if (frame == FormPage::Frame::Dialog)
            closing.emplace(navigator->showDialog(form));
        else
            closing.emplace(showFormSheet(navigator, [form] { return form; }));
        // The clock stands still between calls of advance(), so whatever is timed in the opening
        // needs this push before a test types or clicks.
        advance(500);
        settle();
        return form;
    }

    // The form's result once it has closed, or "open".
    QVariant result()
    {
        (void)QTest::qWaitFor(
            [this] {
                // Moving the clock inside the polled condition lets a timed closing run on while
                // the real wait, of at most a second, gives events their turn.
                advance(50);
                return closing && closing->isReady();
            },
            1000);
        settle();
        // A form that did not close yields a text of its own, so the comparison in the test fails
        // readably instead of waiting for a task that does not end.
        if (!closing || !closing->isReady())
            return QStringLiteral("open");
        // The task is moved out, so the value can be taken once for each open().
        return runTask(std::move(*closing));
    }

    // Still open after the closing would have run.
    bool isOpen()
    {
        // Time is given first, so that a form on its way out is not taken for an open one. The
        // task stays in place and the question can be put again later in the same test.
        advance(500);
        settle();
        return closing && !closing->isReady();
    }

    QuestionDialog *question() const
    {
        // Only the topmost overlay is searched: the result is null when there is none and also
        // when the top one holds something else, such as the form itself.
        Overlay *top = navigator->topOverlay();
        return top ? top->findChild<QuestionDialog *>() : nullptr;
    }

    QString barText() const
    {
        // No bar gives an empty text, which lets a test compare with QString() to say that nothing
        // was announced.
        MessageBar *bar = navigator->messages()->current();
        return bar ? bar->textView()->text() : QString();
    }

    Navigator *navigator;
    // Empty until the first open(), and filled anew by each one.
    std::optional<QCoro::Task<QVariant>> closing;
};

// Runs each of its tests once for every frame named in the instantiation below.
class FormFrameTest : public FormKitTest, public ::testing::WithParamInterface<FormPage::Frame> {};

TEST_P(FormFrameTest, OpensWithTheFocusInItsFirstFieldAndTabsFromTheBarIntoTheFields)
{
    SampleForm *form = open(GetParam());
    EXPECT_TRUE(form->field->hasFocus());
    QTest::keyClicks(form->field, QStringLiteral("typed"));
    EXPECT_EQ(form->field->text(), QStringLiteral("typed")) << "typing right after it opens is kept";
    // Tab runs through every control once: the fields in order, and the bar
    // (or a dialog's foot) in its order around them.
    QList<QWidget *> seen;
    // The focus is noted before the key is pressed, so the first entry is where the form put it on
    // opening and the fifth is where four Tabs lead.
    for (int i = 0; i < 5; ++i) {
        seen << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QList<QWidget *> expected{form->field, form->other};
    // A dialog has the action before Cancel, the other two have it after. Without a primary button
    // a page has only four stops, so its fifth entry is the first field again.
    if (GetParam() == FormPage::Frame::Dialog)
        expected << form->action << form->cancelButton() << form->primaryButton();
    else if (GetParam() == FormPage::Frame::Sheet)
        expected << form->cancelButton() << form->action << form->primaryButton();
    else
        expected << form->cancelButton() << form->action << form->field;
    EXPECT_TRUE(seen == expected);
}

TEST_P(FormFrameTest, EscapeClosesAFormWithNothingTypedAndAsksWhenTypedTextWouldBeLost)
{
    SampleForm *form = open(GetParam());
    QTest::keyClick(form->field, Qt::Key_Escape);
    // An invalid QVariant is the result of a form left without saving.
    EXPECT_EQ(result(), QVariant()) << "nothing typed: it closes at once";

    form = open(GetParam());
    // Typed into the field that canSave() ignores: a form that cannot be saved still asks before
    // it loses text.
    QTest::keyClicks(form->other, QStringLiteral("draft"));
    QTest::keyClick(form->other, Qt::Key_Escape);
    advance(500);
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->titleView()->text(), QStringLiteral("Discard changes?"));
    EXPECT_EQ(question()->cancelButton()->text(), QStringLiteral("Keep editing"));
    question()->cancelButton()->click();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(form->other->text(), QStringLiteral("draft"));

    // Keeping on editing leaves the draft in place, so a second Escape has to ask again; this time
    // the answer gives the draft up.
    QTest::keyClick(form->other, Qt::Key_Escape);
    advance(500);
    ASSERT_NE(question(), nullptr);
    question()->confirmButton()->click();
    EXPECT_EQ(result(), QVariant());
}

TEST_P(FormFrameTest, EnterSavesOnlyWhileThePrimaryActionIsEnabled)
{
    if (GetParam() == FormPage::Frame::Page)
        GTEST_SKIP() << "a pushed page has no primary action";
    SampleForm *form = open(GetParam());
    QTest::keyClick(form->field, Qt::Key_Return);
    EXPECT_EQ(form->writes, 0) << "an empty field cannot be saved";
    QTest::keyClicks(form->field, QStringLiteral("Milk"));
    // Qt tells the keypad's Enter from the main Return key. The refused try above uses one, this
    // accepted one the other.
    QTest::keyClick(form->field, Qt::Key_Enter);
    EXPECT_EQ(form->writes, 1);
    EXPECT_FALSE(form->primaryButton()->isEnabled()) << "disabled while the write runs";
    // Up to here the write stands at its gate, begun but not ended, which is why the button could
    // be seen disabled. Only now can the form close.
    form->outcome.complete(true);
    EXPECT_EQ(result(), QStringLiteral("Milk"));
}

INSTANTIATE_TEST_SUITE_P(Frames, FormFrameTest,
                         ::testing::Values(FormPage::Frame::Sheet, FormPage::Frame::Dialog, FormPage::Frame::Page));

TEST_F(FormKitTest, AFailedSaveKeepsTheFormAsTypedAndSaysWhyAboveIt)
{
    SampleForm *form = open(FormPage::Frame::Sheet);
    form->field->setText(QStringLiteral("Milk"));
    form->primaryButton()->click();
    // While the write waits, Escape must not close the form, or a failure would find nothing left
    // to keep.
    QTest::keyClick(form->field, Qt::Key_Escape);
    EXPECT_TRUE(isOpen()) << "a write under way keeps the form";
    // Makes write() throw, and the text of its StateError becomes the end of the message in the
    // bar.
    form->outcome.complete(false);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(form->field->text(), QStringLiteral("Milk"));
    EXPECT_TRUE(form->primaryButton()->isEnabled());
    EXPECT_EQ(barText(), QStringLiteral("The sample could not be saved: Disk full."));
}

TEST_F(FormKitTest, CancelClosesAtOnceUnlessTheFormAsksOnCancel)
{
    SampleForm *form = open(FormPage::Frame::Sheet);
    QTest::keyClicks(form->field, QStringLiteral("draft"));
    form->cancelButton()->click();
    EXPECT_EQ(result(), QVariant()) << "Cancel is asked for on purpose";

    form = open(FormPage::Frame::Sheet);
    // With this set, Cancel treats typed text as Escape does. The form before closed at once with
    // the same text in it.
    form->setAsksOnCancel(true);
    QTest::keyClicks(form->field, QStringLiteral("draft"));
    form->cancelButton()->click();
    advance(500);
    EXPECT_NE(question(), nullptr);
}

TEST_F(FormKitTest, ATapBesideADirtySheetAsksAndOneBesideACleanSheetCloses)
{
    SampleForm *form = open(FormPage::Frame::Dialog);
    QTest::keyClicks(form->field, QStringLiteral("draft"));
    // Taken before the tap, because afterwards the topmost overlay is the one with the question.
    Overlay *overlay = navigator->topOverlay();
    QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    advance(500);
    ASSERT_NE(question(), nullptr);
    question()->confirmButton()->click();
    EXPECT_EQ(result(), QVariant());

    // With nothing typed the same tap closes the form directly, so result() is reached without any
    // answer being given.
    open(FormPage::Frame::Dialog);
    QTest::mouseClick(navigator->topOverlay(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(result(), QVariant());
}

TEST_F(FormKitTest, ADeleteClosesTheFormAndOffersItBackAndAFailedOneKeepsIt)
{
    SampleForm *form = open(FormPage::Frame::Sheet);
    // Detached, because remove() cannot end before the gate is completed, and that happens further
    // down in this same function.
    detach(form->remove(), QStringLiteral("test:delete"));
    form->outcome.complete(false);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(barText(), QStringLiteral("The sample could not be deleted: Disk full."));

    // The first gate has already ended with false. The new one must be in place before remove() is
    // called, since deleteRecord() copies it as it starts.
    form->outcome = Completion<bool>();
    detach(form->remove(), QStringLiteral("test:delete"));
    Completion<bool> gate = form->outcome;
    int *undos = &form->undos;
    gate.complete(true);
    // A deletion closes the form with false, which differs both from the text of a saved form and
    // from the invalid value of an abandoned one.
    EXPECT_EQ(result(), false);
    ASSERT_EQ(barText(), QStringLiteral("Sample deleted"));
    navigator->messages()->current()->actionButton()->click();
    settle();
    EXPECT_EQ(*undos, 1);
}

TEST_F(FormKitTest, AQuestionKeepsItsTextsAndIsTrueOnlyForItsGoAhead)
{
    // The second member is both what the test does and the answer it expects: true presses the
    // go-ahead, false presses Escape.
    struct Case {
        bool destructive;
        bool confirm;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        std::optional<QCoro::Task<bool>> asking;
        // The question is put at once and its task is held while the dialog is checked and
        // answered; the answer is taken from it at the end of the round.
        asking.emplace(askQuestion(navigator, {QStringLiteral("Restore backup?"), QStringLiteral("It replaces all."),
                                               QStringLiteral("Restore"), c.destructive}));
        advance(500);
        QuestionDialog *dialog = question();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->accessibleName(), QStringLiteral("Restore backup?"));
        EXPECT_EQ(dialog->textView()->text(), QStringLiteral("It replaces all."));
        EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Restore"));
        // A destructive question has its go-ahead in red, any other in the accent colour.
        EXPECT_EQ(dialog->confirmButton()->fillColor(),
                  c.destructive ? Look::of(dialog).ios().red : Look::of(dialog).accent());
        if (c.confirm)
            dialog->confirmButton()->click();
        else
            QTest::keyClick(dialog->confirmButton(), Qt::Key_Escape);
        advance(500);
        settle();
        EXPECT_EQ(runTask(std::move(*asking)), c.confirm);
    }
    // Without a navigator the answer is the same as a refusal, so a caller that goes on only when
    // told yes does nothing.
    EXPECT_FALSE(runTask(askQuestion(nullptr, {QStringLiteral("Anyone?"), QString(), QStringLiteral("Yes")})))
        << "no window to ask in";
}

TEST_F(FormKitTest, AGuardedWriteSaysNothingOnceItsScreenHasGone)
{
    auto *screen = new QWidget(navigator);
    Completion<bool> gate;
    // The gate is a parameter, because a coroutine copies its parameters into its own frame, while
    // a capture would live only as long as the lambda.
    auto failing = [](Completion<bool> gate) -> QCoro::Task<> {
        co_await gate;
        throw StateError(QStringLiteral("Disk full"));
    };
    QCoro::Task<bool> writing = guardedWrite(screen, failing(gate),
                                             {QStringLiteral("test:write"), QStringLiteral("No")});
    // The order matters: the screen goes while the write still waits, so the failure arrives when
    // its screen no longer exists. The navigator is still there and could show a bar, and the test
    // makes sure that it does not.
    delete screen;
    gate.complete(true);
    EXPECT_FALSE(runTask(std::move(writing)));
    EXPECT_EQ(barText(), QString());
}

TEST_F(FormKitTest, ASubPageGoesBackByItsBarAndByEscape)
{
    // The same page is left once by its back button and once by the key.
    for (const bool byKey : {false, true}) {
        auto *page = new SubPage(QStringLiteral("Licences"));
        navigator->push(page);
        advance(500);
        EXPECT_EQ(page->appBar()->titleView()->text(), QStringLiteral("Licences"));
        EXPECT_EQ(page->accessibleName(), QStringLiteral("Licences"));
        if (byKey)
            QTest::keyClick(page, Qt::Key_Escape);
        else
            page->appBar()->backButton()->click();
        advance(500);
        settle();
        // Only the root page is left, so the next round starts from the same state.
        EXPECT_EQ(navigator->pageCount(), 1);
    }
}

} // namespace zelmo
