#include "data/journal_store.h"

#include "data/data_store.h"
#include "data/log_tags.h"
#include "data/read_records.h"
#include "data/tables.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

const QString kTable = Tables::journalEntries;

bool newerFirst(const JournalEntryPtr &a, const JournalEntryPtr &b)
{
    return a->date.toMSecsSinceEpoch() > b->date.toMSecsSinceEpoch();
}

bool passes(const JournalEntry &entry, const QString &filter)
{
    if (filter == QLatin1String("bookmarked"))
        return entry.bookmarked;
    if (filter == QLatin1String("photo") || filter == QLatin1String("video") || filter == QLatin1String("audio")
        || filter == QLatin1String("drawing"))
        return entry.has(filter);
    if (filter == QLatin1String("places"))
        return !entry.place.isEmpty() || entry.lat.has_value();
    return true;
}

QString loweredText(const JournalEntry &entry)
{
    QStringList parts{entry.title, entry.body, entry.place};
    parts += entry.tags;
    return parts.join(QLatin1Char(' ')).toLower();
}

QCoro::Task<> undoDelete(QList<DeletionPtr> files, QPointer<DataStore> data, qint64 n)
{
    // The files first, so that the entry never comes back without them. A
    // file that cannot come back does not keep the entry away: it returns
    // and the error says what is missing.
    std::exception_ptr problem;
    for (const DeletionPtr &file : files) {
        try {
            co_await file->undo();
        } catch (...) {
            if (!problem)
                problem = std::current_exception();
        }
    }
    if (data)
        co_await data->restoreDeleted(kTable, n);
    if (data)
        co_await data->reload();
    if (problem)
        std::rethrow_exception(problem);
}

QCoro::Task<> finishDelete(QList<DeletionPtr> files)
{
    for (const DeletionPtr &file : files)
        co_await file->finish();
}

} // namespace

JournalStore::JournalStore(DataStore &data, QObject *parent) : QObject(parent), m_data(data)
{
    QPointer<JournalStore> self(this);
    m_data.addReloadHook([self] { return loadIfAlive(self); });
}

QCoro::Task<> JournalStore::loadIfAlive(QPointer<JournalStore> self)
{
    if (self)
        co_await self->load();
}

QDate JournalStore::today() const
{
    return m_data.clock().now().date();
}

QCoro::Task<> JournalStore::load()
{
    QPointer<JournalStore> self(this);
    auto read = [](SqlConnection &c) { return c.query(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(Tables::journalEntries)); };
    const Rows rows = co_await m_data.db().run(std::move(read));
    if (!self)
        co_return;
    const QList<JournalEntryPtr> entries = readRecords<JournalEntry>(rows, LogTags::journalStoreLoad);
    // Reading a local date-time as epoch milliseconds asks the C library for
    // the zone's offset each time: read each once, not at every comparison.
    std::vector<std::pair<qint64, JournalEntryPtr>> timed;
    timed.reserve(size_t(entries.size()));
    for (const JournalEntryPtr &entry : entries)
        timed.push_back({entry->date.toMSecsSinceEpoch(), entry});
    std::stable_sort(timed.begin(), timed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    m_entries.clear();
    m_entries.reserve(entries.size());
    for (const auto &[ms, entry] : timed)
        m_entries << entry;
    m_searchTexts.clear();
    Q_EMIT changed();
}

void JournalStore::place(const JournalEntryPtr &entry)
{
    forget(entry->id);
    m_entries.insert(std::upper_bound(m_entries.begin(), m_entries.end(), entry, newerFirst), entry);
}

QCoro::Task<> JournalStore::save(JournalEntryPtr entry)
{
    QPointer<JournalStore> self(this);
    co_await m_data.put(kTable, entry->toMap());
    if (!self)
        co_return;
    place(entry);
    Q_EMIT changed();
}

QCoro::Task<DeletionPtr> JournalStore::deleteEntry(JournalEntryPtr entry)
{
    QPointer<JournalStore> self(this);
    QPointer<DataStore> data(&m_data);
    const Row match{{QStringLiteral("id"), entry->id}};
    const qint64 n = co_await m_data.tombstone(kTable, match);
    if (!self)
        co_return Deletion::create([]() -> QCoro::Task<> { co_return; });
    forget(entry->id);

    // One attachment after another; a file that cannot be set aside is the
    // data store's to log, and the entry's deletion goes on.
    QList<DeletionPtr> files;
    for (const JournalMedia &media : entry->media) {
        VaultFilePtr record = recordOf(media);
        if (!record)
            continue;
        files << co_await m_data.deleteFile(record, true);
        if (!self)
            break;
    }
    if (self)
        Q_EMIT changed();

    auto undo = [files, data, n] { return undoDelete(files, data, n); };
    auto finish = [files] { return finishDelete(files); };
    co_return Deletion::create(std::move(undo), std::move(finish));
}

QCoro::Task<JournalMedia> JournalStore::addMedia(QString path, QString kind, QString name)
{
    const VaultFilePtr file = co_await m_data.addJournalFile(path, name);
    co_return JournalMedia(file->id, kind, file->name);
}

QCoro::Task<> JournalStore::removeMedia(JournalMedia media)
{
    VaultFilePtr record = recordOf(media);
    if (record)
        co_await m_data.deleteFile(record, false);
}

VaultFilePtr JournalStore::recordOf(const JournalMedia &media) const
{
    for (const VaultFilePtr &file : m_data.files())
        if (file->id == media.fileId)
            return file;
    return nullptr;
}

QString JournalStore::fileOf(const JournalMedia &media) const
{
    const VaultFilePtr record = recordOf(media);
    return record && m_data.hasLocalFile(*record) ? record->path : QString();
}

QList<JournalEntryPtr> JournalStore::on(const QDate &day) const
{
    QList<JournalEntryPtr> out;
    for (const JournalEntryPtr &entry : m_entries)
        if (entry->date.date() == day)
            out << entry;
    return out;
}

QList<JournalEntryPtr> JournalStore::memories() const
{
    const QDate now = today();
    QList<JournalEntryPtr> out;
    for (const JournalEntryPtr &entry : m_entries) {
        const QDate date = entry->date.date();
        if (date.month() == now.month() && date.day() == now.day() && date.year() < now.year())
            out << entry;
    }
    return out;
}

bool JournalStore::writtenToday() const
{
    const QDate now = today();
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&now](const JournalEntryPtr &entry) { return entry->date.date() == now; });
}

void JournalStore::forget(const QString &id)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->id == id) {
            m_searchTexts.remove(m_entries[i].get());
            m_entries.removeAt(i);
            return;
        }
}

const QString &JournalStore::searchText(const JournalEntry &entry) const
{
    // Kept from one search to the next while the texts stay the same;
    // screens may change an entry in place before saving it.
    SearchText &cached = m_searchTexts[&entry];
    if (cached.lowered.isNull() || cached.title != entry.title || cached.body != entry.body
        || cached.place != entry.place || cached.tags != entry.tags) {
        cached.title = entry.title;
        cached.body = entry.body;
        cached.place = entry.place;
        cached.tags = entry.tags;
        cached.lowered = loweredText(entry);
        if (cached.lowered.isNull())
            cached.lowered = QLatin1String("");
    }
    return cached.lowered;
}

QList<JournalEntryPtr> JournalStore::search(const QString &query, const QString &filter) const
{
    const QString needle = query.trimmed().toLower();
    QList<JournalEntryPtr> out;
    for (const JournalEntryPtr &entry : m_entries)
        if (passes(*entry, filter) && (needle.isEmpty() || searchText(*entry).contains(needle)))
            out << entry;
    return out;
}

JournalInsights JournalStore::insights() const
{
    return JournalInsights::of(m_entries, today());
}
