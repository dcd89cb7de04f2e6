#pragma once

#include "core/change_set.h"
#include "core/deletion.h"
#include "data/changed_rows.h"
#include "data/journal_entry.h"
#include "data/journal_insights.h"
#include "data/record_list.h"
#include "data/vault_file.h"

#include <QDate>
#include <QHash>
#include <QObject>

#include <qcoro/qcorotask.h>

namespace zelmo {

class DataStore;

// The journal's entries in memory, newest first, written through the data
// store. Attachments are vault files of the folder ".journal"; deleting an
// entry sets its files aside so that undo brings them back. Whether the
// journal may be opened is decided by its lock, not here. Every write goes to
// the database first; the entries change only once it has succeeded.
class JournalStore : public QObject {
    Q_OBJECT
public:
    // Registers load() as a reload hook of the data store, and a hook that
    // reads changed rows of entries back in place.
    explicit JournalStore(DataStore &data, QObject *parent = nullptr);

    // Re-reads the live entries; a row that cannot be read is skipped and
    // logged.
    QCoro::Task<> load();
    QCoro::Task<> save(JournalEntry entry);
    // Deletes the entry and sets its attachments' files aside. Undo brings
    // back the files and then the entry; finish frees the files set aside.
    QCoro::Task<DeletionPtr> deleteEntry(JournalEntryPtr entry);

    // Copies a file into the vault as journal media (under the given name,
    // or the source's file name). No entry changes: the editor adds the
    // attachment and saves.
    QCoro::Task<JournalMedia> addMedia(QString path, QString kind, QString name = {});
    // Deletes the attachment's vault file for good; nothing when there is none.
    QCoro::Task<> removeMedia(JournalMedia media);

    // The vault record of the attachment, or null.
    VaultFilePtr recordOf(const JournalMedia &media) const;
    // The attachment's file on this device, or empty when its record is
    // missing or its bytes are only on another device.
    QString fileOf(const JournalMedia &media) const;

    const QList<JournalEntryPtr> &entries() const { return m_entries.items(); }
    // The entries dated on that local calendar day.
    QList<JournalEntryPtr> on(const QDate &day) const;
    // The entries of today's month and day in earlier years.
    QList<JournalEntryPtr> memories() const;
    bool writtenToday() const;
    // The entries that pass the filter ("bookmarked", "photo", "video",
    // "audio", "drawing", "places"; anything else lets all pass) and whose
    // title, body, place and tags hold the query, ignoring case.
    QList<JournalEntryPtr> search(const QString &query, const QString &filter) const;
    JournalInsights insights() const;

Q_SIGNALS:
    void changed();
    // The entries changed, by id, just before changed(); everything after a
    // load.
    void entriesChanged(const ChangeSet &changes);

private:
    QDate today() const;
    void announce(const ChangeSet &changes);
    // The lower-cased text a search looks in, and the entry it was made of.
    struct SearchText {
        JournalEntryPtr entry;
        QString text;
    };

    using SearchTexts = QHash<const JournalEntry *, SearchText>;
    struct Loaded;

    // Reads changed rows back in place.
    QCoro::Task<> readBackEntries(ChangedRows rows);
    // Drops the search text of the entry the list holds under the id.
    void forgetText(const QString &id);
    // The search texts of the entries a load read back unchanged; on the
    // worker, from a copy of the texts.
    static SearchTexts keptSearchTexts(const SearchTexts &old, const QList<JournalEntryPtr> &entries);
    const QString &searchText(const JournalEntryPtr &entry) const;

    DataStore &m_data;
    // Newest first, by the epoch milliseconds of each entry's date.
    RecordList<JournalEntry> m_entries;
    // By record, made at the first search of an entry and kept while the
    // list holds that record or, after a load, one read back with the same
    // searched fields. Holding the record keeps its address from reuse.
    mutable SearchTexts m_searchTexts;
};

} // namespace zelmo
