#pragma once

#include "core/change_set.h"
#include "core/clock.h"
#include "core/deletion.h"
#include "core/row.h"
#include "data/changed_rows.h"
#include "data/coalesced_run.h"
#include "data/database.h"
#include "data/note.h"
#include "data/record_list.h"
#include "data/restore_gate.h"
#include "data/schema.h"
#include "data/task.h"
#include "data/vault_file.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace zelmo {

class Vault;

// The one owner of the database, the vault (a Vault) and the in-memory lists
// of tasks, notes and vault files. The habit, money and journal stores, the
// vault, a backup's restore and the sync engine write through its change
// bookkeeping: every write stamps the row with the time, a fresh change
// number reserved here on the UI thread, its source and its deletion mark,
// and fires localChanges(). The tables are Schema's; backups are written by
// BackupWriter and restored by BackupReader.
class DataStore : public QObject {
    Q_OBJECT
public:
    using DatabaseFactory = std::function<std::unique_ptr<Database>()>;
    using ReloadHook = std::function<QCoro::Task<>()>;
    using RowsHook = std::function<QCoro::Task<>(ChangedRows)>;

    static constexpr int kSchemaVersion = Schema::kVersion;

    explicit DataStore(Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~DataStore() override;

    // Opens the data folder (the per-user application-support folder when
    // none is given) and "quenby.db" in it at schema version 6, creating or
    // upgrading the schema, then loads the lists and notifies. A file written
    // by a later edition is refused and left untouched.
    QCoro::Task<> init(QString dir = {}, DatabaseFactory factory = {});
    // Closes the database; every job issued before has run.
    QCoro::Task<> close();
    bool isOpen() const { return m_db != nullptr; }

    // The open database; throws StateError before init.
    Database &db() const;
    QString dataDir() const { return m_dir; }
    QString vaultDir() const;
    QString undoDir() const;
    QString databasePath() const;
    Clock &clock() const { return m_clock; }

    // Change bookkeeping.
    qint64 seq() const { return m_seq; }
    qint64 nextSeq() { return ++m_seq; }
    // Takes count numbers in one go (a merge's rows) and returns the first;
    // those the merge leaves unused stay unused.
    qint64 reserveSeqs(qint64 count)
    {
        const qint64 first = m_seq + 1;
        m_seq += count;
        return first;
    }
    qint64 nowTs() const { return m_clock.nowMs(); }

    // Inserts or replaces one row by its primary key.
    QCoro::Task<> put(QString table, Row row);
    // Marks the live rows whose columns equal the match deleted, under one
    // change number, which it returns (also when nothing matched).
    QCoro::Task<qint64> tombstone(QString table, Row match);
    // Revives the rows of one table that change number n marked deleted,
    // under a fresh change number, and returns them by key.
    QCoro::Task<ChangedRows> restoreDeleted(QString table, qint64 n);
    // Updates live rows of "expenses" that equal the match, in place.
    QCoro::Task<qint64> touch(Row values, Row match);
    // The highest change number among rows last written on this device.
    QCoro::Task<qint64> localChangeSeq();
    // The change columns of a row written on this device.
    static void stamp(Row &row, qint64 ts, qint64 sq);
    // The statement that inserts or replaces a row of these columns.
    static QString insertSql(const QString &table, const QStringList &columns);

    // The columns of a synced table, in table order; empty for any other name.
    QStringList columnsOf(const QString &table) const { return m_columns.value(table); }
    // Throws FormatError unless the table is synced and every key is one of
    // its columns: statements are only ever built from known names.
    void checkColumns(const QString &table, const QStringList &columns) const;

    // Re-reads the three lists, runs the reload hooks in the order they were
    // added, then notifies. One reload runs at a time; a call made while one
    // runs makes it run once more and completes with the outcome of that
    // run (its failure too).
    QCoro::Task<> reload();
    // Notifies without reading anything.
    void refresh();
    void addReloadHook(ReloadHook hook) { m_reloadHooks.append(std::move(hook)); }

    // Reads changed rows back into the lists in place, without a reload:
    // the hooks added for their table run in the order they were added, each
    // reading the rows into records on the database's worker and notifying
    // with what changed. The data store's own lists take part the same way.
    QCoro::Task<> readBack(ChangedRows rows);
    void addRowsHook(const QString &table, RowsHook hook) { m_rowsHooks[table].append(std::move(hook)); }
    // What a merge of rows from another device calls once it has written
    // them: the rows of the table with these keys (each the table's key
    // columns) are read back, and those now marked deleted leave the lists.
    // Throws FormatError for a table or key that is not a synced one's.
    QCoro::Task<> mergeRows(QString table, QList<Row> keys);

    const QList<TaskPtr> &tasks() const { return m_tasks.items(); }
    const QList<NotePtr> &notes() const { return m_notes.items(); }
    const QList<VaultFilePtr> &files() const { return m_files.items(); }

    // Tasks and notes. Each operation writes first and publishes its records
    // only once the write has succeeded; a failed write leaves the lists as
    // they were and throws.
    QCoro::Task<> saveTask(Task task);
    // New tasks, written in one transaction.
    QCoro::Task<> saveTasks(QList<Task> tasks);
    // Completes or reopens a task; an open repeating task with a due time
    // moves to its next due time instead and stays open.
    QCoro::Task<> toggleDone(TaskPtr task);
    QCoro::Task<> snooze(TaskPtr task, std::chrono::milliseconds duration);
    QCoro::Task<DeletionPtr> deleteTask(TaskPtr task);
    // Stamps the note's "updated" with now.
    QCoro::Task<> saveNote(Note note);
    QCoro::Task<DeletionPtr> deleteNote(NotePtr note);
    // The first due time after a completion: at least one repeat step, then
    // more until it is no longer before now, computed without walking the
    // periods in between (a due time centuries old returns at once). Throws
    // FormatError when no valid time follows.
    static QDateTime nextDue(const QDateTime &due, const QString &repeat, const QDateTime &now);

    // A handle whose undo revives the rows of change number n and reads them
    // back into the lists.
    DeletionPtr undoable(const QString &table, qint64 n);
    // The undo handle of every delete over this store: its undo and finish
    // do nothing once the store is gone or wipeAll has run since it was
    // made, so no handle brings a row of the old data into the new.
    static DeletionPtr deletion(QPointer<DataStore> store, Deletion::Action undo, Deletion::Action finish = {});

    // The vault (see Vault).
    QCoro::Task<QList<VaultFilePtr>> addFiles(QStringList paths, QString folder);
    QCoro::Task<VaultFilePtr> addJournalFile(QString source, QString name = {});
    QCoro::Task<> saveFileMeta(VaultFile file);
    QCoro::Task<DeletionPtr> deleteFile(VaultFilePtr file, bool keepForUndo = false);
    QCoro::Task<DeletionPtr> deleteFiles(QList<VaultFilePtr> files, bool keepForUndo = false);
    bool hasLocalFile(const VaultFile &file) const;
    QList<VaultFilePtr> visibleFiles() const;
    void removeLocalBytes(const VaultFile &file);
    // Erases every record and vault file and opens a fresh, empty store.
    QCoro::Task<> wipeAll();

    // A name that is safe inside the vault folder: the last segment of a
    // path written on any device, without control characters, cut to the
    // file system's limit with its extension kept.
    static QString safeName(const QString &text);
    QString vaultPathOf(const QString &storedPath) const;
    QString localPathFor(const QString &id, const QString &name) const;

    // The backup file: a zip with "data.json" and the vault files (see
    // BackupWriter and BackupReader).
    // The progress, when given, hears the bytes written of the total.
    QCoro::Task<> exportBackup(QString path, QJsonObject settings, std::function<void(qint64, qint64)> progress = {});
    // Replaces every record and vault file with the backup's and returns its
    // settings for the caller to apply. Throws FormatError("Not a Zelmo
    // backup") for anything that is not one, and a FormatError naming the
    // table and the row when a row could not be read; nothing local changes
    // then. The progress, when given, hears the bytes of the rows written
    // and the vault files laid out. Writes of the backup's tables asked for
    // until it and its reload have ended wait, then fail with
    // StateError(RestoreGate::replacedData()) when the data was replaced;
    // reads go on.
    QCoro::Task<QJsonObject> importBackup(QString path, std::function<void(qint64, qint64)> progress = {});
    // Whether a restore is running (from its start to the end of its reload).
    bool isRestoring() const { return m_restores.isClosed(); }

    // The schema steps (see Schema), run inside the open's transaction.
    static void createAllTables(SqlConnection &c);
    static void createExtraTables(SqlConnection &c);
    static void createKv(SqlConnection &c);
    static void createJournal(SqlConnection &c);
    // Brings a file of schema version 1 to 5 up to 6 (without setting it).
    static void upgrade(SqlConnection &c, int fromVersion, qint64 nowMs);
    // The schema version in a database file's header (user_version at byte
    // 60), or 0 for a file too short to have one. Throws when unreadable.
    static int fileVersion(const QString &path);

Q_SIGNALS:
    // After every change of the lists.
    void changed();
    // What a change did to one list, just before changed(); everything
    // after a reload.
    void tasksChanged(const ChangeSet &changes);
    void notesChanged(const ChangeSet &changes);
    void filesChanged(const ChangeSet &changes);
    // When a reload has ended (also when it failed).
    void reloadEnded();
    // After every write made here (not after merges).
    void localChanges();

private:
    QCoro::Task<> reloadOnce();
    void addOwnRowsHooks();
    template<typename Record, typename Finish>
    QCoro::Task<> readBackInto(ChangedRows rows, RecordList<Record> *list,
                               void (DataStore::*listChanged)(const ChangeSet &), Finish finish);
    // Emits the list's signal (unless nothing changed), then changed().
    void announce(void (DataStore::*listChanged)(const ChangeSet &), const ChangeSet &changes);
    void noteEdit(const QString &verb, const QString &table);
    QString whereOf(const QString &table, const Row &match, QVariantList *args) const;
    // insertSql() for the row's columns, checked and built once per table
    // for as long as its rows keep the same columns.
    const QString &insertSqlFor(const QString &table, const Row &row);
    static QCoro::Task<> unlessWiped(QPointer<DataStore> store, int wipes, Deletion::Action action);
    // A write of the table waits for the restore that runs (see RestoreGate).
    bool heldByRestore(const QString &table) const;

    Clock &m_clock;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Database> m_opening;
    QString m_dir;
    DatabaseFactory m_factory;
    QList<ReloadHook> m_reloadHooks;
    QHash<QString, QList<RowsHook>> m_rowsHooks;
    QHash<QString, QStringList> m_columns;
    struct InsertSql {
        QStringList columns;
        QString sql;
    };
    QHash<QString, InsertSql> m_inserts;
    qint64 m_seq = 0;
    // Bumped by wipeAll: the handles of deletes made before do nothing.
    int m_wipes = 0;
    RecordList<Task> m_tasks;
    RecordList<Note> m_notes;
    RecordList<VaultFile> m_files;
    std::unique_ptr<Vault> m_vault;
    // One reload at a time; a call made meanwhile gets the run after it.
    CoalescedRun m_reloads;
    RestoreGate m_restores;
};

} // namespace zelmo
