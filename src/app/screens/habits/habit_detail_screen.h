#pragma once

#include "data/habit.h"
#include "data/habit_stats.h"
#include "widgets/sub_page.h"

#include <QDate>

#include <qcoro/qcorotask.h>

namespace zelmo {

class Clock;
class FlowBox;
class HabitHeatmap;
class HabitStore;
class HabitWeekChart;
class HabitWeekdayBars;
class IconButton;
class StatCard;
class StatGrid;
class TextView;

// The page of one habit: its note, streaks, total and start, completion
// rates, the last 26 weeks as a grid whose past days can be edited, the last
// eight weeks as bars, the best day of the week and the streak milestones;
// its bar edits, archives (or restores) and deletes the habit. It holds only
// the habit's id: every refresh finds the habit in the store (archived ones
// too) and works its figures out once; a habit that is gone shows "Habit
// deleted".
class HabitDetailScreen : public SubPage {
    Q_OBJECT
public:
    HabitDetailScreen(HabitStore &habits, Clock &clock, QString habitId, QWidget *parent = nullptr);

    // The milestones of a streak unit: weeks 4, 12, 26, 52; days 7, 30, 100,
    // 365.
    static QList<int> milestonesFor(const QString &unit);
    // Days from the start day to today, both counted: 1 for a habit started
    // today. Calendar days, so a day made shorter by a clock change counts
    // as one.
    static int daysSince(const QDate &start, const QDate &today);

    QString habitId() const { return m_id; }
    HabitPtr habit() const;

    IconButton *editButton() const { return m_edit; }
    IconButton *menuButton() const { return m_menu; }
    TextView *missingView() const { return m_missing; }
    TextView *noteView() const { return m_note; }
    QList<StatCard *> statCards() const { return m_stats; }
    QList<TextView *> rateViews() const { return m_rates; }
    HabitHeatmap *heatmap() const { return m_heatmap; }
    HabitWeekChart *weekChart() const { return m_weeks; }
    TextView *bestDayView() const { return m_bestText; }
    HabitWeekdayBars *weekdayBars() const { return m_weekdays; }
    QList<QWidget *> milestoneChips() const;

    QCoro::Task<> editDay(QDate day);
    QCoro::Task<> openMenu();
    QCoro::Task<> setArchived(bool archived);
    QCoro::Task<> remove();
    void openEditor();

protected:
    void refresh() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildStats();
    QWidget *buildRates();
    QWidget *buildHistory();
    QWidget *buildWeeks();
    QWidget *buildBestDay();
    QWidget *buildMilestones();
    void show(const Habit &habit);
    void showStats(const Habit &habit, const HabitStats &stats, const QDate &today);
    void showMilestones(const HabitStats &stats);
    void placeActions();

    HabitStore &m_habits;
    Clock &m_clock;
    QString m_id;
    IconButton *m_edit;
    IconButton *m_menu;
    TextView *m_missing;
    QWidget *m_body;
    TextView *m_note = nullptr;
    QWidget *m_noteBlock = nullptr;
    QList<StatCard *> m_stats;
    QList<TextView *> m_rates;
    QList<QWidget *> m_rateBars;
    HabitHeatmap *m_heatmap = nullptr;
    HabitWeekChart *m_weeks = nullptr;
    TextView *m_bestText = nullptr;
    HabitWeekdayBars *m_weekdays = nullptr;
    FlowBox *m_milestones = nullptr;
    bool m_busy = false;
};

} // namespace zelmo
