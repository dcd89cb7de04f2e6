/*
 * Checks the cover shown while the app is locked: PIN entry, the recovery question after five
 * wrong PINs, the setting of a new PIN and the growing waits between tries. A test writes its
 * starting state to the settings, calls open() for a new screen, then types through enter() and
 * answer() and reads mode, message and lock. The counts live in the settings, so they outlast a
 * screen and a restart. Two clocks are at work: the UI clock moves with each PIN entry, while the
 * waits follow a wall clock that moves only when a test advances it.
 */
#include "screens/lock/lock_rig.h"
#include "screens/lock/lock_screen.h"
#include "screens/lock/recovery_question.h"
#include "services/lock_delay.h"
#include "support/diag_file.h"
#include "widgets/filled_button.h"
#include "widgets/message_host.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace zelmo {

namespace {

const QString pin = QStringLiteral("1234");

// The test framework builds a new fixture for each test, so the settings folder, the counts and
// both clocks start afresh.
struct LockScreenTest : testing::Test {
    LockRig rig;
    // Clears itself when the screen is destroyed, whether by a delete in a test or along with the
    // window, so deleting it again does nothing.
    QPointer<LockScreen> screen;

    void SetUp() override
    {
        runTask(rig.secrets->setPin(pin));
        // The order is question, hint, answer.
        runTask(rig.secrets->setSecurity({QStringLiteral("First pet?"), QString(), QStringLiteral("Rex")}));
        rig.lock->lock();
    }

    // Writes the count of wrong PINs directly, so a test can start at the third or fifth without
    // typing them. The tests call it before open().
    void setFailed(int failed) { runTask(rig.settings->set(QStringLiteral("failed"), qint64(failed))); }

    // Builds a new screen over the rig's present services and locks again, since an earlier round
    // may have unlocked. The screen is made with references to those services, so the tests that
    // call restartSettings() delete it first.
    LockScreen *open()
    {
        delete screen;
        rig.lock->lock();
        screen = new LockScreen(*rig.settings, *rig.secrets, *rig.lock, rig.biometric, *rig.sound, rig.wall);
        rig.navigator->setCover(screen);
        rig.settle();
        return screen;
    }

    // Replaces the field's text, so an earlier answer never mixes in, and sends it with Return.
    // Neither clock moves.
    void answer(const QString &text)
    {
        screen->answerField()->setText(text);
        QTest::keyClick(screen->answerField(), Qt::Key_Return);
        rig.settle();
    }

    // The pad hands its digits over after a delay on the UI clock, which rig.type() steps past.
    // The wall clock stands still, so entering a PIN never uses up a wait.
    void enter(const QString &digits) { rig.type(screen->pinPad(), digits); }
};

} // namespace

TEST_F(LockScreenTest, WrongPinsCountDownToTheQuestion)
{
    open();
    ASSERT_TRUE(rig.lock->locked());
    EXPECT_EQ(screen->mode(), LockScreen::Mode::pin);
    EXPECT_EQ(screen->titleView()->text(), QStringLiteral("Enter your PIN"));
    EXPECT_EQ(QApplication::focusWidget(), screen->pinPad());
    // Five tries in all: the first four count down, the last of them in the singular, and the
    // fifth brings the question.
    const QStringList messages = {QStringLiteral("Wrong PIN. 4 attempts left."),
                                  QStringLiteral("Wrong PIN. 3 attempts left."),
                                  QStringLiteral("Wrong PIN. 2 attempts left."),
                                  QStringLiteral("Wrong PIN. 1 attempt left.")};
    for (const QString &message : messages) {
        enter(QStringLiteral("0000"));
        EXPECT_EQ(screen->message(), message);
        EXPECT_EQ(screen->pinPad()->enteredCount(), 0) << "the shake clears the pad";
    }
    enter(QStringLiteral("0000"));
    EXPECT_EQ(screen->mode(), LockScreen::Mode::question);
    // The countdown text must not linger over the question.
    EXPECT_EQ(screen->message(), QString());
    EXPECT_EQ(rig.settings->get(SettingKeys::failed), 5);
    EXPECT_EQ(QApplication::focusWidget(), screen->answerField());
    EXPECT_TRUE(rig.lock->locked());
}

TEST_F(LockScreenTest, ThreeFailedBeforeGivesTheSingularThenTheQuestion)
{
    setFailed(3);
    open();
    // Three stored and one more make four, which leaves one. The next reaches five.
    enter(QStringLiteral("9999"));
    EXPECT_EQ(screen->message(), QStringLiteral("Wrong PIN. 1 attempt left."));
    enter(QStringLiteral("9999"));
    EXPECT_EQ(screen->mode(), LockScreen::Mode::question);
    EXPECT_FALSE(screen->messageView()->isVisible());
}

TEST_F(LockScreenTest, TheRightPinUnlocksAndResetsTheCount)
{
    // A count above zero, without which the 0 expected at the end would prove nothing.
    setFailed(2);
    open();
    enter(pin);
    EXPECT_FALSE(rig.lock->locked());
    EXPECT_EQ(rig.settings->get(SettingKeys::failed), 0);
}

TEST_F(LockScreenTest, FiveFailedAtTheStartOpensOnTheQuestionAndRecovers)
{
    setFailed(5);
    open();
    ASSERT_EQ(screen->mode(), LockScreen::Mode::question);
    EXPECT_FALSE(screen->pinPad()->isVisible());
    EXPECT_FALSE(screen->hintButton()->isVisible()) << "no hint stored";
    answer(QStringLiteral("Tom"));
    EXPECT_EQ(screen->message(), QStringLiteral("That answer is not right."));
    EXPECT_EQ(screen->answerField()->text(), QStringLiteral("Tom")) << "the field keeps its text";
    // The stored answer is "Rex": blanks around the answer and the case of its letters do not
    // matter.
    answer(QStringLiteral("  rex "));
    ASSERT_EQ(screen->mode(), LockScreen::Mode::reset);
    EXPECT_EQ(screen->message(), QString());
    EXPECT_EQ(screen->titleView()->text(), QStringLiteral("Set a new 4-digit PIN"));

    enter(QStringLiteral("1234"));
    EXPECT_EQ(screen->titleView()->text(), QStringLiteral("Confirm your new PIN"));
    // A mismatch drops the first entry as well, so the title goes back to the first step and both
    // entries are asked for again.
    enter(QStringLiteral("1243"));
    EXPECT_EQ(screen->message(), QStringLiteral("PINs didn't match. Try again."));
    EXPECT_EQ(screen->titleView()->text(), QStringLiteral("Set a new 4-digit PIN"));
    EXPECT_TRUE(rig.lock->locked());
    enter(QStringLiteral("5678"));
    enter(QStringLiteral("5678"));
    EXPECT_FALSE(rig.lock->locked());
    // Unlocking alone is not enough: the new PIN must be stored and the old one must stop working.
    EXPECT_TRUE(rig.secrets->checkPin(QStringLiteral("5678")));
    EXPECT_FALSE(rig.secrets->checkPin(pin));
    EXPECT_EQ(rig.settings->get(SettingKeys::failed), 0);
}

TEST_F(LockScreenTest, TheHintShowsOnlyWhenAskedFor)
{
    // Stores the question again, this time with a hint, over what SetUp() saved.
    runTask(
        rig.secrets->setSecurity({QStringLiteral("First pet?"), QStringLiteral("Four legs"), QStringLiteral("Rex")}));
    setFailed(5);
    open();
    ASSERT_TRUE(screen->hintButton()->isVisible());
    EXPECT_FALSE(screen->hintView()->isVisible());
    screen->hintButton()->click();
    EXPECT_FALSE(screen->hintButton()->isVisible());
    EXPECT_TRUE(screen->hintView()->isVisible());
    EXPECT_EQ(screen->hintView()->text(), QStringLiteral("Hint: Four legs"));
}

TEST_F(LockScreenTest, TheNextTryTypedAfterAWrongAnswerReplacesIt)
{
    setFailed(5);
    open();
    // Enter in the field, and the Continue button.
    const std::function<void()> sends[] = {
        [this] { QTest::keyClick(screen->answerField(), Qt::Key_Return); },
        [this] { QTest::mouseClick(screen->continueButton(), Qt::LeftButton); },
    };
    for (const auto &send : sends) {
        // Typed to whatever has the focus, so the test also shows that the field has it, even
        // after a click on the button. In the second round the old "Tom" is still there; without
        // replacement the field would read "TomTom".
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Tom"));
        send();
        rig.settle();
        ASSERT_EQ(screen->message(), QStringLiteral("That answer is not right."));
        EXPECT_EQ(screen->answerField()->text(), QStringLiteral("Tom")) << "the try stays in sight";
        EXPECT_EQ(QApplication::focusWidget(), screen->answerField());
    }
    // Two misses so far, which do not yet start a wait, so this answer is checked at once.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("rex"));
    EXPECT_EQ(screen->answerField()->text(), QStringLiteral("rex"));
    QTest::keyClick(screen->answerField(), Qt::Key_Return);
    rig.settle();
    EXPECT_EQ(screen->mode(), LockScreen::Mode::reset);
}

TEST_F(LockScreenTest, WrongAnswersWaitLongerAndLongerAlsoAfterARestart)
{
    setFailed(5);
    open();
    // The first two misses are free. The third waits 1 second, and each later one doubles it: 2,
    // then 4.
    answer(QStringLiteral("a"));
    answer(QStringLiteral("b"));
    EXPECT_EQ(screen->message(), QStringLiteral("That answer is not right."));
    answer(QStringLiteral("c"));
    EXPECT_EQ(screen->message(), QStringLiteral("That answer is not right. Try again in 1 second."));
    // Refused without being checked or counted: the next wrong answer brings 2 seconds, not 4.
    answer(QStringLiteral("rex"));
    EXPECT_EQ(screen->mode(), LockScreen::Mode::question) << "even the right answer waits";
    // Exactly the full second is enough for the next try to be taken.
    rig.wall.advance(1000);
    answer(QStringLiteral("d"));
    EXPECT_EQ(screen->message(), QStringLiteral("That answer is not right. Try again in 2 seconds."));

    // A restart neither forgets the count nor the wait.
    delete screen;
    // The wall clock is not part of the restart and has not moved since the fourth miss, so the
    // full 2 seconds are still to come.
    rig.restartSettings();
    open();
    ASSERT_EQ(screen->mode(), LockScreen::Mode::question);
    EXPECT_EQ(screen->message(), QStringLiteral("Try again in 2 seconds."));
    rig.wall.advance(2000);
    answer(QStringLiteral("e"));
    EXPECT_EQ(screen->message(), QStringLiteral("That answer is not right. Try again in 4 seconds."));
    rig.wall.advance(4000);
    answer(QStringLiteral("rex"));
    EXPECT_EQ(screen->mode(), LockScreen::Mode::reset);
    // A new LockDelay over the same settings reads the stored count, which the right answer must
    // have cleared.
    EXPECT_EQ(LockDelay(*rig.settings, rig.wall).misses(), 0);
}

TEST_F(LockScreenTest, MismatchedNewPinsWaitLongerAndLonger)
{
    setFailed(5);
    open();
    answer(QStringLiteral("rex"));
    ASSERT_EQ(screen->mode(), LockScreen::Mode::reset);
    // Mismatches follow the same steps as wrong answers: two are free and the third starts a wait
    // of 1 second.
    for (const char *second : {"2222", "3333"}) {
        enter(QStringLiteral("1111"));
        enter(QString::fromLatin1(second));
        EXPECT_EQ(screen->message(), QStringLiteral("PINs didn't match. Try again."));
    }
    enter(QStringLiteral("1111"));
    enter(QStringLiteral("4444"));
    EXPECT_EQ(screen->message(), QStringLiteral("PINs didn't match. Try again in 1 second."));
    // Had this first entry been taken, the title would ask for the confirmation.
    enter(QStringLiteral("1111"));
    EXPECT_EQ(screen->titleView()->text(), QStringLiteral("Set a new 4-digit PIN")) << "refused while waiting";
    rig.wall.advance(1000);
    enter(QStringLiteral("1111"));
    enter(QStringLiteral("1111"));
    EXPECT_FALSE(rig.lock->locked());
    EXPECT_TRUE(rig.secrets->checkPin(QStringLiteral("1111")));
    EXPECT_EQ(LockDelay(*rig.settings, rig.wall).misses(), 0);
}

TEST_F(LockScreenTest, WithoutAQuestionThePinStaysTheWayInBehindTheWait)
{
    // With neither question nor hash there is nothing to recover with, so five failures must not
    // lead away from the PIN.
    runTask(rig.settings->removeKey(QStringLiteral("secQ")));
    runTask(rig.settings->removeKey(QStringLiteral("secHash")));
    setFailed(5);
    open();
    ASSERT_EQ(screen->mode(), LockScreen::Mode::pin);
    // These are failures six and seven, but the first two misses for the wait, so no wait shows
    // until the next one.
    enter(QStringLiteral("0000"));
    enter(QStringLiteral("0000"));
    EXPECT_EQ(screen->mode(), LockScreen::Mode::pin);
    EXPECT_EQ(screen->message(), QStringLiteral("Wrong PIN."));
    enter(QStringLiteral("0000"));
    EXPECT_EQ(screen->message(), QStringLiteral("Wrong PIN. Try again in 1 second."));
    enter(pin);
    EXPECT_TRUE(rig.lock->locked()) << "the right PIN waits too";
    // Five stored and three wrong entries make eight. The right PIN typed during the wait neither
    // adds to the count nor clears it.
    EXPECT_EQ(rig.settings->get(SettingKeys::failed), 8) << "a refused entry is not checked";

    delete screen;
    rig.restartSettings();
    open();
    EXPECT_EQ(screen->mode(), LockScreen::Mode::pin);
    // The wait is shown on opening, before anything is typed, and is still whole because the wall
    // clock has not moved.
    EXPECT_EQ(screen->message(), QStringLiteral("Try again in 1 second."));
    rig.wall.advance(1000);
    enter(pin);
    EXPECT_FALSE(rig.lock->locked());
    EXPECT_EQ(rig.settings->get(SettingKeys::failed), 0);
    EXPECT_EQ(LockDelay(*rig.settings, rig.wall).misses(), 0);
}

TEST_F(LockScreenTest, AQuestionWithoutItsAnswerKeepsThePinBehindTheWait)
{
    // Settings files as another device or an older edition may leave them:
    // a question that could never be answered must not become the only way in.
    const struct {
        const char *label;
        QStringList dropped;
    } cases[] = {
        {"a question without its answer's hash", {QStringLiteral("secHash")}},
        {"a question without its answer's hash nor salt", {QStringLiteral("secHash"), QStringLiteral("secSalt")}},
        {"an answer's hash without its question", {QStringLiteral("secQ")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each round removes keys from the file and ends unlocked, so the question and the count
        // of five are stored anew.
        runTask(rig.secrets->setSecurity({QStringLiteral("First pet?"), QString(), QStringLiteral("Rex")}));
        setFailed(5);
        delete screen;
        // The file is edited behind the running service, which is why a restart must follow: only
        // a new service reads the change. The PIN's own keys stay untouched.
        const QString path = QDir(rig.dir.path()).filePath(QStringLiteral("preferences.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        for (const QString &key : c.dropped)
            stored.remove(key);
        // The new text is shorter than the old one; leftover bytes at the end would make the JSON
        // unreadable.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(stored).toJson());
        file.close();
        rig.restartSettings();

        open();
        EXPECT_EQ(screen->mode(), LockScreen::Mode::pin);
        enter(QStringLiteral("0000"));
        EXPECT_EQ(screen->mode(), LockScreen::Mode::pin);
        EXPECT_EQ(screen->message(), QStringLiteral("Wrong PIN."));
        // Ten minutes outlast a wait this early in the count, so the result depends on the PIN
        // alone.
        rig.wall.advance(10 * 60 * 1000);
        enter(pin);
        EXPECT_FALSE(rig.lock->locked());
    }
}

TEST_F(LockScreenTest, TheBiometricCheckNeverOpensThisComputer)
{
    runTask(rig.settings->set(QStringLiteral("bioApp"), true));
    open();
    // A look right after opening would miss an unlock that comes later on the UI clock.
    rig.advance(LockScreen::awayMs);
    EXPECT_TRUE(rig.lock->locked());
    EXPECT_EQ(screen->mode(), LockScreen::Mode::pin);
    enter(pin);
    EXPECT_FALSE(rig.lock->locked());
}

TEST_F(LockScreenTest, NothingTypedReachesTheLogOrTheMessageBar)
{
    DiagFile log;
    // With four stored, one wrong PIN leads to the question, so a single run passes a wrong PIN, a
    // wrong answer, the right answer and a new PIN.
    setFailed(4);
    open();
    enter(QStringLiteral("8642"));
    answer(QStringLiteral("secretanswer"));
    answer(QStringLiteral("rex"));
    // The right answer alone does not unlock; a new PIN has to be set first.
    ASSERT_TRUE(rig.lock->locked());
    enter(QStringLiteral("9753"));
    enter(QStringLiteral("9753"));
    ASSERT_FALSE(rig.lock->locked());
    const QString text = log.text();
    // Hash and salt are read after the change, so they belong to the new PIN. Were either one
    // missing, its empty text would count as contained and fail the test.
    for (const QString &secret : {QStringLiteral("8642"), QStringLiteral("secretanswer"), QStringLiteral("9753"),
                                  QStringLiteral("rex"), rig.settings->value(QStringLiteral("pinHash")).toString(),
                                  rig.settings->value(QStringLiteral("pinSalt")).toString()}) {
        EXPECT_FALSE(text.contains(secret, Qt::CaseInsensitive)) << secret.toStdString();
    }
    EXPECT_EQ(rig.navigator->messages()->current(), nullptr);
}

} // namespace zelmo
