/*
 * Sets up what the reminder plan tests share: tasks, habits, snoozes and settings for a test to
 * fill in, and short calls that hand them to planNotices() and dueNotices(). Tasks live in a plain
 * list, while habits go through the real store. The inputs are gathered anew for each call, so a
 * test can change a field between two plans and compare the results.
 */
#pragma once

#include "data/stores_fixture.h"
#include "services/reminder_plan.h"

#include <QDateTime>

#include <memory>

namespace zelmo {

// Real stores on a temporary folder and the inputs of the reminder plan
// over them; the clock stands at Saturday 14 March 2026, 09:30, Berlin.
struct ReminderTest : StoresTest {
    QList<TaskPtr> tasks;
    // Hidden content is off, follow-ups are on, and the empty journal time means no journal
    // notices; Sam is the name the texts address.
    NoticeSettings noticeSettings{false, true, QString(), QStringLiteral("Zelmo"), QStringLiteral("Sam")};
    QMap<QString, qint64> snoozes;
    bool writtenToday = false;
    QStringList malformed;

    // malformed goes in by address, so the plan reports unreadable times into the fixture's own
    // list.
    PlanInputs inputs() { return PlanInputs{habits, noticeSettings, snoozes, tasks, writtenToday, &malformed}; }
    QList<Notice> plan(const QDateTime &start) { return planNotices(start, inputs()); }
    QList<Notice> due(const QDateTime &start, const QDateTime &now) { return dueNotices(start, now, inputs()); }

    static Task reminding(const QString &id, const QDateTime &due, const QString &description = {})
    {
        Task task(id, QStringLiteral("Task ") + id);
        task.due = due;
        task.remind = true;
        task.description = description;
        task.created = due.addDays(-1);
        return task;
    }
    void addTask(const QString &id, const QDateTime &due, const QString &description = {})
    {
        tasks.append(std::make_shared<const Task>(reminding(id, due, description)));
    }

    // Without a time the habit shares the evening notice. Being created 30 days back, it leaves
    // room for a streak before today. The stored habit is returned, not h.
    HabitPtr addHabit(const QString &id, std::optional<QString> remindTime = std::nullopt)
    {
        Habit h(id, QStringLiteral("Habit ") + id);
        h.created = t.clock.now().addDays(-30);
        h.remindTime = std::move(remindTime);
        runTask(habits.save(h));
        return habitOf(id);
    }
    HabitPtr habitOf(const QString &id) const
    {
        for (const HabitPtr &h : habits.habits())
            if (h->id == id)
                return h;
        return nullptr;
    }

    static QStringList keysOf(const QList<Notice> &notices)
    {
        QStringList out;
        for (const Notice &n : notices)
            out << n.kind + QLatin1Char('|') + n.ref + QLatin1Char('@') + n.time.toString(QStringLiteral("dd HH:mm"));
        return out;
    }
    static int countWithId(const QList<Notice> &notices, const QString &key)
    {
        return int(
            std::count_if(notices.cbegin(), notices.cend(), [&key](const Notice &n) { return n.id == noticeId(key); }));
    }
};

} // namespace zelmo
