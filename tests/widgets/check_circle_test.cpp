/*
 * Checks the round check control: what a tap or the space key asks for, what accessibility
 * reports, how it pops and what it paints. The control only emits valueRequested; its value
 * changes when the owner calls setValue, which also starts the animation. The tests act as the
 * owner and step the clock to read popScale and checkedShare at set moments.
 */
#include "core/curves.h"
#include "support/look_fixture.h"
#include "widgets/check_circle.h"

#include <QAccessible>
#include <QSignalSpy>

namespace zelmo {

class CheckCircleTest : public LookFixture {};

TEST_F(CheckCircleTest, ATapAsksForTheOppositeValueAndTheOwnerSetsIt)
{
    auto *check = new CheckCircle(window.get());
    check->setLabel(QStringLiteral("Mark done"));
    show();
    QSignalSpy requests(check, &CheckCircle::valueRequested);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(22, 22));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0][0].toBool());
    // The control does not change its own value.
    EXPECT_FALSE(check->value());
    check->setValue(true);
    QTest::keyClick(check, Qt::Key_Space);
    ASSERT_EQ(requests.size(), 2);
    // The request is the opposite of the value at that moment, which the owner has meanwhile set
    // to true.
    EXPECT_FALSE(requests[1][0].toBool());
    EXPECT_TRUE(check->value());

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(check);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Mark done"));
    EXPECT_TRUE(accessible->state().checkable);
    EXPECT_TRUE(accessible->state().checked);
    EXPECT_EQ(check->size(), QSize(44, 44));
}

TEST_F(CheckCircleTest, CheckingPopsOnceAboveLevelZeroAndUncheckingNever)
{
    for (int level = 0; level <= 3; ++level) {
        source.setMotionLevel(level);
        // Each level gets a new control, deleted at the end of its round, so no state or running
        // animation is carried into the next level.
        auto *check = new CheckCircle(window.get());
        check->show();
        show();
        check->setValue(true);
        EXPECT_EQ(check->isPopping(), level > 0) << level;
        advance(100);
        if (level > 0) {
            // It swells past its size while the spring overshoots.
            EXPECT_NE(check->popScale(), 1.0) << level;
        }
        advance(300);
        EXPECT_FALSE(check->isPopping());
        EXPECT_EQ(check->popScale(), 1.0);
        EXPECT_EQ(check->checkedShare(), 1.0);
        check->setValue(false);
        EXPECT_FALSE(check->isPopping());
        advance(200);
        EXPECT_EQ(check->checkedShare(), 0.0);
        delete check;
    }
}

TEST_F(CheckCircleTest, PaintsTheCheckedColourAndTheTint)
{
    auto *check = new CheckCircle(window.get());
    // In the 44 px widget a circle of 26 spans 9 to 35. So 22, 13 is inside the rim and above the
    // check mark, and 2, 2 is plain page.
    check->setDiameter(26);
    check->setTint(QColor(0xFF, 0x95, 0x00));
    show();
    const QColor unchecked = check->grab().toImage().pixelColor(22, 22);
    // The tint at 18 % over the page.
    const QColor expected = blend(look.ios().groupedBackground, QColor(0xFF, 0x95, 0x00), 0.18);
    EXPECT_NEAR(unchecked.red(), expected.red(), 3);
    EXPECT_NEAR(unchecked.green(), expected.green(), 3);
    EXPECT_NEAR(unchecked.blue(), expected.blue(), 3);
    check->setValue(true);
    advance(500);
    // Centre of the filled circle away from the check mark's strokes.
    const QImage image = check->grab().toImage();
    EXPECT_EQ(image.pixelColor(22, 13).rgb(), look.accent().rgb());
    EXPECT_EQ(image.pixelColor(2, 2).rgb(), look.ios().groupedBackground.rgb());
}

TEST_F(CheckCircleTest, ThePopFollowsTheSpringAtAFixedMoment)
{
    auto *check = new CheckCircle(window.get());
    check->show();
    show();
    check->setValue(true);
    advance(95);
    const qreal t = 95.0 / CheckCircle::popMs;
    // The scale adds 0.22 times the spring's lead over a straight line. Both are 0 at the start
    // and 1 at the end, so the pop begins and ends at a scale of 1.
    EXPECT_NEAR(check->popScale(), 1 + 0.22 * (Curves::elasticOutAt(t) - t), 1e-9);
    EXPECT_GT(check->popScale(), 1.0);
}

} // namespace zelmo
