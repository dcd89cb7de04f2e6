/*
 * Shows an undo bar through a real Navigator and its MessageHost, then checks how the deletion
 * behind it ends: pressing the bar's button undoes it, and the other closings tried here finish
 * it. showUndo() puts up the bar, countedDeletion() ties the deletion to a DeletionCounts local,
 * and the tests read those counters once the bar has gone. Time moves by advance(), so the bar's
 * 2500 ms can be cut at exact points. The counters are locals of the test, so a bar has to be
 * closed before they go out of scope.
 */
#include "support/counted_deletion.h"
#include "support/look_fixture.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/time_ring.h"
#include "widgets/undo_bar.h"

#include <QAccessible>

namespace zelmo {

class UndoBarTest : public LookFixture {
protected:
    UndoBarTest()
    {
        // The window is the parent and deletes the navigator, so this pointer and host() must not
        // be used after window.reset().
        navigator = new Navigator(window.get());
        navigator->resize(400, 600);
        navigator->setRootPage(new QWidget);
        show();
    }
    MessageHost &host() { return *navigator->messages(); }
    Navigator *navigator;
};

TEST_F(UndoBarTest, TappingUndoRestoresAndNeverFinishes)
{
    DeletionCounts counts;
    showUndo(host(), QStringLiteral("Task deleted"), countedDeletion(counts));
    ASSERT_TRUE(host().current());
    QTest::mouseClick(host().current()->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(counts.undos, 1);
    EXPECT_EQ(counts.finishes, 0);
    EXPECT_FALSE(host().current());
    // Twice the bar's 2500 ms: a countdown that had survived the undo would run out here and count
    // a finish.
    advance(5000);
    EXPECT_EQ(counts.finishes, 0);
}

TEST_F(UndoBarTest, RunningOutFinishesOnceAndTheRingCountsDown)
{
    DeletionCounts counts;
    showUndo(host(), QStringLiteral("Note deleted"), countedDeletion(counts));
    auto *ring = host().current()->findChild<TimeRing *>();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->value(), 1.0);
    // Screen readers pass over the countdown.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(ring)->state().invisible);
    // Half of 2500 ms, so the ring's value falls from 1.0 to 0.5. The tolerance of 0.01 is worth
    // 25 ms.
    advance(1250);
    EXPECT_NEAR(ring->value(), 0.5, 0.01);
    EXPECT_TRUE(host().current());
    advance(1250);
    settle();
    EXPECT_FALSE(host().current());
    EXPECT_EQ(counts.finishes, 1);
    EXPECT_EQ(counts.undos, 0);
    // Two more lifetimes pass to show that the finish is not repeated.
    advance(5000);
    EXPECT_EQ(counts.finishes, 1);
}

TEST_F(UndoBarTest, ASecondDeletionFinishesTheFirstAndCanStillBeUndone)
{
    DeletionCounts first, second;
    showUndo(host(), QStringLiteral("First deleted"), countedDeletion(first));
    // The first bar still has 1500 ms left, so it is the second showUndo() that ends it and not
    // its own countdown.
    advance(1000);
    showUndo(host(), QStringLiteral("Second deleted"), countedDeletion(second));
    settle();
    EXPECT_EQ(first.finishes, 1);
    EXPECT_EQ(first.undos, 0);
    EXPECT_EQ(host().current()->textView()->text(), QStringLiteral("Second deleted"));
    // The new bar has its own full 2.5 s.
    advance(2000);
    // Had the second bar taken over the 1500 ms left to the first, it would be gone by now, 2000
    // ms after it was shown.
    ASSERT_TRUE(host().current());
    QTest::mouseClick(host().current()->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(second.undos, 1);
    EXPECT_EQ(second.finishes, 0);
    // The undo must reach the second deletion only; the first was already finished and stays so.
    EXPECT_EQ(first.finishes, 1);
    EXPECT_EQ(first.undos, 0);
}

TEST_F(UndoBarTest, EveryOtherWayOfClosingFinishes)
{
    const MessageCloseReason reasons[] = {MessageCloseReason::Swipe, MessageCloseReason::Hide,
                                          MessageCloseReason::Timeout, MessageCloseReason::Remove};
    for (MessageCloseReason reason : reasons) {
        // Fresh counters for each reason. The bar is closed and settled before they go out of
        // scope at the end of the round.
        DeletionCounts counts;
        showUndo(host(), QStringLiteral("Deleted"), countedDeletion(counts));
        host().close(reason);
        settle();
        EXPECT_EQ(counts.finishes, 1);
        EXPECT_EQ(counts.undos, 0);
    }
}

TEST_F(UndoBarTest, SwipingTheBarAwayFinishesAtOnce)
{
    DeletionCounts counts;
    showUndo(host(), QStringLiteral("Deleted"), countedDeletion(counts));
    MessageBar *bar = host().current();
    // Slides sideways by half the bar's width with 2 px of vertical drift: on a bar 360 px wide,
    // from x 20 to x 200.
    drag(bar, QPoint(20, 20), QPoint(20 + bar->width() / 2, 22));
    settle();
    EXPECT_FALSE(host().current());
    EXPECT_EQ(counts.finishes, 1);
}

TEST_F(UndoBarTest, ClosingTheWindowFinishesAndPagesDoNotEndTheBar)
{
    DeletionCounts counts;
    showUndo(host(), QStringLiteral("Deleted"), countedDeletion(counts));
    navigator->push(new QWidget);
    // The two waits add up to 800 ms, well inside the bar's 2500 ms, so a missing bar could only
    // be the doing of the page changes.
    advance(400);
    navigator->pop();
    advance(400);
    EXPECT_TRUE(host().current());
    EXPECT_EQ(counts.finishes, 0);
    // Takes the navigator and its host down while the bar is still open. The deletion must be
    // finished even so, and only the counters can be looked at from here on.
    window.reset();
    settle();
    EXPECT_EQ(counts.finishes, 1);
}

TEST_F(UndoBarTest, PlainBarsWaitButTheUndoBarReplacesAtOnce)
{
    QList<MessageCloseReason> closed;
    BarMessage plain;
    plain.text = QStringLiteral("Saved");
    plain.onClosed = [&closed](MessageCloseReason reason) { closed.append(reason); };
    host().show(plain);
    // The copy takes onClosed along, so both plain bars report to the same list.
    BarMessage second = plain;
    second.text = QStringLiteral("Copied");
    host().show(second);
    // Only the waiting bar is counted: "Saved" is on show and "Copied" is behind it.
    EXPECT_EQ(host().queued(), 1);
    EXPECT_EQ(host().current()->textView()->text(), QStringLiteral("Saved"));
    DeletionCounts counts;
    showUndo(host(), QStringLiteral("Deleted"), countedDeletion(counts));
    // One entry means that "Saved" was closed to make room while "Copied" stayed in the queue
    // without being closed.
    ASSERT_EQ(closed.size(), 1);
    EXPECT_TRUE(closed[0] == MessageCloseReason::Remove);
    EXPECT_EQ(host().current()->textView()->text(), QStringLiteral("Deleted"));
    // Uses up the undo bar's whole time, after which the queue moves on to "Copied".
    advance(2500);
    settle();
    EXPECT_EQ(counts.finishes, 1);
    ASSERT_TRUE(host().current());
    EXPECT_EQ(host().current()->textView()->text(), QStringLiteral("Copied"));
    advance(BarMessage::standardMs);
    EXPECT_FALSE(host().current());
}

TEST_F(UndoBarTest, ALongMessageStaysOnOneLineWithAnEllipsis)
{
    DeletionCounts counts;
    const QString message = QStringLiteral("A task with a very long title that cannot fit on the bar was deleted");
    showUndo(host(), message, countedDeletion(counts));
    TextView *text = host().current()->textView();
    // Asks for the lines at the width the view was really given, so the result depends on the
    // bar's layout.
    const QStringList lines = text->linesFor(text->width());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QChar(0x2026)));
    // Ends the deletion while counts is still alive; the window outlives the test body, and
    // closing it later would finish the deletion into a dead local.
    host().close(MessageCloseReason::Timeout);
    settle();
}

} // namespace zelmo
