/*
 * Sends wheel, mouse and key events to an add button on a scrolling page and checks how it folds,
 * springs, dips, takes focus and reports itself. makePage() builds the page around a column of
 * chosen height and leaves the button and its scope in the fixture's fields for the test to read.
 * The scope decides from the list's movement whether the button is collapsed, and the button then
 * animates its label and width. So isCollapsed() can be read after settle(), while labelShown(),
 * pillWidth() and scale() usually need advance() first to move time along.
 */
#include "core/curves.h"
#include "support/look_fixture.h"
#include "widgets/add_button.h"
#include "widgets/add_button_scope.h"
#include "widgets/focus_ring.h"
#include "widgets/guide_target.h"
#include "widgets/page.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <vector>

namespace zelmo {

namespace {

QWidget *block(int width, int height)
{
    auto *w = new QWidget;
    w->setFixedSize(width, height);
    return w;
}

// One notch of the wheel over a scroll area's view: down toward the list's
// end, or sideways.
void wheel(QAbstractScrollArea *area, int notches, Qt::Orientation orientation = Qt::Vertical)
{
    QWidget *view = area->viewport();
    const QPoint at = view->rect().center();
    // A wheel notch is 120 units and a negative delta moves toward the end: 2 notches give -240,
    // and -1 gives +120, which scrolls back.
    const QPoint angle = orientation == Qt::Vertical ? QPoint(0, -120 * notches) : QPoint(-120 * notches, 0);
    QWheelEvent event(at, view->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(view, &event);
}

} // namespace

class AddButtonTest : public LookFixture {
protected:
    // A page holding a column of the given height, its button and a scope.
    Page *makePage(int columnHeight, const std::function<void(Page *)> &fill = {})
    {
        auto *page = new Page(window.get());
        page->resize(400, 600);
        if (fill)
            fill(page);
        page->add(block(300, columnHeight));
        button = new AddButton(QStringLiteral("Add tasks"));
        page->setAddButton(button);
        scope = new AddButtonScope(page);
        show();
        page->show();
        settle();
        return page;
    }

    // Adding 0.5 before the cut to int rounds to the nearest pixel, so 61.6 becomes 62.
    int pillWidth() const { return int(button->surface().width() + 0.5); }

    // Each makePage() replaces both pointers, so they refer to the latest page. They stay null in
    // a test that builds its own page.
    AddButton *button = nullptr;
    AddButtonScope *scope = nullptr;
};

TEST_F(AddButtonTest, ThePageListFoldsTheButtonScrollingDownAndUnfoldsItUpOrAtTheTop)
{
    // What the list does, and the fold after it: a wheel's notches (down
    // positive), or a jump to the top.
    struct Step {
        int notches;
        bool top;
        bool collapsed;
    };
    const struct {
        const char *name;
        // The page is 600 high: a column of 200 leaves nothing to scroll, so no wheel may fold the
        // button, while 3000 leaves plenty of room.
        int columnHeight;
        // In the last case, 1 notch down folds, 5 up run into the top and unfold, and 2 more up
        // move nothing and must leave the button unfolded.
        std::vector<Step> steps;
    } cases[] = {
        {"shorter than the view", 200, {{3, false, false}, {-1, false, false}, {5, false, false}}},
        {"down folds, up unfolds", 3000, {{2, false, true}, {3, false, true}, {-1, false, false}, {1, false, true}}},
        {"a jump to the top unfolds", 3000, {{4, false, true}, {0, true, false}, {1, false, true}}},
        {"back up to the top", 3000, {{1, false, true}, {-5, false, false}, {-2, false, false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Page *page = makePage(c.columnHeight);
        EXPECT_FALSE(scope->isCollapsed()) << "a page opens unfolded";
        QScrollArea *area = page->scrollArea();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps[i];
            // The jump sends no wheel event, so the unfolding has to come from the list's
            // position.
            if (step.top)
                area->verticalScrollBar()->setValue(0);
            else
                wheel(area, step.notches);
            settle();
            EXPECT_EQ(scope->isCollapsed(), step.collapsed) << "step " << i;
            EXPECT_EQ(button->isCollapsed(), step.collapsed) << "step " << i;
        }
        delete page;
    }
}

TEST_F(AddButtonTest, SidewaysAndNestedListsLeaveTheButtonAlone)
{
    auto *sideways = new QScrollArea;
    sideways->setWidget(block(2000, 80));
    sideways->setFixedSize(300, 100);
    auto *nested = new QScrollArea;
    nested->setWidget(block(200, 2000));
    nested->setFixedSize(300, 200);
    Page *page = makePage(3000, [&](Page *p) {
        p->add(sideways);
        p->add(nested);
    });
    wheel(sideways, 3, Qt::Horizontal);
    settle();
    // Proof that the wheel moved the list. Without it the check that nothing folded would also
    // pass if the event had gone nowhere.
    ASSERT_GT(sideways->horizontalScrollBar()->value(), 0);
    EXPECT_FALSE(scope->isCollapsed());
    wheel(nested, 3);
    settle();
    ASSERT_GT(nested->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(scope->isCollapsed());
    EXPECT_EQ(page->scrollArea()->verticalScrollBar()->value(), 0) << "the scope takes no scroll from a list";

    // A frame that is itself a list scrolling only sideways never folds.
    auto *list = new QScrollArea(window.get());
    list->resize(300, 200);
    list->setWidget(block(3000, 150));
    auto *own = new AddButtonScope(list);
    list->show();
    settle();
    wheel(list, 4, Qt::Horizontal);
    settle();
    ASSERT_GT(list->horizontalScrollBar()->value(), 0);
    EXPECT_FALSE(own->isCollapsed());
}

TEST_F(AddButtonTest, FoldingNarrowsThePillToACircleOnTheCurveAndKeepsItsCorner)
{
    Page *page = makePage(3000);
    const int side = look.theme().metrics.addButtonSize;
    const QFontMetricsF metrics(look.font(TextRole::TitleMedium));
    // The fixed parts add up to 68, and the label's width is rounded up to whole pixels: an
    // advance of 71.3 gives 72, and so a pill of 140.
    const int open = 17 + 22 + 9 + int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Add tasks")))) + 3 + 17;
    advance(1000);
    EXPECT_EQ(pillWidth(), open);
    const int right = button->geometry().right();
    wheel(page->scrollArea(), 2);
    settle();
    // 120 ms is compared with the curve at 0.5, so the whole fold takes 240 ms. The 200 ms after
    // it bring the total to 320, past the end, where the label must be exactly 0.
    advance(120);
    EXPECT_NEAR(button->labelShown(), 1 - Curves::easeOutCubic().valueForProgress(0.5), 0.03);
    advance(200);
    EXPECT_DOUBLE_EQ(button->labelShown(), 0.0);
    EXPECT_EQ(pillWidth(), side) << "folded, a circle around the icon";
    // The button's height cancels out here, which leaves the pill's height compared with side;
    // with the width check that makes a circle.
    EXPECT_EQ(button->height() - (button->height() - int(button->surface().height())), side);
    EXPECT_EQ(button->geometry().right(), right) << "it shrinks toward its corner";
    wheel(page->scrollArea(), -1);
    settle();
    advance(300);
    EXPECT_EQ(pillWidth(), open);
}

// The page is handed the target and not the button, so the scope has to reach the button through
// the wrapper.
TEST_F(AddButtonTest, AGuideTargetAroundTheButtonFoldsWithIt)
{
    auto *page = new Page(window.get());
    page->resize(400, 600);
    page->add(block(300, 3000));
    auto *inner = new AddButton(QStringLiteral("Add tasks"));
    auto *target = new GuideTarget(QStringLiteral("taskBar"), inner);
    page->setAddButton(target);
    new AddButtonScope(page);
    show();
    page->show();
    advance(1000);
    const int right = target->geometry().right();
    const int open = target->width();
    wheel(page->scrollArea(), 2);
    advance(500);
    settle();
    EXPECT_TRUE(inner->isCollapsed());
    EXPECT_LT(target->width(), open);
    EXPECT_EQ(target->width(), inner->sizeHint().width());
    EXPECT_EQ(target->geometry().right(), right);
}

TEST_F(AddButtonTest, MotionOffSwitchesAtOnceWithoutSpringOrDip)
{
    const struct {
        int level;
        qreal entranceAt0, dip;
    } levels[] = {{0, 1.0, 1.0}, {1, 0.6, 0.93}, {3, 0.6, 0.93}};
    for (const auto &l : levels) {
        SCOPED_TRACE(l.level);
        source.setMotionLevel(l.level);
        settle();
        Page *page = makePage(3000);
        EXPECT_NEAR(button->scale(), l.entranceAt0, 0.02) << "when first shown";
        advance(500);
        EXPECT_DOUBLE_EQ(button->scale(), 1.0);
        wheel(page->scrollArea(), 2);
        settle();
        // No time has been advanced since the wheel, so a label already at 0 means the fold
        // skipped its animation, and one still at 1 that the fold waits for the clock.
        if (l.level == 0)
            EXPECT_DOUBLE_EQ(button->labelShown(), 0.0) << "folds at once";
        else
            EXPECT_DOUBLE_EQ(button->labelShown(), 1.0) << "folds on the clock";
        advance(500);
        EXPECT_DOUBLE_EQ(button->labelShown(), 0.0);

        const QPoint middle = button->surface().center().toPoint();
        QTest::mousePress(button, Qt::LeftButton, {}, middle);
        // Longer than the 90 ms the dip takes, so the scale rests at 1 - 0.07 = 0.93.
        advance(100);
        EXPECT_NEAR(button->scale(), l.dip, 1e-9);
        QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
        advance(400);
        EXPECT_DOUBLE_EQ(button->scale(), 1.0);
        delete page;
    }
}

TEST_F(AddButtonTest, ASpringInAndAPressedDipFollowTheirCurves)
{
    makePage(3000);
    // Half of the entrance, which thus lasts 420 ms; the 300 ms further down carry it past its
    // end.
    advance(210);
    EXPECT_NEAR(button->scale(), 0.6 + 0.4 * Curves::easeOutBack().valueForProgress(0.5), 0.02);
    advance(300);
    const QPoint middle = button->surface().center().toPoint();
    QTest::mousePress(button, Qt::LeftButton, {}, middle);
    advance(45);
    EXPECT_NEAR(button->scale(), 1 - 0.07 * Curves::easeOut().valueForProgress(0.5), 0.01);
    advance(100);
    QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
    // The release springs past 1 on its way back.
    qreal highest = 0;
    // The scale is sampled every 10 ms because the overshoot is brief: a single reading after 300
    // ms would show only the final 1.
    for (int t = 0; t < 300; t += 10) {
        advance(10);
        highest = std::max(highest, button->scale());
    }
    EXPECT_GT(highest, 1.0);
    EXPECT_DOUBLE_EQ(button->scale(), 1.0);
}

TEST_F(AddButtonTest, ATapOrTheKeyboardRunsTheActionOnce)
{
    makePage(3000);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->surface().center().toPoint());
    EXPECT_EQ(clicks.count(), 1);
    // This point is inside the widget but outside the pill, so the click must miss although it is
    // sent to the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks.count(), 1) << "the shadow's corner is no part of the button";
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        const int before = int(clicks.count());
        QTest::keyClick(button, key);
        EXPECT_EQ(clicks.count(), before + 1) << key;
    }
}

TEST_F(AddButtonTest, TheKeyboardsFocusRingsThePill)
{
    makePage(3000);
    advance(500);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    button->setFocus(Qt::MouseFocusReason);
    settle();
    const QImage plain = button->grab().toImage();
    // setFocus() changes nothing on a widget that already has the focus, so it is cleared first;
    // the later call then arrives with the Tab reason.
    button->clearFocus();
    QTest::keyClick(window.get(), Qt::Key_Tab);
    button->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(FocusRing::shows(button));
    const QImage ringed = button->grab().toImage();
    // The ring runs just outside the pill, in the accent.
    auto accentAround = [this](const QImage &image) {
        // Counts strongly blue pixels with little red in the rows three pixels above and below the
        // pill. QRect's right() is the last column inside, hence the <=.
        int n = 0;
        const QRect pill = button->surface().toRect();
        for (int x = pill.left(); x <= pill.right(); ++x) {
            for (const int y : {pill.top() - 3, pill.bottom() + 3})
                n += image.pixelColor(x, y).blue() > 200 && image.pixelColor(x, y).red() < 100;
        }
        return n;
    };
    // The plain picture gives the baseline for other pixels that pass for accent: with 4 of them,
    // the ringed one needs 25.
    EXPECT_GT(accentAround(ringed), accentAround(plain) + 20);
}

TEST_F(AddButtonTest, ItSpeaksAsAButtonByItsLabelAndShowsAGivenTooltip)
{
    makePage(200);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Add tasks"));
    EXPECT_TRUE(button->toolTip().isEmpty()) << "no tooltip unless one is given";
    AddButton withTip(QStringLiteral("Add tasks"), QStringLiteral("plus"), QStringLiteral("Add task on this day"));
    EXPECT_EQ(withTip.toolTip(), QStringLiteral("Add task on this day"));
}

TEST_F(AddButtonTest, WithoutAScopeItNeverFoldsAndAGoneScopeUnfoldsIt)
{
    Page *page = makePage(3000);
    wheel(page->scrollArea(), 2);
    settle();
    ASSERT_TRUE(button->isCollapsed());
    // No settle() follows, so the scope's destruction itself must unfold the button.
    delete scope;
    EXPECT_FALSE(button->isCollapsed());
    EXPECT_DOUBLE_EQ(button->labelShown(), 1.0);
    page->scrollArea()->verticalScrollBar()->setValue(0);
    wheel(page->scrollArea(), 3);
    settle();
    EXPECT_FALSE(button->isCollapsed());
}

} // namespace zelmo
