/*
 * Plays visits to the journal page by typing into its pads and reading back the stage, the error
 * texts, the settings and the secrets. Stored state is prepared before a gate is made, because the
 * gate picks its starting stage from it: Setup without a finished setup, Book while a PIN is
 * needed, Home while the grace time still holds. Lock, settings and secrets sit in the rig and
 * outlive a gate, so deleting one gate and making another stands for leaving and coming back.
 * Waits are passed by moving the rig's wall clock, not by sleeping.
 */
#include "journal/journal_gate.h"
#include "journal/journal_home.h"
#include "journal/journal_pin_page.h"
#include "journal/journal_rig.h"
#include "journal/journal_setup_flow.h"
#include "journal/page_turn.h"
#include "screens/lock/recovery_question.h"
#include "services/lock_delay.h"
#include "services/setting_keys.h"
#include "widgets/animation.h"
#include "widgets/dialog_overlay.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

struct JournalGateTest : testing::Test {
    // Animation off: the opening ends at once.
    JournalRig rig{0};

    // Stores a finished setup with a separate PIN, so a gate made afterwards starts at the Book.
    // The length has to match the digits of the PIN, as the default 4 does for 2468. The question
    // goes in too, since the page turns to it after the last allowed miss; a test that needs a
    // right answer stores one itself.
    void setUpOwn(const QString &pin, int length = 4)
    {
        runTask(rig.secrets->completeJournalSetup(QStringLiteral("own"), length, pin));
        runTask(rig.settings->set(SettingKeys::secQ, QStringLiteral("First pet?")));
    }

    // Past any wait the lock set.
    void waitOut() { rig.wall.advance(LockDelay::longestWaitMs + 1000); }

    // Waits first, because during a wait even the right PIN gets only the wait text. The default
    // 0000 differs from every PIN these tests store.
    void wrongPin(JournalGate *gate, const QString &pin = QStringLiteral("0000"))
    {
        waitOut();
        rig.type(gate->pinPage()->pad(), pin);
        rig.settle();
    }
};

} // namespace

TEST_F(JournalGateTest, SetUpWithTheAppPinOpensTheBookOnTheAppPin)
{
    runTask(rig.secrets->setPin(QStringLiteral("4711")));
    JournalGate *gate = rig.makeGate();
    ASSERT_EQ(gate->stage(), JournalGate::Stage::Setup);
    // The app PIN already exists, so this one call finishes the setup without a pad. The page then
    // stops at the Book, and the PIN still has to be typed to get inside.
    gate->setup()->useAppPin();
    rig.settle();
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Book);
    EXPECT_EQ(rig.settings->get(SettingKeys::journalMode), QStringLiteral("app"));
    EXPECT_TRUE(rig.settings->get(SettingKeys::journalSetup));
    ASSERT_NE(gate->pinPage()->pad(), nullptr);
    EXPECT_EQ(gate->pinPage()->pad()->length(), 4);

    rig.type(gate->pinPage()->pad(), QStringLiteral("4711"));
    rig.settle();
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Home);
    EXPECT_TRUE(rig.lock->inside());
}

TEST_F(JournalGateTest, SetUpOfAnOwnPinTakesItTwiceAndStartsAgainWhenTheyDiffer)
{
    // With an app PIN stored, the flow reaches the Book without asking for a security question;
    // with neither, it stops to ask for one.
    runTask(rig.secrets->setPin(QStringLiteral("4711")));
    JournalGate *gate = rig.makeGate();
    JournalSetupFlow *flow = gate->setup();
    flow->chooseOwnPin();
    flow->setPinLength(6);
    flow->next();
    rig.settle();
    ASSERT_EQ(flow->step(), JournalSetupFlow::Create);
    EXPECT_EQ(flow->pad()->length(), 6);
    rig.type(flow->pad(), QStringLiteral("123456"));
    // The step changes as soon as the last digit is in, so no settle is needed between the two
    // entries.
    ASSERT_EQ(flow->step(), JournalSetupFlow::Confirm);
    rig.type(flow->pad(), QStringLiteral("654321"));
    // The pad shakes on a mismatch, and the flow is back at Create once that time has passed.
    rig.advance(PinPad::shakeMs + 10);
    EXPECT_EQ(flow->step(), JournalSetupFlow::Create);
    EXPECT_EQ(flow->error(), QStringLiteral("Those PINs didn't match. Try again."));
    EXPECT_FALSE(rig.settings->get(SettingKeys::journalSetup)) << "nothing stored before the last step";

    // The chosen length of 6 survives the mismatch: the same pad takes six digits again, first for
    // Create and then for Confirm.
    rig.type(flow->pad(), QStringLiteral("123456"));
    rig.type(flow->pad(), QStringLiteral("123456"));
    rig.settle();
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Book);
    EXPECT_EQ(rig.settings->get(SettingKeys::journalMode), QStringLiteral("own"));
    EXPECT_EQ(rig.settings->journalPinLen(), 6);
    EXPECT_TRUE(rig.secrets->checkJournalPin(QStringLiteral("123456")));
    EXPECT_EQ(gate->pinPage()->pad()->length(), 6);
}

TEST_F(JournalGateTest, WithoutAnAppPinOnlyTheOwnPinIsOffered)
{
    JournalGate *gate = rig.makeGate();
    QStringList names;
    // The buttons are looked up by accessible name over the whole setup page, so rewording a name
    // breaks this test even when the choice itself stays.
    for (auto *widget : gate->setup()->findChildren<QWidget *>())
        names << widget->accessibleName();
    EXPECT_TRUE(names.contains(QStringLiteral("Use a separate journal PIN")));
    EXPECT_FALSE(names.contains(QStringLiteral("Use my app PIN")));
}

TEST_F(JournalGateTest, WithoutAnyPinOrQuestionSetUpAsksTheQuestionAndARefusalStoresNothing)
{
    JournalGate *gate = rig.makeGate();
    JournalSetupFlow *flow = gate->setup();
    flow->chooseOwnPin();
    flow->next();
    rig.settle();
    // No app PIN and no question are stored here, so the matching second entry raises the question
    // dialog instead of finishing the setup.
    rig.type(flow->pad(), QStringLiteral("1357"));
    rig.type(flow->pad(), QStringLiteral("1357"));
    auto *dialog = qobject_cast<DialogOverlay *>(rig.navigator->topOverlay());
    ASSERT_NE(dialog, nullptr);
    auto *question = qobject_cast<RecoveryQuestion *>(dialog->content());
    ASSERT_NE(question, nullptr);
    // Closing the content without an answer is the refusal. The flow has to go back to Create with
    // a reason and leave journalSetup unset.
    Navigator::close(question);
    rig.settle();
    EXPECT_EQ(flow->step(), JournalSetupFlow::Create);
    EXPECT_EQ(flow->error(), QStringLiteral("A security question is needed so a forgotten journal PIN can be reset."));
    EXPECT_FALSE(rig.settings->get(SettingKeys::journalSetup));
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Setup);
}

TEST_F(JournalGateTest, WrongPinsCountDownThenTheQuestionTakesOver)
{
    setUpOwn(QStringLiteral("2468"));
    JournalGate *gate = rig.makeGate();
    ASSERT_EQ(gate->stage(), JournalGate::Stage::Book);
    // The text counts what is left after each miss, with its own singular for 1. Four misses show
    // these four texts, and the fifth shows none and turns the page to the question.
    const QStringList errors = {QStringLiteral("Wrong PIN. 4 tries left."), QStringLiteral("Wrong PIN. 3 tries left."),
                                QStringLiteral("Wrong PIN. 2 tries left."), QStringLiteral("Wrong PIN. 1 try left.")};
    for (const QString &error : errors) {
        wrongPin(gate);
        EXPECT_EQ(gate->pinPage()->error(), error);
    }
    wrongPin(gate);
    EXPECT_EQ(gate->pinPage()->mode(), JournalPinPage::Mode::Question);
    EXPECT_TRUE(gate->pinPage()->error().isEmpty());

    // A new visit offers the pad again, and one wrong PIN brings the
    // question back at once.
    delete gate;
    gate = rig.makeGate();
    EXPECT_EQ(gate->pinPage()->mode(), JournalPinPage::Mode::Pin);
    // The misses are not kept in the gate: five went into the deleted one, and a single miss in
    // the new one is enough to pass the limit again.
    wrongPin(gate);
    EXPECT_EQ(gate->pinPage()->mode(), JournalPinPage::Mode::Question);
}

TEST_F(JournalGateTest, TheWaitGrowsAcrossVisitsAndRestarts)
{
    setUpOwn(QStringLiteral("2468"));
    JournalGate *gate = rig.makeGate();
    // Typed without waiting in between, so the misses add up to one more than the lock lets pass
    // freely, which starts a wait.
    for (int i = 0; i < LockDelay::freeMisses + 1; ++i)
        rig.type(gate->pinPage()->pad(), QStringLiteral("0000"));
    rig.settle();
    ASSERT_TRUE(rig.lock->isWaiting());

    delete gate;
    gate = rig.makeGate();
    rig.type(gate->pinPage()->pad(), QStringLiteral("2468"));
    rig.settle();
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Book) << "even the right PIN waits";
    EXPECT_EQ(gate->pinPage()->error(), rig.lock->waitText());

    // The gate goes before the lock restarts, so no page works on the lock while it is replaced.
    delete gate;
    rig.restartLock();
    EXPECT_TRUE(rig.lock->isWaiting()) << "a restart keeps the wait";
    gate = rig.makeGate();
    // Moving by the longest wait is enough whatever the length of the current one.
    rig.wall.advance(LockDelay::longestWaitMs);
    rig.type(gate->pinPage()->pad(), QStringLiteral("2468"));
    rig.settle();
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Home);
}

TEST_F(JournalGateTest, ARightAnswerLetsAnOwnPinBeChosenAgain)
{
    setUpOwn(QStringLiteral("2468"));
    // Stores the question together with its hint and answer, so that Rex can be checked as right
    // below.
    runTask(
        rig.secrets->setSecurity({QStringLiteral("First pet?"), QStringLiteral("cat hint"), QStringLiteral("Rex")}));
    JournalGate *gate = rig.makeGate();
    for (int i = 0; i < JournalPinPage::maxTries; ++i)
        wrongPin(gate);
    JournalPinPage *page = gate->pinPage();
    ASSERT_EQ(page->mode(), JournalPinPage::Mode::Question);
    // The misses above may have left a wait running, and so may the wrong answer; each answer is
    // therefore given after waitOut.
    waitOut();
    page->answerField()->setText(QStringLiteral("Max"));
    page->checkAnswer();
    rig.settle();
    EXPECT_EQ(page->error(), QStringLiteral("That answer is not right."));
    EXPECT_EQ(page->answerField()->text(), QStringLiteral("Max"));

    waitOut();
    page->answerField()->setText(QStringLiteral("Rex"));
    page->checkAnswer();
    rig.settle();
    ASSERT_EQ(page->mode(), JournalPinPage::Mode::Reset);
    rig.type(page->pad(), QStringLiteral("1357"));
    // A mismatch in Reset drops both entries, so the new PIN has to be typed twice again from the
    // start.
    rig.type(page->pad(), QStringLiteral("9999"));
    EXPECT_EQ(page->error(), QStringLiteral("PINs didn't match. Try again."));
    rig.type(page->pad(), QStringLiteral("1357"));
    rig.type(page->pad(), QStringLiteral("1357"));
    rig.settle();
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Home);
    EXPECT_TRUE(rig.secrets->checkJournalPin(QStringLiteral("1357")));
}

TEST_F(JournalGateTest, LockingTheJournalBringsTheCoverBackWithItsSound)
{
    setUpOwn(QStringLiteral("2468"));
    JournalGate *gate = rig.makeGate();
    rig.type(gate->pinPage()->pad(), QStringLiteral("2468"));
    rig.settle();
    ASSERT_EQ(gate->stage(), JournalGate::Stage::Home);
    // The count is taken after the opening, so only a sound played by locking can raise it.
    const qsizetype sounds = rig.sound->played.size();

    rig.lock->lockNow();
    rig.settle();
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Book);
    EXPECT_EQ(gate->pinPage()->mode(), JournalPinPage::Mode::Pin);
    EXPECT_GT(rig.sound->played.size(), sounds);
    EXPECT_TRUE(rig.lock->needsPin());
}

TEST_F(JournalGateTest, LeavingKeepsTheGraceTimeAndTheNextVisitOpensAtOnce)
{
    setUpOwn(QStringLiteral("2468"));
    runTask(rig.settings->set(SettingKeys::journalGrace, 5));
    JournalGate *gate = rig.makeGate();
    rig.type(gate->pinPage()->pad(), QStringLiteral("2468"));
    rig.settle();
    ASSERT_EQ(gate->stage(), JournalGate::Stage::Home);
    // Deleting the page leaves the journal but does not lock it. The wall clock is not moved, so
    // the next gate is still within the grace time and skips the Book.
    delete gate;
    EXPECT_FALSE(rig.lock->inside()) << "leaving the page leaves the journal";
    gate = rig.makeGate();
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Home);
}

TEST_F(JournalGateTest, ATapEndsTheOpeningAndTheCoverStaysFlatAtFirst)
{
    // These points fit a cover that lies flat for the first tenth and then turns evenly: (0.55 -
    // 0.1) / 0.9 = 0.5.
    EXPECT_DOUBLE_EQ(JournalGate::turnAt(0.05), 0);
    EXPECT_DOUBLE_EQ(JournalGate::turnAt(1), 1);
    EXPECT_NEAR(JournalGate::turnAt(0.55), 0.5, 1e-9);

    // The fixture's rig has animation off and would end the opening at once, so this test makes a
    // rig of its own in which the opening runs.
    JournalRig moving{3};
    runTask(moving.secrets->completeJournalSetup(QStringLiteral("own"), 4, QStringLiteral("2468")));
    auto *gate = new JournalGate({*moving.journal, *moving.lock, *moving.settings, *moving.secrets, nullptr,
                                  moving.wall},
                                 moving.opener());
    moving.navigator->setRootPage(gate);
    moving.advance(100);
    ASSERT_TRUE(gate->opening()->isRunning());
    EXPECT_TRUE(gate->book()->covers());
    // The tap lands while the opening still runs and the book covers the page. It may only end the
    // movement; the stage stays at Book.
    QTest::mouseClick(gate->pinPage(), Qt::LeftButton);
    moving.settle();
    EXPECT_FALSE(gate->opening()->isRunning());
    EXPECT_FALSE(gate->book()->covers());
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Book) << "the PIN is still needed";
}

} // namespace zelmo
