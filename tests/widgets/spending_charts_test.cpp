/*
 * Puts a bar chart and a ring chart in a real window and checks picking, spoken names, drawing and
 * the animations that bring the charts in. The fixture builds one bar chart with five known
 * buckets above a plain button; tests add a ring or further bars themselves. Input arrives as
 * simulated mouse and key events or through select(), and results are read from the chart's state,
 * its painter objects or the pixels of a grabbed window. Animation time moves with advance(), so a
 * test can stop halfway and compare exact progress. The fixture leaves the window unshown, so a
 * test can change settings or widgets before the first show.
 */
#include "core/money_text.h"
#include "support/look_fixture.h"
#include "widgets/animation.h"
#include "widgets/bar_plan.h"
#include "widgets/play_on_view.h"
#include "widgets/spending_bars.h"
#include "widgets/spending_ring.h"

#include <QAccessible>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace zelmo {

namespace {

const QString rupee = QStringLiteral("₹");

SpendingBuckets week()
{
    // Tue and Thu tie for the highest amount, which lets a test see which of two equals is named,
    // and Wed is zero to cover a bar without height. slot() divides by 5, so the number of entries
    // must stay in step with it.
    return {{QStringLiteral("Mon"), 120},
            {QStringLiteral("Tue"), 480},
            {QStringLiteral("Wed"), 0},
            {QStringLiteral("Thu"), 480},
            {QStringLiteral("Fri"), 60}};
}

class SpendingChartsTest : public LookFixture {
protected:
    SpendingChartsTest()
    {
        // The layout makes the window the parent and owner of both widgets. With margins of 20 px
        // in a window 540 px wide, 500 px are left for the chart, so slot(1) lies at x = 1.5 * 500
        // / 5 = 150. The margins also leave free space that tests click in and look for the focus
        // ring in.
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(20, 20, 20, 20);
        column->addWidget(bars = new SpendingBars(week(), format(), QColor(0, 122, 255), 200));
        column->addWidget(other = new QPushButton(QStringLiteral("Elsewhere")));
        column->addStretch();
        window->resize(540, 600);
    }

    static SpendingBars::Formatter format()
    {
        return [](double amount) { return money(amount, rupee); };
    }

    // The middle of a bucket's slot, at half the chart's height.
    QPoint slot(int index) const { return QPoint(int((index + 0.5) * bars->width() / 5), 100); }

    // Finds the widget that carries the bubble without an accessor for it: a direct child of the
    // chart's parent, neither the chart nor the button, that lets mouse events through. Null when
    // there is none, so callers assert on it first.
    QWidget *bubbleLayer() const
    {
        for (QWidget *child : bars->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child != bars && child != other && child->testAttribute(Qt::WA_TransparentForMouseEvents))
                return child;
        }
        return nullptr;
    }

    // Owned by the window. A test that deletes the chart itself must not use this pointer, slot()
    // or bubbleLayer() afterwards.
    SpendingBars *bars;
    QPushButton *other;
};

} // namespace

TEST_F(SpendingChartsTest, AClickPicksABarAndAClickOnItAgainLetsGo)
{
    show();
    QSignalSpy changes(bars, &SpendingBars::selectionChanged);
    QTest::mouseClick(bars, Qt::LeftButton, {}, slot(1));
    EXPECT_EQ(bars->selected(), 1);
    QTest::mouseClick(bars, Qt::LeftButton, {}, slot(3));
    EXPECT_EQ(bars->selected(), 3);
    // A bucket of nothing can be picked too.
    QTest::mouseClick(bars, Qt::LeftButton, {}, slot(2));
    EXPECT_EQ(bars->selected(), 2);
    QTest::mouseClick(bars, Qt::LeftButton, {}, slot(2));
    EXPECT_EQ(bars->selected(), std::nullopt);
    // One signal for each change so far: to 1, to 3, to 2 and to nothing.
    EXPECT_EQ(changes.count(), 4);
    // The ends of the chart pick the first and the last bar.
    QTest::mouseClick(bars, Qt::LeftButton, {}, QPoint(0, 10));
    EXPECT_EQ(bars->selected(), 0);
    // The last pixel inside the chart; x = width() would already lie outside it. At 500 px, 499 *
    // 5 / 500 = 4.99, which still falls in slot 4.
    QTest::mouseClick(bars, Qt::LeftButton, {}, QPoint(bars->width() - 1, 10));
    EXPECT_EQ(bars->selected(), 4);
}

TEST_F(SpendingChartsTest, AClickAnywhereElseLetsGo)
{
    show();
    QTest::mouseClick(bars, Qt::LeftButton, {}, slot(1));
    ASSERT_EQ(bars->selected(), 1);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(bars->selected(), std::nullopt);
    QTest::mouseClick(bars, Qt::LeftButton, {}, slot(4));
    // (5, 5) lies in the 20 px margin, so the click reaches the window itself and no child widget.
    // The button above covers the case of a click that another widget takes.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(bars->selected(), std::nullopt);
}

TEST_F(SpendingChartsTest, HoldingOrDraggingFollowsThePointer)
{
    show();
    QTest::mousePress(bars, Qt::LeftButton, {}, slot(0));
    // A press alone picks nothing yet: it may still become a click, a hold or a drag. The pick
    // comes once holdMs has passed with the button down.
    EXPECT_EQ(bars->selected(), std::nullopt);
    advance(SpendingBars::holdMs);
    EXPECT_EQ(bars->selected(), 0);
    QTest::mouseRelease(bars, Qt::LeftButton, {}, slot(0));
    // Released after a hold: the bar stays picked.
    EXPECT_EQ(bars->selected(), 0);

    drag(bars, slot(1), slot(4));
    EXPECT_EQ(bars->selected(), 4);
    // This drag starts on the bar that is already picked. A plain click there would let go of it,
    // but a drag ends with the bar under the pointer picked.
    drag(bars, slot(4), slot(2));
    EXPECT_EQ(bars->selected(), 2);
}

TEST_F(SpendingChartsTest, TheKeyboardPicksBarsAndEscapeLetsGo)
{
    show();
    // Focus is first put on the button and then moved back with Backtab, so that the chart gets it
    // from the keyboard. The focus ring checked below depends on how the focus came, not just on
    // having it.
    other->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(other, Qt::Key_Backtab);
    ASSERT_TRUE(bars->hasFocus());
    struct Step {
        Qt::Key key;
        std::optional<qsizetype> selected;
    };
    // The steps build on one another, each starting from the pick the last one left. With nothing
    // picked, Right and Space start at the first bar and Left at the last; at either end the
    // arrows stay put instead of wrapping round. Space lets go of a picked bar, as a second click
    // does.
    for (const Step &step :
         {Step{Qt::Key_Right, 0}, Step{Qt::Key_Right, 1}, Step{Qt::Key_End, 4}, Step{Qt::Key_Right, 4},
          Step{Qt::Key_Left, 3}, Step{Qt::Key_Home, 0}, Step{Qt::Key_Left, 0}, Step{Qt::Key_Escape, std::nullopt},
          Step{Qt::Key_Left, 4}, Step{Qt::Key_Space, std::nullopt}, Step{Qt::Key_Space, 0}}) {
        QTest::keyClick(bars, step.key);
        EXPECT_EQ(bars->selected(), step.selected) << step.key;
    }
    // The ring of the keyboard's focus lies just around the chart.
    const QPoint beside = bars->pos() + QPoint(-3, bars->height() / 2);
    settle();
    EXPECT_EQ(window->grab().toImage().pixelColor(beside), look.accent());
    // A click keeps the chart usable but takes the keyboard's ring away, so the same pixel must
    // lose the accent colour.
    QTest::mouseClick(bars, Qt::LeftButton, {}, slot(1));
    settle();
    EXPECT_NE(window->grab().toImage().pixelColor(beside), look.accent());

    // With nothing picked, Escape goes on to the page.
    bars->select(std::nullopt);
    // Sent by hand because the test needs the event object afterwards, which keyClick() does not
    // give back. Qt passes an ignored key event on to the parent widgets, so a flag that is still
    // unset means that nobody up to the window took the key.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(bars, &escape);
    EXPECT_FALSE(escape.isAccepted());
}

TEST_F(SpendingChartsTest, TheBubbleShowsThePickedAmountAboveItsBar)
{
    show();
    EXPECT_FALSE(bars->bubblePainter());
    // The layer exists before anything is picked; only the bubble on it is missing, as the empty
    // rectangle shows.
    QWidget *layer = bubbleLayer();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(bars->bubbleRect().isEmpty());

    bars->select(1);
    settle();
    const std::optional<BarBubblePainter> bubble = bars->bubblePainter();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->text(), QStringLiteral("Tue   ₹480"));
    EXPECT_EQ(bars->accessibleDescription(), QStringLiteral("Tue   ₹480"));
    const QRectF box = bars->bubbleRect();
    // A second plan made from the same size and buckets gives the expected places, so the test
    // holds no pixel numbers for the bars. The bubble is centred on the bar and ends 6 px above
    // its top.
    const BarPlan plan(QSizeF(bars->size()), bars->buckets());
    EXPECT_NEAR(box.center().x(), plan.centre(1), 1e-9);
    EXPECT_NEAR(box.bottom(), plan.chartHeight() - plan.fullHeight(480) - 6, 1e-9);
    // The layer lies beside the chart and reaches 12 px above it, so the
    // bubble may rise over the chart's top.
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->geometry(), bars->geometry().adjusted(-5, -12, 5, 5));
    const QImage picture = window->grab().toImage();
    // bubbleRect() is in the chart's coordinates, so the chart's position is added to reach the
    // window's. The point lies 4 px in from the box's left edge at half its height, to hit the
    // box's fill and not its text.
    const QPointF inBox = QPointF(bars->pos()) + box.topLeft() + QPointF(4, box.height() / 2);
    EXPECT_EQ(picture.pixelColor(inBox.toPoint()), look.theme().scheme.inverseSurface);

    // A bucket of nothing: the bubble's bottom 6 px above the base line.
    bars->select(2);
    EXPECT_NEAR(bars->bubbleRect().bottom(), plan.chartHeight() - 6, 1e-9);
    bars->select(std::nullopt);
    EXPECT_TRUE(bars->bubbleRect().isEmpty());
    EXPECT_EQ(bars->accessibleDescription(), QString());
    const QImage plain = window->grab().toImage();
    // The same pixel as before, now without the bubble's colour: letting go must also clear what
    // was drawn outside the chart.
    EXPECT_NE(plain.pixelColor(inBox.toPoint()), look.theme().scheme.inverseSurface);
}

TEST_F(SpendingChartsTest, TheChartSaysItsHighestBucket)
{
    // Of two equal highest buckets the first counts.
    EXPECT_EQ(bars->accessibleName(), QStringLiteral("Spending over time. Highest: Tue, ₹480"));
    show();
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(bars);
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Spending over time. Highest: Tue, ₹480"));
    // The interface fetched earlier is asked again, so the spoken name must follow the new buckets
    // without a new query.
    bars->setBuckets({{QStringLiteral("Jan"), 10}, {QStringLiteral("Feb"), 2500.5}});
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Spending over time. Highest: Feb, ₹2,500.5"));
    EXPECT_EQ(SpendingBars::spokenName({}, format()), QStringLiteral("Spending over time."));
}

TEST_F(SpendingChartsTest, NewBucketsLetGoOfThePickedBar)
{
    show();
    bars->select(3);
    // Equal buckets are no change and keep the pick. One amount going from 120 to 121 is enough to
    // drop it, even though the picked bar 3 itself stays the same.
    bars->setBuckets(week());
    EXPECT_EQ(bars->selected(), 3);
    SpendingBuckets changed = week();
    changed[0].amount = 121;
    bars->setBuckets(changed);
    EXPECT_EQ(bars->selected(), std::nullopt);
    // Five buckets allow 0 to 4, so 9 picks nothing.
    bars->select(9);
    EXPECT_EQ(bars->selected(), std::nullopt);
}

TEST_F(SpendingChartsTest, TheBarsGrowInOncePerRunAndTheGridIsDrawnOnlyWhenItChanges)
{
    show();
    settle();
    Animation *animation = bars->play()->animation();
    ASSERT_TRUE(animation->isRunning());
    EXPECT_TRUE(look.played().contains(QStringLiteral("money-bars")));
    // The animation runs but stands at its start, since no time has been advanced. The whole run
    // takes 475 + 475 = 950 ms, with progress at one half after the first step.
    EXPECT_EQ(bars->progress(), 0);
    const int draws = bars->gridDraws();
    EXPECT_EQ(draws, 1);
    advance(475);
    EXPECT_NEAR(bars->progress(), 0.5, 1e-9);
    EXPECT_EQ(bars->barsPainter().progress, bars->progress());
    advance(475);
    EXPECT_EQ(bars->progress(), 1);
    EXPECT_FALSE(animation->isRunning());
    // Every frame of the bars drew over the same grid.
    EXPECT_EQ(bars->gridDraws(), draws);
    source.setThemeMode(ThemeMode::Dark);
    // A change of theme fades over fadeMs, and the grid's colours change with it. The number of
    // redraws in between is left open, hence a greater-than check.
    advance(Look::fadeMs);
    EXPECT_GT(bars->gridDraws(), draws);

    // Another chart of the same kind later in the run: at its end at once.
    auto *again = new SpendingBars(week(), format(), Qt::red, 200);
    window->layout()->addWidget(again);
    settle();
    EXPECT_EQ(again->progress(), 1);
    EXPECT_FALSE(again->play()->animation()->isRunning());
}

TEST_F(SpendingChartsTest, AHiddenChartGivesItsGridBackAndDrawsItAgainWhenShown)
{
    show();
    settle();
    // repaint() draws at once instead of waiting for the event loop, so the count read next
    // includes the first drawing of the grid.
    bars->repaint();
    const int draws = bars->gridDraws();
    EXPECT_GE(draws, 1);
    window->hide();
    settle();
    EXPECT_EQ(bars->gridDraws(), draws);
    window->show();
    settle();
    bars->repaint();
    // Exactly one new drawing after the window returns: the kept grid was dropped on hiding, and
    // hiding alone drew nothing.
    EXPECT_EQ(bars->gridDraws(), draws + 1);
    bars->repaint();
    EXPECT_EQ(bars->gridDraws(), draws + 1) << "kept while shown";
}

TEST_F(SpendingChartsTest, WithoutMotionTheChartsShowTheirEndAtOnce)
{
    // Set before the window is first shown, since the charts would otherwise begin their
    // animation. The progress checks come straight after show(), with no time advanced.
    source.setMotionLevel(0);
    auto *ring = new SpendingRing({{3, Qt::red, QStringLiteral("75%")}, {1, Qt::blue, {}}}, 190);
    window->layout()->addWidget(ring);
    window->show();
    EXPECT_EQ(bars->progress(), 1);
    EXPECT_EQ(ring->progress(), 1);
    // Two parts but one place: the part with an empty label gets none.
    EXPECT_EQ(ring->painter().labelPlaces(QSizeF(190, 190)).size(), 1);
    settle();
    EXPECT_FALSE(bars->play()->animation()->isRunning());
    const QImage picture = window->grab().toImage();
    const BarPlan plan(QSizeF(bars->size()), bars->buckets());
    // 4 px above the base line in the middle of Tue, the highest bar, so the pixel shows the
    // colour given to the chart in the fixture.
    const QPoint tuesday = bars->pos() + QPoint(int(plan.centre(1)), int(plan.chartHeight() - 4));
    EXPECT_EQ(picture.pixelColor(tuesday), QColor(0, 122, 255));
}

TEST_F(SpendingChartsTest, TheRingSweepsInOncePerRunWhenInView)
{
    auto *ring = new SpendingRing({{2, Qt::red, QStringLiteral("67%")}, {1, Qt::blue, QStringLiteral("33%")}}, 190);
    window->layout()->addWidget(ring);
    EXPECT_EQ(ring->size(), QSize(190, 190));
    EXPECT_EQ(ring->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(ring->accessibleName().isEmpty());
    show();
    settle();
    EXPECT_TRUE(look.played().contains(QStringLiteral("money-ring")));
    // At progress 0 the ring has no arcs at all, not arcs of zero length. At 350 of 700 ms some
    // exist, and at the end there is one for each of the two parts.
    EXPECT_TRUE(ring->painter().arcs(QSizeF(190, 190)).isEmpty());
    advance(350);
    EXPECT_NEAR(ring->progress(), 0.5, 1e-9);
    EXPECT_FALSE(ring->painter().arcs(QSizeF(190, 190)).isEmpty());
    advance(350);
    EXPECT_EQ(ring->painter().arcs(QSizeF(190, 190)).size(), 2);

    // New parts: their labels laid out anew, the ring at its end.
    ring->setParts({{1, Qt::green, QStringLiteral("100%")}});
    EXPECT_EQ(ring->parts().size(), 1);
    EXPECT_EQ(ring->painter().total(), 1);
    EXPECT_EQ(ring->progress(), 1);
}

} // namespace zelmo

namespace zelmo {

TEST_F(SpendingChartsTest, TheChartsTextFollowsThePlatformUpToAScaleOfOnePointThree)
{
    show();
    EXPECT_EQ(bars->gridPainter().textScale, 1);
    EXPECT_EQ(bars->gridPainter().labelStyle.weight, 400);
    EXPECT_EQ(bars->gridPainter().labelStyle.size, 10);
    EXPECT_EQ(bars->gridPainter().labelStyle.color, look.ios().secondaryLabel);
    EXPECT_EQ(bars->gridPainter().lineColour, look.ios().separator);
    // The grid's painter is read right after each change, with no settling in between. 1.2 passes
    // through unchanged, while 2 is cut to 1.3.
    platform.setTextScale(1.2);
    EXPECT_EQ(bars->gridPainter().textScale, 1.2);
    platform.setTextScale(2);
    platform.setBoldText(true);
    EXPECT_EQ(bars->gridPainter().textScale, 1.3);
    EXPECT_EQ(bars->gridPainter().labelStyle.weight, 700);
    bars->select(0);
    EXPECT_EQ(bars->bubblePainter()->textScale, 1.3);
    // Bold text raises the grid's labels from 400 to 700, but the bubble's text has a weight of
    // 600 under the same setting.
    EXPECT_EQ(bars->bubblePainter()->textStyle.weight, 600);
    EXPECT_EQ(bars->bubblePainter()->textStyle.color, look.theme().scheme.onInverseSurface);
}

} // namespace zelmo

namespace zelmo {

TEST_F(SpendingChartsTest, EachChartWaitsUntilEnoughOfItIsInView)
{
    // Bars grow in once per run, so the fixture's chart must be gone before the first show. It
    // would otherwise play first and leave the lower chart at its end from the start.
    window->layout()->removeWidget(bars);
    delete bars;
    // A scroll area filling the window: what is in its view is in the window's.
    auto *scroll = new QScrollArea(window.get());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setGeometry(window->rect());
    auto *content = new QWidget;
    content->setFixedSize(400, 2000);
    auto *lower = new SpendingBars(week(), format(), Qt::blue, 200, content);
    lower->setGeometry(0, 700, 400, 200);
    auto *ring = new SpendingRing({{1, Qt::red, {}}}, 200, content);
    ring->move(0, 1200);
    scroll->setWidget(content);
    show();
    settle();
    const int inView = scroll->viewport()->height();
    // How many pixels of the chart, counted from its top, have come up over the view's lower edge.
    // With a view of 600 px and the chart at y = 700, a scroll value of 165 gives 600 - (700 -
    // 165) = 65.
    auto visible = [&](QWidget *chart) { return inView - (chart->y() - scroll->verticalScrollBar()->value()); };
    // Bars: 0.35 of 200 px = 70 px; the ring: 0.45 of 200 px = 90 px.
    scroll->verticalScrollBar()->setValue(lower->y() + 65 - inView);
    settle();
    // Makes sure that the scroll bar took the value and did not clamp it; otherwise the check
    // after it would prove nothing. 65 px is just short of the 70 needed, and 75 just past.
    ASSERT_EQ(visible(lower), 65);
    EXPECT_FALSE(lower->play()->animation()->isRunning());
    scroll->verticalScrollBar()->setValue(lower->y() + 75 - inView);
    settle();
    EXPECT_TRUE(lower->play()->animation()->isRunning());

    scroll->verticalScrollBar()->setValue(ring->y() + 80 - inView);
    settle();
    ASSERT_EQ(visible(ring), 80);
    EXPECT_FALSE(ring->play()->animation()->isRunning());
    scroll->verticalScrollBar()->setValue(ring->y() + 95 - inView);
    settle();
    EXPECT_TRUE(ring->play()->animation()->isRunning());
}

} // namespace zelmo
