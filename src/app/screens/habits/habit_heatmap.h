#pragma once

#include "data/habit.h"

#include <QDate>
#include <QEasingCurve>
#include <QList>
#include <QWidget>

namespace zelmo {

class Animation;
class HabitStore;

// A habit's last 26 weeks as a grid: a column per week (the current one at
// the right), a row per weekday from the user's first. A day's cell is the
// habit's colour when done, paler when partly counted, and grey when nothing
// is logged (lighter before the start or on a day off). The figures are read
// once per setHabit(), never while painting. A tap, or Enter on the cell
// chosen with the arrow keys, asks to edit that day; days after today take
// no tap. The columns pop in once, left to right.
class HabitHeatmap : public QWidget {
    Q_OBJECT
public:
    static constexpr int weeks = 26;
    static constexpr int cell = 18;
    static constexpr qreal space = 1.5;
    static constexpr int pitch = 21; // a cell and the space on both sides
    static constexpr int columnDelayMs = 22;
    static constexpr int popMs = 350;

    enum class Kind { Future, Done, Partial, Open, Off };
    struct Day {
        QDate date;
        int value = 0;
        Kind kind = Kind::Future;
    };

    explicit HabitHeatmap(QWidget *parent = nullptr);
    ~HabitHeatmap() override;

    // The first day shown: the first day of the week 25 weeks before today's.
    static QDate firstDay(const QDate &today, int weekStart);
    void setHabit(const HabitStore &habits, const Habit &habit, const QDate &today);

    // Column-major, 26 × 7 days.
    const QList<Day> &days() const { return m_days; }
    const Day &dayAt(int column, int row) const { return m_days[column * 7 + row]; }
    QColor colorOf(const Day &day) const;
    QString tooltipOf(const Day &day) const;
    QRect cellRect(int column, int row) const;
    // The column's pop: 0 not yet shown to 1 in place.
    qreal shownShare(int column) const;
    int current() const { return m_current; }

    QSize sizeHint() const override { return QSize(weeks * pitch, 7 * pitch); }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void dayTapped(const QDate &day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    int indexAt(const QPoint &pos) const;
    void tap(int index);

    QList<Day> m_days;
    QColor m_colour;
    int m_target = 1;
    bool m_counted = false;
    QString m_unit;
    QDate m_today;
    int m_current = -1;
    Animation *m_pop;
    QEasingCurve m_curve;
    bool m_popped = false;
};

} // namespace zelmo
