/*
 * Checks the day clock at three depths: its pure functions by value, its painting by reading
 * pixels of an off-screen image, and the live widget by stepping the fixture's time. The picture
 * tests need no window, since painting is a static call that takes size, hours and finish as
 * arguments. The widget tests put a clock in the fixture's window, move time with advance(), then
 * read its state and count ended signals. Hours start at 0 for six in the morning and run on past
 * 24.
 */
#include "core/ios_tokens.h"
#include "support/look_fixture.h"
#include "widgets/day_clock.h"
#include "widgets/opening_painter.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <numbers>

namespace zelmo {

namespace {

QImage clockPicture(qreal hours, qreal end, bool dark = false)
{
    QImage image(220, 220, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DayClock::paint(painter, 220, hours, end, IosTokens::forDark(dark));
    return image;
}

// Pixels within `radius` of a point that are close to a colour.
int near(const QImage &image, QPointF at, qreal radius, QRgb colour)
{
    int count = 0;
    for (int y = int(at.y() - radius); y <= int(at.y() + radius); ++y) {
        for (int x = int(at.x() - radius); x <= int(at.x() + radius); ++x) {
            if (!image.rect().contains(x, y) || std::hypot(x - at.x(), y - at.y()) > radius)
                continue;
            const QColor c = image.pixelColor(x, y);
            // Each channel must differ by less than 12 and the pixel be nearly opaque, so soft
            // edges and faint layers do not count as the colour.
            if (std::abs(c.red() - qRed(colour)) < 12 && std::abs(c.green() - qGreen(colour)) < 12 &&
                std::abs(c.blue() - qBlue(colour)) < 12 && c.alpha() > 240)
                ++count;
        }
    }
    return count;
}

// Where the hand points at these hours, on a clock 220 pixels wide (past its
// first 700 ms, when it has sprung to full size).
QPointF handPoint(qreal hours)
{
    // One lap takes 12 hours and starts at the bottom: y grows downwards, so pi/2 points down.
    // Hours of 3 give q = 0.25 and theta = pi, which is (30, 110), the left side; 15 lands on the
    // same point.
    const qreal q = std::fmod(hours, 12) / 12;
    const qreal theta = 2 * std::numbers::pi * q + std::numbers::pi / 2;
    return QPointF(110 + 80 * std::cos(theta), 110 + 80 * std::sin(theta));
}

} // namespace

class DayClockTest : public LookFixture {
protected:
    DayClock *make(bool ending = false)
    {
        // The window owns the clock as its parent. The ending flag is set before the first show,
        // so a clock made with true is already ending when it appears.
        auto *clockView = new DayClock(220, window.get());
        clockView->setEnding(ending);
        clockView->show();
        show();
        return clockView;
    }
};

TEST(DayClockTime, TheLabelStepsByQuarterHoursFromSixInTheMorning)
{
    // Labels round down to the quarter: 0.24 h is 14.4 minutes and stays at 6:00, 0.26 h is 15.6
    // and gives 6:15. Large values wrap by 24: 1000.1 leaves 16.1, which is 22:06 and reads 10:00
    // PM.
    const struct {
        qreal hours;
        const char *label;
    } cases[] = {
        {0, "6:00 AM"},  {0.24, "6:00 AM"},  {0.26, "6:15 AM"},    {5.99, "11:45 AM"}, {6, "12:00 PM"},
        {7, "1:00 PM"},  {17.9, "11:45 PM"}, {18, "12:00 AM"},     {18.5, "12:30 AM"}, {23.8, "5:45 AM"},
        {24, "6:00 AM"}, {30, "12:00 PM"},   {1000.1, "10:00 PM"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DayClock::timeLabel(c.hours), QLatin1String(c.label)) << c.hours;
    for (qreal h = 0; h < 48; h += 0.037) {
        const QString label = DayClock::timeLabel(h);
        const QString minutes = label.section(QLatin1Char(':'), 1).left(2);
        EXPECT_TRUE(QStringList({"00", "15", "30", "45"}).contains(minutes)) << label.toStdString();
    }
}

TEST(DayClockTime, TheSkyBlendsBetweenItsRowsAndClosesOnItself)
{
    // skyAt counts from midnight, unlike timeLabel, where 0 means six in the morning.
    const DayClock::Sky dawn = DayClock::skyAt(6);
    EXPECT_EQ(dawn.top.rgba(), 0xFF6C6FC9u);
    EXPECT_EQ(dawn.bottom.rgba(), 0xFFFF9E7Au);
    EXPECT_EQ(DayClock::skyAt(12).top.rgba(), 0xFF0A7AFFu);
    EXPECT_EQ(DayClock::skyAt(0).top.rgba(), 0xFF17163Fu);
    // A third of the way from 18:00 to 20:00.
    const DayClock::Sky evening = DayClock::skyAt(18 + 2.0 / 3);
    // Red goes from 106 to 43, so a third of the way is 85; the tolerance of 1 allows for
    // rounding.
    EXPECT_NEAR(evening.top.red(), 0x6A + (0x2B - 0x6A) / 3.0, 1);
    EXPECT_NEAR(evening.bottom.green(), 0x8F + (0x4A - 0x8F) / 3.0, 1);
    const DayClock::Sky late = DayClock::skyAt(23.999);
    EXPECT_NEAR(late.top.blue(), 0x3F, 1);
    EXPECT_EQ(DayClock::skyAt(24.5).top.rgba(), 0xFF17163Fu) << "past the last row its colours hold";
}

TEST(DayClockTime, TheSpringAndThePhaseFunctionKeepToTheirEnds)
{
    EXPECT_EQ(DayClock::spring(-1), 0);
    EXPECT_EQ(DayClock::spring(0), 0);
    EXPECT_EQ(DayClock::spring(1), 1);
    EXPECT_EQ(DayClock::spring(3), 1);
    // The peak is found by sampling. Near 0.99 the curve must be back at 1, since the clamp at the
    // end would otherwise show as a jump.
    qreal highest = 0;
    for (qreal x = 0; x < 1; x += 0.01)
        highest = std::max(highest, DayClock::spring(x));
    EXPECT_GT(highest, 1.1) << "it overshoots before it settles";
    EXPECT_NEAR(DayClock::spring(0.99), 1, 0.01);

    EXPECT_EQ(OpeningPainter::part(5, 0, 10), 0.5);
    EXPECT_EQ(OpeningPainter::part(-1, 0, 10), 0);
    EXPECT_EQ(OpeningPainter::part(11, 0, 10), 1);
    EXPECT_NEAR(OpeningPainter::part(0.8, 0.75, 1), 0.2, 1e-12);
    EXPECT_EQ(OpeningPainter::part(3, 3, 3), 1) << "an empty window is passed once reached";
}

TEST(DayClockPicture, TheSunRidesTheRingByDayAndTheMoonByNight)
{
    const QRgb sun = 0xFFFFB800;
    const QRgb moon = 0xFF8583F0;
    // Night is the second 12 hours of each 24, so 27 wraps to 3 and is day again. 3 and 15 share
    // one point on the ring and differ in the body drawn there.
    const struct {
        qreal hours;
        bool night;
    } cases[] = {{3, false}, {7.5, false}, {15, true}, {22, true}, {27, false}};
    for (const auto &c : cases) {
        const QImage image = clockPicture(c.hours, 0);
        const QPointF hand = handPoint(c.hours);
        EXPECT_GT(near(image, hand, 12, c.night ? moon : sun), 20) << c.hours;
        EXPECT_EQ(near(image, hand, 12, c.night ? sun : moon), 0) << c.hours;
    }
    // The body shrinks away at 6 o'clock: none at dusk, then the moon grows.
    EXPECT_EQ(near(clockPicture(12, 0), handPoint(12), 14, sun), 0);
    EXPECT_EQ(near(clockPicture(12, 0), handPoint(12), 14, moon), 0);
    EXPECT_GT(near(clockPicture(12.6, 0), handPoint(12.6), 14, moon), 20);
    // At the very start the sun has no size yet: it springs in.
    EXPECT_EQ(near(clockPicture(0, 0), handPoint(0), 14, sun), 0);
}

TEST(DayClockPicture, TheArcFillsInGoldByDayThenRestartsInVioletOverAGoldTrack)
{
    // Just left of 9 o'clock (a quarter day in): the arc has passed it.
    const QImage morning = clockPicture(3.6, 0);
    // At 3.6 h the arc covers 0.3 of the ring: the left point at 0.25 is behind it, the right
    // point at 0.75 still ahead. The body sits about 25 px away from the left point, so the pixel
    // read is the arc's own.
    const QColor lit = morning.pixelColor(110 - 80, 110);
    EXPECT_GT(lit.red(), 200);
    EXPECT_LT(lit.blue(), 120) << "gold";
    const QColor unlit = morning.pixelColor(110 + 80, 110);
    EXPECT_LT(std::abs(unlit.red() - unlit.blue()), 30) << "the grey track ahead of the arc";

    const QImage night = clockPicture(15.6, 0);
    const QColor arc = night.pixelColor(110 - 80, 110);
    EXPECT_GT(arc.blue(), arc.red()) << "violet";
    const QColor track = night.pixelColor(110 + 80, 110);
    EXPECT_GT(track.red(), 200);
    EXPECT_LT(track.blue(), 120) << "the day's gold under the night's arc";
}

TEST(DayClockPicture, TheFinishTurnsTheClockIntoTheAppIcon)
{
    const QImage icon = clockPicture(40, 1);
    // The white ring round a violet tile, with nothing outside the tile.
    EXPECT_EQ(icon.pixel(110, 110 + 27), 0xFFFFFFFFu);
    EXPECT_EQ(icon.pixel(110 - 27, 110), 0xFFFFFFFFu);
    const QColor tile = icon.pixelColor(110 + 12, 110 + 12);
    EXPECT_GT(tile.blue(), tile.red());
    EXPECT_GT(tile.red(), tile.green());
    EXPECT_EQ(tile.alpha(), 255);
    EXPECT_EQ(icon.pixelColor(110, 110 - 4).rgba(), 0xFFFFFFFFu) << "the arrow's shaft";
    EXPECT_EQ(icon.pixelColor(110 + 70, 110).alpha(), 0) << "ticks and numerals are gone";
    EXPECT_EQ(icon.pixelColor(5, 5).alpha(), 0);
}

TEST_F(DayClockTest, ADayPassesEverySixPointFourSecondsWithoutEnd)
{
    DayClock *day = make();
    // 1600 ms is a quarter of 6400, hence 6 of 24 hours; with 20000 more, 21600 / 6400 is 3.375
    // days or 81 hours.
    advance(1600);
    EXPECT_NEAR(day->hours(), 6, 1e-9);
    EXPECT_EQ(DayClock::timeLabel(day->hours()), QStringLiteral("12:00 PM"));
    advance(20000);
    EXPECT_GT(day->hours(), 72) << "the hours keep growing past a day";
    EXPECT_FALSE(day->hasEnded());
    EXPECT_TRUE(clock.isTicking());
}

TEST_F(DayClockTest, TheFinishPlaysOnceAndFreezesOnTheIcon)
{
    DayClock *day = make();
    QSignalSpy ended(day, &DayClock::ended);
    advance(800);
    day->setEnding(true);
    // The finish must still be running 1488 ms after the flag is set and be over by 1520.
    advance(1488);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_GT(day->finish(), 0.9);
    advance(32);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(day->finish(), 1);
    const qreal frozen = day->hours();
    advance(1000);
    EXPECT_EQ(day->hours(), frozen);
    EXPECT_FALSE(clock.isTicking()) << "nothing repaints a finished clock";
    // Clearing and setting the flag again must not replay it; 2000 ms would be long enough for a
    // second signal to show.
    day->setEnding(false);
    day->setEnding(true);
    advance(2000);
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(DayClockTest, EndingFromTheStartPlaysTheFinishAtOnce)
{
    DayClock *day = make(true);
    QSignalSpy ended(day, &DayClock::ended);
    advance(1504);
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(DayClockTest, EndingSetBackDoesNotStopTheFinish)
{
    DayClock *day = make();
    QSignalSpy ended(day, &DayClock::ended);
    day->setEnding(true);
    advance(496);
    day->setEnding(false);
    const qreal partWay = day->finish();
    advance(96);
    EXPECT_GT(day->finish(), partWay);
    advance(1000);
    EXPECT_EQ(ended.count(), 1);
}

} // namespace zelmo
