#pragma once

#include "core/row.h"
#include "data/habit_log.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zelmo {

class TextPool;

// Something the user means to do on certain days, a row of "habits": ticked
// off ("check") or counted up to a daily target ("count").
class Habit {
public:
    Habit(const QString &id, const QString &name);

    // The row with its columns in table order (no change columns).
    Row toMap() const;
    // Throws FormatError for a row that cannot be read.
    static Habit fromMap(const Row &row, TextPool *pool = nullptr);

    bool isCount() const { return type == QLatin1String("count"); }
    // The value that makes a day done: the target of a "count" habit, else 1.
    int doneThreshold() const { return isCount() ? target : 1; }
    bool isDone(int value) const { return value >= doneThreshold(); }
    // False only on the weekdays a "weekdays" habit leaves out.
    bool scheduledOn(const QDate &day) const;

    QString id;
    QString name;
    QString note;
    int icon = 0;  // a symbol index; negative shows the name's first letter
    int color = 0; // a colour index
    QString type = QStringLiteral("check");
    int target = 1;
    QString unit;
    QString freq = QStringLiteral("daily"); // "daily", "weekdays" or "times"
    int weekdays = 127;                     // bit 0 Monday ... bit 6 Sunday
    int timesPerWeek = 3;
    std::optional<QString> remindTime; // "HH:mm"
    QString lastNotified;              // stays on this device
    bool archived = false;
    QDateTime created;
};

// Published records are never changed: an edit is a copy, saved in its place.
using HabitPtr = std::shared_ptr<const Habit>;

} // namespace zelmo
