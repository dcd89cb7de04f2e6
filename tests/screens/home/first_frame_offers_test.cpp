/*
 * Drives the chain of offers that a new home shell runs: a pending tour flag is cleared, then a
 * PIN is offered. A test first seeds the settings and secrets of the rig, then calls start(),
 * which lets the chain run until it emits finished or waits on the PIN dialog. What happened is
 * read from the signal count, the stored flags and the content on top. Settings last for the whole
 * test, so a second start() sees what the first one stored.
 */
#include "screens/lock/lock_rig.h"
#include "screens/home/first_frame_offers.h"
#include "screens/lock/pin_dialog.h"
#include "screens/lock/recovery_question.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

constexpr qint64 hour = 3'600'000;

struct FirstFrameOffersTest : testing::Test {
    LockRig rig;
    QWidget *shell = new QWidget;
    bool onScreen = true;

    void SetUp() override
    {
        rig.navigator->setRootPage(shell);
        rig.settle();
    }

    // Stores the first start as a time counted back from the rig's wall clock, the same clock the
    // chain is given. It has to run before start().
    void firstSeen(qint64 agoMs)
    {
        runTask(rig.settings->set(QStringLiteral("rate.firstSeen"), rig.wall.nowMs() - agoMs));
    }

    FirstFrameOffers *offers()
    {
        // The lambda reads onScreen at each call, so a test can change the flag after the chain is
        // made.
        return new FirstFrameOffers(
            shell, *rig.settings, *rig.secrets, *rig.sound, [this] { return onScreen; }, rig.wall);
    }

    // Starts a chain as a new shell does and lets it run as far as it goes.
    std::unique_ptr<QSignalSpy> start()
    {
        FirstFrameOffers *chain = offers();
        // The spy is attached before start(), so a chain that ends at once is counted too.
        auto spy = std::make_unique<QSignalSpy>(chain, &FirstFrameOffers::finished);
        chain->start();
        // Asks for a repaint, so that a frame is drawn while the time advances.
        shell->update();
        rig.advance(400);
        return spy;
    }

    // Null when nothing is on top or when the top content is something else, such as the PIN
    // dialog.
    QWidget *pinOffer() const
    {
        QWidget *content = rig.top<QWidget>();
        return content && content->objectName() == QLatin1String("pinOffer") ? content : nullptr;
    }

    // Call it only while the offer shows, since pinOffer() is used without a check. A label that
    // no button carries clicks nothing.
    void press(const QString &label)
    {
        for (QAbstractButton *button : pinOffer()->findChildren<QAbstractButton *>())
            if (button->text() == label)
                button->click();
        rig.advance(400);
    }

    void choosePin(const QString &digits)
    {
        // The digits are typed twice, to choose and to confirm, and the dialog is looked up again
        // for each round. A failed ASSERT here leaves this helper but not the test that called it.
        for (int i = 0; i < 2; ++i) {
            auto *dialog = rig.top<PinDialog>();
            ASSERT_NE(dialog, nullptr);
            rig.type(dialog->pad(), digits);
        }
        rig.advance(400);
    }
};

} // namespace

TEST_F(FirstFrameOffersTest, ThePinOfferWaitsForADayAfterTheFirstStart)
{
    // The cases share one fixture, so their order matters: no stored time must come first, and the
    // one that offers must come last, because it sets pinOffered. Exactly 24 hours is already
    // enough.
    const struct {
        std::optional<qint64> ago;
        bool offered;
    } cases[] = {{std::nullopt, false}, {23 * hour, false}, {24 * hour, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ago.value_or(-1));
        if (c.ago)
            firstSeen(*c.ago);
        auto finished = start();
        EXPECT_EQ(pinOffer() != nullptr, c.offered);
        // Read before a button is pressed: the flag is stored when the offer shows, not when it is
        // answered.
        EXPECT_EQ(rig.settings->get(SettingKeys::pinOffered), c.offered);
        EXPECT_EQ(finished->size(), c.offered ? 0 : 1) << "the chain waits on the dialog that showed";
        if (c.offered) {
            press(QStringLiteral("Not now"));
            EXPECT_EQ(finished->size(), 1);
        }
    }
    EXPECT_FALSE(rig.secrets->hasPin());
    // Made once on this device, whatever the answer.
    auto finished = start();
    EXPECT_EQ(pinOffer(), nullptr);
    EXPECT_EQ(finished->size(), 1);
}

TEST_F(FirstFrameOffersTest, ThePendingTourIsClearedAndThePinOfferRunsNext)
{
    runTask(rig.settings->set(QStringLiteral("tour.pending"), true));
    firstSeen(48 * hour);
    start();
    EXPECT_FALSE(rig.settings->get(SettingKeys::tourPending));
    EXPECT_NE(pinOffer(), nullptr);
}

TEST_F(FirstFrameOffersTest, TheTourFlagIsClearedWheneverTheSettingsNotifyWhileOnScreen)
{
    // The chain is never started here, so the clearing comes from the settings' notification and
    // not from start().
    FirstFrameOffers *chain = offers();
    onScreen = false;
    runTask(rig.settings->set(QStringLiteral("tour.pending"), true));
    rig.settle();
    EXPECT_TRUE(rig.settings->get(SettingKeys::tourPending));
    onScreen = true;
    // The key written has nothing to do with the tour; a write to another setting is enough to
    // have the flag looked at again.
    runTask(rig.settings->set(QStringLiteral("name"), QStringLiteral("Asha")));
    rig.settle();
    EXPECT_FALSE(rig.settings->get(SettingKeys::tourPending));
    EXPECT_FALSE(chain->isTourBusy());
}

TEST_F(FirstFrameOffersTest, APinAlreadySetIsNeverOffered)
{
    runTask(rig.secrets->setPin(QStringLiteral("4711")));
    firstSeen(100 * hour);
    auto finished = start();
    EXPECT_EQ(pinOffer(), nullptr);
    EXPECT_EQ(finished->size(), 1);
    // An offer that was skipped because a PIN exists is not recorded as made.
    EXPECT_FALSE(rig.settings->get(SettingKeys::pinOffered));
}

TEST_F(FirstFrameOffersTest, AShellNoLongerOnScreenOffersNothing)
{
    firstSeen(100 * hour);
    onScreen = false;
    auto finished = start();
    EXPECT_EQ(pinOffer(), nullptr);
    // The chain still reports its end, so whoever waits for finished is not left hanging.
    EXPECT_EQ(finished->size(), 1);
}

TEST_F(FirstFrameOffersTest, WithAStoredQuestionThePinIsSetAtOnce)
{
    // With a recovery question already stored, the second entry of the digits completes the PIN
    // and no RecoveryQuestion follows.
    runTask(rig.secrets->setSecurity({QStringLiteral("First pet?"), QString(), QStringLiteral("Rex")}));
    firstSeen(30 * hour);
    auto finished = start();
    ASSERT_NE(pinOffer(), nullptr);
    press(QStringLiteral("Set a PIN"));
    choosePin(QStringLiteral("2468"));
    EXPECT_EQ(rig.top<RecoveryQuestion>(), nullptr);
    EXPECT_TRUE(rig.secrets->checkPin(QStringLiteral("2468")));
    MessageBar *bar = rig.navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("PIN set. You can change it in Settings."));
    EXPECT_FALSE(rig.lock->locked()) << "setting the PIN does not lock";
    EXPECT_EQ(finished->size(), 1);
}

TEST_F(FirstFrameOffersTest, CancellingTheQuestionLeavesNoPinAndNoSecondOffer)
{
    firstSeen(30 * hour);
    start();
    press(QStringLiteral("Set a PIN"));
    choosePin(QStringLiteral("2468"));
    auto *question = rig.top<RecoveryQuestion>();
    ASSERT_NE(question, nullptr);
    question->cancelButton()->click();
    rig.advance(400);
    // Without a stored question the PIN is kept back until the question is answered, so cancelling
    // drops the digits already confirmed.
    EXPECT_FALSE(rig.secrets->hasPin());
    EXPECT_TRUE(rig.settings->get(SettingKeys::pinOffered));
    start();
    EXPECT_EQ(pinOffer(), nullptr);
}

} // namespace zelmo
