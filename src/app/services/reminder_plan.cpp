/*
 * Turns tasks, habits, snoozes and the journal setting into a time-sorted list of notices, and
 * picks from it those to show at a check. A Planner gathers them in one list, sorts it and hands
 * it over through run(); finish() then adds the streak text to the notices that are kept.
 * planNotices() returns the whole plan, while dueNotices() stops at now, drops stale notices and
 * keeps the latest per subject. Nothing is remembered between calls, so the window start passed in
 * decides what counts as new.
 */
#include "services/reminder_plan.h"

#include "core/date_text.h"
#include "core/day_keys.h"
#include "core/local_time.h"
#include "data/habit_store.h"
#include "services/settings_service.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace zelmo {

namespace {

// Counts tasks, not notices: a task within the cap may get two follow-ups.
constexpr int kFollowUpCap = 40;
// The last follow-up comes at 9:00 on the day after, 33 hours past a task due at midnight, so a
// task older than this reach has none left. The cut keeps such tasks from using up the cap.
constexpr qint64 kFollowUpReachMs = 72LL * 3600 * 1000;
// Bounds the journal and habit notices; tasks and snoozes are planned at whatever time they fall.
constexpr int kDays = 7;

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// 7 March 2026 is 202637: no leading zeros, no separators.
QString dayStamp(const QDate &day)
{
    return QString::number(day.year()) + QString::number(day.month()) + QString::number(day.day());
}

// "HH:MM" with whole numbers in range; none for any other text.
std::optional<QTime> clockTime(const QString &text)
{
    // "7:5" gives 07:05. "24:00" gives none because the hour is out of range, "08:00:00" because
    // it has three parts.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = parts[0].toInt(&hoursOk);
    const int minutes = parts[1].toInt(&minutesOk);
    if (!hoursOk || !minutesOk || hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        return std::nullopt;
    return QTime(hours, minutes);
}

// A notice whose body ends in a habit's streak text, which costs a pass
// over the habit's log: the text is added only once the notice is kept.
struct Planned {
    Notice notice;
    // Borrowed, not owned: the notice must be finished while the habit still exists. Null when the
    // body is already complete.
    const Habit *streakOf = nullptr;
};

// Builds the notices of one plan, sorted by time.
class Planner {
public:
    // The inputs are held by reference and must outlive the planner, finish() included.
    Planner(const QDateTime &windowStart, const PlanInputs &in) : m_start(windowStart), m_in(in) {}

    // Moves the list out of the planner, so it is meant for one call; finish() still works
    // afterwards.
    QList<Planned> run()
    {
        planTasks();
        planJournal();
        for (int offset = 0; offset < kDays; ++offset)
            planHabitDay(offset);
        planSnoozes();
        // Notices of the same time stay in the order planned: tasks, journal, habits, snoozes. In
        // dueNotices() a later notice replaces an earlier one, so at equal times a habit's snooze
        // wins over its follow-up.
        std::stable_sort(m_out.begin(), m_out.end(),
                         [](const Planned &a, const Planned &b) { return a.notice.time < b.notice.time; });
        return std::move(m_out);
    }

    // The notice with its habit's streak text (worked out once per habit).
    Notice finish(Planned planned)
    {
        // The streak text would give away a hidden notice, and leaving it out also saves the pass
        // over the log.
        if (planned.streakOf && !m_in.settings.hideContent)
            planned.notice.body += streakText(*planned.streakOf);
        return std::move(planned.notice);
    }

private:
    // Strict, because dueNotices() includes a notice due exactly at now. One due at 9:00:00 is
    // shown by the check whose window ends there, and not again by the next, whose window starts
    // there.
    bool after(const QDateTime &time) const { return time > m_start; }

    void add(const QString &key, const QDateTime &time, QString title, QString body, const QString &kind,
             const QString &ref, const QString &payloadId, const Habit *streakOf = nullptr)
    {
        // The key, payload, kind and ref stay real, so the buttons of a hidden notice still find
        // their target.
        if (m_in.settings.hideContent) {
            title = QStringLiteral("Reminder");
            body = QStringLiteral("You have a reminder");
        }
        // The notice for several habits opens as "open|habit|0"; its kind stays "habits", which
        // keeps it apart from single habits in dueNotices().
        const QString payloadKind = kind == QLatin1String("habits") ? QStringLiteral("habit") : kind;
        m_out.append(Planned{Notice{noticeId(key), time, std::move(title), std::move(body),
                                    QStringLiteral("open|") + payloadKind + QLatin1Char('|') + payloadId, kind, ref},
                             streakOf});
    }
    // The body start must end in a space, as finish() puts the streak text straight after it.
    void addHabit(const QString &key, const QDateTime &time, const Habit &habit, const QString &bodyStart)
    {
        add(key, time, QStringLiteral("Reminder"), quoted(habit.name) + bodyStart, QStringLiteral("habit"), habit.id,
            habit.id, &habit);
    }

    void malformed(const QString &text)
    {
        // One plan meets the same habit's bad time on up to seven days; it is listed once.
        if (m_in.malformed && !m_in.malformed->contains(text))
            m_in.malformed->append(text);
    }

    void planTasks();
    void planTask(const Task &task, int &followUps);
    void planJournal();
    void planHabitDay(int offset);
    void planSnoozes();
    QString streakText(const Habit &habit);

    const QDateTime m_start;
    const PlanInputs &m_in;
    QList<Planned> m_out;
    QHash<QString, QString> m_streaks;
};

void Planner::planTasks()
{
    QList<const Task *> due;
    for (const TaskPtr &task : m_in.tasks)
        if (task->remind && !task->done && task->due && task->due->isValid())
            due.append(task.get());
    // Earliest due first, so that the follow-up cap is spent in that order.
    std::stable_sort(due.begin(), due.end(), [](const Task *a, const Task *b) { return *a->due < *b->due; });
    int followUps = 0;
    for (const Task *task : due)
        planTask(*task, followUps);
}

// A task due on 7 March at 15:00 gets its own notice then, "-f1" at 16:00 and "-f2" on 8 March at
// 9:00, as far as these lie after the window start. All three share kind and ref, so dueNotices()
// shows just the latest one due.
void Planner::planTask(const Task &task, int &followUps)
{
    const QDateTime due = *task.due;
    const QString &id = task.id;
    if (after(due)) {
        const QString body = task.description.isEmpty() ? QStringLiteral("Reminder from ") + m_in.settings.appName
                                                        : task.description;
        add(id, due, task.title, body, QStringLiteral("task"), id, id);
    }
    // The time since the due date is negative for a task still to come, which therefore passes the
    // reach test.
    if (!m_in.settings.followUps || followUps >= kFollowUpCap || due.msecsTo(m_start) > kFollowUpReachMs)
        return;
    const QDateTime first = due.addSecs(3600);
    if (after(first)) {
        const QString when = DateText::format(due, QStringLiteral("d MMM")) + QStringLiteral(", ") +
                             DateText::format(due, QStringLiteral("h:mm a"));
        add(id + QStringLiteral("-f1"), first, QStringLiteral("Reminder"),
            quoted(task.title) + QStringLiteral(" is not done yet. It was due ") + when + QLatin1Char('.'),
            QStringLiteral("task"), id, id);
    }
    const QDateTime morning = localDateTime(due.date().addDays(1), QTime(9, 0));
    if (after(morning) && due.addSecs(5400) < morning)
        add(id + QStringLiteral("-f2"), morning, QStringLiteral("Reminder"),
            quoted(task.title) + QStringLiteral(" is still not done. Finish it today?"), QStringLiteral("task"), id,
            id);
    // Counted even when both follow-up times have already passed.
    ++followUps;
}

void Planner::planJournal()
{
    const QString &text = m_in.settings.journalRemind;
    if (text.isEmpty())
        return;
    const std::optional<QTime> time = clockTime(text);
    if (!time) {
        malformed(text);
        return;
    }
    for (int offset = 0; offset < kDays; ++offset) {
        const QDate day = m_start.date().addDays(offset);
        const QDateTime at = localDateTime(day, *time);
        // The written flag is applied to the window start's day. When the window began yesterday,
        // today is offset 1 and dueNotices() tests the flag again.
        if (!after(at) || (offset == 0 && m_in.writtenToday))
            continue;
        add(QStringLiteral("journal-") + dayStamp(day), at, QStringLiteral("Time to write in your journal"),
            QStringLiteral("A few lines about today, ") + m_in.settings.callName + QLatin1Char('?'),
            QStringLiteral("journal"), QString(), QStringLiteral("0"));
    }
}

void Planner::planHabitDay(int offset)
{
    const HabitStore &store = m_in.habits;
    const QDate day = m_start.date().addDays(offset);
    const QString stamp = dayStamp(day);
    QList<HabitPtr> evening;
    for (const HabitPtr &habit : store.active()) {
        // Whether the habit is done matters on the first day alone; later days are planned as
        // open. A "times" habit with 3 per week and 3 done needs no reminder.
        const bool needs = store.scheduledOn(*habit, day) && (offset != 0 || !store.doneOn(*habit, day)) &&
                           (habit->freq != QLatin1String("times") || store.doneThisWeek(*habit) < habit->timesPerWeek);
        if (!needs)
            continue;
        // Habits without a time of their own share the 20:00 notice below.
        if (!habit->remindTime) {
            evening.append(habit);
            continue;
        }
        const std::optional<QTime> time = clockTime(*habit->remindTime);
        if (!time) {
            malformed(*habit->remindTime);
            continue;
        }
        const QDateTime at = localDateTime(day, *time);
        if (after(at))
            add(habit->id + QLatin1Char('-') + stamp, at, QStringLiteral("Time for: ") + habit->name,
                QStringLiteral("Keep your streak going, ") + m_in.settings.callName + QLatin1Char('.'),
                QStringLiteral("habit"), habit->id, habit->id);
        // Planned apart from the first notice: with a window starting at 8:30, a habit set for
        // 8:00 has lost that notice but still gets this one at 9:30.
        const QDateTime later = at.addSecs(5400);
        if (m_in.settings.followUps && after(later))
            addHabit(habit->id + QStringLiteral("-fu-") + stamp, later, *habit, QStringLiteral(" is not done yet. "));
    }
    const QDateTime eight = localDateTime(day, QTime(20, 0));
    if (!m_in.settings.followUps || evening.isEmpty() || !after(eight))
        return;
    // A lone habit keeps its own kind and ref, and with them the Done and Snooze buttons and the
    // streak text.
    if (evening.size() == 1) {
        const Habit &habit = *evening.first();
        addHabit(habit.id + QStringLiteral("-eve-") + stamp, eight, habit, QStringLiteral(" is not done today. "));
        return;
    }
    QStringList names;
    for (int i = 0; i < std::min<qsizetype>(3, evening.size()); ++i)
        names.append(evening[i]->name);
    QString body = QStringLiteral("Not done yet: ") + names.join(QStringLiteral(", "));
    // Five habits read "Not done yet: A, B, C and 2 more."
    if (evening.size() > 3)
        body += QStringLiteral(" and ") + QString::number(evening.size() - 3) + QStringLiteral(" more");
    add(QStringLiteral("habits-eve-") + stamp, eight,
        QStringLiteral("Reminder: ") + QString::number(evening.size()) + QStringLiteral(" habits not done"),
        body + QLatin1Char('.'), QStringLiteral("habits"), QString(), QStringLiteral("0"));
}

void Planner::planSnoozes()
{
    if (m_in.snoozes.isEmpty())
        return;
    QHash<QString, HabitPtr> byId;
    for (const HabitPtr &habit : m_in.habits.habits())
        byId.insert(habit->id, habit);
    for (auto it = m_in.snoozes.cbegin(); it != m_in.snoozes.cend(); ++it) {
        const QDateTime until = QDateTime::fromMSecsSinceEpoch(it.value());
        // Null for an id that no habit has, so a snooze left over from a removed habit is skipped
        // below.
        const HabitPtr habit = byId.value(it.key());
        if (!after(until) || !habit || habit->archived || m_in.habits.doneOn(*habit, m_start.date()))
            continue;
        addHabit(habit->id + QStringLiteral("-snz"), until, *habit, QStringLiteral(" is not done yet. "));
    }
}

QString Planner::streakText(const Habit &habit)
{
    // A habit can have several notices in one plan; the cache saves working out its stats for
    // each.
    const auto found = m_streaks.constFind(habit.id);
    if (found != m_streaks.cend())
        return *found;
    const HabitStats stats = m_in.habits.statsFor(habit);
    QString text = QStringLiteral("Keep it going.");
    // A streak of 12 days gives "Your 12-day streak is waiting."; a streak of 0 keeps the general
    // text.
    if (stats.currentStreak > 0) {
        const QString unit = stats.streakUnit == QLatin1String("weeks") ? QStringLiteral("week")
                                                                        : QStringLiteral("day");
        text = QStringLiteral("Your ") + QString::number(stats.currentStreak) + QLatin1Char('-') + unit +
               QStringLiteral(" streak is waiting.");
    }
    m_streaks.insert(habit.id, text);
    return text;
}

} // namespace

NoticeSettings NoticeSettings::from(const SettingsService &settings)
{
    // Filled by position: the order must match the fields of NoticeSettings, where swapped texts
    // would still compile.
    return NoticeSettings{settings.get(SettingKeys::hideNotif), settings.get(SettingKeys::followups),
                          settings.journalReminder(), settings.get(SettingKeys::appName), settings.callName()};
}

QList<Notice> planNotices(const QDateTime &windowStart, const PlanInputs &in)
{
    Planner planner(windowStart, in);
    QList<Notice> out;
    for (Planned &planned : planner.run())
        out.append(planner.finish(std::move(planned)));
    return out;
}

QList<Notice> dueNotices(const QDateTime &windowStart, const QDateTime &now, const PlanInputs &in)
{
    const QDateTime midnight = dayOnly(now);
    QHash<QString, HabitPtr> habits;
    for (const HabitPtr &habit : in.habits.habits())
        habits.insert(habit->id, habit);
    Planner planner(windowStart, in);
    QList<Planned> shown;
    QHash<QString, qsizetype> slot;
    for (Planned &planned : planner.run()) {
        const Notice &notice = planned.notice;
        // The list is sorted, so everything after this one is in the future too.
        if (notice.time > now)
            break;
        if (notice.kind != QLatin1String("task") && notice.time < midnight)
            continue;
        if (notice.kind == QLatin1String("journal") && in.writtenToday)
            continue;
        // The plan tested the window start's day; this tests today, which differs when the window
        // spans midnight.
        if (notice.kind == QLatin1String("habit")) {
            const HabitPtr habit = habits.value(notice.ref);
            if (habit && in.habits.doneOn(*habit, now.date()))
                continue;
        }
        const QString key = notice.kind + QLatin1Char('|') + notice.ref;
        const auto found = slot.constFind(key);
        // The later notice takes over the earlier one's place. With a window from 14:00 yesterday
        // to 10:00 today, a task due at 15:00 yesterday shows just its 9:00 follow-up, in the
        // place of the first.
        if (found != slot.cend()) {
            shown[*found] = std::move(planned);
        } else {
            slot.insert(key, shown.size());
            shown.append(std::move(planned));
        }
    }
    QList<Notice> out;
    // Finished after the choice, so no streak is worked out for a replaced notice.
    for (Planned &planned : shown)
        out.append(planner.finish(std::move(planned)));
    return out;
}

} // namespace zelmo
