#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace zelmo {

// The done days per weekday, Monday to Sunday whatever the week start, as
// seven bars over the days' short names; the best day in full colour.
class HabitWeekdayBars : public QWidget {
    Q_OBJECT
public:
    explicit HabitWeekdayBars(QWidget *parent = nullptr);

    // counts: Monday first.
    void setCounts(const QList<int> &counts, const QColor &colour);
    // The first weekday (0 Monday) with the most done days.
    static int bestOf(const QList<int> &counts);
    // "Monday — 3 check-ins", or "Not enough data yet." with none.
    static QString textFor(const QList<int> &counts);
    // A bar's height in pixels: 4 + 50 × count / max (4 with no days).
    static qreal barHeight(int count, int max);

    QSize sizeHint() const override { return QSize(300, 78); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> m_counts = QList<int>(7, 0);
    QColor m_colour;
};

} // namespace zelmo
