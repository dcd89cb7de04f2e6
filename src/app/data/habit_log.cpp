/*
 * Keeps a habit's daily values in one array sorted by Julian day, without duplicate days. Keys and
 * dates are first turned into day numbers; lookups treat a bad one as absent, while inserts throw.
 * slotOf() then finds the place by binary search, and put() either overwrites the value there or
 * inserts a new entry, which keeps the order that the search and the iterator depend on. The row
 * reader at the end checks a stored log row by the same key form.
 */
#include "data/habit_log.h"

#include "core/day_keys.h"
#include "core/format_error.h"

#include <algorithm>
#include <optional>

namespace zelmo {

namespace {

std::optional<qint32> numberOfDate(const QDate &date)
{
    // The year limits keep the day number well within 32 bits.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return qint32(date.toJulianDay());
}

// The day of a key in its one written form ("yyyy-MM-dd", as dayKey writes
// it), read by hand: a load reads every key of years of logs.
std::optional<qint32> numberOfKey(const QString &key)
{
    if (key.size() != 10 || key[4] != u'-' || key[7] != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    // Start and end (exclusive) of the year, month and day digits within the ten characters.
    const int bounds[3][2] = {{0, 4}, {5, 7}, {8, 10}};
    for (int p = 0; p < 3; ++p)
        for (int i = bounds[p][0]; i < bounds[p][1]; ++i) {
            const char16_t c = key[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            // Builds the number digit by digit: "2024" gives 2, 20, 202, 2024.
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    // A well-formed key may still name no real day: "2023-02-30" makes an invalid QDate and so
    // yields nothing.
    return numberOfDate(QDate(parts[0], parts[1], parts[2]));
}

qint32 dayOfKey(const QString &key)
{
    const std::optional<qint32> day = numberOfKey(key);
    if (!day)
        throw FormatError(QStringLiteral("\"%1\" is not a day key").arg(key));
    return *day;
}

qint32 dayOfDate(const QDate &date)
{
    const std::optional<qint32> day = numberOfDate(date);
    if (!day)
        throw FormatError(QStringLiteral("A habit's day must lie in the years 1 to 9999"));
    return *day;
}

} // namespace

QString HabitLog::const_iterator::key() const
{
    return dayKey(day());
}

qsizetype HabitLog::slotOf(qint32 day) const
{
    // Values mostly come in date order: the next one goes at the end.
    if (m_entries.isEmpty() || m_entries.constLast().day < day)
        return m_entries.size();
    // The first entry not before the day: with days 10, 12 and 15, day 12 gives slot 1 and day 13
    // gives slot 2, where it would be inserted.
    const auto at = std::lower_bound(m_entries.cbegin(), m_entries.cend(), day,
                                     [](const Entry &entry, qint32 d) { return entry.day < d; });
    return at - m_entries.cbegin();
}

qsizetype HabitLog::indexOf(qint32 day) const
{
    const qsizetype i = slotOf(day);
    // slotOf() also answers for absent days, possibly with the slot past the end, so both the
    // bound and the day are checked.
    return i < m_entries.size() && m_entries[i].day == day ? i : -1;
}

bool HabitLog::contains(const QString &key) const
{
    const std::optional<qint32> day = numberOfKey(key);
    return day && indexOf(*day) >= 0;
}

int HabitLog::value(const QString &key, int fallback) const
{
    const std::optional<qint32> day = numberOfKey(key);
    const qsizetype i = day ? indexOf(*day) : -1;
    return i >= 0 ? m_entries[i].value : fallback;
}

int HabitLog::value(const QDate &date, int fallback) const
{
    const std::optional<qint32> day = numberOfDate(date);
    const qsizetype i = day ? indexOf(*day) : -1;
    return i >= 0 ? m_entries[i].value : fallback;
}

void HabitLog::insert(const QString &key, int value)
{
    put(dayOfKey(key), value);
}

void HabitLog::insert(const QDate &date, int value)
{
    put(dayOfDate(date), value);
}

void HabitLog::put(qint32 day, int value)
{
    const qsizetype i = slotOf(day);
    // An existing day is overwritten, so a day never has two entries.
    if (i < m_entries.size() && m_entries[i].day == day)
        m_entries[i].value = value;
    else
        m_entries.insert(i, Entry{day, value});
}

qsizetype HabitLog::remove(const QString &key)
{
    const std::optional<qint32> day = numberOfKey(key);
    const qsizetype i = day ? indexOf(*day) : -1;
    if (i < 0)
        return 0;
    m_entries.removeAt(i);
    return 1;
}

QStringList HabitLog::keys() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (auto it = cbegin(); it != cend(); ++it)
        out << it.key();
    return out;
}

HabitLogRow HabitLogRow::fromMap(const Row &row, bool deleted)
{
    HabitLogRow log{row.text(QStringLiteral("habit_id")), row.text(QStringLiteral("day"))};
    // Only a day key in its one written form finds its day again.
    if (dayKey(parseDayKey(log.day)) != log.day)
        throw FormatError(QStringLiteral("\"%1\" is not a day key").arg(log.day));
    // A deleted row keeps the default value 0, and its value column may be missing or unreadable.
    if (!deleted)
        log.value = int(row.integer(QStringLiteral("value")));
    return log;
}

} // namespace zelmo
