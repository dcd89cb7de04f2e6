/*
 * Checks the spinner's drawing by pixels and the waiting page by its behaviour on a navigator. The
 * page reports through one finished signal: at once if the work is done before anything was shown
 * or if motion is off, otherwise after the clock's finish and a short hold. The page tests set a
 * motion level, push a page, mark it done and step time, counting signals on the way.
 */
#include "core/ios_tokens.h"
#include "support/look_fixture.h"
#include "widgets/day_clock.h"
#include "widgets/day_spinner.h"
#include "widgets/day_wait.h"
#include "widgets/navigator.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>

#include <cmath>

namespace zelmo {

namespace {

QImage spinnerPicture(qreal turn, qreal end, std::optional<QColor> colour = std::nullopt, bool dark = false)
{
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DaySpinner::paint(painter, 240, turn, end, colour, IosTokens::forDark(dark));
    return image;
}

// Opaque colours the picture holds, each as close to one of the given
// colours (hue within a few degrees) as it gets.
bool holdsColour(const QImage &image, const QColor &colour)
{
    // Sampling each second pixel both ways reads a quarter of the picture, enough for a filled
    // shape though a lone pixel could slip through.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 240 && std::abs(c.red() - colour.red()) < 10 && std::abs(c.green() - colour.green()) < 10 &&
                std::abs(c.blue() - colour.blue()) < 10)
                return true;
        }
    return false;
}

// The body's place on the ring at a turn: 6 o'clock at the start of each
// half, in a picture 240 wide (10 px per design unit).
QPointF bodyAt(qreal turn)
{
    // Each half turn is one lap, so 0.2 and 0.7 both give p = 0.4 and the same place, about (49,
    // 71).
    const qreal p = std::fmod(turn * 2, 1.0);
    // The sine term slows the body near 6 o'clock and speeds it up at the top. It is zero at p = 0
    // and 0.5, and its slope of about 0.57 stays below 1, so the body never moves backwards.
    const qreal p2 = p - 0.09 * std::sin(2 * M_PI * p);
    const qreal angle = 2 * M_PI * p2 + M_PI / 2;
    return QPointF(120 + 86 * std::cos(angle), 120 + 86 * std::sin(angle));
}

} // namespace

TEST(DaySpinnerPicture, BySunByDayAndMoonByNightOrOneColourWhenGiven)
{
    const QColor sun = DaySpinner::sunColor();
    const QColor moon = DaySpinner::moonColor(false);
    const QImage day = spinnerPicture(0.2, 0);
    EXPECT_EQ(QColor(day.pixel(bodyAt(0.2).toPoint())), sun);
    EXPECT_FALSE(holdsColour(day, moon)) << "the moon's track is faint, never opaque";
    const QImage night = spinnerPicture(0.7, 0);
    // The crescent's thick side (its middle is bitten away).
    const QPoint crescent = (bodyAt(0.7) + QPointF(-25, 15)).toPoint();
    EXPECT_EQ(QColor(night.pixel(crescent)), moon);
    EXPECT_NE(QColor(night.pixel(bodyAt(0.7).toPoint() + QPoint(5, -5))), moon);
    EXPECT_FALSE(holdsColour(night, sun));
    // The same pixel is read in the dark set, as only the moon's shade is expected to change.
    EXPECT_EQ(QColor(spinnerPicture(0.7, 0, std::nullopt, true).pixel(crescent)), DaySpinner::moonColor(true));

    const QImage white = spinnerPicture(0.3, 0, QColor(Qt::white));
    int coloured = 0;
    for (int y = 0; y < white.height(); ++y)
        for (int x = 0; x < white.width(); ++x) {
            const QColor c = white.pixelColor(x, y);
            // Translucent pixels count too, so a tinted track would be caught as well as a tinted
            // body.
            if (c.alpha() > 0 && !(c.red() == c.green() && c.green() == c.blue()))
                ++coloured;
        }
    EXPECT_EQ(coloured, 0);
}

TEST(DaySpinnerPicture, TheBodyVanishesAtSixEveryHalfTurn)
{
    for (qreal turn : {0.0, 0.5}) {
        const QImage image = spinnerPicture(turn, 0);
        const QColor at = image.pixelColor(QPoint(120, 206));
        EXPECT_LT(at.alpha(), 120) << turn << " has no body at 6 o'clock, only the faint track";
    }
    EXPECT_EQ(spinnerPicture(0.03, 0).pixelColor(bodyAt(0.03).toPoint()).alpha(), 255);
}

TEST(DaySpinnerPicture, TheFinishClosesTheRingInGreenWithACheck)
{
    const QImage done = spinnerPicture(0.3, 1);
    const QColor green = IosTokens::lightSet().green;
    // The ring at 12 o'clock and the check's corner are green.
    EXPECT_EQ(done.pixelColor(QPoint(120, 34)).rgb(), green.rgb());
    EXPECT_EQ(done.pixelColor(QPoint(109, 149)).rgb(), green.rgb());
    EXPECT_FALSE(holdsColour(done, DaySpinner::sunColor()));
}

// Puts a navigator with a root page in the window, so that a pushed page has something beneath it
// to go back to.
class DayWaitTest : public LookFixture {
protected:
    DayWaitTest()
    {
        navigator = new Navigator(window.get());
        navigator->resize(400, 600);
        navigator->setRootPage(new QWidget);
        show();
    }

    DayWait *push(bool done = false)
    {
        auto *wait = new DayWait(QStringLiteral("Restoring your backup"), QStringLiteral("Reading the file"));
        // The spy is attached before setDone and push, so a signal sent during either is counted.
        // It is replaced on each push and follows the latest page.
        spy = std::make_unique<QSignalSpy>(wait, &DayWait::finished);
        wait->setDone(done);
        navigator->push(wait);
        advance(400);
        return wait;
    }

    void pressOn(QWidget *target, int key, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
    }

    Navigator *navigator = nullptr;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(DayWaitTest, NeitherEscapeNorBackLeavesIt)
{
    source.setMotionLevel(3);
    DayWait *wait = push();
    ASSERT_EQ(navigator->topPage(), wait);
    for (auto [key, modifiers] : {std::pair{int(Qt::Key_Escape), Qt::KeyboardModifiers()},
                                  std::pair{int(Qt::Key_Back), Qt::KeyboardModifiers()},
                                  std::pair{int(Qt::Key_Left), Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        // The key goes to the focused widget, as a real one would, or to the page if nothing has
        // focus. The 400 ms that follow give a wrongly started pop time to change the top page.
        pressOn(QApplication::focusWidget() ? QApplication::focusWidget() : wait, key, modifiers);
        advance(400);
        EXPECT_EQ(navigator->topPage(), wait) << key;
    }
    EXPECT_EQ(spy->count(), 0);
}

TEST_F(DayWaitTest, DoneAtCreationFinishesAtOnceAndNeverShows)
{
    source.setMotionLevel(3);
    DayWait *wait = push(true);
    EXPECT_EQ(spy->count(), 1);
    EXPECT_FALSE(wait->isShownToUser());
    EXPECT_EQ(wait->clock(), nullptr);
}

TEST_F(DayWaitTest, DoneWithinTheFirstMomentFinishesAtOnceWithoutShowing)
{
    source.setMotionLevel(3);
    auto *wait = new DayWait(QStringLiteral("Backing up"), QString());
    // This test pushes by hand because push() steps 400 ms, by which time the page is already
    // shown.
    QSignalSpy finished(wait, &DayWait::finished);
    navigator->push(wait);
    advance(100);
    wait->setDone(true);
    advance(1);
    EXPECT_EQ(finished.count(), 1);
    advance(1000);
    EXPECT_FALSE(wait->isShownToUser());
}

TEST_F(DayWaitTest, DoneAfterShowingWaitsForTheClocksFinishUnlessMotionIsOff)
{
    for (int level : {3, 0}) {
        source.setMotionLevel(level);
        advance(1);
        DayWait *wait = push();
        ASSERT_TRUE(wait->isShownToUser()) << level;
        wait->setDone(true);
        advance(1);
        if (level == 0) {
            EXPECT_EQ(spy->count(), 1);
        } else {
            EXPECT_EQ(spy->count(), 0);
            // With the 1 ms step above, this stops 99 ms short of the finish plus the hold; the
            // next 200 ms pass that point by 101.
            advance(DayClock::finishMs + DayWait::afterFinishMs - 100);
            EXPECT_EQ(spy->count(), 0);
            advance(200);
            EXPECT_EQ(spy->count(), 1);
        }
        // Further updates call nothing more.
        wait->setDone(true);
        advance(3000);
        EXPECT_EQ(spy->count(), 1) << level;
        navigator->pop();
        advance(500);
    }
}

TEST_F(DayWaitTest, APageGoneBeforeItsTimerCallsNothing)
{
    source.setMotionLevel(3);
    DayWait *wait = push();
    QSignalSpy finished(wait, &DayWait::finished);
    wait->setDone(true);
    advance(1);
    // Deleting the page in the middle of its finish must cancel what it had pending. The spy is a
    // separate object and can still be read afterwards.
    delete wait;
    advance(3000);
    EXPECT_EQ(finished.count(), 0);
}

} // namespace zelmo
