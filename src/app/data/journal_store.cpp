/*
 * Keeps the journal's entries in a list sorted by date and in step with their table. Reads run on
 * the database worker and come back as finished records; writes are awaited, then applied to the
 * list and announced. Each coroutine that touches the list after an await first checks a QPointer
 * to the store, which may have gone meanwhile. A cache of lower-cased texts, keyed by record
 * address, serves the search, so a replaced or removed record's text is dropped while the list can
 * still find that record by id.
 */
#include "data/journal_store.h"

#include "data/data_store.h"
#include "data/drop_on_worker.h"
#include "data/log_tags.h"
#include "data/read_records.h"
#include "data/reload_hook.h"
#include "data/tables.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace zelmo {

namespace {

const QString kTable = Tables::journalEntries;

// Reading a local date-time as epoch milliseconds asks the C library for
// the zone's offset each time: the list reads each entry's once.
qint64 dateMs(const JournalEntry &entry)
{
    return entry.date.toMSecsSinceEpoch();
}

bool passes(const JournalEntry &entry, const QString &filter)
{
    if (filter == QLatin1String("bookmarked"))
        return entry.bookmarked;
    if (filter == QLatin1String("photo") || filter == QLatin1String("video") || filter == QLatin1String("audio") ||
        filter == QLatin1String("drawing"))
        return entry.has(filter);
    // A place counts when it has either a name or a latitude, so an entry with coordinates and no
    // name passes too.
    if (filter == QLatin1String("places"))
        return !entry.place.isEmpty() || entry.lat.has_value();
    return true;
}

QString loweredText(const JournalEntry &entry)
{
    // The fields are joined by spaces, so a query can match across two of them: title "Day", body
    // "at sea" is found by "day at".
    QStringList parts{entry.title, entry.body, entry.place};
    parts += entry.tags;
    return parts.join(QLatin1Char(' ')).toLower();
}

// Must compare the same fields that loweredText() joins; one left out here would let a load keep
// an outdated text.
bool sameSearchedFields(const JournalEntry &a, const JournalEntry &b)
{
    return a.title == b.title && a.body == b.body && a.place == b.place && a.tags == b.tags;
}

QCoro::Task<> undoDelete(DeletionPtr files, QPointer<DataStore> data, qint64 n)
{
    // The attachments first, all or none: when one cannot come back the
    // undo fails and the entry stays deleted.
    if (files)
        co_await files->undo();
    // The data store may have closed down while the files were coming back.
    if (!data)
        co_return;
    const ChangedRows revived = co_await data->restoreDeleted(kTable, n);
    if (data)
        co_await data->readBack(revived);
}

QCoro::Task<> finishDelete(DeletionPtr files)
{
    // Null when no attachment of the entry had a vault record.
    if (files)
        co_await files->finish();
}

} // namespace

JournalStore::JournalStore(DataStore &data, QObject *parent) : QObject(parent), m_data(data), m_entries(dateMs)
{
    m_data.addReloadHook(reloadHookOf(*this));
    m_data.addRowsHook(kTable, rowsHookOf(*this, &JournalStore::readBackEntries));
}

void JournalStore::announce(const ChangeSet &changes)
{
    if (!changes.isEmpty())
        Q_EMIT entriesChanged(changes);
    Q_EMIT changed();
}

// Taken from the data store's clock, so memories(), writtenToday() and insights() agree on what
// day it is.
QDate JournalStore::today() const
{
    return m_data.clock().now().date();
}

struct JournalStore::Loaded {
    RecordList<JournalEntry> entries{dateMs};
    SearchTexts searchTexts;
};

QCoro::Task<> JournalStore::load()
{
    QPointer<JournalStore> self(this);
    // The search texts go to the worker as they are now; one made meanwhile
    // is for a record the load replaces.
    auto read = [searchTexts = m_searchTexts](SqlConnection &c) {
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(Tables::journalEntries);
        Loaded loaded;
        loaded.entries.reset(readRecords<JournalEntry>(c, sql, LogTags::journalStoreLoad));
        loaded.searchTexts = keptSearchTexts(searchTexts, loaded.entries.items());
        return loaded;
    };
    Loaded loaded = co_await m_data.db().run(std::move(read));
    if (!self)
        co_return;
    // No await stands between these two steps: the texts are keyed by the addresses of the list's
    // records, so both must change together. Afterwards "loaded" carries the replaced records,
    // which the worker frees.
    const ChangeSet changes = m_entries.take(loaded.entries);
    m_searchTexts.swap(loaded.searchTexts);
    dropOnWorker(m_data.isOpen() ? &m_data.db() : nullptr, std::move(loaded));
    announce(changes);
}

QCoro::Task<> JournalStore::readBackEntries(ChangedRows rows)
{
    QPointer<JournalStore> self(this);
    auto read = [rows](SqlConnection &c) {
        return readBack<JournalEntry>(c, rows, LogTags::journalStoreReadBack, false);
    };
    const ReadBack<JournalEntry> back = co_await m_data.db().run(std::move(read));
    if (!self)
        co_return;
    // Before apply(), because forgetText() finds the old record through the list; afterwards the
    // id would lead to the new record and the old text would stay.
    for (const JournalEntryPtr &entry : back.records)
        forgetText(entry->id);
    for (const QString &id : back.removed)
        forgetText(id);
    announce(m_entries.apply(back.records, back.liveBefore, back.removed));
}

JournalStore::SearchTexts JournalStore::keptSearchTexts(const SearchTexts &old, const QList<JournalEntryPtr> &entries)
{
    // A load makes a new record of every row. Comparing the fields costs far
    // less than lower-casing them again, and lets go of the old records now.
    if (old.isEmpty())
        return {};
    // Texts are keyed by record address, and a load gives each row a new address, so the id links
    // old to new. The pointers lead into "old", which stays unchanged here.
    QHash<QString, const SearchText *> byId;
    byId.reserve(old.size());
    for (const SearchText &cached : old)
        byId.insert(cached.entry->id, &cached);
    SearchTexts kept;
    kept.reserve(byId.size());
    for (const JournalEntryPtr &entry : entries) {
        const SearchText *found = byId.value(entry->id);
        // An entry whose bookmark alone changed keeps its text; one whose title went from "Rome"
        // to "Paris" is left out, and the next search that needs its text makes it again.
        if (found && sameSearchedFields(*found->entry, *entry))
            kept.insert(entry.get(), SearchText{entry, found->text});
    }
    return kept;
}

void JournalStore::forgetText(const QString &id)
{
    if (const JournalEntryPtr old = m_entries.find(id))
        m_searchTexts.remove(old.get());
}

QCoro::Task<> JournalStore::save(JournalEntry entry)
{
    // The same immutable record is written to the table and then listed, so the two cannot differ.
    const JournalEntryPtr record = std::make_shared<const JournalEntry>(std::move(entry));
    QPointer<JournalStore> self(this);
    co_await m_data.put(kTable, record->toMap());
    if (!self)
        co_return;
    forgetText(record->id);
    announce(m_entries.put(record));
}

QCoro::Task<DeletionPtr> JournalStore::deleteEntry(JournalEntryPtr entry)
{
    QPointer<JournalStore> self(this);
    QPointer<DataStore> data(&m_data);
    const Row match{{QStringLiteral("id"), entry->id}};
    // The change number of this deletion; undo uses it to name the rows to revive.
    const qint64 n = co_await m_data.tombstone(kTable, match);
    // With the store gone the attachments are left alone, and the caller still gets a Deletion,
    // one whose callback does nothing.
    if (!self)
        co_return Deletion::create([]() -> QCoro::Task<> { co_return; });
    forgetText(entry->id);
    announce(m_entries.remove(entry->id));

    // An attachment that cannot be set aside is the data store's to log,
    // and the entry's deletion goes on.
    QList<VaultFilePtr> records;
    for (const JournalMedia &media : entry->media)
        if (VaultFilePtr record = recordOf(media))
            records << record;
    DeletionPtr files;
    if (!records.isEmpty())
        files = co_await m_data.deleteFiles(records, true);

    // The callbacks capture no pointer to this store, so they work after it is gone. They are
    // plain lambdas that call free coroutines: a coroutine's parameters live in its own frame,
    // while a lambda's captures die with the lambda.
    auto undo = [files, data, n] { return undoDelete(files, data, n); };
    auto finish = [files] { return finishDelete(files); };
    co_return DataStore::deletion(data, std::move(undo), std::move(finish));
}

QCoro::Task<JournalMedia> JournalStore::addMedia(QString path, QString kind, QString name)
{
    // The id and name come from the vault's record, not from the arguments.
    const VaultFilePtr file = co_await m_data.addJournalFile(path, name);
    co_return JournalMedia(file->id, kind, file->name);
}

QCoro::Task<> JournalStore::removeMedia(JournalMedia media)
{
    VaultFilePtr record = recordOf(media);
    // The entry that lists the attachment is not changed here.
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
    for (const JournalEntryPtr &entry : m_entries.items())
        if (entry->date.date() == day)
            out << entry;
    return out;
}

QList<JournalEntryPtr> JournalStore::memories() const
{
    const QDate now = today();
    QList<JournalEntryPtr> out;
    for (const JournalEntryPtr &entry : m_entries.items()) {
        const QDate date = entry->date.date();
        // Month and day must both match, so an entry of 29 February 2020 shows on 29 February 2024
        // but on no day of 2023.
        if (date.month() == now.month() && date.day() == now.day() && date.year() < now.year())
            out << entry;
    }
    return out;
}

bool JournalStore::writtenToday() const
{
    const QDate now = today();
    return std::any_of(m_entries.items().cbegin(), m_entries.items().cend(),
                       [&now](const JournalEntryPtr &entry) { return entry->date.date() == now; });
}

const QString &JournalStore::searchText(const JournalEntryPtr &entry) const
{
    // Listed entries never change, so a text made once stays right until
    // the list lets the record go.
    SearchText &cached = m_searchTexts[entry.get()];
    // The lookup inserts an empty item for a new key, and a null entry marks it as not yet filled.
    if (!cached.entry) {
        cached.entry = entry;
        cached.text = loweredText(*entry);
    }
    // The reference points into the hash and may not outlive the next insertion; search() uses it
    // at once.
    return cached.text;
}

QList<JournalEntryPtr> JournalStore::search(const QString &query, const QString &filter) const
{
    // A query of blanks becomes empty and matches like no query; " Rome " looks for "rome". The
    // filter and the empty check come first below, so texts are made just for entries that need
    // one.
    const QString needle = query.trimmed().toLower();
    QList<JournalEntryPtr> out;
    for (const JournalEntryPtr &entry : m_entries.items())
        if (passes(*entry, filter) && (needle.isEmpty() || searchText(entry).contains(needle)))
            out << entry;
    return out;
}

JournalInsights JournalStore::insights() const
{
    return JournalInsights::of(m_entries.items(), today());
}

} // namespace zelmo
