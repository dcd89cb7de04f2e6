#pragma once

#include "core/row.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zelmo {

// The log values of one habit: day to the value of that day, read and
// written by day key ("yyyy-MM-dd") or by date. Only positive values are
// kept; a day without one is absent. Days are kept as day numbers in one
// sorted array: five years of daily values are some 15 kB, where a map of
// key texts took sixteen times that.
class HabitLog {
    struct Entry {
        qint32 day; // the Julian day
        qint32 value;
        bool operator==(const Entry &other) const = default;
    };

public:
    // Walks the days in date order.
    class const_iterator {
    public:
        QString key() const;
        QDate day() const { return QDate::fromJulianDay(m_at->day); }
        int value() const { return m_at->value; }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator &other) const = default;

    private:
        friend class HabitLog;
        explicit const_iterator(const Entry *at) : m_at(at) {}
        const Entry *m_at;
    };

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // A key that is not a day key in its one written form, or a date outside
    // the years 1 to 9999, throws FormatError on insert and is never found.
    bool contains(const QString &key) const;
    int value(const QString &key, int fallback = 0) const;
    int value(const QDate &day, int fallback = 0) const;
    void insert(const QString &key, int value);
    void insert(const QDate &day, int value);
    // How many days were removed: 1 or 0.
    qsizetype remove(const QString &key);
    QStringList keys() const;

    const_iterator cbegin() const { return const_iterator(m_entries.constData()); }
    const_iterator cend() const { return const_iterator(m_entries.constData() + m_entries.size()); }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }

    bool operator==(const HabitLog &other) const = default;

private:
    void put(qint32 day, int value);
    // The slot of the day: where it is or would go.
    qsizetype slotOf(qint32 day) const;
    qsizetype indexOf(qint32 day) const;

    QList<Entry> m_entries;
};

// One row of "habit_logs" as the habit store reads it.
struct HabitLogRow {
    QString habit;
    QString day;
    int value = 0;

    // Throws FormatError for a row that cannot be read, a day that is not a
    // day key in its one written form among them. The value of a row marked
    // deleted is not read.
    static HabitLogRow fromMap(const Row &row, bool deleted = false);
};

} // namespace zelmo
