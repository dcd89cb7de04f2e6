#pragma once

#include "data/task_when.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

class ChipRow;
class ChoiceChip;
class Clock;

// The day and time of a task in two rows of chips: "No date", "Today",
// "Tomorrow" and a picked day; "Any time", 9 AM, 1 PM, 6 PM and a picked
// time. It shows the TaskWhen it is given and never changes it itself:
// every chip asks for a new value made by TaskWhen's rules (whenRequested)
// and the owner sets it. The chips read the clock when tapped, the pickers
// when they open and again once picked; the selection follows the day of
// the last setWhen or showing.
class WhenBar : public QWidget {
    Q_OBJECT
public:
    static const QDate lastDay;

    explicit WhenBar(Clock &clock, const TaskWhen &when = TaskWhen(), QWidget *parent = nullptr);

    void setWhen(const TaskWhen &when);
    const TaskWhen &when() const { return m_when; }

    // No date, Today, Tomorrow, the picked day.
    QList<ChoiceChip *> dayChips() const { return m_dayChips; }
    // Any time, 9 AM, 1 PM, 6 PM, the picked time.
    QList<ChoiceChip *> timeChips() const { return m_timeChips; }
    ChipRow *dayRow() const { return m_dayRow; }
    ChipRow *timeRow() const { return m_timeRow; }

    // Where the pickers start from the value shown and now.
    struct DayChoice {
        QDate initial;
        QDate first;
        QDate last;
    };
    DayChoice dayChoice() const;
    QTime timeChoice() const;

Q_SIGNALS:
    void whenRequested(const TaskWhen &when);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();
    void ask(const TaskWhen &when);
    QCoro::Task<> pickDay();
    QCoro::Task<> pickTime();

    Clock &m_clock;
    TaskWhen m_when;
    ChipRow *m_dayRow = nullptr;
    ChipRow *m_timeRow = nullptr;
    QList<ChoiceChip *> m_dayChips;
    QList<ChoiceChip *> m_timeChips;
};

} // namespace zelmo
