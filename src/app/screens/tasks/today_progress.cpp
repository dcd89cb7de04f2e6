/*
 * Turns the tasks, habits and journal entries into the rows and the day scores of a progress card.
 * Rows and scores both start from tasksByDay(), which sorts due tasks into dates, and then add
 * what the habit and journal stores report; the journal takes part only while its setup setting is
 * on. Nothing is kept between calls, so each call walks the tasks again for the moment it is
 * given.
 */
#include "screens/tasks/today_progress.h"

#include "core/local_time.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "services/settings_service.h"
#include "widgets/look.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace zelmo {

namespace {

constexpr int week = 7;

// The closure holds its own copy of the callback, so it may outlive the caller's reference. With
// an empty callback the tap does nothing.
std::function<void()> opener(const std::function<void(HomePage)> &open, HomePage page)
{
    return [open, page] {
        if (open)
            open(page);
    };
}

} // namespace

QHash<QDate, TodayProgress::DayTasks> TodayProgress::tasksByDay(const QDateTime &now, int *overdue) const
{
    const QDate today = now.date();
    // Adding 1 - 7 = -6 days keeps today inside the window: for the 10th it runs from the 4th to
    // the 10th, seven dates.
    const QDate first = today.addDays(1 - week);
    QHash<QDate, DayTasks> days;
    int late = 0;
    for (const TaskPtr &task : m_data.tasks()) {
        if (!task->due)
            continue;
        // Counted before the window check, so an open task due weeks ago is still overdue. One due
        // earlier today counts both here and in today's total.
        if (!task->done && *task->due < now)
            ++late;
        // A local time's date is read without a zone lookup.
        const QDate day = task->due->date();
        if (day < first || day > today)
            continue;
        // The first task of a day inserts zeroed counts. Days without tasks get no entry, and
        // readers receive zeros from value().
        DayTasks &counts = days[day];
        ++counts.total;
        counts.done += task->done ? 1 : 0;
    }
    if (overdue)
        *overdue = late;
    return days;
}

bool TodayProgress::wroteOn(const QDate &day) const
{
    return !m_journal.on(day).isEmpty();
}

QList<ProgressItem> TodayProgress::items(const QDateTime &now, const Look &look,
                                         const std::function<void(HomePage)> &open) const
{
    int overdue = 0;
    const DayTasks today = tasksByDay(now, &overdue).value(now.date());
    ProgressItem tasks{QStringLiteral("Tasks"),
                       QStringLiteral("checkmark.circle.fill"),
                       look.accent(),
                       today.done,
                       today.total,
                       opener(open, HomePage::tasks),
                       std::nullopt,
                       QString()};
    // The order decides the caption: with nothing due today, older overdue tasks are not
    // mentioned; otherwise they win over what is left. With 3 due today and 1 done, 2 overdue
    // gives "2 overdue" and none overdue gives "2 left today".
    if (today.total == 0)
        tasks.caption = QStringLiteral("Nothing due today");
    else if (overdue > 0)
        tasks.caption = QStringLiteral("%1 overdue").arg(overdue);
    else
        tasks.caption = QStringLiteral("%1 left today").arg(today.total - today.done);

    const int due = int(m_habits.dueToday().size());
    const int kept = m_habits.doneTodayCount();
    ProgressItem habits{QStringLiteral("Habits"),
                        QStringLiteral("flame.fill"),
                        look.ios().green,
                        kept,
                        due,
                        opener(open, HomePage::habits),
                        std::nullopt,
                        QString()};
    // Tested first, because 0 kept of 0 due would otherwise pass as "All kept".
    if (due == 0)
        habits.caption = QStringLiteral("Nothing scheduled");
    else
        habits.caption = kept >= due ? QStringLiteral("All kept") : QStringLiteral("%1 left today").arg(due - kept);

    QList<ProgressItem> rows{tasks, habits};
    if (m_settings.get(SettingKeys::journalSetup)) {
        const bool written = wroteOn(now.date());
        rows << ProgressItem{QStringLiteral("Journal"),
                             QStringLiteral("book.fill"),
                             look.ios().orange,
                             written ? 1 : 0,
                             1,
                             opener(open, HomePage::journal),
                             written ? QStringLiteral("Written") : QStringLiteral("Not yet"),
                             written ? QStringLiteral("Nice, today is saved")
                                     : QStringLiteral("A few lines about today?")};
    }
    return rows;
}

QList<DayScore> TodayProgress::scores(const QDateTime &now) const
{
    const QHash<QDate, DayTasks> tasks = tasksByDay(now, nullptr);
    const QList<HabitPtr> active = m_habits.active();
    const bool journal = m_settings.get(SettingKeys::journalSetup);
    QList<DayScore> out;
    for (int back = week - 1; back >= 0; --back) {
        const QDate day = now.date().addDays(-back);
        QList<double> parts;
        // A day without due tasks adds no part at all, which keeps it from counting as a zero and
        // avoids dividing by zero.
        if (const DayTasks counts = tasks.value(day); counts.total > 0)
            parts << double(counts.done) / counts.total;
        // Days before a habit's start day do not count as planned, so they are not scored as
        // missed.
        const bool habitPlanned = std::any_of(active.cbegin(), active.cend(), [&](const HabitPtr &habit) {
            return m_habits.scheduledOn(*habit, day) && m_habits.startDay(*habit) <= day;
        });
        if (habitPlanned)
            parts << m_habits.dayProgress(day);
        if (journal)
            parts << (wroteOn(day) ? 1.0 : 0.0);
        // The score is the plain mean of the parts present, and stays empty when there are none.
        // Tasks 3 of 4 (0.75), habits at 0.5 and a written journal (1.0) give 2.25 / 3 = 0.75.
        DayScore score{localDateTime(day, QTime(0, 0)), std::nullopt};
        if (!parts.isEmpty())
            score.score = std::accumulate(parts.cbegin(), parts.cend(), 0.0) / double(parts.size());
        out << score;
    }
    return out;
}

} // namespace zelmo
