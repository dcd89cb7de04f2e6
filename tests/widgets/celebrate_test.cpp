/*
 * Checks what celebrate does at a tap: the haptic, the burst or popper it puts in the navigator's
 * effect layer, and how much of the page it repaints. The fixture puts a navigator with one page
 * and one button in the window, and haptics arrive as strings in a shared log. Tests call
 * celebrate, move the clock with advance and read the running effects back by type. A finished
 * effect goes by deferred deletion, so tests flush those events before they look for what is left.
 * The BurstPainter tests call the painter directly, with seeded random generators.
 */
#include "support/look_fixture.h"
#include "support/recording_haptics.h"
#include "widgets/burst_painter.h"
#include "widgets/celebrate.h"
#include "widgets/celebration_burst.h"
#include "widgets/effect_layer.h"
#include "widgets/navigator.h"
#include "widgets/party_colors.h"
#include "widgets/party_popper.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>

#include <numbers>

namespace zelmo {

namespace {

// Runs the pending deleteLater deletions of all objects; the null receiver names no particular
// one. Tests call it before they check that a QPointer is cleared or that the layer is empty.
void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class CelebrateTest : public LookFixture {
protected:
    CelebrateTest() : haptics(&log)
    {
        window->resize(800, 600);
        navigator = new Navigator(window.get());
        navigator->resize(800, 600);
        auto *page = new QWidget;
        tapped = new QPushButton(QStringLiteral("Done"), page);
        // The centre is at 100 + 60 / 2 = 130 and 200 + 40 / 2 = 220, the point a burst has to
        // start from.
        tapped->setGeometry(100, 200, 60, 40);
        navigator->setRootPage(page);
        // The recorder is set on this one window; a test that opens its own window has to set it
        // there again.
        Haptics::set(window.get(), &haptics);
        show();
    }

    // Keeps the layer's order, so an older burst comes before a newer one. qobject_cast needs T to
    // have Q_OBJECT. The pointers are plain ones and dangle once an effect is deleted; a test that
    // outlives an effect holds it in a QPointer.
    template<typename T>
    QList<T *> shown() const
    {
        QList<T *> list;
        for (QWidget *effect : navigator->effects()->effects()) {
            if (auto *typed = qobject_cast<T *>(effect))
                list.append(typed);
        }
        return list;
    }

    // Must stay above haptics, which is given its address: members are built in the order of their
    // declaration and destroyed in reverse.
    QStringList log;
    RecordingHaptics haptics;
    Navigator *navigator;
    QPushButton *tapped;
};

TEST_F(CelebrateTest, EachLevelGivesItsHapticAndItsEffect)
{
    // A small celebration gets a burst from level 2 on, a big one a popper in its place, and
    // levels 0 and 1 show neither. The two rows without buzz give no haptic, and the one at level
    // 3 still has its burst, so the effect does not depend on the buzz.
    const struct {
        int level;
        bool big;
        bool buzz;
        QStringList haptics;
        int burstParticles; // 0: no burst
        int popperPapers;   // 0: no popper
    } cases[] = {
        {0, false, false, {}, 0, 0},
        {0, true, true, {QStringLiteral("haptic win")}, 0, 0},
        {1, false, true, {QStringLiteral("haptic done")}, 0, 0},
        {1, true, true, {QStringLiteral("haptic win")}, 0, 0},
        {2, false, true, {QStringLiteral("haptic done")}, 20, 0},
        {2, true, true, {QStringLiteral("haptic win")}, 0, 120},
        {3, false, false, {}, 34, 0},
        {3, true, true, {QStringLiteral("haptic win")}, 0, 170},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.big ? " big" : "") << (c.buzz ? " buzz" : ""));
        log.clear();
        source.setMotionLevel(c.level);
        advance(0);
        celebrate(tapped, {.big = c.big, .buzz = c.buzz});
        EXPECT_EQ(log, c.haptics);
        const QList<CelebrationBurst *> bursts = shown<CelebrationBurst>();
        const QList<PartyPopper *> poppers = shown<PartyPopper>();
        // Asserted rather than expected, since first() below must not be called on an empty list.
        ASSERT_EQ(bursts.size(), c.burstParticles ? 1 : 0);
        ASSERT_EQ(poppers.size(), c.popperPapers ? 1 : 0);
        if (c.burstParticles) {
            EXPECT_EQ(bursts.first()->particles().size(), c.burstParticles);
        }
        if (c.popperPapers) {
            EXPECT_EQ(poppers.first()->confetti().papers().size(), c.popperPapers);
        }
        // All rows share one window, so each must leave the layer empty for the next. 3100 ms is
        // longer than either kind of effect lasts.
        advance(3100);
        deleteLaterNow();
        EXPECT_TRUE(navigator->effects()->effects().isEmpty());
    }
}

// The motion level is left alone here: the platform's setting by itself takes away the burst that
// the same call shows in the next test. Without options celebrate is small and buzzes, hence
// "haptic done".
TEST_F(CelebrateTest, ThePlatformsNoAnimationLeavesOnlyTheHaptic)
{
    platform.setReducesMotion(true);
    advance(0);
    celebrate(tapped);
    EXPECT_EQ(log, QStringList{QStringLiteral("haptic done")});
    EXPECT_TRUE(navigator->effects()->effects().isEmpty());
}

TEST_F(CelebrateTest, TheBurstLeavesTheCentreOfTheTappedControl)
{
    celebrate(tapped);
    const QList<CelebrationBurst *> bursts = shown<CelebrationBurst>();
    ASSERT_EQ(bursts.size(), 1);
    EXPECT_EQ(bursts.first()->origin(), QPointF(130, 220));
    EXPECT_EQ(bursts.first()->geometry(), navigator->rect());
    // The burst is as large as the navigator and lies over the button. childAt passes over widgets
    // that are transparent for the mouse, so it still finds the button, and a second tap reaches
    // it.
    EXPECT_TRUE(bursts.first()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(window->childAt(130, 220), tapped);
    const QList<QColor> colors = partyColors(tapped);
    for (const BurstPainter::Particle &p : bursts.first()->particles())
        EXPECT_TRUE(colors.contains(p.color));
}

TEST_F(CelebrateTest, TwoQuickTapsShowTwoBurstsThatEndEachAfterItsSecond)
{
    celebrate(tapped);
    QPointer<CelebrationBurst> first = shown<CelebrationBurst>().value(0);
    advance(400);
    celebrate(tapped);
    QPointer<CelebrationBurst> second = shown<CelebrationBurst>().value(1);
    ASSERT_TRUE(first && second);
    // Each burst draws its own random particles, so a second tap does not repeat the first
    // picture.
    EXPECT_NE(first->particles().first().angle, second->particles().first().angle);
    // The first burst is now 400 + 620 = 1020 ms old and over, the second only 620 ms. After the
    // next 400 ms the second is 1020 ms old too, and the layer hides with its last effect.
    advance(620);
    deleteLaterNow();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    advance(400);
    deleteLaterNow();
    EXPECT_FALSE(second);
    EXPECT_FALSE(navigator->effects()->isVisible());
}

// The second window has a look and haptics but no navigator, so there is no layer to hold an
// effect. The fixture's navigator must not get it instead.
TEST_F(CelebrateTest, OutsideANavigatorOnlyTheHapticComes)
{
    QWidget other;
    look.attach(&other);
    auto *button = new QPushButton(&other);
    Haptics::set(&other, &haptics);
    other.show();
    celebrate(button, {.big = true});
    celebrate(button);
    EXPECT_EQ(log, (QStringList{QStringLiteral("haptic win"), QStringLiteral("haptic done")}));
    EXPECT_TRUE(navigator->effects()->effects().isEmpty());
}

TEST_F(CelebrateTest, AHiddenControlGetsNoBurst)
{
    tapped->hide();
    celebrate(tapped);
    EXPECT_EQ(log, QStringList{QStringLiteral("haptic done")});
    EXPECT_TRUE(navigator->effects()->effects().isEmpty());
}

// The haptic comes at the tap, the caller's sound at the pop, once.
TEST_F(CelebrateTest, HapticThenTheSoundAtThePop)
{
    celebrate(tapped, {.big = true});
    // Shows a popper directly, with a callback that writes to the same log, so the log gives the
    // order of haptic and sound. This call adds no haptic: the log still has its one entry.
    showPartyPopper(tapped, false, partyColors(tapped), [this] { log << QStringLiteral("sound all done"); });
    EXPECT_EQ(log, QStringList{QStringLiteral("haptic win")});
    advance(210);
    EXPECT_EQ(log, (QStringList{QStringLiteral("haptic win"), QStringLiteral("sound all done")}));
    advance(3000);
    EXPECT_EQ(log.size(), 2);
}

// What a page beneath the effects is asked to paint.
class PaintLog : public QObject {
public:
    // Grows with each paint event until a test resets it. The region is in the watched widget's
    // own coordinates, so a burst's region has to be moved before the two are compared.
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // False passes the event on, so the page still paints as usual.
        return false;
    }
};

TEST_F(CelebrateTest, ABurstsFramesRepaintOnlyWhereItsParticlesAreAndWere)
{
    celebrate(tapped);
    CelebrationBurst *burst = shown<CelebrationBurst>().value(0);
    ASSERT_TRUE(burst);
    advance(16);
    // Hides the fixture's string log in this test. It is installed only after the first step, so
    // the painting caused by showing the burst is not counted.
    PaintLog log;
    QWidget *page = tapped->parentWidget();
    page->installEventFilter(&log);
    QRegion before = BurstPainter::region(burst->origin(), burst->particles(), burst->progress(), burst->rect());
    // 40 steps of 16 ms after the first make 656 ms, within the burst's second, so the plain
    // pointer stays valid throughout the loop.
    for (int frame = 0; frame < 40; ++frame) {
        log.painted = QRegion();
        advance(16);
        const QRegion now = BurstPainter::region(burst->origin(), burst->particles(), burst->progress(), burst->rect());
        // mapTo and mapFrom work between a widget and its ancestor. The burst and the page are not
        // that to each other, so the offset goes through the window they share.
        const QPoint offset = page->mapFrom(window.get(), burst->mapTo(window.get(), QPoint()));
        const QRegion expected = (before | now).translated(offset).intersected(page->rect());
        // The two differences together demand equal regions, and keeping them apart tells which
        // way a frame failed. The old region counts too, because the particles' last places have
        // to be cleared.
        EXPECT_TRUE(expected.subtracted(log.painted).isEmpty()) << "frame " << frame << ": what it left is repainted";
        EXPECT_TRUE(log.painted.subtracted(expected).isEmpty()) << "frame " << frame << ": nothing else is";
        before = now;
    }
}

// The layer and the burst show and hide as well as paint: none of it may
// repaint the window beneath outside what the burst reaches.
TEST_F(CelebrateTest, ABurstFromItsShowToItsEndRepaintsOnlyWhatItReaches)
{
    PaintLog log;
    QWidget *page = tapped->parentWidget();
    // Installed before celebrate, unlike in the test above, so that the repaints of showing the
    // layer and the burst count as well.
    page->installEventFilter(&log);
    celebrate(tapped);
    CelebrationBurst *burst = shown<CelebrationBurst>().value(0);
    ASSERT_TRUE(burst);
    // Worked out while the burst lives; by the end of the test it is deleted and may not be asked.
    const QRegion reach = BurstPainter::reach(burst->origin(), burst->particles(), burst->rect());
    const QPoint offset = page->mapFrom(window.get(), burst->mapTo(window.get(), QPoint()));
    const QRegion allowed = reach.translated(offset).intersected(page->rect());
    ASSERT_FALSE(allowed.isEmpty());
    // 70 steps of 16 ms are 1120 ms, past the burst's end. The step after the deletion lets the
    // repaints caused by hiding and removing it reach the log.
    for (int frame = 0; frame < 70; ++frame)
        advance(16);
    deleteLaterNow();
    advance(16);
    EXPECT_TRUE(navigator->effects()->effects().isEmpty());
    EXPECT_FALSE(navigator->effects()->isVisible());
    EXPECT_FALSE(log.painted.isEmpty());
    EXPECT_TRUE(log.painted.subtracted(allowed).isEmpty()) << "the page is repainted outside the burst";
}

TEST(BurstPainter, TheReachHoldsEveryMomentOfTheFlight)
{
    QRandomGenerator random(9);
    const QList<BurstPainter::Particle> particles = BurstPainter::particles(34, {Qt::red}, random);
    const QRect area(0, 0, 800, 600);
    const QPointF origin(400, 200);
    const QRegion reach = BurstPainter::reach(origin, particles, area);
    for (int i = 0; i <= 1000; ++i) {
        const qreal t = i / 1000.0;
        EXPECT_TRUE(BurstPainter::region(origin, particles, t, area).subtracted(reach).isEmpty()) << t;
    }
    // Keeps the reach useful: one that simply returned the whole area would pass the loop above,
    // but not this limit of 360000 of 480000 square pixels.
    EXPECT_LT(reach.boundingRect().width() * reach.boundingRect().height(), area.width() * area.height() * 3 / 4);
}

TEST(BurstPainter, EveryParticleIsPaintedInsideTheRegionItReports)
{
    QRandomGenerator random(5);
    const QList<BurstPainter::Particle> particles = BurstPainter::particles(34, {Qt::red, Qt::blue}, random);
    const QRect area(0, 0, 800, 600);
    const QPointF origin(400, 200);
    // 1.0 is left out because the particles have faded by then and nothing would be painted; the
    // last check covers it.
    for (qreal t : {0.0, 0.05, 0.2, 0.5, 0.8, 0.99}) {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        BurstPainter::paint(painter, origin, particles, t);
        painter.end();
        const QRegion region = BurstPainter::region(origin, particles, t, area);
        int painted = 0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The image starts transparent, so any alpha above zero was put there by the
                // painter, soft edges included.
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                ++painted;
                outside += !region.contains(QPoint(x, y));
            }
        }
        EXPECT_GT(painted, 0) << t;
        EXPECT_EQ(outside, 0) << t;
        EXPECT_LT(region.boundingRect().width() * region.boundingRect().height(), area.width() * area.height() / 2)
            << t;
    }
    EXPECT_TRUE(BurstPainter::region(origin, particles, 1.0, area).isEmpty()) << "faded out";
}

TEST(BurstPainter, OpacityAndFlight)
{
    EXPECT_DOUBLE_EQ(BurstPainter::opacity(0), 1.0);
    // The three values fit 1 - t * t: at the root of 0.5 half the opacity is left, so most of the
    // fading comes late.
    EXPECT_NEAR(BurstPainter::opacity(std::sqrt(0.5)), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(BurstPainter::opacity(1), 0.0);
    BurstPainter::Particle p;
    p.angle = std::numbers::pi / 2; // straight down
    p.distance = 100;
    const QPointF origin(50, 50);
    EXPECT_EQ(BurstPainter::position(origin, p, 0), origin);
    const QPointF end = BurstPainter::position(origin, p, 1);
    EXPECT_NEAR(end.x(), 50, 1e-9);
    // The particle flies its own distance of 100 and falls a further 160 by the end: 50 + 100 +
    // 160 = 310.
    EXPECT_NEAR(end.y(), 50 + 100 + 160, 1e-9);
}

TEST(BurstPainter, ParticlesStayInTheirRanges)
{
    QRandomGenerator random(11);
    const QList<QColor> colors{Qt::red, Qt::green, Qt::blue};
    const QList<BurstPainter::Particle> particles = BurstPainter::particles(500, colors, random);
    ASSERT_EQ(particles.size(), 500);
    int circles = 0;
    QSet<QRgb> used;
    for (const BurstPainter::Particle &p : particles) {
        EXPECT_TRUE(p.angle >= 0 && p.angle < 2 * std::numbers::pi);
        EXPECT_TRUE(p.distance >= 70 && p.distance < 230);
        EXPECT_TRUE(p.size >= 4 && p.size < 8);
        EXPECT_TRUE(p.spin >= 0 && p.spin < 6);
        circles += p.circle;
        used.insert(p.color.rgb());
    }
    // An even choice gives about 250 circles in 500 with a deviation near 11, so these limits are
    // wide. The seed is fixed, which makes each run draw the same particles.
    EXPECT_GT(circles, 200);
    EXPECT_LT(circles, 300);
    EXPECT_EQ(used.size(), 3);
}

} // namespace zelmo
