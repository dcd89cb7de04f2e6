#pragma once

#include "data/task.h"
#include "services/notice.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zelmo {

class HabitStore;
class SettingsService;

// What the plan reads of the settings, read once per check.
struct NoticeSettings {
    // Every title "Reminder", every body "You have a reminder".
    bool hideContent = false;
    bool followUps = true;
    // "HH:MM", empty when off.
    QString journalRemind;
    QString appName = QStringLiteral("Zelmo");
    QString callName;

    static NoticeSettings from(const SettingsService &settings);
};

// What the reminders need from the stores, as they stand at a check.
struct PlanInputs {
    const HabitStore &habits;
    NoticeSettings settings;
    // Habit id to snoozed-until epoch milliseconds.
    QMap<QString, qint64> snoozes;
    // The data store's live tasks.
    QList<TaskPtr> tasks;
    // A journal entry is dated today.
    bool writtenToday = false;
    // Receives each reminder time ("journalRemind", a habit's remindTime)
    // that is not "HH:MM": only that notice is left out, so one bad synced
    // value cannot stop every other reminder.
    QStringList *malformed = nullptr;
};

// Every notice the tasks, habits, snoozes and the journal reminder call for
// in the seven calendar days from the window start's day (snoozes at any
// time), sorted by time. "After the window start" is strictly later.
QList<Notice> planNotices(const QDateTime &windowStart, const PlanInputs &in);

// The notices due since the window start, up to now: the latest one per
// task, habit, habit group and journal, in the order they first fell due.
// Notices other than tasks' from before today's midnight are dropped, as are
// those of a habit done today and the journal's once written today.
QList<Notice> dueNotices(const QDateTime &windowStart, const QDateTime &now, const PlanInputs &in);

} // namespace zelmo
