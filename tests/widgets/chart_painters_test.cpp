/*
 * Checks the painters of a bar chart and a ring chart, mostly through the geometry they report and
 * in a few places through painted pixels. BarPlan turns a canvas size and the buckets into slots,
 * centres and heights, and the bar and label tests take their places from it. The painters are
 * plain values: a test sets fields, asks for rectangles, arcs or label places, and compares copies
 * with shouldRepaint. Progress runs from 0 to 1 and counts as finished unless a test sets it.
 */
#include "core/curves.h"
#include "core/money_text.h"
#include "core/ring_part.h"
#include "widgets/bar_bubble_painter.h"
#include "widgets/bar_grid_painter.h"
#include "widgets/bar_plan.h"
#include "widgets/bars_painter.h"
#include "widgets/ring_painter.h"

#include <QHash>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zelmo {

namespace {

constexpr qreal turn = 2 * std::numbers::pi;

// Labels the buckets b0, b1 and so on, for tests in which only the amounts matter. Bars stand in
// the order of the list.
SpendingBuckets bucketsOf(const QList<double> &amounts)
{
    SpendingBuckets buckets;
    for (qsizetype i = 0; i < amounts.size(); ++i)
        buckets.append({QStringLiteral("b%1").arg(i), amounts[i]});
    return buckets;
}

} // namespace

TEST(ChartPainters, ThePlanSharesTheCanvasOutAmongTheBuckets)
{
    // Of the 200 px, 174 are for the bars and 26 stay below them. The scale ends 15 % above the
    // largest amount, 200 * 1.15 = 230, so the largest bar is 174 / 1.15 = 151.3 px high. Four
    // slots share 400 px, and the centre of slot 2 is at 2.5 * 100 = 250.
    const BarPlan plan(QSizeF(400, 200), bucketsOf({100, 200, 50, 0}));
    EXPECT_EQ(plan.chartHeight(), 174);
    EXPECT_EQ(plan.slotWidth(), 100);
    EXPECT_DOUBLE_EQ(plan.top(), 230);
    EXPECT_DOUBLE_EQ(plan.fullHeight(200), 174 / 1.15);
    EXPECT_EQ(plan.centre(2), 250);
    struct Case {
        qreal x;
        qsizetype index;
    };
    // A slot's left edge belongs to it: 99.9 is still slot 0 and 100 is slot 1. Positions outside
    // the canvas go to the nearest slot, so -20 gives 0 and 900 gives 3.
    for (const Case &c : {Case{-20, 0}, Case{0, 0}, Case{99.9, 0}, Case{100, 1}, Case{399, 3}, Case{900, 3}})
        EXPECT_EQ(plan.indexAt(c.x), c.index) << c.x;
    // Nothing spent: no top and no heights.
    const BarPlan empty(QSizeF(400, 200), bucketsOf({0, -5}));
    EXPECT_EQ(empty.top(), 0);
    EXPECT_EQ(empty.fullHeight(0), 0);
}

TEST(ChartPainters, BarsAreThinWhenThereAreManyAndNeverFillTheirSlot)
{
    struct Case {
        qsizetype count;
        qreal slot;
        qreal width;
        qreal radius;
    };
    // Up to 20 bars are 14 px wide, from 21 on 6 px, but never more than 0.7 of the slot: 12 bars
    // in slots of 10 px get 7. The corner radius is half the width, at most 5.
    for (const Case &c : {Case{1, 400, 14, 5}, Case{20, 40, 14, 5}, Case{21, 40, 6, 3}, Case{31, 40, 6, 3},
                          Case{12, 10, 7, 3.5}, Case{31, 5, 3.5, 1.75}}) {
        const qreal width = BarsPainter::barWidth(c.count, c.slot);
        EXPECT_DOUBLE_EQ(width, c.width) << c.count << " " << c.slot;
        EXPECT_DOUBLE_EQ(BarsPainter::cornerRadius(width), c.radius);
    }
}

TEST(ChartPainters, LaterBarsStartLaterAndEveryBarEndsWithTheAnimation)
{
    struct Case {
        qsizetype index;
        qsizetype count;
        qreal progress;
        qreal local;
    };
    // Each bar takes 0.58 of the animation and the starts are spread over the first 0.42. Bar 1 of
    // 3 starts at 0.21, so at 0.5 it has done 0.29 / 0.58 = 0.5 of its growth; the last starts at
    // 0.42 and ends at exactly 1. A single bar starts at 0.
    for (const Case &c :
         {Case{0, 1, 0.29, 0.5}, Case{0, 1, 1, 1}, Case{0, 3, 0.29, 0.5}, Case{1, 3, 0.21, 0}, Case{1, 3, 0.5, 0.5},
          Case{2, 3, 0.42, 0}, Case{2, 3, 0.71, 0.5}, Case{2, 3, 1, 1}, Case{30, 31, 0.99, 1 - 0.01 / 0.58}})
        EXPECT_NEAR(BarsPainter::localProgress(c.index, c.count, c.progress), c.local, 1e-9)
            << c.index << "/" << c.count << " at " << c.progress;
    EXPECT_EQ(BarsPainter::eased(0), 0);
    EXPECT_EQ(BarsPainter::eased(1), 1);
    // The growth overshoots before it settles.
    qreal highest = 0;
    for (int i = 1; i < 100; ++i)
        highest = std::max(highest, BarsPainter::eased(i / 100.0));
    EXPECT_GT(highest, 1.01);
}

TEST(ChartPainters, BarHeightsFollowTheLargestBucket)
{
    BarsPainter bars;
    bars.buckets = bucketsOf({100, 200, 50, 0});
    const BarPlan plan(QSizeF(400, 200), bars.buckets);
    // The height of the bucket of 200, the largest. 100 gets half of it and 50 a quarter, all
    // standing on the chart's bottom at 174.
    const qreal tallest = 174 / 1.15;
    struct Case {
        qsizetype index;
        qreal height;
    };
    for (const Case &c : {Case{0, tallest / 2}, Case{1, tallest}, Case{2, tallest / 4}}) {
        const QRectF bar = bars.barRect(plan, c.index);
        EXPECT_NEAR(bar.height(), c.height, 1e-9) << c.index;
        EXPECT_EQ(bar.bottom(), 174);
        EXPECT_EQ(bar.width(), 14);
        EXPECT_EQ(bar.center().x(), plan.centre(c.index));
    }
    // A bucket of nothing draws no bar.
    EXPECT_TRUE(bars.barRect(plan, 3).isEmpty());

    // Part of the way: each bar at its own eased share, the last not yet.
    bars.progress = 0.3;
    // Four bars start at 0, 0.14, 0.28 and 0.42. At 0.3 the first three have local progress of
    // about 0.52, 0.28 and 0.03, and bar 3 is left out as its amount is zero.
    for (qsizetype i = 0; i < 3; ++i) {
        const qreal local = BarsPainter::localProgress(i, 4, 0.3);
        const qreal expected = plan.fullHeight(bars.buckets[i].amount) * BarsPainter::eased(local);
        if (local > 0)
            EXPECT_NEAR(bars.barRect(plan, i).height(), expected, 1e-9) << i;
        else
            EXPECT_TRUE(bars.barRect(plan, i).isEmpty()) << i;
    }
    // Bar 2 starts at 0.28, so at 0.25 it is still empty while bar 0 is already growing.
    bars.progress = 0.25;
    EXPECT_FALSE(bars.barRect(plan, 0).isEmpty());
    EXPECT_TRUE(bars.barRect(plan, 2).isEmpty());
}

TEST(ChartPainters, APickedBarKeepsItsColourAndTheOthersFadeBack)
{
    BarsPainter bars;
    bars.buckets = bucketsOf({1, 2, 3});
    bars.colour = QColor(0, 122, 255);
    EXPECT_EQ(bars.colourOf(0), bars.colour);
    // selected is optional: with nothing picked, every bar keeps the full colour. With a pick the
    // others drop to 40 % alpha, and rgb(), which leaves alpha out, shows that the colour itself
    // stays.
    bars.selected = 1;
    EXPECT_EQ(bars.colourOf(1), bars.colour);
    EXPECT_NEAR(bars.colourOf(0).alphaF(), 0.4, 0.01);
    EXPECT_EQ(bars.colourOf(2).rgb(), bars.colour.rgb());

    BarsPainter same = bars;
    EXPECT_FALSE(same.shouldRepaint(bars));
    same.selected.reset();
    EXPECT_TRUE(same.shouldRepaint(bars));
}

TEST(ChartPainters, BarsPaintInTheirColourOnTheBaseLine)
{
    BarsPainter bars;
    bars.buckets = bucketsOf({100, 0, 200});
    bars.colour = QColor(255, 0, 0);
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    bars.paint(painter, QSizeF(image.size()));
    painter.end();
    // Slots of 100 px; the chart's bottom at 174.
    EXPECT_EQ(image.pixelColor(50, 170), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(150, 170), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(250, 30), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(250, 180), QColor(Qt::white));
    // The rounded top leaves the corner out.
    const int top = int(std::ceil(174 - 174 / 1.15));
    // The third bar starts at x 243 and its first whole row is 23. The square corner would fill
    // this pixel, the 5 px rounding leaves it white.
    EXPECT_EQ(image.pixelColor(243, top), QColor(Qt::white));
}

TEST(ChartPainters, EveryFewBucketsHaveALabelAndTheLinesSplitTheChart)
{
    struct Case {
        qsizetype count;
        qsizetype step;
    };
    // The step is the count divided by 8 and rounded up, which keeps the labels to eight or fewer:
    // 9 buckets give 2 and 17 give 3. It stops at 100, so 2000 buckets do not get 250.
    for (const Case &c : {Case{1, 1}, Case{7, 1}, Case{8, 1}, Case{9, 2}, Case{12, 2}, Case{16, 2}, Case{17, 3},
                          Case{31, 4}, Case{800, 100}, Case{2000, 100}})
        EXPECT_EQ(BarGridPainter::labelStep(c.count), c.step) << c.count;
    EXPECT_EQ(BarGridPainter::lineHeights(174), (QList<qreal>{0, 43.5, 87, 130.5, 174}));

    BarGridPainter grid;
    grid.buckets = bucketsOf({1, 2});
    BarGridPainter other = grid;
    EXPECT_FALSE(other.shouldRepaint(grid));
    other.textScale = 1.2;
    EXPECT_TRUE(other.shouldRepaint(grid));
    other = grid;
    other.lineColour = Qt::red;
    EXPECT_TRUE(other.shouldRepaint(grid));
}

TEST(ChartPainters, ALabelIsCentredOnItsSlotButKeptInsideTheCanvas)
{
    const BarPlan plan(QSizeF(300, 200), bucketsOf({1, 2, 3}));
    struct Case {
        qsizetype index;
        qreal width;
        qreal left;
    };
    // The centres are 50, 150 and 250. A label of 120 on slot 0 would start at -10 and is moved to
    // 0; on slot 2 it would start at 190 and is moved to 300 - 120 = 180. One wider than the
    // canvas starts at 0 and runs over on the right.
    for (const Case &c : {Case{1, 20, 140}, Case{0, 20, 40}, Case{0, 120, 0}, Case{2, 120, 180}, Case{1, 400, 0}})
        EXPECT_EQ(plan.clampedLeft(c.index, c.width), c.left) << c.index << " " << c.width;
}

TEST(ChartPainters, TheBubbleSitsAboveThePickedBar)
{
    BarBubblePainter bubble;
    bubble.buckets = bucketsOf({100, 200, 50, 0});
    const QSizeF canvas(400, 200);
    const QSizeF text(60, 15);
    struct Case {
        qsizetype selected;
        qreal left;
        qreal bottom;
    };
    // The box is 80 by 27; its bottom 6 px over the bar's top, never rising
    // more than 12 px over the chart.
    for (const Case &c : {Case{0, 10, 174 - 174 / 2.3 - 6}, Case{1, 110, 174 - 174 / 1.15 - 6},
                          Case{2, 210, 174 - 174 / 4.6 - 6}, Case{3, 310, 168}}) {
        bubble.selected = c.selected;
        const QRectF box = bubble.box(canvas, text);
        EXPECT_EQ(box.size(), QSizeF(80, 27));
        EXPECT_NEAR(box.left(), c.left, 1e-9) << c.selected;
        EXPECT_NEAR(box.bottom(), c.bottom, 1e-9) << c.selected;
    }
    // A tall box over the tallest bar stops 12 px above the chart.
    bubble.selected = 1;
    // The box is 52 px high with its bottom at 16.7, so it would start at -35.3 without the limit.
    EXPECT_EQ(bubble.box(canvas, QSizeF(60, 40)).top(), -12);
    // The first and last bars' bubbles stay inside the chart.
    bubble.buckets = bucketsOf(QList<double>(31, 10));
    bubble.selected = 0;
    EXPECT_EQ(bubble.box(canvas, text).left(), 0);
    bubble.selected = 30;
    EXPECT_EQ(bubble.box(canvas, text).right(), 400);
    EXPECT_EQ(bubble.box(QSizeF(50, 200), text).left(), 0);
}

TEST(ChartPainters, TheBubbleSaysTheLabelAndTheFormattedAmount)
{
    BarBubblePainter bubble;
    bubble.buckets = {{QStringLiteral("Jun"), 31200}};
    bubble.selected = 0;
    bubble.valueText = money(31200, QStringLiteral("₹"));
    EXPECT_EQ(bubble.text(), QStringLiteral("Jun   ₹31,200"));
    bubble.textStyle.family = QStringLiteral("Inter");
    bubble.textStyle.size = 12;
    const QSizeF plain = bubble.textSize();
    bubble.textScale = 1.3;
    // Tested against 1.2 and not 1.3, because text widths do not grow exactly with the font size.
    EXPECT_GT(bubble.textSize().width(), plain.width() * 1.2);
}

TEST(ChartPainters, RingSegmentsFillTheCircleWithGapsOfThreePixels)
{
    const QSizeF size(190, 190);
    const qreal r = RingPainter::radius(size);
    EXPECT_EQ(r, 73);
    RingPainter ring({{50, Qt::red, {}}, {30, Qt::green, {}}, {20, Qt::blue, {}}});
    EXPECT_EQ(ring.total(), 100);
    const QList<RingPainter::Arc> arcs = ring.arcs(size);
    ASSERT_EQ(arcs.size(), 3);
    // A gap of 3 px along a circle of radius 73 is an angle of 3 / 73 = 0.041; each of the two
    // neighbours gives up half of it.
    const qreal half = 3 / r / 2;
    const qreal shares[] = {0.5, 0.3, 0.2};
    qreal start = 0, covered = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(arcs[i].part, i);
        EXPECT_NEAR(arcs[i].from, start + half, 1e-9);
        EXPECT_NEAR(arcs[i].to - arcs[i].from, shares[i] * turn - 2 * half, 1e-9);
        start += shares[i] * turn;
        // With the gaps added back the arcs have to make one whole turn, so nothing is lost or
        // covered twice.
        covered += arcs[i].to - arcs[i].from + 2 * half;
    }
    EXPECT_NEAR(covered, turn, 1e-9);
    // Neighbours are 3 px apart along the middle of the stroke.
    EXPECT_NEAR((arcs[1].from - arcs[0].to) * r, 3, 1e-9);
    // The last gap lies across twelve o'clock, where angles start again at zero, hence the added
    // turn.
    EXPECT_NEAR((turn + arcs[0].from - arcs[2].to) * r, 3, 1e-9);
}

TEST(ChartPainters, ARingOfOnePartIsAFullCircleAndAnEmptyRingDrawsNothing)
{
    const QSizeF size(190, 190);
    RingPainter one({{12, Qt::red, {}}});
    const QList<RingPainter::Arc> arcs = one.arcs(size);
    ASSERT_EQ(arcs.size(), 1);
    // A single part has no neighbour, so no half gap is taken off and the circle closes.
    EXPECT_EQ(arcs[0].from, 0);
    EXPECT_NEAR(arcs[0].to, turn, 1e-9);

    EXPECT_TRUE(RingPainter().arcs(size).isEmpty());
    // Parts that add up to zero have no shares to work out, and the ring has no arcs, just as
    // without parts.
    EXPECT_TRUE(RingPainter({{0, Qt::red, {}}, {0, Qt::blue, {}}}).arcs(size).isEmpty());
    one.progress = 0;
    EXPECT_TRUE(one.arcs(size).isEmpty());
    QImage image(190, 190, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    RingPainter().paint(painter, size);
    painter.end();
    EXPECT_EQ(image.pixelColor(95, 22 + 20), QColor(Qt::white));
}

TEST(ChartPainters, TheRingSweepsClockwiseFromTwelveOClock)
{
    const QSizeF size(190, 190);
    RingPainter ring({{50, Qt::red, {}}, {50, Qt::blue, {}}});
    ring.progress = 0.5;
    // The sweep and the growth from 0.9 to full size follow different curves of the same progress.
    // Arcs are cut off at the revealed angle, so the last one ends exactly there.
    const qreal shown = Curves::cubic(0.33, 0, 0.12, 1).valueForProgress(0.5) * turn;
    EXPECT_NEAR(ring.revealed(), shown, 1e-9);
    EXPECT_NEAR(ring.scale(), 0.9 + 0.1 * Curves::easeOutCubic().valueForProgress(0.5), 1e-9);
    const QList<RingPainter::Arc> arcs = ring.arcs(size);
    ASSERT_FALSE(arcs.isEmpty());
    EXPECT_NEAR(arcs.last().to, shown, 1e-9);
    ring.progress = 1;
    EXPECT_EQ(ring.scale(), 1);

    // Drawn: red on the right of twelve o'clock, blue on the left.
    QImage image(190, 190, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    ring.paint(painter, size);
    painter.end();
    // The middle of the stroke is 73 px from the centre at 95, so these two points are three and
    // nine o'clock. The centre itself stays open.
    EXPECT_EQ(image.pixelColor(95 + 73, 95), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(95 - 73, 95), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(95, 95), QColor(Qt::white));
}

TEST(ChartPainters, RingLabelsPopInOnceTheSweepPassesTheirMiddle)
{
    const QSizeF size(190, 190);
    RingPainter ring({{75, Qt::red, QStringLiteral("75%")}, {25, Qt::blue, {}}});
    EXPECT_FALSE(ring.labelSize(0).isEmpty());
    // A part without a label has no size and gets no place, so one place is left for two parts.
    EXPECT_TRUE(ring.labelSize(1).isEmpty());
    QList<RingPainter::LabelPlace> places = ring.labelPlaces(size);
    ASSERT_EQ(places.size(), 1);
    EXPECT_EQ(places[0].part, 0);
    EXPECT_EQ(places[0].scale, 1);
    // The middle of the first segment is at 135 degrees: lower right.
    EXPECT_NEAR(places[0].centre.x(), 73 * std::sin(0.75 * std::numbers::pi), 1e-9);
    EXPECT_NEAR(places[0].centre.y(), -73 * std::cos(0.75 * std::numbers::pi), 1e-9);

    // Find a moment just past the middle: the label is small there.
    ring.progress = 0;
    // The loop searches because the sweep is eased and progress cannot be read off the angle. It
    // ends, since the full turn lies beyond the angle looked for.
    while (ring.revealed() < 0.75 * std::numbers::pi + 0.02)
        ring.progress += 0.001;
    places = ring.labelPlaces(size);
    ASSERT_EQ(places.size(), 1);
    EXPECT_GT(places[0].scale, 0);
    EXPECT_LT(places[0].scale, 0.3);
    ring.progress = 0.05;
    EXPECT_TRUE(ring.labelPlaces(size).isEmpty());
}

TEST(ChartPainters, RingPartsAreEqualByValueColourAndLabel)
{
    const RingPart a{10, Qt::red, QStringLiteral("10%")};
    EXPECT_EQ(a, (RingPart{10, Qt::red, QStringLiteral("10%")}));
    EXPECT_EQ(qHash(a), qHash(RingPart{10, Qt::red, QStringLiteral("10%")}));
    EXPECT_NE(a, (RingPart{11, Qt::red, QStringLiteral("10%")}));
    EXPECT_NE(a, (RingPart{10, Qt::blue, QStringLiteral("10%")}));
    EXPECT_NE(a, (RingPart{10, Qt::red, QString()}));
    // Equal parts must have equal hashes for the set to drop the second a; two different parts
    // remain.
    QSet<RingPart> set{a, a, RingPart{1, Qt::red, {}}};
    EXPECT_EQ(set.size(), 2);

    RingPainter ring({a});
    RingPainter same({a});
    EXPECT_FALSE(same.shouldRepaint(ring));
    // Only the label differs here, and that is enough for a repaint, as the painter compares its
    // parts with the equality tested above.
    EXPECT_TRUE(RingPainter({RingPart{10, Qt::red, {}}}).shouldRepaint(ring));
    same.progress = 0.5;
    EXPECT_TRUE(same.shouldRepaint(ring));
}

} // namespace zelmo
