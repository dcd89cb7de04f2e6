#pragma once

#include "screens/tasks/day_score.h"

#include <QWidget>

namespace zelmo {

class Animation;

// One day of the last seven on the progress card: a bar as tall as the
// day's score over the first letter of its weekday, today in the accent.
class DayScoreColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int barWidth = 16;
    static constexpr int radius = 5;
    static constexpr int least = 4;
    static constexpr int span = 34;
    static constexpr int letterGap = 5;
    static constexpr int growMs = 700;

    explicit DayScoreColumn(QWidget *parent = nullptr);

    // Shows the day; the bar grows or shrinks from where it is, or stands
    // there at once the first time.
    void setScore(const DayScore &score, bool today);
    const DayScore &score() const { return m_score; }
    bool isToday() const { return m_today; }
    // 4 px with no score, 38 px at a full one.
    static qreal barHeightFor(std::optional<double> score);
    qreal shownBarHeight() const;
    QColor barColor() const;
    QString letter() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont letterFont() const;

    DayScore m_score;
    bool m_today = false;
    bool m_placed = false;
    Animation *m_grow;
};

} // namespace zelmo
