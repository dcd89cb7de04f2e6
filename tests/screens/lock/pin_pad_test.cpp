/*
 * Types digits into a PinPad with key events and mouse clicks, and checks what its completed
 * signal hands over, when and how often. LockRig supplies the window, a sound that counts its
 * clicks, and the time, which the tests step on with rig.advance(). PinPadTest builds a four-digit
 * pad, shown and focused before each test, with a signal spy on it. Two tests build their own pad
 * instead: one on a rig without motion, one with six digits and no sound.
 */
#include "screens/lock/lock_rig.h"
#include "screens/lock/pin_pad.h"
#include "screens/lock/pin_pad_key.h"
#include "widgets/focus_ring.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

struct Key {
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

Key digit(char c)
{
    // Qt numbers Key_0 to Key_9 in a row, so '7' gives Key_0 + 7 = Key_7; c has to be '0' to '9'.
    return {Qt::Key(Qt::Key_0 + (c - '0')), QString(QLatin1Char(c))};
}

Key keypad(char c)
{
    // Qt gives a number pad digit the same key code as the main row's; only the modifier tells
    // them apart.
    return {Qt::Key(Qt::Key_0 + (c - '0')), QString(QLatin1Char(c)), Qt::KeypadModifier};
}

const Key backspace{Qt::Key_Backspace, QString()};
const Key letter{Qt::Key_A, QStringLiteral("a")};

void press(QWidget *target, const Key &key)
{
    // sendEvent delivers at once and leaves the event with the caller, so both events can live on
    // the stack and the press is handled when this returns.
    QKeyEvent down(QEvent::KeyPress, key.key, key.modifiers, key.text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key.key, key.modifiers, key.text);
    QApplication::sendEvent(target, &up);
}

struct PinPadTest : testing::Test {
    // Members are built in this order: the pad takes its sound and window from the rig, and the
    // spy needs the pad.
    LockRig rig;
    PinPad *pad = new PinPad(4, rig.sound.get(), rig.window.get());
    QSignalSpy done{pad, &PinPad::completed};

    PinPadTest()
    {
        pad->move(20, 20);
        pad->show();
        pad->setFocus();
        rig.settle();
    }

    void tapKey(PinPadKey *key) { QTest::mouseClick(key, Qt::LeftButton); }
};

} // namespace

TEST_F(PinPadTest, TheKeyboardEntersDigitsAndHandsOverFourOnce)
{
    const struct {
        const char *name;
        QList<Key> keys;
        int entered;
        QStringList handed;
    } cases[] = {
        {"main row", {digit('1'), digit('2'), digit('3'), digit('4')}, 4, {QStringLiteral("1234")}},
        {"keypad", {keypad('9'), keypad('0'), keypad('0'), keypad('7')}, 4, {QStringLiteral("9007")}},
        {"backspace",
         {digit('1'), digit('2'), backspace, digit('5'), digit('6'), digit('7')},
         4,
         {QStringLiteral("1567")}},
        {"backspace on empty", {backspace, backspace, digit('3')}, 1, {}},
        {"a fifth ignored", {digit('1'), digit('2'), digit('3'), digit('4'), digit('5')}, 4, {QStringLiteral("1234")}},
        {"letters left alone", {letter, digit('8'), letter}, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One pad and one spy serve all the cases, so both are emptied before each.
        pad->clear();
        done.clear();
        for (const Key &key : c.keys)
            press(pad, key);
        EXPECT_EQ(pad->enteredCount(), c.entered);
        EXPECT_TRUE(done.isEmpty()) << "not before its moment";
        // Stops 10 ms short of the delay; the next 20 ms cross it, and 500 more show that no
        // second signal follows.
        rig.advance(PinPad::completeMs - 10);
        EXPECT_TRUE(done.isEmpty());
        rig.advance(20);
        rig.advance(500);
        QStringList handed;
        for (const QList<QVariant> &call : done)
            handed << call.at(0).toString();
        EXPECT_EQ(handed, c.handed);
    }
}

TEST_F(PinPadTest, EnterHandsOverAFullEntryAtOnceAndOnlyOnce)
{
    press(pad, digit('4'));
    press(pad, {Qt::Key_Return, QStringLiteral("\r")});
    EXPECT_TRUE(done.isEmpty()) << "three digits short";
    for (char c : {'7', '1', '1'})
        press(pad, digit(c));
    // Enter skips the wait after the fourth digit. The keypad Enter and the 500 ms below bring no
    // second signal, so the wait must not fire later either.
    press(pad, {Qt::Key_Return, QStringLiteral("\r")});
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.at(0).at(0).toString(), QStringLiteral("4711"));
    press(pad, {Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier});
    rig.advance(500);
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(pad->enteredCount(), 4) << "the digits stay until the owner clears them";
}

TEST_F(PinPadTest, KeysTypeDeleteAndClick)
{
    ASSERT_EQ(pad->keys().size(), 12);
    EXPECT_TRUE(pad->keys()[9]->isBlank());
    EXPECT_EQ(pad->deleteKey()->accessibleName(), QStringLiteral("Delete"));
    EXPECT_EQ(rig.sound->readied, 1);
    for (const char *d : {"2", "0", "9"})
        tapKey(pad->key(QString::fromLatin1(d)));
    // 2, 0, 9, delete, 5, 5 leaves 2055. Delete clicks like a digit, hence six clicks for six
    // taps.
    tapKey(pad->deleteKey());
    tapKey(pad->key(QStringLiteral("5")));
    tapKey(pad->key(QStringLiteral("5")));
    rig.advance(200);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.at(0).at(0).toString(), QStringLiteral("2055"));
    EXPECT_EQ(rig.sound->clicks, 6);
    EXPECT_TRUE(pad->hasFocus()) << "a tap leaves the keyboard with the pad";
    pad->hide();
    pad->show();
    EXPECT_EQ(rig.sound->readied, 1) << "the clicks are readied once";
}

TEST_F(PinPadTest, TheFocusRingShowsAfterTab)
{
    QApplication::setActiveWindow(rig.window.get());
    pad->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pad, Qt::Key_Tab);
    EXPECT_TRUE(pad->hasFocus());
    EXPECT_TRUE(FocusRing::shows(pad));
}

TEST_F(PinPadTest, TypingShowsTheRingAndATapHidesIt)
{
    QApplication::setActiveWindow(rig.window.get());
    // Focus given for another reason than Tab shows no ring. The first typed digit turns it on,
    // and a tap turns it off while the focus stays.
    pad->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(pad->showsFocus());
    press(pad, digit('1'));
    EXPECT_TRUE(pad->showsFocus());
    tapKey(pad->key(QStringLiteral("2")));
    EXPECT_FALSE(pad->showsFocus());
    EXPECT_TRUE(pad->hasFocus());
}

TEST_F(PinPadTest, TheSpokenDescriptionCountsDigitsAndNeverSaysThem)
{
    EXPECT_EQ(pad->accessibleDescription(), QStringLiteral("0 of 4 digits entered"));
    press(pad, digit('7'));
    press(pad, digit('3'));
    EXPECT_EQ(pad->accessibleDescription(), QStringLiteral("2 of 4 digits entered"));
    EXPECT_FALSE(pad->accessibleName().contains(QLatin1Char('7')));
    EXPECT_FALSE(pad->accessibleDescription().contains(QLatin1Char('7')));
}

TEST_F(PinPadTest, TheCompletionWaitsForThePadToStayShown)
{
    for (char c : {'1', '2', '3', '4'})
        press(pad, digit(c));
    pad->hide();
    // The same 200 ms is enough for a full entry to be handed over in KeysTypeDeleteAndClick, so
    // the silence here comes from hiding the pad.
    rig.advance(200);
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(PinPadTest, AHeldKeySpringsBackOnlyOnRelease)
{
    PinPadKey *key = pad->key(QStringLiteral("8"));
    QTest::mousePress(key, Qt::LeftButton);
    // The press reaches its end after pressMs; 200 ms more show that it stays at 1 while the
    // button is down.
    rig.advance(PinPadKey::pressMs + 5);
    rig.advance(200);
    EXPECT_DOUBLE_EQ(key->pressValue(), 1.0) << "held";
    EXPECT_GT(key->shrink(), 0.12);
    QTest::mouseRelease(key, Qt::LeftButton);
    rig.advance(PinPadKey::releaseMs / 2);
    EXPECT_LT(key->pressValue(), 1.0);
    rig.advance(PinPadKey::releaseMs);
    EXPECT_DOUBLE_EQ(key->pressValue(), 0.0);

    // A quick tap still shows the whole press before springing back.
    QTest::mouseClick(key, Qt::LeftButton);
    rig.advance(PinPadKey::pressMs + 5);
    rig.advance(PinPadKey::releaseMs + 20);
    EXPECT_DOUBLE_EQ(key->pressValue(), 0.0);
}

TEST_F(PinPadTest, ShakingClearsTheDotsAndSwingsThreeTimes)
{
    for (char c : {'1', '2'})
        press(pad, digit(c));
    pad->shake();
    EXPECT_EQ(pad->enteredCount(), 0);
    EXPECT_TRUE(pad->isShaking());
    EXPECT_NEAR(PinPad::shakeOffsetAt(0), 0, 1e-9);
    // With three swings in the whole time, 1/12 is a quarter of one swing, its peak: 14 less a
    // twelfth, about 12.83.
    EXPECT_NEAR(PinPad::shakeOffsetAt(1.0 / 12), 14 * (1 - 1.0 / 12), 1e-9);
    EXPECT_NEAR(PinPad::shakeOffsetAt(1), 0, 1e-9);
    rig.advance(PinPad::shakeMs + 20);
    EXPECT_FALSE(pad->isShaking());
    EXPECT_EQ(pad->shakeOffset(), 0);
}

TEST(PinPadMotion, WithoutMotionNoRingAndNoShrinkButThePressShows)
{
    LockRig rig(0);
    auto *pad = new PinPad(4, rig.sound.get(), rig.window.get());
    pad->show();
    rig.settle();
    PinPadKey *key = pad->key(QStringLiteral("3"));
    QTest::mousePress(key, Qt::LeftButton);
    // Without motion 10 ms is enough for the full press value, and later for its return to 0.
    rig.advance(10);
    EXPECT_FALSE(key->isWaveRunning());
    EXPECT_EQ(key->shrink(), 0);
    EXPECT_DOUBLE_EQ(key->pressValue(), 1.0);
    QTest::mouseRelease(key, Qt::LeftButton);
    rig.advance(10);
    EXPECT_DOUBLE_EQ(key->pressValue(), 0.0);
    EXPECT_EQ(pad->enteredCount(), 1);
}

TEST(PinPadLength, ASixDigitPadWaitsForSix)
{
    LockRig rig;
    auto *pad = new PinPad(6, nullptr, rig.window.get());
    pad->show();
    pad->setFocus();
    QSignalSpy done(pad, &PinPad::completed);
    rig.type(pad, QStringLiteral("12345"));
    EXPECT_TRUE(done.isEmpty());
    // The 6 completes the entry and the 7 comes too late, so 123456 is handed over once.
    rig.type(pad, QStringLiteral("67"));
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.at(0).at(0).toString(), QStringLiteral("123456"));
}

} // namespace zelmo
