/*
 * Checks how CrossFade moves a widget's opacity and scale through its TransformEffect, when its
 * callback runs, and that a FillBox keeps its children at its own size. The fixture puts a FillBox
 * in the window and child() adds a shown widget to it. advance() moves time by a known share of a
 * fade, so the values can be compared with the easing curve at that point.
 */
#include "core/curves.h"
#include "support/look_fixture.h"
#include "widgets/cross_fade.h"
#include "widgets/fill_box.h"
#include "widgets/transform_effect.h"

#include <QPointer>

namespace zelmo {

namespace {

// By default a fade does not scale and follows the motion level; a test names only what it
// changes.
CrossFade::Style style(int ms, qreal fromScale = 1.0, bool followsMotion = true)
{
    return {ms, Curves::easeOutCubic(), Curves::easeInCubic(), fromScale, followsMotion};
}

TransformEffect *effectOf(QWidget *widget)
{
    return TransformEffect::of(widget);
}

} // namespace

class CrossFadeTest : public LookFixture {
protected:
    CrossFadeTest()
    {
        box = new FillBox(window.get());
        box->resize(400, 600);
        show();
    }

    QWidget *child()
    {
        auto *w = new QWidget(box);
        w->show();
        return w;
    }

    FillBox *box;
};

TEST_F(CrossFadeTest, AFadeInRunsItsCurveAndGrowsThenDropsTheEffect)
{
    QWidget *w = child();
    CrossFade::fadeIn(w, style(400, 0.9));
    ASSERT_NE(effectOf(w), nullptr);
    EXPECT_DOUBLE_EQ(effectOf(w)->opacity(), 0.0);
    EXPECT_DOUBLE_EQ(effectOf(w)->transform().m11(), 0.9);
    advance(200);
    // 200 of 400 ms is half the way. The 0.03 leaves room for the step between two frames.
    const qreal expected = Curves::easeOutCubic().valueForProgress(0.5);
    EXPECT_NEAR(CrossFade::shown(w), expected, 0.03);
    EXPECT_NEAR(effectOf(w)->opacity(), CrossFade::shown(w), 1e-9);
    // The scale follows the same value as the opacity: with 0.5 shown it is 0.9 + 0.05 = 0.95.
    EXPECT_NEAR(effectOf(w)->transform().m11(), 0.9 + 0.1 * CrossFade::shown(w), 1e-9);
    EXPECT_TRUE(CrossFade::isFading(w));
    advance(220);
    EXPECT_FALSE(CrossFade::isFading(w));
    EXPECT_DOUBLE_EQ(CrossFade::shown(w), 1.0);
    EXPECT_EQ(effectOf(w), nullptr) << "a widget that came in is drawn as it is";
    EXPECT_TRUE(w->updatesEnabled());
    EXPECT_EQ(w->graphicsEffect(), nullptr);
}

TEST_F(CrossFadeTest, AFadeOutEndsInvisibleAndThenRunsItsCallbackOnce)
{
    QWidget *w = child();
    int done = 0;
    CrossFade::fadeOut(w, style(300), [&done] { ++done; });
    EXPECT_DOUBLE_EQ(effectOf(w)->opacity(), 1.0);
    advance(150);
    EXPECT_NEAR(CrossFade::shown(w), 1 - Curves::easeInCubic().valueForProgress(0.5), 0.03);
    EXPECT_EQ(done, 0);
    advance(200);
    EXPECT_EQ(done, 1);
    // Unlike after a fade in, the effect stays: it is what keeps the widget invisible.
    ASSERT_NE(effectOf(w), nullptr);
    EXPECT_DOUBLE_EQ(effectOf(w)->opacity(), 0.0);
    advance(500);
    EXPECT_EQ(done, 1);
}

TEST_F(CrossFadeTest, AFadeTurnedBackStartsWhereItIsForTheShareLeft)
{
    QWidget *w = child();
    int done = 0;
    CrossFade::fadeIn(w, style(400));
    advance(100);
    const qreal reached = CrossFade::shown(w);
    // The turn must come clearly between the two ends, or the share left would not be tested.
    ASSERT_GT(reached, 0.2);
    ASSERT_LT(reached, 0.9);
    CrossFade::fadeOut(w, style(400), [&done] { ++done; });
    EXPECT_NEAR(CrossFade::shown(w), reached, 1e-9) << "no jump";
    // The way back is as long as the way it has come.
    advance(int(400 * reached) - 30);
    EXPECT_EQ(done, 0);
    advance(60);
    EXPECT_EQ(done, 1);

    // Coming in again drops the callback of the way out.
    QWidget *v = child();
    CrossFade::fadeOut(v, style(200), [&done] { ++done; });
    advance(50);
    CrossFade::fadeIn(v, style(200));
    advance(400);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(CrossFade::shown(v), 1.0);
}

TEST_F(CrossFadeTest, WithoutMotionAFadeThatFollowsItEndsAtOnceAndOneThatDoesNotRuns)
{
    source.setMotionLevel(0);
    QWidget *page = child();
    bool gone = false;
    CrossFade::fadeOut(page, style(200), [&gone] { gone = true; });
    // Nothing is advanced here, so the callback has to run before fadeOut() returns.
    EXPECT_TRUE(gone);
    QWidget *incoming = child();
    CrossFade::fadeIn(incoming, style(200));
    EXPECT_EQ(effectOf(incoming), nullptr);

    QWidget *screen = child();
    // The last argument stops the fade from following the motion level, so it still runs at level
    // 0.
    CrossFade::fadeIn(screen, style(380, 0.97, false));
    EXPECT_TRUE(CrossFade::isFading(screen));
    advance(400);
    EXPECT_FALSE(CrossFade::isFading(screen));
}

TEST_F(CrossFadeTest, AFillBoxKeepsEveryChildAtItsFullSize)
{
    QWidget *first = child();
    // Made without a parent and moved into the box afterwards, the other way for a child to
    // arrive.
    auto *late = new QWidget;
    late->setParent(box);
    late->show();
    QApplication::processEvents();
    EXPECT_EQ(first->geometry(), box->rect());
    EXPECT_EQ(late->geometry(), box->rect()) << "sized when it is polished";
    box->resize(300, 200);
    EXPECT_EQ(first->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(late->geometry(), QRect(0, 0, 300, 200));
}

} // namespace zelmo
