#pragma once

#include "data/habit.h"
#include "data/habit_stats.h"
#include "widgets/page.h"

#include <QDate>
#include <QHash>

namespace zelmo {

class AddButton;
class AnimatedCount;
class AnimatedRing;
class Clock;
class EmptyState;
class GroupedList;
class HabitStore;
class HabitTile;
class SoundService;
class TextView;

// The habits page of the home shell: how today's habits stand, the
// completion of the last 7, 30 and 365 days, a ring for each of the last
// seven days, and a row per habit under "Today", "Not scheduled today" and
// "Archived". It holds nothing of its own: every refresh reads the store and
// the clock (today is the clock's local date then). The add button and the
// empty state open the form for a new habit; a row opens its habit.
class HabitsScreen : public Page {
    Q_OBJECT
public:
    HabitsScreen(HabitStore &habits, SoundService &sound, Clock &clock, QWidget *parent = nullptr);

    // The line under the title.
    static QString subtitleFor(const HabitStore &habits, const QDate &today);
    // The summary card's heading.
    static QString headlineFor(const HabitStore &habits);

    // The rows of each section, in order.
    QList<HabitTile *> todayTiles() const;
    QList<HabitTile *> otherTiles() const;
    QList<HabitTile *> archivedTiles() const;
    HabitTile *tileOf(const QString &habitId) const;

    QWidget *summaryCard() const { return m_summary; }
    AnimatedRing *todayRing() const { return m_ring; }
    TextView *headlineView() const { return m_headline; }
    QList<TextView *> rateViews() const { return m_rates; }
    QList<QWidget *> dayRings() const { return m_days; }
    EmptyState *emptyState() const { return m_empty; }
    GroupedList *todayGroup() const { return m_today; }
    GroupedList *otherGroup() const { return m_other; }
    GroupedList *archivedGroup() const { return m_archived; }
    TextView *restView() const { return m_rest; }
    AddButton *addButton() const { return m_add; }

    void openEditor();
    void openHabit(const QString &habitId);

protected:
    void refresh() override;

private:
    QWidget *buildSummary();
    void refreshSummary(const QDate &today, qsizetype active);
    void fillGroup(GroupedList *group, const QList<HabitPtr> &habits);

    HabitStore &m_habits;
    SoundService &m_sound;
    Clock &m_clock;
    QWidget *m_summary = nullptr;
    AnimatedRing *m_ring = nullptr;
    AnimatedCount *m_done = nullptr;
    TextView *m_of = nullptr;
    TextView *m_headline = nullptr;
    QList<TextView *> m_rates;
    QList<QWidget *> m_days;
    QWidget *m_todayBlock = nullptr;
    GroupedList *m_today = nullptr;
    TextView *m_rest = nullptr;
    GroupedList *m_other = nullptr;
    EmptyState *m_empty = nullptr;
    GroupedList *m_archived = nullptr;
    AddButton *m_add = nullptr;
    QHash<GroupedList *, QStringList> m_shown;
    QHash<QString, HabitStats> m_stats;
};

} // namespace zelmo
