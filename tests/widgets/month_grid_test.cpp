/*
 * Checks a month calendar: which date falls in which cell, how far days and months can be moved,
 * and what keyboard, mouse and wheel do. build() makes the grid with a fixed today and one day
 * both focused and selected, and must come first in a test because it sets grid. dayRect() turns a
 * date into a place and dayAt() turns a place back into a date, invalid where the day cannot be
 * chosen. Focused day, selected day and shown month are told apart: moving the focus can change
 * the month, while the selection waits for a click, Enter or Space.
 */
#include "support/look_fixture.h"
#include "widgets/icon_button.h"
#include "widgets/month_grid.h"

#include <QSignalSpy>
#include <QWheelEvent>

namespace zelmo {

class MonthGridTest : public LookFixture {
protected:
    MonthGrid *build(const QDate &day)
    {
        window->resize(420, 420);
        grid = new MonthGrid(window.get());
        grid->setToday(QDate(2026, 3, 10));
        grid->setFocusedDay(day);
        grid->setSelected(day);
        grid->setGeometry(0, 0, 420, grid->sizeHint().height());
        show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus(Qt::TabFocusReason);
        return grid;
    }

    MonthGrid *grid = nullptr;
};

TEST_F(MonthGridTest, WeeksStartOnMondayAndOnlyTheGridsDatesCanBeChosen)
{
    struct Case {
        QDate month;
        QDate start;
    };
    // The start is the Monday on or before the 1st. 1 March 2026 is a Sunday, so its row begins
    // six days earlier; 1 January 2020 is a Wednesday, two days after 30 December.
    const Case cases[] = {
        {QDate(2026, 3, 1), QDate(2026, 2, 23)}, // a Sunday first
        {QDate(2026, 6, 1), QDate(2026, 6, 1)},  // a Monday first
        {QDate(2020, 1, 1), QDate(2019, 12, 30)},
    };
    build(QDate(2026, 3, 10));
    for (const Case &c : cases) {
        grid->setFocusedDay(c.month);
        EXPECT_EQ(grid->gridStart(), c.start) << c.month.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(grid->dayAt(grid->dayRect(c.month).center()), c.month);
    }
    // The last days of 2019 stand in the first week but cannot be chosen.
    EXPECT_FALSE(grid->dayAt(grid->dayRect(QDate(2019, 12, 31)).center()).isValid());
    // The loop leaves January 2020 on show, the first month allowed, so a step back is refused and
    // moveMonths(-1) changes nothing.
    EXPECT_FALSE(grid->canMove(-1));
    EXPECT_FALSE(grid->backButton()->isEnabled());
    grid->moveMonths(-1);
    EXPECT_EQ(grid->month(), QDate(2020, 1, 1));
    grid->setFocusedDay(QDate(2100, 1, 1));
    EXPECT_FALSE(grid->canMove(1));
    EXPECT_FALSE(grid->forwardButton()->isEnabled());
    grid->setFocusedDay(QDate(2150, 5, 5));
    EXPECT_EQ(grid->focusedDay(), MonthGrid::lastDay());
}

// A picker's grid: weeks begin on the day it is given, and only the days of
// its range can be reached, by mouse or keyboard.
TEST_F(MonthGridTest, WeeksBeginOnTheDayGivenAndARangeBoundsTheDays)
{
    const struct {
        Qt::DayOfWeek first;
        QDate start;
    } weeks[] = {
        {Qt::Sunday, QDate(2026, 3, 1)},
        {Qt::Monday, QDate(2026, 2, 23)},
        {Qt::Saturday, QDate(2026, 2, 28)},
    };
    build(QDate(2026, 3, 10));
    for (const auto &w : weeks) {
        grid->setFirstDayOfWeek(w.first);
        EXPECT_EQ(grid->gridStart(), w.start) << w.first;
        EXPECT_LT(grid->dayRect(w.start).left(), grid->dayRect(w.start.addDays(1)).left());
        EXPECT_EQ(grid->dayRect(w.start.addDays(7)).left(), grid->dayRect(w.start).left());
    }
    grid->setDateRange(QDate(2026, 3, 5), QDate(2026, 4, 20));
    EXPECT_FALSE(grid->dayAt(grid->dayRect(QDate(2026, 3, 4)).center()).isValid());
    EXPECT_EQ(grid->dayAt(grid->dayRect(QDate(2026, 3, 5)).center()), QDate(2026, 3, 5));
    EXPECT_FALSE(grid->canMove(-1));
    grid->setFocusedDay(QDate(2026, 3, 6));
    // A week up from 6 March would be 27 February, before the range, so the focus stops at the
    // range's first day.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->focusedDay(), QDate(2026, 3, 5));
    grid->moveMonths(1);
    EXPECT_FALSE(grid->canMove(1));
    grid->setFocusedDay(QDate(2026, 5, 1));
    EXPECT_EQ(grid->focusedDay(), QDate(2026, 4, 20));
    // Enter both chooses the day and says it was meant.
    QSignalSpy activated(grid, &MonthGrid::dayActivated);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toDate(), QDate(2026, 4, 20));
}

TEST_F(MonthGridTest, TheKeyboardWalksTheDaysAcrossMonthsAndEnterChooses)
{
    build(QDate(2026, 3, 31));
    // The spies are made after build(), so signals from the setup are not counted.
    QSignalSpy months(grid, &MonthGrid::monthChanged);
    QSignalSpy chosen(grid, &MonthGrid::daySelected);
    const struct {
        int key;
        QDate focused;
    } steps[] = {
        {Qt::Key_Right, QDate(2026, 4, 1)},     {Qt::Key_Left, QDate(2026, 3, 31)},   {Qt::Key_Up, QDate(2026, 3, 24)},
        {Qt::Key_Down, QDate(2026, 3, 31)},     {Qt::Key_Home, QDate(2026, 3, 1)},    {Qt::Key_End, QDate(2026, 3, 31)},
        {Qt::Key_PageDown, QDate(2026, 4, 30)}, {Qt::Key_PageUp, QDate(2026, 3, 30)},
    };
    // Page Down from 31 March lands on 30 April because April has no 31st, and Page Up then gives
    // 30 March: the earlier 31 is not remembered. Right, Left, Page Down and Page Up cross a
    // month's edge, which makes the four monthChanged signals.
    for (const auto &step : steps) {
        QTest::keyClick(grid, Qt::Key(step.key));
        EXPECT_EQ(grid->focusedDay(), step.focused) << step.key;
    }
    EXPECT_EQ(months.count(), 4);
    EXPECT_EQ(grid->selected(), QDate(2026, 3, 31)) << "moving does not choose";
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().toDate(), QDate(2026, 3, 30));
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->selected(), QDate(2026, 3, 31));
}

TEST_F(MonthGridTest, AClickOnANeighbouringMonthsDayChoosesItAndShowsItsMonth)
{
    build(QDate(2026, 3, 10));
    QSignalSpy chosen(grid, &MonthGrid::daySelected);
    // The March grid starts on 23 February, so its sixth row runs from 30 March to 5 April and
    // holds this day.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->dayRect(QDate(2026, 4, 2)).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(grid->selected(), QDate(2026, 4, 2));
    EXPECT_EQ(grid->month(), QDate(2026, 4, 1));
    QTest::mouseClick(grid->backButton(), Qt::LeftButton);
    EXPECT_EQ(grid->month(), QDate(2026, 3, 1));
    EXPECT_EQ(grid->selected(), QDate(2026, 4, 2)) << "moving the month keeps the selection";
}

TEST_F(MonthGridTest, TheWheelMovesByAMonthAndDaysShowThreeDotsAtMost)
{
    build(QDate(2026, 3, 10));
    // An angle delta of -120 is one notch of a common wheel, turned towards the user; it shows the
    // next month.
    QWheelEvent down(QPointF(100, 200), grid->mapToGlobal(QPointF(100, 200)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid, &down);
    EXPECT_EQ(grid->month(), QDate(2026, 4, 1));
    // The function gives 5 marks for the 5th, 1 for the 6th and 0 otherwise; dotsOn() cuts the 5
    // down to 3.
    grid->setMarkers([](const QDate &day) { return day.day() == 5 ? 5 : (day.day() == 6 ? 1 : 0); });
    EXPECT_EQ(grid->dotsOn(QDate(2026, 4, 5)), 3);
    EXPECT_EQ(grid->dotsOn(QDate(2026, 4, 6)), 1);
    EXPECT_EQ(grid->dotsOn(QDate(2026, 4, 7)), 0);
    EXPECT_EQ(grid->accessibleName(), QStringLiteral("Calendar"));
    EXPECT_EQ(grid->focusPolicy(), Qt::StrongFocus);
}

} // namespace zelmo
