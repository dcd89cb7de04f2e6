#pragma once

#include "data/habit.h"
#include "data/habit_stats.h"

#include <QAbstractButton>
#include <QDate>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QHBoxLayout;

namespace zelmo {

class CheckCircle;
class Clock;
class HabitStore;
class IconButton;
class SoundService;

// One habit as a row of the habits page: its badge, name and standing
// (streak, this week's days, today's count), and at its end a check circle
// (a yes-or-no habit), the count buttons (a counted one) or nothing (an
// archived one). Ticking or counting writes through the store and the row
// changes when the store publishes; reaching today's goal plays the habit
// sound and a celebration. A tap elsewhere, or Enter, opens the habit.
class HabitTile : public QWidget {
    Q_OBJECT
public:
    // Where the name starts: the dividers between rows start there too.
    static constexpr int textIndent = 64;

    HabitTile(HabitStore &habits, SoundService &sound, Clock &clock, HabitPtr habit, QWidget *parent = nullptr);

    const HabitPtr &habit() const { return m_habit; }
    // Shows the habit's latest record and the store's values for today.
    void setHabit(HabitPtr habit);
    // The same with the habit's figures as the caller has worked them out.
    void setHabit(HabitPtr habit, const HabitStats &stats);
    void refresh();

    // The line under the name, e.g. "3 day streak  ·  2/8 glasses".
    static QString subtitleFor(const HabitStore &habits, const Habit &habit, const HabitStats &stats,
                               const QDate &today);

    // Ticks a yes-or-no habit off for today or clears it; ignored while
    // today's value is still being written.
    QCoro::Task<> toggle();
    // A counted habit's next unit today, and one back.
    void countUp();
    void countDown();

    QString name() const { return m_habit->name; }
    QString subtitle() const { return m_subtitleText; }
    // Where the name and its line are drawn.
    QRect textRect() const;
    CheckCircle *checkCircle() const { return m_check; }
    IconButton *minusButton() const { return m_minus; }
    QAbstractButton *countButton() const { return m_count; }

Q_SIGNALS:
    void openRequested(const QString &habitId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QDate today() const;
    void show(const HabitStats &stats);
    // The controls at the end, made when the habit first needs them.
    void makeControls();

    HabitStore &m_habits;
    SoundService &m_sound;
    Clock &m_clock;
    HabitPtr m_habit;
    // The badge, the name and its line are drawn by the row: a list of many
    // rows makes three widgets fewer for each.
    QString m_subtitleText;
    QHBoxLayout *m_row;
    CheckCircle *m_check = nullptr;
    IconButton *m_minus = nullptr;
    QAbstractButton *m_count = nullptr;
    bool m_pressed = false;
};

} // namespace zelmo
