#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QWidget>

namespace zelmo {

class Animation;

// The done days of the last eight weeks as bars (0 to 7 each), the current
// week at the right, under grid lines at every whole day, with the days on
// the left and each week's first day below. The bars grow in once.
class HabitWeekChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 180;
    static constexpr int growMs = 900;

    explicit HabitWeekChart(QWidget *parent = nullptr);

    // counts: oldest first; firstDays: the first day of each of those weeks.
    void setWeeks(const QList<int> &counts, const QList<QDate> &firstDays, const QColor &colour);
    const QList<int> &counts() const { return m_counts; }
    QStringList labels() const;
    qreal grown() const;

    QSize sizeHint() const override { return QSize(320, height); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<int> m_counts;
    QList<QDate> m_firstDays;
    QColor m_colour;
    Animation *m_grow;
    bool m_grown = false;
};

} // namespace zelmo
