/*
 * Runs the security settings and their PIN and question dialogs as a user would, and checks what
 * ends up in the stored settings and secrets. The flows are coroutines that wait for a dialog, so
 * a test starts one, lets the rig settle, answers the top dialog, moves time on and then asserts
 * that the flow is done before it reads the outcome. Flow and Result carry that end mark, Result
 * also the value. The section, the dialogs and the checks share the rig's services, so a stored
 * change is seen by all of them.
 */
#include "screens/lock/lock_rig.h"
#include "screens/lock/pin_dialog.h"
#include "screens/lock/question_edit_dialog.h"
#include "screens/lock/recovery_question.h"
#include "screens/settings/security_section.h"
#include "services/lock_delay.h"
#include "widgets/filled_button.h"
#include "widgets/grouped_list.h"
#include "widgets/list_row.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/switch_button.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>

namespace zelmo {

namespace {

// Runs a flow of the section while the test answers its dialogs.
struct Flow {
    // Has to stay above runner: members are initialised in this order, and a task that ends at
    // once sets the flag while runner is being made. The other way round, the flag would be reset
    // to false.
    bool done = false;
    QCoro::Task<> runner;
    explicit Flow(QCoro::Task<> task) : runner(wrap(std::move(task), &done)) {}
    // The task is taken by value, so it lives in the coroutine's frame as long as the wrapper
    // waits for it. The flag is written through a pointer, so the Flow must stay in place until
    // the task has ended.
    static QCoro::Task<> wrap(QCoro::Task<> task, bool *done)
    {
        co_await std::move(task);
        *done = true;
    }
};

// The value starts as false or empty, which looks just like a cancelled dialog. Only done tells
// the two apart, so tests assert it first.
template<typename T>
struct Result {
    T value{};
    bool done = false;
};

// Writes the value before the flag, so a set flag means the value is final. The Result has to
// outlive the task; tests declare it first, and it is then destroyed last.
template<typename T>
QCoro::Task<> keep(QCoro::Task<T> task, Result<T> *out)
{
    out->value = co_await std::move(task);
    out->done = true;
}

struct SecuritySectionTest : testing::Test {
    LockRig rig;
    SecuritySection *section = nullptr;

    void SetUp() override
    {
        // The section gets the rig's own services and wall clock, so a test can read back what a
        // dialog stored and decide when a waiting time is over.
        section = new SecuritySection(*rig.settings, *rig.secrets, *rig.sound, rig.wall);
        auto *page = new QWidget;
        section->setParent(page);
        section->setGeometry(0, 0, 600, 500);
        rig.navigator->setRootPage(page);
        rig.settle();
    }

    // Asked for anew at each use, as dialogs come and go within one flow. It gives null when no
    // PIN dialog is on top.
    PinDialog *pinDialog() const { return rig.top<PinDialog>(); }

    // Four digits complete an entry; no further key is needed. A failed assertion here ends only
    // this helper, not the test that called it.
    void enterPin(const QString &digits)
    {
        PinDialog *dialog = pinDialog();
        ASSERT_NE(dialog, nullptr);
        rig.type(dialog->pad(), digits);
    }

    // Empty when no message is showing, so comparing with an empty string proves that a flow
    // stayed silent.
    QString snack() const
    {
        MessageBar *bar = rig.navigator->messages()->current();
        return bar ? bar->textView()->text() : QString();
    }
};

} // namespace

TEST_F(SecuritySectionTest, ChoosingANewPinStartsOverAfterAMismatch)
{
    Result<std::optional<QString>> result;
    // The task is held in a variable while the dialog is open, and the result is filled in once
    // the dialog closes.
    auto task = keep(PinDialog::chooseNewPin(section, *rig.sound), &result);
    rig.settle();
    ASSERT_NE(pinDialog(), nullptr);
    EXPECT_EQ(pinDialog()->titleView()->text(), QStringLiteral("Choose a new PIN"));
    EXPECT_EQ(QApplication::focusWidget(), pinDialog()->pad()) << "the keyboard types at once";
    enterPin(QStringLiteral("1111"));
    EXPECT_EQ(pinDialog()->titleView()->text(), QStringLiteral("Confirm new PIN"));
    // The pad is emptied between the two entries, so the confirmation starts from its first digit.
    EXPECT_EQ(pinDialog()->pad()->enteredCount(), 0);
    enterPin(QStringLiteral("2222"));
    EXPECT_EQ(pinDialog()->errorView()->text(), QStringLiteral("PINs didn't match"));
    EXPECT_EQ(pinDialog()->titleView()->text(), QStringLiteral("Choose a new PIN"));
    // The mismatch threw away both earlier entries. This 2222 is therefore a first choice,
    // although it repeats the last one, and it takes one more to finish.
    enterPin(QStringLiteral("2222"));
    EXPECT_EQ(pinDialog()->errorView()->text(), QString()) << "the next entry starts over as the first";
    EXPECT_FALSE(result.done);
    enterPin(QStringLiteral("2222"));
    rig.advance(400);
    ASSERT_TRUE(result.done);
    EXPECT_EQ(result.value, std::optional<QString>(QStringLiteral("2222")));
}

TEST_F(SecuritySectionTest, CancellingTheNewPinGivesNothing)
{
    Result<std::optional<QString>> result;
    auto task = keep(PinDialog::chooseNewPin(section, *rig.sound), &result);
    rig.settle();
    pinDialog()->cancelButton()->click();
    rig.advance(400);
    ASSERT_TRUE(result.done);
    // A cancelled choice is an empty optional, which cannot be mistaken for a PIN.
    EXPECT_EQ(result.value, std::nullopt);
}

TEST_F(SecuritySectionTest, TheCurrentPinCheckCountsFailuresAndWaitsFromFiveOn)
{
    runTask(rig.secrets->setPin(QStringLiteral("4711")));
    Result<bool> result;
    auto task = keep(PinDialog::checkPin(section, *rig.settings, *rig.secrets, *rig.sound, rig.wall), &result);
    rig.settle();
    ASSERT_EQ(pinDialog()->titleView()->text(), QStringLiteral("Enter your current PIN"));
    for (int i = 1; i <= 4; ++i) {
        enterPin(QStringLiteral("0000"));
        EXPECT_EQ(pinDialog()->errorView()->text(), QStringLiteral("Wrong PIN"));
        EXPECT_EQ(pinDialog()->pad()->enteredCount(), 0);
        // The count is kept in the settings and not in the dialog, and it grows by one with each
        // wrong entry.
        EXPECT_EQ(rig.settings->get(SettingKeys::failed), i);
    }
    EXPECT_EQ(LockDelay(*rig.settings, rig.wall).misses(), 0) << "no wait below five";
    // Four and three misses make the seven checked below. The wall clock has stood still, so after
    // the last one the full second is left to wait.
    for (int i = 0; i < 3; ++i)
        enterPin(QStringLiteral("0000"));
    EXPECT_EQ(pinDialog()->errorView()->text(), QStringLiteral("Wrong PIN. Try again in 1 second."));
    // Even the right PIN is refused during the wait, and the refusal is not counted: the number of
    // failures stays at seven.
    enterPin(QStringLiteral("4711"));
    EXPECT_FALSE(result.done) << "refused while waiting";
    EXPECT_EQ(rig.settings->get(SettingKeys::failed), 7);
    // 1000 milliseconds on the wall clock use up the one second, so the same PIN is now accepted.
    rig.wall.advance(1000);
    enterPin(QStringLiteral("4711"));
    rig.advance(400);
    ASSERT_TRUE(result.done);
    EXPECT_TRUE(result.value);
    // A right PIN clears both the failure count and the waiting state.
    EXPECT_EQ(rig.settings->get(SettingKeys::failed), 0);
    EXPECT_EQ(LockDelay(*rig.settings, rig.wall).misses(), 0);
}

TEST_F(SecuritySectionTest, RowsFollowWhetherAPinIsSet)
{
    EXPECT_NE(section->setPinRow(), nullptr);
    EXPECT_EQ(section->setPinRow()->subtitleView()->text(), QStringLiteral("Off now: Zelmo opens without a PIN"));
    EXPECT_EQ(section->group()->rows().size(), 1);
    // The section is not told of these changes by the test. It follows the stored secrets by
    // itself, and its rows are right once the rig has settled.
    runTask(rig.secrets->setSecurity({QStringLiteral("First pet?"), QString(), QStringLiteral("Rex")}));
    runTask(rig.secrets->setPin(QStringLiteral("4711")));
    rig.settle();
    ASSERT_EQ(section->group()->rows().size(), 4);
    // Row getters give null for a row that does not belong to the present state, so a pointer from
    // before the change must not be reused.
    EXPECT_EQ(section->setPinRow(), nullptr);
    EXPECT_EQ(section->questionRow()->subtitleView()->text(), QStringLiteral("First pet?"));
    EXPECT_EQ(section->autoLockBox()->currentText(), QStringLiteral("5 minutes"));
    EXPECT_TRUE(section->lockOnTraySwitch()->isChecked());

    section->autoLockBox()->setCurrentIndex(3);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it by hand to have the choice stored. Index 3 is the 15 minutes read back below.
    Q_EMIT section->autoLockBox()->activated(3);
    rig.settle();
    EXPECT_EQ(rig.settings->get(SettingKeys::autoLock), 15);
    section->lockOnTraySwitch()->click();
    rig.settle();
    EXPECT_FALSE(rig.settings->get(SettingKeys::lockOnTray));

    // A number from another device shows as it is.
    runTask(rig.settings->set(QStringLiteral("autoLock"), qint64(7)));
    rig.settle();
    EXPECT_EQ(section->autoLockBox()->currentText(), QStringLiteral("7 minutes"));
    // Seven is not among the five usual choices, so it is added as a sixth. Once the stored value
    // is a usual one again, the extra entry goes.
    EXPECT_EQ(section->autoLockBox()->count(), 6);
    runTask(rig.settings->set(QStringLiteral("autoLock"), qint64(0)));
    rig.settle();
    // Zero is a usual choice and reads as "Never", not as a number of minutes.
    EXPECT_EQ(section->autoLockBox()->currentText(), QStringLiteral("Never"));
    EXPECT_EQ(section->autoLockBox()->count(), 5);
}

TEST_F(SecuritySectionTest, TheKeyboardOpensARowAndEscapeClosesItsDialog)
{
    // QTest sends the key straight to the row, focused or not, so a row that cannot take focus has
    // to be caught here.
    ASSERT_NE(section->setPinRow()->focusPolicy(), Qt::NoFocus);
    section->setPinRow()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(section->setPinRow(), Qt::Key_Return);
    rig.settle();
    ASSERT_NE(pinDialog(), nullptr);
    QTest::keyClick(pinDialog()->pad(), Qt::Key_Escape);
    rig.advance(400);
    EXPECT_EQ(pinDialog(), nullptr);
    EXPECT_FALSE(rig.secrets->hasPin());
}

TEST_F(SecuritySectionTest, SettingTheFirstPinAsksForTheQuestionAndCancellingStoresNothing)
{
    {
        // The inner block ends the cancelled flow before a second one starts on the same section.
        Flow flow(section->setPinFlow());
        rig.settle();
        enterPin(QStringLiteral("1357"));
        enterPin(QStringLiteral("1357"));
        rig.advance(400);
        auto *question = rig.top<RecoveryQuestion>();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->introView()->text(), RecoveryQuestion::defaultIntro());
        question->cancelButton()->click();
        rig.advance(400);
        ASSERT_TRUE(flow.done);
    }
    // The PIN was already chosen and confirmed at this point. It is stored only together with the
    // recovery question, so cancelling that dialog leaves no PIN behind.
    EXPECT_FALSE(rig.secrets->hasPin());
    EXPECT_EQ(snack(), QString());

    Flow flow(section->setPinFlow());
    rig.settle();
    enterPin(QStringLiteral("1357"));
    enterPin(QStringLiteral("1357"));
    rig.advance(400);
    auto *question = rig.top<RecoveryQuestion>();
    ASSERT_NE(question, nullptr);
    question->questionField()->setText(QStringLiteral("First pet?"));
    question->answerField()->setText(QStringLiteral("Rex"));
    question->saveButton()->click();
    rig.advance(400);
    ASSERT_TRUE(flow.done);
    EXPECT_TRUE(rig.secrets->checkPin(QStringLiteral("1357")));
    // Saved as "Rex" and accepted as "rex": letter case in the answer does not count.
    EXPECT_TRUE(rig.secrets->verifyAnswer(QStringLiteral("rex")));
    EXPECT_EQ(snack(), QStringLiteral("PIN set. Zelmo will ask for it from now on."));
    EXPECT_NE(section->changePinRow(), nullptr);
}

TEST_F(SecuritySectionTest, CancellingChangePinAtTheNewPinKeepsTheOldOne)
{
    runTask(rig.secrets->setSecurity({QStringLiteral("First pet?"), QString(), QStringLiteral("Rex")}));
    runTask(rig.secrets->setPin(QStringLiteral("4711")));
    rig.settle();
    Flow flow(section->changePinFlow());
    rig.settle();
    enterPin(QStringLiteral("4711"));
    rig.advance(400);
    ASSERT_EQ(pinDialog()->titleView()->text(), QStringLiteral("Choose a new PIN"));
    pinDialog()->cancelButton()->click();
    rig.advance(400);
    ASSERT_TRUE(flow.done);
    // Passing the check of the current PIN changes nothing yet; the old one holds until a new one
    // has been entered twice.
    EXPECT_TRUE(rig.secrets->checkPin(QStringLiteral("4711")));
    EXPECT_EQ(snack(), QString());

    Flow again(section->changePinFlow());
    rig.settle();
    enterPin(QStringLiteral("4711"));
    rig.advance(400);
    // A full change takes three entries: the current PIN above, then the new one and its
    // confirmation.
    enterPin(QStringLiteral("8080"));
    enterPin(QStringLiteral("8080"));
    rig.advance(400);
    ASSERT_TRUE(again.done);
    EXPECT_TRUE(rig.secrets->checkPin(QStringLiteral("8080")));
    EXPECT_EQ(snack(), QStringLiteral("PIN changed"));
}

TEST_F(SecuritySectionTest, TheQuestionDialogStoresOnlyWithAQuestionAndAnAnswer)
{
    runTask(
        rig.secrets->setSecurity({QStringLiteral("First pet?"), QStringLiteral("Four legs"), QStringLiteral("Rex")}));
    runTask(rig.secrets->setPin(QStringLiteral("4711")));
    rig.settle();
    // The case that stores has to come last. It replaces the question and hint that the refused
    // cases compare with, and that the dialog is expected to show when it opens.
    const struct {
        const char *question;
        const char *answer;
        bool stored;
    } cases[] = {{"Best film?", "", false}, {"   ", "Alien", false}, {" Best film? ", "Alien", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        Flow flow(section->changeQuestion());
        rig.settle();
        enterPin(QStringLiteral("4711"));
        rig.advance(400);
        auto *dialog = rig.top<QuestionEditDialog>();
        ASSERT_NE(dialog, nullptr);
        // The hint is filled in from the settings, but the old answer is not shown, so a change
        // always needs an answer typed anew.
        EXPECT_EQ(dialog->answerField()->text(), QString());
        EXPECT_EQ(dialog->hintField()->text(), QStringLiteral("Four legs"));
        dialog->questionField()->setText(QString::fromLatin1(c.question));
        dialog->answerField()->setText(QString::fromLatin1(c.answer));
        dialog->hintField()->setText(QStringLiteral(" Two hours "));
        // Save can be pressed even with a blank field here, unlike in the recovery dialog. A
        // refused case still ends the flow, but leaves question, hint and answer as they were.
        EXPECT_TRUE(dialog->saveButton()->isEnabled());
        dialog->saveButton()->click();
        rig.advance(400);
        ASSERT_TRUE(flow.done);
        // Blanks around the text are cut before storing, so " Best film? " is read back as "Best
        // film?".
        EXPECT_EQ(rig.settings->get(SettingKeys::secQ),
                  c.stored ? QStringLiteral("Best film?") : QStringLiteral("First pet?"));
        EXPECT_EQ(rig.settings->get(SettingKeys::secHint),
                  c.stored ? QStringLiteral("Two hours") : QStringLiteral("Four legs"));
        EXPECT_EQ(rig.secrets->verifyAnswer(QStringLiteral("alien")), c.stored);
    }
}

TEST_F(SecuritySectionTest, TheRecoveryDialogSavesOnlyAQuestionAndAnAnswer)
{
    Result<bool> result;
    auto task = keep(askRecoveryQuestion(section, *rig.secrets, QStringLiteral("For the journal.")), &result);
    rig.settle();
    auto *dialog = rig.top<RecoveryQuestion>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->introView()->text(), QStringLiteral("For the journal."));
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    QTest::keyClicks(dialog->questionField(), QStringLiteral("   "));
    QTest::keyClicks(dialog->answerField(), QStringLiteral("Rex"));
    EXPECT_FALSE(dialog->saveButton()->isEnabled()) << "a question of blanks";
    // These keys add to the blanks already in the field. It then holds "   Pet?", which enables
    // the button and is stored as "Pet?".
    QTest::keyClicks(dialog->questionField(), QStringLiteral("Pet?"));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    // A tap beside it does not close it.
    QTest::mouseClick(rig.navigator->topOverlay(), Qt::LeftButton, {}, QPoint(3, 3));
    rig.advance(400);
    // The same dialog is still there, not a new one, so the typed question and answer are kept for
    // the save below.
    ASSERT_EQ(rig.top<RecoveryQuestion>(), dialog);
    dialog->hintField()->setText(QStringLiteral("  woof "));
    dialog->saveButton()->click();
    rig.advance(400);
    ASSERT_TRUE(result.done);
    EXPECT_TRUE(result.value);
    EXPECT_EQ(rig.settings->get(SettingKeys::secQ), QStringLiteral("Pet?"));
    EXPECT_EQ(rig.settings->get(SettingKeys::secHint), QStringLiteral("woof"));
    // The stored answer was "Rex", so neither letter case nor a blank at the end matters when it
    // is checked.
    EXPECT_TRUE(rig.secrets->verifyAnswer(QStringLiteral("REX ")));
}

TEST_F(SecuritySectionTest, EscapeCancelsTheRecoveryDialog)
{
    Result<bool> result;
    auto task = keep(askRecoveryQuestion(section, *rig.secrets), &result);
    rig.settle();
    auto *dialog = rig.top<RecoveryQuestion>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->questionField(), QStringLiteral("Pet?"));
    // The key goes to the text field being typed in and still has to close the dialog.
    QTest::keyClick(dialog->questionField(), Qt::Key_Escape);
    rig.advance(400);
    ASSERT_TRUE(result.done);
    // False is also the starting value, so it proves a cancel only because done was asserted
    // before.
    EXPECT_FALSE(result.value);
    EXPECT_EQ(rig.settings->get(SettingKeys::secQ), QString());
}

} // namespace zelmo
