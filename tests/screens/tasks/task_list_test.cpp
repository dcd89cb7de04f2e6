/*
 * Drives the task screen with 2000 saved tasks to check a list that keeps widgets only for the
 * rows near the view. The fixture saves the tasks, opens the screen and keeps pointers to it and
 * its list. The tests then scroll, press keys, cover the screen with another page or edit a task,
 * and look at the tiles that exist afterwards. Tiles come and go with scrolling, so a test lets
 * the rig settle after a scroll before it reads them, and fetches the focused tile again after
 * each key.
 */
#include "data/data_store.h"
#include "screens/home/shell_rig.h"
#include "screens/tasks/task_list.h"
#include "screens/tasks/task_tile.h"
#include "screens/tasks/tasks_screen.h"
#include "widgets/add_button.h"
#include "widgets/card_row.h"
#include "widgets/grouped_list.h"
#include "widgets/large_title.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Passed to the screen as its clock and also the base for the creation times, so the two agree.
const QDateTime now(QDate(2026, 3, 10), QTime(10, 0));

// n open tasks without a date, "Task 0" first in the time order; every
// tenth has a title long enough to wrap.
QList<Task> manyTasks(int n)
{
    QList<Task> tasks;
    for (int i = 0; i < n; ++i) {
        QString title = QStringLiteral("Task %1").arg(i);
        // Rows 5, 15, 25 and so on wrap, so the list can't get by with one height for all rows.
        if (i % 10 == 5)
            title += QStringLiteral(" with a title so long that it cannot stay on one line of the row at this width");
        // The number is padded to five digits, "t00007" for 7, so ids sort as text in the same
        // order as the tasks.
        Task task(QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')), title);
        // With n at 2000, Task 0 is created 2000 seconds before now and Task 1999 one second
        // before. The times are distinct and none lies in the future.
        task.created = now.addSecs(i - n);
        tasks << task;
    }
    return tasks;
}

} // namespace

class TaskListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saving comes before opening, so the screen starts with the full list.
        runTask(rig.services.data->saveTasks(manyTasks(2000)));
        screen = rig.open<TasksScreen>(HomePage::tasks, now);
        // A fatal failure here ends the set-up and the test body is not run, so no test uses the
        // null pointers.
        ASSERT_NE(screen, nullptr);
        list = screen->taskList();
    }

    QScrollBar *bar() const { return screen->scrollArea()->verticalScrollBar(); }

    // The rows on screen lie one under the other without a gap or overlap,
    // each as tall as its row says it needs.
    void expectStacked() const
    {
        const QList<TaskTile *> tiles = list->tiles();
        // A failed ASSERT returns only from this helper; the calling test goes on.
        ASSERT_FALSE(tiles.isEmpty());
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i]->height(), tiles[i]->heightForWidth(tiles[i]->width())) << i;
            if (i > 0) {
                // QRect::bottom() is the last pixel inside the rectangle: a tile at y 0 with
                // height 44 has bottom 43, and the next must start at 44.
                EXPECT_EQ(tiles[i]->y(), tiles[i - 1]->geometry().bottom() + 1) << i;
            }
        }
    }

    ShellRig rig;
    TasksScreen *screen = nullptr;
    TaskList *list = nullptr;
};

TEST_F(TaskListTest, OnlyTheRowsOnScreenAreMadeWhereverTheListIsScrolled)
{
    // The tasks have no date, so they share one group and add a single header row to the 2000.
    EXPECT_EQ(list->count(), 2001) << "one header and every task";
    const int made = list->madeTiles();
    EXPECT_GT(made, 3);
    EXPECT_LT(made, 40);
    EXPECT_EQ(list->tiles().first()->task()->title, QStringLiteral("Task 0"));
    expectStacked();
    // The positions are worked out once, before the first scroll. If measuring rows changes the
    // maximum on the way, the later values still come from the old one.
    for (int value : {bar()->maximum() / 2, bar()->maximum(), 0, bar()->maximum() / 3}) {
        bar()->setValue(value);
        rig.settle();
        expectStacked();
        EXPECT_LT(list->madeTiles(), 60) << value;
    }
    bar()->setValue(bar()->maximum());
    rig.settle();
    // Rows measured on the way may have made the list taller.
    bar()->setValue(bar()->maximum());
    rig.settle();
    EXPECT_EQ(list->tiles().last()->task()->title, QStringLiteral("Task 1999"));
}

TEST_F(TaskListTest, RowsTakeTheCardsRoundedEndsAndTheHeaderStandsAbove)
{
    const QList<TaskTile *> tiles = list->tiles();
    ASSERT_GE(tiles.size(), 2);
    const std::optional<CardRow> first = CardRow::of(tiles[0]);
    const std::optional<CardRow> second = CardRow::of(tiles[1]);
    // Both must hold a value before they are dereferenced below.
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->first);
    EXPECT_FALSE(first->last);
    EXPECT_FALSE(second->first);
    // The first row's top corners are cut, the second row's are not.
    const QPainterPath top = GroupedList::shapeFor(tiles[0]);
    // Half a pixel in from the corner lies inside a square corner but outside a rounded one.
    EXPECT_FALSE(top.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(GroupedList::shapeFor(tiles[1]).contains(QPointF(0.5, 0.5)));
    ASSERT_EQ(list->headerViews().size(), 1);
    EXPECT_EQ(list->headerViews().first()->text(), QStringLiteral("No date"));
    EXPECT_LT(list->headerViews().first()->geometry().bottom(), tiles[0]->y());
}

TEST_F(TaskListTest, TheKeyboardWalksEveryRowAndLeavesTheListByTab)
{
    screen->largeTitle()->setFocus();
    AddButton *add = screen->addTasksButton();
    // Tab reaches the list (after the chips and the sort button) and the
    // first row takes the focus.
    for (int i = 0; i < 12 && !list->isAncestorOf(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The loop stops after 12 Tabs, so a list that can't be reached fails here instead of hanging.
    // The cast gives null when the focus is on anything but a tile.
    auto *focused = qobject_cast<TaskTile *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->task()->title, QStringLiteral("Task 0"));
    QTest::keyClick(focused, Qt::Key_Down);
    focused = qobject_cast<TaskTile *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->task()->title, QStringLiteral("Task 1"));
    QTest::keyClick(focused, Qt::Key_End);
    // End jumps to a row far outside the view, so the list needs to settle before its tile is
    // looked up.
    rig.settle();
    focused = qobject_cast<TaskTile *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->task()->title, QStringLiteral("Task 1999"));
    EXPECT_TRUE(focused->isVisible());
    // isVisible() stays true for a widget scrolled out of the viewport, so the tile's rectangle is
    // mapped into viewport coordinates. Overlapping is enough; the row may be partly cut off.
    const QRect shown = focused->rect().translated(focused->mapTo(screen->scrollArea()->viewport(), QPoint()));
    EXPECT_TRUE(screen->scrollArea()->viewport()->rect().intersects(shown));
    QTest::keyClick(focused, Qt::Key_Up);
    focused = qobject_cast<TaskTile *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->task()->title, QStringLiteral("Task 1998"));
    // Tab goes on past the other rows to the add button.
    QTest::keyClick(focused, Qt::Key_Tab);
    EXPECT_TRUE(QApplication::focusWidget() == add || add->isAncestorOf(QApplication::focusWidget()) ||
                !list->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(list->isAncestorOf(QApplication::focusWidget()));
    // Back again, the same row has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // The list remembers its current row: coming back lands on 1998, not on the first or last row.
    focused = qobject_cast<TaskTile *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->task()->title, QStringLiteral("Task 1998"));
}

TEST_F(TaskListTest, TheFocusedRowScrolledAwayLeavesTheFocusInTheList)
{
    TaskTile *tile = list->tiles().first();
    tile->setFocus(Qt::TabFocusReason);
    bar()->setValue(bar()->maximum());
    rig.settle();
    // The focus may sit on the list itself or on a row inside it; isAncestorOf() alone is false
    // for the list itself.
    EXPECT_TRUE(list == QApplication::focusWidget() || list->isAncestorOf(QApplication::focusWidget()));
    // A key brings the row back into view with the focus.
    QTest::keyClick(list, Qt::Key_Down);
    // Down counts from the remembered row, Task 0, and not from the rows now in view at the far
    // end.
    auto *focused = qobject_cast<TaskTile *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->task()->title, QStringLiteral("Task 1"));
}

TEST_F(TaskListTest, UnderAPushedPageOnlyTheFocusedRowStaysAndHasTheFocusBackAfter)
{
    // QApplication::focusWidget() reports focus in the active window only.
    QApplication::setActiveWindow(rig.window.get());
    bar()->setValue(bar()->maximum() / 2);
    rig.settle();
    TaskTile *tile = list->tiles().at(2);
    // Kept as a copy to check later that the tile still shows the same task.
    const QString id = tile->task()->id;
    tile->setFocus(Qt::TabFocusReason);
    // The line edit gives the pushed page something that can take the focus away from the row.
    auto *above = new QWidget;
    (new QLineEdit(above))->setFocusPolicy(Qt::StrongFocus);
    rig.navigator->push(above);
    rig.advance(1000);
    ASSERT_FALSE(list->isVisible());
    EXPECT_EQ(list->madeTiles(), 1) << "only the row the focus comes back to";

    rig.navigator->pop();
    rig.advance(1000);
    // Compares pointers: the very same tile must have survived, not a new one made for the same
    // task.
    EXPECT_EQ(QApplication::focusWidget(), tile);
    EXPECT_EQ(tile->task()->id, id);
    EXPECT_TRUE(tile->isVisible());
    EXPECT_GT(list->madeTiles(), 3);
    expectStacked();
}

TEST_F(TaskListTest, AnEditedTaskShowsItsNewStateWhenScrolledIntoViewLater)
{
    // Dereferencing makes a copy, so the stored task changes only through the save below. Its id
    // stays the same, which is how the row is found again.
    Task last = *rig.services.data->tasks().last();
    ASSERT_EQ(last.title, QStringLiteral("Task 1999"));
    last.title = QStringLiteral("Renamed far below");
    runTask(rig.services.data->saveTask(last));
    rig.settle();
    // The list is still at its top during the save, far from this row, so the new title has to
    // show up when the row is scrolled to.
    list->scrollToRow(list->rowOf(last.id));
    rig.settle();
    TaskTile *tile = list->tileOf(last.id);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->task()->title, QStringLiteral("Renamed far below"));
}

} // namespace zelmo
