/*
 * Mirrors the habit and log tables in memory. Changes come in by two paths: a local write awaits
 * the database and then edits m_habits or m_logs, while the hooks registered in the constructor
 * read rows through the database's run() and merge the result. Both paths end in announce(), which
 * tells the listeners. A coroutine here can outlive the store, so each one that touches members
 * after a co_await keeps a QPointer to the store and checks it first. The const queries in the
 * second half work out their answers from the two containers on every call.
 */
#include "data/habit_store.h"

#include "core/day_keys.h"
#include "core/diag.h"
#include "data/calendar_settings.h"
#include "data/data_store.h"
#include "data/drop_on_worker.h"
#include "data/log_tags.h"
#include "data/read_records.h"
#include "data/reload_hook.h"
#include "data/tables.h"

#include <QPointer>

#include <algorithm>
#include <tuple>

namespace zelmo {

namespace {

const QString kHabits = Tables::habits;
const QString kLogs = Tables::habitLogs;

// Depends on the data store alone, so an undo does not need the habit store or the deleted record.
// The pointer can turn null during any wait, hence the check after each one. The arguments are
// taken by value because the coroutine's frame must own them once the caller has moved on. Both
// tables are restored before either is read back.
QCoro::Task<> undoDelete(QPointer<DataStore> data, qint64 habitsSeq, qint64 logsSeq)
{
    if (!data)
        co_return;
    const ChangedRows habit = co_await data->restoreDeleted(kHabits, habitsSeq);
    if (!data)
        co_return;
    const ChangedRows days = co_await data->restoreDeleted(kLogs, logsSeq);
    if (!data)
        co_return;
    // The days first, so that the habit comes back with its log.
    co_await data->readBack(days);
    if (data)
        co_await data->readBack(habit);
}

// Oldest first; equal times keep their order.
QList<HabitPtr> byCreated(QList<HabitPtr> habits)
{
    std::stable_sort(habits.begin(), habits.end(), [](const HabitPtr &a, const HabitPtr &b) {
        return a->created.toMSecsSinceEpoch() < b->created.toMSecsSinceEpoch();
    });
    return habits;
}

// The habits and their logs as a load builds them on the worker.
struct LoadedHabits {
    RecordList<Habit> habits;
    QHash<QString, HabitLog> logs;
};

// Groups the live rows by habit id, then by day. A row that throws is logged and left out, so it
// does not cost the other rows. A habit without live rows gets no entry at all, which logOf()
// answers with an empty log.
QHash<QString, HabitLog> logsOf(SqlConnection &c)
{
    QHash<QString, HabitLog> logs;
    const QString sql = QStringLiteral("SELECT habit_id, day, value FROM %1 WHERE del=0").arg(Tables::habitLogs);
    c.each(sql, [&logs](Row &&row) {
        try {
            const HabitLogRow log = HabitLogRow::fromMap(row);
            logs[log.habit].insert(log.day, log.value);
        } catch (const std::exception &e) {
            Diag::quiet(LogTags::habitStoreLogs, e);
        }
    });
    return logs;
}

} // namespace

HabitStore::HabitStore(DataStore &data, CalendarSettings &settings, QObject *parent)
    : QObject(parent), m_data(data), m_settings(settings)
{
    m_data.addReloadHook(reloadHookOf(*this));
    m_data.addRowsHook(kHabits, rowsHookOf(*this, &HabitStore::readBackHabits));
    m_data.addRowsHook(kLogs, rowsHookOf(*this, &HabitStore::readBackLogs));
}

// changed() goes out even for an empty set, for example when log rows read back belong to no habit
// in the list. Update m_habits and m_logs before calling this: directly connected slots run inside
// the emit and may query the store.
void HabitStore::announce(const ChangeSet &changes)
{
    if (!changes.isEmpty())
        Q_EMIT habitsChanged(changes);
    Q_EMIT changed();
}

QDate HabitStore::today() const
{
    return m_data.clock().now().date();
}

QCoro::Task<> HabitStore::load()
{
    QPointer<HabitStore> self(this);
    // Captures nothing and fills a LoadedHabits of its own, so the members stay untouched until
    // the coroutine has resumed and found the store alive.
    auto read = [](SqlConnection &c) {
        LoadedHabits loaded;
        const QString habits = QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(Tables::habits);
        loaded.habits.reset(byCreated(readRecords<Habit>(c, habits, LogTags::habitStoreLoad)));
        loaded.logs = logsOf(c);
        return loaded;
    };
    LoadedHabits loaded = co_await m_data.db().run(std::move(read));
    if (!self)
        co_return;
    // The swap leaves the former logs in loaded, which is then handed to dropOnWorker() instead of
    // being destroyed at the end of this coroutine.
    m_logs.swap(loaded.logs);
    const ChangeSet changes = m_habits.take(loaded.habits);
    dropOnWorker(m_data.isOpen() ? &m_data.db() : nullptr, std::move(loaded));
    announce(changes);
}

QCoro::Task<> HabitStore::readBackHabits(ChangedRows rows)
{
    QPointer<HabitStore> self(this);
    auto read = [rows](SqlConnection &c) { return readBack<Habit>(c, rows, LogTags::habitStoreReadBack, true); };
    const ReadBack<Habit> back = co_await m_data.db().run(std::move(read));
    if (!self)
        co_return;
    const ChangeSet changes = m_habits.apply(back.records, back.liveBefore, back.removed);
    // A load keeps the habits oldest first: one come back takes its place
    // among them (the records stay the same).
    if (!changes.added.isEmpty())
        m_habits.reset(byCreated(m_habits.items()));
    announce(changes);
}

namespace {

// One day of a habit's log read back; deleted when its row is marked so.
struct LogDay {
    HabitLogRow log;
    bool deleted = false;
};

} // namespace

QCoro::Task<> HabitStore::readBackLogs(ChangedRows rows)
{
    QPointer<HabitStore> self(this);
    auto read = [rows](SqlConnection &c) {
        QList<LogDay> days;
        for (const Row &row : rows.read(c)) {
            try {
                const bool deleted = row.integer(QStringLiteral("del")) != 0;
                days << LogDay{HabitLogRow::fromMap(row, deleted), deleted};
            } catch (const std::exception &e) {
                Diag::quiet(LogTags::habitStoreReadBack, e);
            }
        }
        return days;
    };
    const QList<LogDay> days = co_await m_data.db().run(std::move(read));
    if (!self)
        co_return;
    ChangeSet changes;
    for (const auto &[log, deleted] : days) {
        if (!deleted) {
            // operator[] creates the log when this is the habit's first day. The deleted case uses
            // find() instead, so that clearing a day of an unknown habit does not leave an empty
            // log behind.
            m_logs[log.habit].insert(log.day, log.value);
        } else if (const auto it = m_logs.find(log.habit); it != m_logs.end()) {
            it->remove(log.day);
            // An emptied log loses its entry, as in setValue(), so the map looks the same as after
            // a load.
            if (it->isEmpty())
                m_logs.erase(it);
        }
        // The habit may not be in the list: undoDelete() reads the days back before the habit. The
        // values are kept all the same, and only the id goes unreported.
        if (m_habits.contains(log.habit))
            changes.updated.insert(log.habit);
    }
    announce(changes);
}

QCoro::Task<> HabitStore::save(Habit habit)
{
    // The same immutable record is written and then published, so memory holds exactly what went
    // to the database. A write that throws leaves the list as it was. A new habit goes to the end
    // whatever its creation time, until a load or a habit coming back sorts the list.
    const HabitPtr record = std::make_shared<const Habit>(std::move(habit));
    QPointer<HabitStore> self(this);
    co_await m_data.put(kHabits, record->toMap());
    if (!self)
        co_return;
    announce(m_habits.put(record));
}

QCoro::Task<DeletionPtr> HabitStore::deleteHabit(HabitPtr habit)
{
    QPointer<HabitStore> self(this);
    QPointer<DataStore> data(&m_data);
    const QString id = habit->id;
    const Row habitMatch{{QStringLiteral("id"), id}};
    const Row logMatch{{QStringLiteral("habit_id"), id}};
    const qint64 habitsSeq = co_await m_data.tombstone(kHabits, habitMatch);
    if (!self)
        co_return Deletion::create([]() -> QCoro::Task<> { co_return; });
    const qint64 logsSeq = co_await m_data.tombstone(kLogs, logMatch);
    // Both deletions are written by now, so the undo is built even if the store is gone; only the
    // change in memory is skipped. The log goes before the announcement, so listeners find neither
    // habit nor log.
    if (self) {
        m_logs.remove(id);
        announce(m_habits.remove(id));
    }
    auto undo = [data, habitsSeq, logsSeq] { return undoDelete(data, habitsSeq, logsSeq); };
    co_return DataStore::deletion(data, std::move(undo));
}

namespace {

QString writingKey(const QString &habitId, const QDate &day)
{
    return habitId + QLatin1Char(' ') + dayKey(day);
}

// Marks a day as being written for as long as the write's frame lives, a
// failed write included.
class WritingMark {
public:
    WritingMark(QSet<QString> &writing, QPointer<HabitStore> store, QString key)
        : m_writing(writing), m_store(std::move(store)), m_key(std::move(key))
    {
        m_writing.insert(m_key);
    }
    ~WritingMark()
    {
        // The set is a member of the store, so the reference dangles once the store is destroyed
        // and must not be used then.
        if (m_store)
            m_writing.remove(m_key);
    }
    // A copy would remove the key when it is destroyed, while the write that set it may still be
    // running.
    WritingMark(const WritingMark &) = delete;
    WritingMark &operator=(const WritingMark &) = delete;

private:
    QSet<QString> &m_writing;
    QPointer<HabitStore> m_store;
    QString m_key;
};

} // namespace

bool HabitStore::isWriting(const QString &habitId, const QDate &day) const
{
    return m_writing.contains(writingKey(habitId, day));
}

QCoro::Task<> HabitStore::setValue(HabitPtr habit, QDate day, int value)
{
    QPointer<HabitStore> self(this);
    const QString id = habit->id;
    const QString key = dayKey(day);
    // Must come before the first co_await: a toggle() arriving during the write looks for this
    // key.
    const WritingMark mark(m_writing, self, writingKey(id, day));
    if (value > 0) {
        const Row row{{QStringLiteral("habit_id"), id},
                      {QStringLiteral("day"), key},
                      {QStringLiteral("value"), qint64(value)}};
        co_await m_data.put(kLogs, row);
    } else {
        // A cleared day is deleted, not stored as 0; valueOn() reads a missing day as 0.
        const Row match{{QStringLiteral("habit_id"), id}, {QStringLiteral("day"), key}};
        co_await m_data.tombstone(kLogs, match);
    }
    if (!self)
        co_return;
    // The written log replaces the published one; a habit deleted meanwhile
    // gets no log back.
    if (!m_habits.contains(id))
        co_return;
    // Starts from the log as it is after the wait, not as it was before, so other days that
    // changed meanwhile are kept.
    HabitLog log = logOf(*habit);
    if (value > 0)
        log.insert(key, value);
    else
        log.remove(key);
    if (log.isEmpty())
        m_logs.remove(id);
    else
        m_logs.insert(id, std::move(log));
    announce(ChangeSet{.updated = {id}});
}

QCoro::Task<> HabitStore::toggle(HabitPtr habit, QDate day)
{
    if (isWriting(habit->id, day))
        co_return;
    // With a threshold of 8, a day at 5 that is not done gets 8. Toggling again writes 0; the
    // earlier 5 is not remembered.
    const int value = doneOn(*habit, day) ? 0 : habit->doneThreshold();
    co_await setValue(std::move(habit), day, value);
}

// Returns a reference without adding an entry for a habit that has none, hence the shared static
// empty log. Do not hold the reference across a co_await or a change to m_logs, which can
// invalidate it.
const HabitLog &HabitStore::logOf(const Habit &habit) const
{
    static const HabitLog none;
    const auto it = m_logs.constFind(habit.id);
    return it == m_logs.constEnd() ? none : *it;
}

int HabitStore::valueOn(const Habit &habit, const QDate &day) const
{
    return logOf(habit).value(dayKey(day), 0);
}

bool HabitStore::doneOn(const Habit &habit, const QDate &day) const
{
    return habit.isDone(valueOn(habit, day));
}

QDate HabitStore::startDay(const Habit &habit) const
{
    return HabitStats::startDay(habit, logOf(habit));
}

QList<HabitPtr> HabitStore::active() const
{
    QList<HabitPtr> out;
    for (const HabitPtr &habit : m_habits.items())
        if (!habit->archived)
            out << habit;
    return out;
}

QList<HabitPtr> HabitStore::dueToday() const
{
    const QDate day = today();
    QList<HabitPtr> out;
    for (const HabitPtr &habit : m_habits.items())
        if (!habit->archived && habit->scheduledOn(day))
            out << habit;
    return out;
}

// Counts from dueToday(), so a habit done today without being scheduled is left out.
int HabitStore::doneTodayCount() const
{
    const QDate day = today();
    const QList<HabitPtr> due = dueToday();
    return int(std::count_if(due.cbegin(), due.cend(), [&](const HabitPtr &habit) { return doneOn(*habit, day); }));
}

double HabitStore::dayProgress(const QDate &day) const
{
    int counted = 0;
    int done = 0;
    for (const HabitPtr &habit : m_habits.items()) {
        // A habit that starts after the day is skipped, or it would count as missed before it
        // existed. Of four active habits, one unscheduled and one not yet started leave two
        // counted; with one done the result is 0.5.
        if (habit->archived || !habit->scheduledOn(day) || startDay(*habit) > day)
            continue;
        ++counted;
        if (doneOn(*habit, day))
            ++done;
    }
    return counted == 0 ? 0 : double(done) / counted;
}

int HabitStore::weekStart() const
{
    return m_settings.weekStart();
}

int HabitStore::doneThisWeek(const Habit &habit) const
{
    return HabitStats::doneInWeek(habit, logOf(habit), HabitStats::weekOf(today(), weekStart()));
}

HabitStats HabitStore::statsFor(const Habit &habit) const
{
    return HabitStats::of(habit, logOf(habit), today(), weekStart());
}

double HabitStore::overallRate(int days) const
{
    const QDate day = today();
    const QList<HabitPtr> habits = active();
    if (habits.isEmpty())
        return 0;
    double sum = 0;
    // The range includes today, so it begins days - 1 back: 7 days ending on the 10th begin on the
    // 4th. Each habit weighs the same, however many of those days it was scheduled on.
    for (const HabitPtr &habit : habits)
        sum += HabitStats::rate(*habit, logOf(*habit), day.addDays(-(days - 1)), day, day);
    return sum / double(habits.size());
}

} // namespace zelmo
