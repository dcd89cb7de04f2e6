#pragma once

#include "screens/tasks/day_score.h"
#include "screens/tasks/progress_item.h"
#include "widgets/glass.h"

#include <QDate>
#include <QList>

class QHBoxLayout;
class QVBoxLayout;

namespace zelmo {

class AnimatedCount;
class DayScoreColumn;
class ProgressRow;
class TextView;

// The "Today so far" card: the share of the day's plan done as a counting
// percentage, a row per kind of plan with its bar, and a bar per day of the
// last seven. It shows what it is given and reads no store; given new
// content it moves its numbers and bars from where they stand.
class DayProgressCard : public Glass {
    Q_OBJECT
public:
    explicit DayProgressCard(QWidget *parent = nullptr);

    // Days oldest first, today last; `today` colours its column.
    void setContent(QList<ProgressItem> items, QList<DayScore> days, const QDate &today);

    // 100 × done / total to the nearest whole number, 0 with nothing planned.
    static int percent(int done, int total);
    // "<n> left to do", "Everything is done" or "Nothing planned yet".
    static QString headerLine(int done, int total);

    int done() const { return m_done; }
    int total() const { return m_total; }
    AnimatedCount *percentView() const { return m_percent; }
    TextView *headerLineView() const { return m_line; }
    QList<ProgressRow *> rows() const { return m_rows; }
    QList<DayScoreColumn *> columns() const { return m_columns; }
    QColor percentColor() const;

protected:
    bool event(QEvent *event) override;

private:
    void refreshPercentColor();

    TextView *m_line;
    AnimatedCount *m_percent;
    QVBoxLayout *m_rowsLayout;
    QHBoxLayout *m_daysLayout;
    QList<ProgressRow *> m_rows;
    QList<DayScoreColumn *> m_columns;
    int m_done = 0;
    int m_total = 0;
};

} // namespace zelmo
