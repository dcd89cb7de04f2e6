/*
 * Checks the motion effects and the widgets built on them: tilt, stat grid, rings, running counts,
 * reveals, the floating icon and charts that play when scrolled into view. Sizes, angles and
 * delays are tested through static functions, the rest on widgets in the fixture's window. There a
 * test sets the motion level on source, steps time with advance() and calls settle() before it
 * reads a layout or scroll result. Levels run from 0, where effects stand at their end, to 3,
 * where they all move. The look object remembers which charts have played, so two widgets with one
 * key affect each other.
 */
#include "core/curves.h"
#include "support/look_fixture.h"
#include "widgets/animated_count.h"
#include "widgets/animated_ring.h"
#include "widgets/animation.h"
#include "widgets/floating_icon.h"
#include "widgets/play_on_view.h"
#include "widgets/reveal.h"
#include "widgets/rings_painter.h"
#include "widgets/stat_grid.h"
#include "widgets/tilt.h"
#include "widgets/transform_effect.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace zelmo {

// Adds nothing to the fixture and gives the widget tests here their own suite; tests of plain
// functions use TEST and build no window.
class EffectsTest : public LookFixture {};

TEST(TiltMath, AnglesAndScalesPerLevel)
{
    const struct {
        int level;
        int degrees;
        qreal scale;
    } cases[] = {{0, 0, 1.0}, {1, 0, 1.0}, {2, 3, 1.015}, {3, 7, 1.02}};
    for (const auto &c : cases) {
        EXPECT_EQ(Tilt::maxAngleDegrees(c.level), c.degrees);
        EXPECT_NEAR(Tilt::activeScale(c.level), c.scale, 1e-12);
        EXPECT_NEAR(Tilt::angleFor(c.level, 0.5), c.degrees * 0.5 * std::numbers::pi / 180, 1e-12);
    }
}

TEST(TiltMath, AimingIsClampedAndNeedsALaidOutBox)
{
    // The aim is position over size minus a half, each axis held to -0.5..0.5. (150, 25) in 200 by
    // 100 gives 0.75 - 0.5 and 0.25 - 0.5, while (500, -40) would give 2 and -0.9 and is clamped.
    EXPECT_EQ(*Tilt::aimFor(QPointF(0, 0), QSizeF(200, 100)), QPointF(-0.5, -0.5));
    EXPECT_EQ(*Tilt::aimFor(QPointF(150, 25), QSizeF(200, 100)), QPointF(0.25, -0.25));
    EXPECT_EQ(*Tilt::aimFor(QPointF(500, -40), QSizeF(200, 100)), QPointF(0.5, -0.5));
    // A box with no width or height has nothing to divide by, so the result is empty; callers must
    // test it before they dereference it.
    EXPECT_FALSE(Tilt::aimFor(QPointF(10, 10), QSizeF(0, 100)));
    EXPECT_FALSE(Tilt::aimFor(QPointF(10, 10), QSizeF(100, 0)));
}

TEST(TiltMath, AtTheEdgeTheLeanReachesTheFullAngle)
{
    // A lean of x = 0.5 turns about the y axis by the whole angle: a point
    // on the x axis moves in like cos(A) (before the perspective).
    const qreal angle = Tilt::angleFor(3, 1.0);
    const QTransform plain = Tilt::transformFor(QPointF(0.5, 0), angle, 1.0);
    QTransform flat = plain;
    // Zeroing the two projective terms and setting the last to 1 removes the perspective division
    // and leaves the plain turn. At 7 degrees a point at x = 100 then lands near 99.25.
    flat.setMatrix(plain.m11(), plain.m12(), 0, plain.m21(), plain.m22(), 0, plain.m31(), plain.m32(), 1);
    EXPECT_NEAR(flat.map(QPointF(100, 0)).x(), 100 * std::cos(angle), 1e-3);
    EXPECT_NEAR(flat.map(QPointF(0, 100)).y(), 100, 1e-3);
    // With perspective, the side turned away gets smaller than the other.
    const qreal right = plain.map(QPointF(100, 50)).y() - plain.map(QPointF(100, -50)).y();
    const qreal left = plain.map(QPointF(-100, 50)).y() - plain.map(QPointF(-100, -50)).y();
    EXPECT_NE(std::lround(right * 100), std::lround(left * 100));
    // With no lean there is no axis to turn about, so the full angle must still yield the
    // identity.
    EXPECT_TRUE(Tilt::transformFor(QPointF(0, 0), angle, 1.0).isIdentity());
}

TEST_F(EffectsTest, TiltLeansAtLevelThreeAndSpringsBack)
{
    auto *content = new QWidget;
    content->setFixedSize(200, 100);
    auto *tilt = new Tilt(content, 1.0, window.get());
    tilt->resize(200, 100);
    tilt->show();
    show();
    tilt->aimAt(QPointF(0, 0));
    EXPECT_TRUE(tilt->isActive());
    // The scale is reported at its new value straight away, while the lean needs time to get
    // there.
    EXPECT_EQ(tilt->currentScale(), 1.02);
    advance(120);
    EXPECT_EQ(tilt->lean(), QPointF(-0.5, -0.5));
    tilt->release();
    EXPECT_EQ(tilt->currentScale(), 1.0);
    // The spring back is still under way 100 ms after the release and has ended by 420. It must
    // land on exactly zero, or the transform would not be the identity.
    advance(100);
    EXPECT_NE(tilt->lean(), QPointF(0, 0));
    advance(320);
    EXPECT_EQ(tilt->lean(), QPointF(0, 0));
    EXPECT_TRUE(tilt->currentTransform().isIdentity());

    for (int level : {0, 1}) {
        source.setMotionLevel(level);
        tilt->aimAt(QPointF(0, 0));
        EXPECT_FALSE(tilt->isActive()) << level;
        EXPECT_TRUE(tilt->currentTransform().isIdentity());
    }
}

TEST_F(EffectsTest, AtLevelTwoOnlyHoverLeansAndAtThreePressesToo)
{
    auto *content = new QWidget;
    auto *tilt = new Tilt(content, 1.0, window.get());
    tilt->setGeometry(0, 0, 200, 100);
    tilt->show();
    show();
    const struct {
        int level;
        Qt::MouseButtons buttons;
        bool leans;
    } cases[] = {{2, Qt::NoButton, true},
                 {2, Qt::LeftButton, false},
                 {3, Qt::LeftButton, true},
                 {3, Qt::NoButton, true}};
    for (const auto &c : cases) {
        source.setMotionLevel(c.level);
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), tilt->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(tilt, &enter);
        // A move event names no button of its own; the ones held down go in the next argument,
        // which is what tells a press from a hover. It is sent to the content, so the tilt has to
        // notice events of its child.
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), tilt->mapToGlobal(QPointF(20, 20)), Qt::NoButton,
                         c.buttons, Qt::NoModifier);
        QApplication::sendEvent(content, &move);
        EXPECT_EQ(tilt->isActive(), c.leans) << c.level << int(c.buttons);
        // Leaving resets the tilt, so that each case starts from an inactive one.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tilt, &leave);
        EXPECT_FALSE(tilt->isActive());
    }
}

TEST(StatGridMath, ColumnsAndTileWidths)
{
    const struct {
        qreal width;
        qreal min;
        int cards;
        int columns;
        qreal tile;
    } cases[] = {{330, 150, 6, 2, 160},
                 {1000, 150, 6, 6, (1000 - 50) / 6.0},
                 {100, 150, 6, 1, 100},
                 {470, 150, 4, 3, 150},
                 {300, 140, 4, 2, 145}};
    for (const auto &c : cases) {
        const int columns = StatGrid::columnsFor(c.width, c.min, c.cards);
        EXPECT_EQ(columns, c.columns) << c.width;
        EXPECT_NEAR(StatGrid::tileWidthFor(c.width, columns), c.tile, 1e-9);
    }
}

TEST_F(EffectsTest, StatGridLaysTheLastRowFromTheLeft)
{
    auto *grid = new StatGrid(150, window.get());
    for (int i = 0; i < 3; ++i) {
        auto *card = new QWidget;
        card->setMinimumHeight(60);
        grid->addCard(card);
    }
    grid->setGeometry(0, 0, 330, grid->heightForWidth(330));
    grid->show();
    show();
    EXPECT_EQ(grid->cards()[0]->geometry(), QRect(0, 0, 160, 60));
    EXPECT_EQ(grid->cards()[1]->geometry(), QRect(170, 0, 160, 60));
    // The lone card keeps its column width instead of stretching. Two rows of 60 and one gap of 10
    // make the height of 130.
    EXPECT_EQ(grid->cards()[2]->geometry(), QRect(0, 70, 160, 60));
    EXPECT_EQ(grid->heightForWidth(330), 130);
}

TEST_F(EffectsTest, AStatGridGrowsWithACardThatGrows)
{
    // A caption shown after the first layout makes its card taller: the
    // grid grows with it rather than cutting the card off.
    auto *column = new QVBoxLayout(window.get());
    auto *grid = new StatGrid(150);
    auto *card = new QWidget;
    auto *inside = new QVBoxLayout(card);
    auto *value = new QWidget;
    value->setFixedHeight(40);
    inside->addWidget(value);
    auto *caption = new QWidget;
    caption->setFixedHeight(30);
    // A hidden widget takes no room in a box layout, so the first height comes from the 40 px
    // value alone.
    caption->hide();
    inside->addWidget(caption);
    grid->addCard(card);
    column->addWidget(grid);
    // The stretch takes up the spare height of the window, so the grid's own height shows what its
    // cards need.
    column->addStretch(1);
    show();
    settle();
    const int before = grid->height();
    caption->show();
    settle();
    EXPECT_GT(grid->height(), before);
    // QRect::bottom() is the last row inside the rectangle, hence the 1 added to get the height
    // needed.
    EXPECT_GE(grid->height(), card->geometry().bottom() + 1);
}

TEST_F(EffectsTest, RingsDrawATrackAloneBelowTheThresholdAndAFullCircleAtOne)
{
    const QColor colour(0x34, 0xC7, 0x59);
    auto render = [&](qreal fraction) {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        // An opaque white ground makes the translucent track blend to one known colour, 18 percent
        // of the ring's colour over white.
        image.fill(Qt::white);
        QPainter painter(&image);
        RingsPainter rings;
        rings.rings = {RingSpec{fraction, colour, std::nullopt}};
        // A stroke of 10 in a box of 100 has its middle 5 px in from the edge, which is why the
        // pixels read below lie at 5 and 95.
        rings.stroke = 10;
        rings.paint(painter, QSizeF(100, 100));
        return image;
    };
    const QColor track = blend(Qt::white, colour, 0.18);
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 6 && std::abs(a.green() - b.green()) < 6 &&
               std::abs(a.blue() - b.blue()) < 6;
    };
    // Tiny and negative fractions must draw no arc at all, not even a dot at twelve o'clock.
    for (qreal faint : {0.001, -0.5, 0.0}) {
        const QImage image = render(faint);
        EXPECT_TRUE(near(image.pixelColor(50, 5), track)) << faint;
        EXPECT_TRUE(near(image.pixelColor(95, 50), track)) << faint;
    }
    for (qreal full : {1.0, 1.7}) {
        const QImage image = render(full);
        // Twelve o'clock holds the first colour; all the way round is drawn.
        EXPECT_TRUE(near(image.pixelColor(52, 5), colour)) << full;
        // Further round, the test asks merely that the track is covered and leaves the exact shade
        // open. 1.7 must look full like 1.0 rather than wrap to 0.7.
        EXPECT_FALSE(near(image.pixelColor(5, 50), track)) << full;
        EXPECT_FALSE(near(image.pixelColor(95, 50), track)) << full;
    }
    // A quarter: three o'clock is reached, six o'clock is not.
    const QImage quarter = render(0.25);
    // This point lies a few degrees before three o'clock, clear of the arc's end at exactly a
    // quarter.
    EXPECT_FALSE(near(quarter.pixelColor(95, 45), track));
    EXPECT_TRUE(near(quarter.pixelColor(50, 95), track));
    EXPECT_TRUE(near(quarter.pixelColor(5, 50), track));
}

TEST(RingsPainterRepaint, OnlyWhatChangesTheDrawingCounts)
{
    RingsPainter a;
    a.rings = {RingSpec{0.5, Qt::red, std::nullopt}};
    RingsPainter b = a;
    EXPECT_FALSE(b.shouldRepaint(a));
    b.rings[0].color2 = Qt::blue;
    EXPECT_FALSE(b.shouldRepaint(a));
    b.rings[0].fraction = 0.6;
    EXPECT_TRUE(b.shouldRepaint(a));
    // Copying a back drops the earlier changes, so glow is the one difference left to compare.
    b = a;
    b.glow = 1;
    EXPECT_TRUE(b.shouldRepaint(a));
}

TEST_F(EffectsTest, CountsAndRingsShowTheirFirstValueAtOnceAndRunToLaterOnes)
{
    auto *count = new AnimatedCount([](double v) { return QString::number(qRound(v)); }, TextRole::HeadlineMedium,
                                    window.get());
    auto *ring = new AnimatedRing(34, 4, {Qt::blue}, nullptr, window.get());
    count->show();
    ring->show();
    show();
    // The first value has nothing to run from, so it appears without any time passing.
    count->setValue(10);
    ring->setValue(0.2);
    EXPECT_EQ(count->text(), QStringLiteral("10"));
    EXPECT_EQ(ring->shownValue(), 0.2);
    count->setValue(20);
    ring->setValue(1.4);
    // value() holds the clamped target at once, while shownValue() catches up as time passes.
    EXPECT_EQ(ring->value(), 1.0);
    QSet<QString> seen;
    for (int i = 0; i < 10; ++i) {
        advance(80);
        seen.insert(count->text());
    }
    // More than three different texts in ten looks prove that the number runs through values in
    // between and does not jump.
    EXPECT_GT(seen.size(), 3);
    EXPECT_EQ(count->text(), QStringLiteral("20"));
    advance(200);
    EXPECT_EQ(ring->shownValue(), 1.0);
    source.setMotionLevel(0);
    count->setValue(5);
    EXPECT_EQ(count->text(), QStringLiteral("5"));
}

TEST_F(EffectsTest, SectionsRevealInACascadeCappedAt304Milliseconds)
{
    // Each section waits 38 ms longer than the one before, up to index 8: 8 * 38 = 304, and 9 and
    // 10 wait the same.
    for (int index : {0, 1, 2, 8, 9, 10})
        EXPECT_EQ(Reveal::delayFor(index), std::min(index, 8) * 38);
    auto *layout = new QVBoxLayout(window.get());
    QList<QWidget *> sections;
    for (int i = 0; i < 11; ++i)
        sections.append(new QWidget);
    const QList<QWidget *> wrapped = revealAll(sections);
    for (QWidget *w : wrapped)
        layout->addWidget(w);
    show();
    // The casts rely on revealAll returning one Reveal per section in the given order.
    auto *first = static_cast<Reveal *>(wrapped[0]);
    auto *second = static_cast<Reveal *>(wrapped[1]);
    auto *last = static_cast<Reveal *>(wrapped[10]);
    EXPECT_EQ(second->child(), sections[1]);
    advance(37);
    EXPECT_GT(first->shown(), 0);
    EXPECT_EQ(second->shown(), 0);
    // Time is now 39 ms, just past the second section's delay of 38; the next 16 ms let its
    // animation move. With 55 ms gone, 304 - 55 brings the total to the last section's delay
    // exactly.
    advance(2);
    advance(16);
    EXPECT_GT(second->shown(), 0);
    advance(304 - 55);
    EXPECT_EQ(last->shown(), 0);
    advance(20);
    EXPECT_GT(last->shown(), 0);
    advance(500);
    EXPECT_EQ(last->shown(), 1);
    // Showing it again does not replay it.
    last->hide();
    last->show();
    EXPECT_EQ(last->shown(), 1);
}

TEST_F(EffectsTest, AtLevelZeroEveryEffectIsAtItsEndAtOnce)
{
    source.setMotionLevel(0);
    auto *reveal = new Reveal(new QWidget, 5, 14, window.get());
    auto *icon = new FloatingIcon(84, window.get());
    auto *play = new PlayOnView(
        QStringLiteral("money-ring"), 700, 0.45, [](Animation *) { return new QWidget; }, window.get());
    // The child made by the builder is an empty widget, so the height is set by hand.
    play->setFixedHeight(200);
    reveal->show();
    icon->show();
    play->show();
    show();
    settle();
    EXPECT_EQ(reveal->shown(), 1);
    EXPECT_FALSE(icon->isFloating());
    EXPECT_EQ(play->animation()->value(), 1);
    // Jumping to the end at level 0 is not recorded as having played.
    EXPECT_FALSE(look.played().contains(QStringLiteral("money-ring")));
}

TEST_F(EffectsTest, TheIconFloatsOnlyAtLevelThree)
{
    auto *icon = new FloatingIcon(84, window.get());
    icon->show();
    source.setMotionLevel(2);
    show();
    EXPECT_FALSE(icon->isFloating());
    source.setMotionLevel(3);
    // No time is stepped after a level change: the icon has to react to the change itself.
    EXPECT_TRUE(icon->isFloating());
    // The float is a swing of 3 px each way over one cycle, lowest at a quarter and highest at
    // three quarters, as positive y is down.
    EXPECT_NEAR(FloatingIcon::transformAt(0.25).dy(), 3, 0.1);
    EXPECT_NEAR(FloatingIcon::transformAt(0.75).dy(), -3, 0.1);
    source.setMotionLevel(2);
    EXPECT_FALSE(icon->isFloating());
}

TEST_F(EffectsTest, AChartPlaysOnceWhenEnoughOfItIsInView)
{
    // The arguments are top, height and viewport height: a chart at 500 shows 600 - 500 = 100 px,
    // one at -50 has lost 50 of its 200, and one wholly below gives 0 and not a negative.
    EXPECT_EQ(PlayOnView::visibleHeight(500, 200, 600), 100);
    EXPECT_EQ(PlayOnView::visibleHeight(-50, 200, 600), 150);
    EXPECT_EQ(PlayOnView::visibleHeight(700, 200, 600), 0);

    window->resize(400, 600);
    auto *scroll = new QScrollArea(window.get());
    scroll->setGeometry(0, 0, 400, 600);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setFixedSize(380, 1200);
    auto *play = new PlayOnView(
        QStringLiteral("money-bars"), 950, 0.45, [](Animation *) { return new QWidget; }, content);
    // 89 px of its 200 in view: not enough.
    play->setGeometry(0, 511, 380, 200);
    scroll->setWidget(content);
    show();
    settle();
    EXPECT_EQ(play->animation()->value(), 0);
    // One pixel of scrolling brings 90 px into view, which is 0.45 of 200, so reaching the share
    // exactly is enough to start.
    scroll->verticalScrollBar()->setValue(1);
    settle();
    EXPECT_TRUE(play->animation()->isRunning());
    EXPECT_TRUE(look.played().contains(QStringLiteral("money-bars")));
    advance(950);
    EXPECT_EQ(play->animation()->value(), 1);

    // Many scroll steps look once each turn of the event loop at most.
    const int looks = play->looks();
    for (int i = 2; i < 30; ++i)
        scroll->verticalScrollBar()->setValue(i);
    settle();
    EXPECT_EQ(play->looks(), looks + 1);

    // Shown again anywhere in this run: at its end at once.
    auto *again = new PlayOnView(QStringLiteral("money-bars"), 950, 0.45, [](Animation *) { return new QWidget; });
    auto *holder = new QVBoxLayout(window.get());
    holder->addWidget(again);
    again->show();
    EXPECT_EQ(again->animation()->value(), 1);
}

TEST_F(EffectsTest, ARevealedSectionRisesAndFadesOnTheEaseOutCubicCurve)
{
    auto *reveal = new Reveal(new QWidget, 0, 14, window.get());
    reveal->show();
    show();
    // 240 ms is half of the 480 ms run, hence the progress of 0.5. Opacity equals the shown share,
    // and the offset is what remains of the 14 px rise.
    advance(240);
    EXPECT_NEAR(reveal->shown(), Curves::easeOutCubic().valueForProgress(0.5), 1e-9);
    auto *effect = TransformEffect::of(reveal);
    ASSERT_TRUE(effect);
    EXPECT_NEAR(effect->opacity(), reveal->shown(), 1e-9);
    EXPECT_NEAR(effect->transform().dy(), (1 - reveal->shown()) * 14, 1e-9);
    advance(240);
    EXPECT_EQ(effect->opacity(), 1.0);
    // At the end the transform must be exactly the identity, with no small offset left over.
    EXPECT_TRUE(effect->transform().isIdentity());
}

} // namespace zelmo
