/*
 * Converts habits to and from database rows and decides on which days a habit is due. fromMap()
 * starts from the constructor's defaults and then replaces them with the stored columns, so the
 * column names there must match those in toMap().
 */
#include "data/habit.h"

#include "data/record_text.h"
#include "data/text_pool.h"

namespace zelmo {

using namespace RecordText;

Habit::Habit(const QString &id, const QString &name) : id(id), name(name), created(QDateTime::currentDateTime()) {}

bool Habit::scheduledOn(const QDate &day) const
{
    // Daily and "times" habits are due on every day; for "times" only the weekly count matters,
    // not which days are used.
    if (freq != QLatin1String("weekdays"))
        return true;
    // Qt numbers Monday 1 to Sunday 7, hence the minus one. With weekdays = 31 (Monday to Friday),
    // Saturday shifts by 5 and gives 0, Friday shifts by 4 and gives 1. The day must be valid, as
    // an invalid date has weekday 0.
    return (weekdays >> (day.dayOfWeek() - 1)) & 1;
}

Row Habit::toMap() const
{
    return Row{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("note"), note},
        {QStringLiteral("icon"), qint64(icon)},
        {QStringLiteral("color"), qint64(color)},
        {QStringLiteral("type"), type},
        {QStringLiteral("target"), qint64(target)},
        {QStringLiteral("unit"), unit},
        {QStringLiteral("freq"), freq},
        {QStringLiteral("weekdays"), qint64(weekdays)},
        {QStringLiteral("times"), qint64(timesPerWeek)},
        {QStringLiteral("remind"), remindTime ? QVariant(*remindTime) : QVariant()},
        {QStringLiteral("lastNotified"), lastNotified},
        {QStringLiteral("archived"), flagValue(archived)},
        {QStringLiteral("created"), msOf(created)},
    };
}

Habit Habit::fromMap(const Row &row, TextPool *pool)
{
    Habit habit(row.text(QStringLiteral("id")), row.text(QStringLiteral("name")));
    habit.note = row.optionalText(QStringLiteral("note"));
    habit.icon = int(row.integer(QStringLiteral("icon")));
    habit.color = int(row.integer(QStringLiteral("color")));
    habit.type = TextPool::text(pool, row.text(QStringLiteral("type")));
    habit.target = int(row.integer(QStringLiteral("target")));
    habit.unit = TextPool::text(pool, row.optionalText(QStringLiteral("unit")));
    habit.freq = TextPool::text(pool, row.text(QStringLiteral("freq")));
    habit.weekdays = int(row.integer(QStringLiteral("weekdays")));
    habit.timesPerWeek = int(row.integer(QStringLiteral("times")));
    // Without a stored reminder the optional stays empty, and toMap() writes that back as a null.
    if (row.hasValue(QStringLiteral("remind")))
        habit.remindTime = TextPool::text(pool, row.text(QStringLiteral("remind")));
    habit.lastNotified = TextPool::text(pool, row.optionalText(QStringLiteral("lastNotified")));
    habit.archived = row.flag(QStringLiteral("archived"));
    habit.created = timeFrom(row.integer(QStringLiteral("created")));
    return habit;
}

} // namespace zelmo
