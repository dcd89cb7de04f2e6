/*
 * Checks the numbers behind the app's animations and shapes: easing curves, motion levels, percent
 * texts and rounded-corner paths. The curves are compared with values computed here on their own,
 * by reference() for the Bezier ones and by a formula for the elastic one. The other tests use
 * small tables and sample points.
 */
#include "core/curves.h"
#include "core/motion.h"
#include "core/pct.h"
#include "core/squircle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelmo {

namespace {

// The CSS curve through (x1, y1) (x2, y2), solved for x by bisection.
qreal reference(qreal x1, qreal y1, qreal x2, qreal y2, qreal x)
{
    // One coordinate of a cubic Bezier curve whose ends are fixed at 0 and 1; a and b are that
    // coordinate of the two control points.
    auto bez = [](qreal a, qreal b, qreal t) {
        return 3 * a * t * (1 - t) * (1 - t) + 3 * b * t * t * (1 - t) + t * t * t;
    };
    // Finds the t at which the curve reaches x by halving the interval 60 times, then returns y at
    // that t. This needs x to grow with t, which holds while x1 and x2 lie between 0 and 1.
    qreal lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const qreal mid = (lo + hi) / 2;
        (bez(x1, x2, mid) < x ? lo : hi) = mid;
    }
    return bez(y1, y2, (lo + hi) / 2);
}

} // namespace

TEST(Curves, NamedCurvesAreTheCssBezierCurves)
{
    const struct {
        const char *name;
        QEasingCurve curve;
        qreal x1, y1, x2, y2;
    } cases[] = {
        {"ease-in", Curves::easeIn(), 0.42, 0, 1, 1},
        {"ease-out", Curves::easeOut(), 0, 0, 0.58, 1},
        {"ease-in-out", Curves::easeInOut(), 0.42, 0, 0.58, 1},
        {"ease-in-cubic", Curves::easeInCubic(), 0.55, 0.055, 0.675, 0.19},
        {"ease-out-cubic", Curves::easeOutCubic(), 0.215, 0.61, 0.355, 1},
        {"ease-in-out-cubic", Curves::easeInOutCubic(), 0.645, 0.045, 0.355, 1},
        {"ease-out-back", Curves::easeOutBack(), 0.175, 0.885, 0.32, 1.275},
    };
    for (const auto &c : cases) {
        for (qreal x : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0})
            EXPECT_NEAR(c.curve.valueForProgress(x), reference(c.x1, c.y1, c.x2, c.y2, x), 2e-3)
                << c.name << " at " << x;
    }
    // Ease-out-back overshoots before it settles.
    EXPECT_GT(Curves::easeOutBack().valueForProgress(0.6), 1.0);
}

TEST(Curves, ElasticOutIsTheSpringCurve)
{
    const QEasingCurve curve = Curves::elasticOut();
    EXPECT_EQ(curve.valueForProgress(0), 0);
    // The end must be exact, though the formula below gives 1 + 1/1024 at t = 1, so the loop
    // leaves that point out.
    EXPECT_EQ(curve.valueForProgress(1), 1);
    for (qreal t : {0.05, 0.2, 0.3, 0.5, 0.8}) {
        // A fading sine around 1. At t = 0.2 the factor is 2^-2 = 0.25 and the sine is sin(pi/2) =
        // 1, which gives 1.25, an overshoot.
        const qreal expected = std::pow(2.0, -10 * t) * std::sin((t - 0.1) * 2 * M_PI / 0.4) + 1;
        EXPECT_NEAR(curve.valueForProgress(t), expected, 1e-9) << t;
    }
    EXPECT_GT(curve.valueForProgress(0.2), 1.0);
}

TEST(Motion, LevelsAndDurations)
{
    // Settings are clamped to 0..3, so 7 counts as 3 and -2 as 0. Reduced motion forces level 0
    // whatever the setting. A duration is either kept whole, as at levels 1 to 3, or becomes 0.
    const struct {
        int setting;
        bool reduced;
        int level;
        int ms180;
    } cases[] = {{3, false, 3, 180}, {2, false, 2, 180}, {1, false, 1, 180}, {0, false, 0, 0},
                 {3, true, 0, 0},    {1, true, 0, 0},    {7, false, 3, 180}, {-2, false, 0, 0}};
    for (const auto &c : cases) {
        const Motion motion = Motion::effective(c.setting, c.reduced);
        EXPECT_EQ(motion.level(), c.level) << c.setting << c.reduced;
        EXPECT_EQ(motion.ms(180), c.ms180);
        EXPECT_EQ(motion.isOff(), c.level == 0);
    }
    EXPECT_EQ(Motion().level(), 3);
}

TEST(Pct, WholePercentHalvesAwayFromZero)
{
    // 0.125 is exact in binary, so 12.5 is a true half and must give 13, and -12.5 must give -13.
    const struct {
        double fraction;
        const char *text;
    } cases[] = {{0.456, "46%"}, {1, "100%"}, {0.125, "13%"}, {0, "0%"}, {-0.125, "-13%"}, {0.004, "0%"}};
    for (const auto &c : cases)
        EXPECT_EQ(pct(c.fraction), QLatin1String(c.text)) << c.fraction;
}

TEST(Squircle, FillsItsBoxWithSoftCorners)
{
    const QRectF box(10, 20, 200, 100);
    const QPainterPath path = Squircle::path(box, 16);
    EXPECT_NEAR(path.boundingRect().left(), box.left(), 1e-6);
    EXPECT_NEAR(path.boundingRect().bottom(), box.bottom(), 1e-6);
    EXPECT_TRUE(path.contains(box.center()));
    // Just under the middle of the top edge is inside, while the points near the corners below are
    // outside.
    EXPECT_TRUE(path.contains(QPointF(box.left() + 100, box.top() + 0.5)));
    EXPECT_FALSE(path.contains(QPointF(box.left() + 1, box.top() + 1)));
    EXPECT_FALSE(path.contains(QPointF(box.right() - 3, box.top() + 3)));
    EXPECT_FALSE(path.contains(QPointF(box.right() - 3, box.bottom() - 3)));
    // Corners too big for the box are made to fit.
    EXPECT_TRUE(Squircle::path(QRectF(0, 0, 20, 20), 40).contains(QPointF(10, 10)));
    const QPainterPath top = Squircle::topPath(box, 24);
    // Only the upper corners are rounded: half a unit in from the bottom left is still inside the
    // path.
    EXPECT_TRUE(top.contains(QPointF(box.left() + 0.5, box.bottom() - 0.5)));
    EXPECT_FALSE(top.contains(QPointF(box.left() + 0.5, box.top() + 0.5)));
}

} // namespace zelmo
