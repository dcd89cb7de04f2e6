/*
 * Swipes rows sideways and checks when that deletes, what the row shows meanwhile and how it comes
 * to rest. The fixture puts one row on a navigator's page; its delete action counts calls and
 * hands back a deletion whose undo counts too. A long enough swipe runs the action, the
 * navigator's message host then shows a bar, and the bar's button runs the undo. Whole gestures go
 * through drag(), while tests that look at a row in mid-swipe send the mouse events one by one.
 * After a gesture, advance() and settle() let the slide and the delete task finish before anything
 * is checked.
 */
#include "support/diag_file.h"
#include "support/look_fixture.h"
#include "widgets/grouped_list.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/swipe_to_delete.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QVBoxLayout>

namespace zelmo {

class SwipeToDeleteTest : public LookFixture {
protected:
    SwipeToDeleteTest()
    {
        navigator = new Navigator(window.get());
        navigator->resize(400, 600);
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        row = new SwipeToDelete(
            QStringLiteral("Task deleted"),
            [this]() -> QCoro::Task<DeletionPtr> {
                ++deletes;
                // The undo is not run here, only handed over; it runs when the message's action
                // button is clicked, so the two counters rise at different times.
                co_return Deletion::create([this]() -> QCoro::Task<> {
                    ++undos;
                    co_return;
                });
            },
            new TextView(QStringLiteral("Buy milk")));
        row->setFixedHeight(48);
        layout->addWidget(row);
        layout->addStretch();
        navigator->setRootPage(page);
        show();
    }

    Navigator *navigator;
    SwipeToDelete *row;
    int deletes = 0;
    int undos = 0;
};

TEST_F(SwipeToDeleteTest, ASwipePastTheThresholdDeletesShowsUndoAndSlidesBack)
{
    const int w = row->width();
    // 0.6 of the row's width, from near the right edge to the left: enough to delete.
    drag(row, QPoint(w - 10, 24), QPoint(w - 10 - int(w * 0.6), 24));
    settle();
    advance(500);
    settle();
    EXPECT_EQ(deletes, 1);
    ASSERT_TRUE(navigator->messages()->current());
    // The row comes back to its place and stays visible even after a successful delete. Taking it
    // out of the list is left to whoever owns the row.
    EXPECT_EQ(row->offset(), 0);
    EXPECT_FALSE(row->isHidden());
    QTest::mouseClick(navigator->messages()->current()->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(undos, 1);
}

TEST_F(SwipeToDeleteTest, AShortSwipeOrOneTheOtherWayDeletesNothing)
{
    const int w = row->width();
    const struct {
        int to;
    } cases[] = {{w - 10 - int(w * 0.3)}, {w - 5}, {10}};
    for (const auto &c : cases) {
        // The target picks the direction: one in the left half is reached from w - 10 going left,
        // any other from 20 going right. With w = 400 the targets are 270, 395 and 10, so the last
        // drag runs 380 px to the left.
        drag(row, QPoint(c.to < w / 2 ? w - 10 : 20, 24), QPoint(c.to, 24));
        advance(500);
        settle();
    }
    // The last case runs right to left from x = w - 10 to 10: past the
    // threshold; the first two do not delete.
    EXPECT_EQ(deletes, 1);
    // Set back so that the last drag, from left to right across nearly the whole row, is counted
    // by itself.
    deletes = 0;
    drag(row, QPoint(20, 24), QPoint(w - 5, 24));
    advance(500);
    settle();
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(row->offset(), 0);
}

TEST_F(SwipeToDeleteTest, TheRedBackgroundShowsWhileTheRowSlides)
{
    const int w = row->width();
    // Sends single events so that the test can stop with the button still down, which drag() does
    // not allow.
    auto press = [this](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, row->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    };
    press(QEvent::MouseButtonPress, QPoint(w - 10, 24), Qt::LeftButton);
    press(QEvent::MouseMove, QPoint(w - 40, 24), Qt::LeftButton);
    press(QEvent::MouseMove, QPoint(w - 110, 24), Qt::LeftButton);
    // The offset counts from the point of the press, w - 10 to w - 110, and is positive for a
    // slide to the left. The 100 px bared on the right show the red.
    EXPECT_EQ(row->offset(), 100);
    const QImage image = row->grab().toImage();
    EXPECT_EQ(image.pixelColor(w - 5, 5).rgb(), look.ios().red.rgb());
    // The trash icon is white, 22 px in from the edge.
    bool white = false;
    // Looks along the row's middle line for one light pixel. Red has little green in it, so a
    // green value above 200 tells the icon from its background.
    for (int x = w - 44; x < w - 22; ++x)
        white = white || image.pixelColor(x, 24).green() > 200;
    EXPECT_TRUE(white);
    EXPECT_EQ(image.pixelColor(5, 5).rgb(), look.ios().card.rgb());
    // Let go after 100 px, short of the threshold: the row slides back and nothing is deleted. A
    // release event lists the buttons still down, hence none.
    press(QEvent::MouseButtonRelease, QPoint(w - 110, 24), Qt::NoButton);
    advance(300);
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(row->offset(), 0);
}

TEST_F(SwipeToDeleteTest, InACardTheRowKeepsTheCardsRoundCorners)
{
    auto *list = new GroupedList(window.get());
    auto *inCard = new SwipeToDelete(
        QStringLiteral("Deleted"), []() -> QCoro::Task<DeletionPtr> { co_return DeletionPtr(); },
        new TextView(QStringLiteral("Receipt")));
    inCard->setFixedHeight(44);
    list->addRow(inCard);
    list->setGeometry(0, 0, 400, 60);
    list->show();
    settle();
    // The card lies 16 px in from each side of the 400 px list, which leaves 368 px. Its corner
    // pixel must show the page's background, while the middle of the top edge, x = 184, shows the
    // card.
    const QImage image = window->grab(QRect(list->mapTo(window.get(), QPoint(16, 0)), QSize(368, 44))).toImage();
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), look.ios().groupedBackground.rgb());
    EXPECT_EQ(image.pixelColor(184, 0).rgb(), look.ios().card.rgb());

    // Mid-swipe the red background keeps the corner too.
    auto send = [inCard](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, inCard->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(inCard, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(300, 20), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(200, 20), Qt::LeftButton);
    settle();
    const QImage swiped = window->grab(QRect(list->mapTo(window.get(), QPoint(16, 0)), QSize(368, 44))).toImage();
    // x = 367 is the card's last column, so this is its upper right corner, now over the red part.
    // The swipe of 100 px bares x = 268 to 367, which is why 360 is red at mid-height.
    EXPECT_EQ(swiped.pixelColor(367, 0).rgb(), look.ios().groupedBackground.rgb());
    EXPECT_EQ(swiped.pixelColor(360, 22).rgb(), look.ios().red.rgb());
    EXPECT_EQ(swiped.pixelColor(0, 0).rgb(), look.ios().groupedBackground.rgb());
    // Ends the gesture, so that the row is not torn down with the button held.
    send(QEvent::MouseButtonRelease, QPoint(200, 20), Qt::NoButton);
}

TEST_F(SwipeToDeleteTest, AFailedDeleteShowsNoBarAndIsReported)
{
    DiagFile diag;
    auto *failing = new SwipeToDelete(
        QStringLiteral("Deleted"),
        []() -> QCoro::Task<DeletionPtr> {
            // The co_return below is never reached, but it makes the lambda a coroutine. The
            // exception is therefore kept in the task and comes out where the task is awaited, not
            // at the call.
            throw std::runtime_error("disk full");
            co_return DeletionPtr();
        },
        new TextView(QStringLiteral("Receipt")), navigator->topPage());
    failing->setGeometry(0, 200, 400, 48);
    failing->show();
    settle();
    // 290 of 400 px is about 0.73 of the width, so the delete is really tried and fails.
    drag(failing, QPoint(390, 24), QPoint(100, 24));
    advance(500);
    settle();
    EXPECT_FALSE(navigator->messages()->current());
    EXPECT_EQ(failing->offset(), 0);
    // A failure must also end the deleting state and bring the row back, not just write the error.
    EXPECT_FALSE(failing->isDeleting());
    const QStringList errors = diag.linesStartingWith(QStringLiteral("ERROR widgets/swipe_to_delete:delete"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("disk full")));
}

} // namespace zelmo
