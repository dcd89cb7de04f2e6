#pragma once

#include "core/deletion.h"
#include "data/journal_entry.h"
#include "data/journal_insights.h"
#include "data/vault_file.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class DataStore;

// The journal's entries in memory, newest first, written through the data
// store. Attachments are vault files of the folder ".journal"; deleting an
// entry sets its files aside so that undo brings them back. Whether the
// journal may be opened is decided by its lock, not here.
class JournalStore : public QObject {
    Q_OBJECT
public:
    // Registers load() as a reload hook of the data store.
    explicit JournalStore(DataStore &data, QObject *parent = nullptr);

    // Re-reads the live entries; a row that cannot be read is skipped and
    // logged.
    QCoro::Task<> load();
    QCoro::Task<> save(JournalEntryPtr entry);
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

    const QList<JournalEntryPtr> &entries() const { return m_entries; }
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

private:
    static QCoro::Task<> loadIfAlive(QPointer<JournalStore> self);
    QDate today() const;
    void place(const JournalEntryPtr &entry);
    void forget(const QString &id);
    const QString &searchText(const JournalEntry &entry) const;

    // The lower-cased text a search looks in, with the texts it was made of.
    struct SearchText {
        QString title;
        QString body;
        QString place;
        QStringList tags;
        QString lowered;
    };

    DataStore &m_data;
    QList<JournalEntryPtr> m_entries;
    mutable QHash<const JournalEntry *, SearchText> m_searchTexts;
};
