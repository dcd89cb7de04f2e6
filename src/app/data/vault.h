#pragma once

#include "core/change_set.h"
#include "core/deletion.h"
#include "data/record_list.h"
#include "data/vault_file.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace zelmo {

class DataStore;

// The vault: the folder "vault" in the data folder that holds the bytes of
// every file the user keeps, each under its diskName, and the rows of
// "files" that describe them. Owned by the data store, whose change
// bookkeeping writes the rows; the list of records is the store's, beside
// the other lists its reload fills, and the vault changes it only after a
// write has gone through.
class Vault : public QObject {
    Q_OBJECT
public:
    Vault(DataStore &store, RecordList<VaultFile> &files);

    // Makes the vault folder in the data folder, open to the owner only, and
    // empties the undo folder.
    // Throws AppError when the vault folder cannot be made.
    void open(const QString &dataDir);
    QString dir() const { return m_dir; }
    QString undoDir() const;

    // Copies each file in and completes with the records it added, in the
    // order of the paths: what a caller attaches is what its copy made, not
    // whatever else reached the list meanwhile.
    QCoro::Task<QList<VaultFilePtr>> addFiles(QStringList paths, QString folder);
    QCoro::Task<VaultFilePtr> addJournalFile(QString source, QString name = {});
    // Writes a copy of the record, then puts that copy in the list in place
    // of the record of the same id.
    QCoro::Task<> saveFileMeta(VaultFile file);
    QCoro::Task<DeletionPtr> deleteFile(VaultFilePtr file, bool keepForUndo = false);
    // Deletes the files together: the undo brings back every file's bytes
    // before any record, and when one cannot come back it fails with no
    // record restored and the bytes already moved set aside again.
    QCoro::Task<DeletionPtr> deleteFiles(QList<VaultFilePtr> files, bool keepForUndo = false);
    bool hasLocalFile(const VaultFile &file) const;
    QList<VaultFilePtr> visibleFiles() const;
    void removeLocalBytes(const VaultFile &file);
    // Removes the vault folder and the undo copies. The store empties the
    // list and voids the undo handles made before.
    void wipe();

    // A name that is safe inside the vault folder: the last segment of a
    // path written on any device, without control characters, cut to the
    // file system's limit with its extension kept.
    static QString safeName(const QString &text);
    // The name of a file's bytes in the vault folder, "<id>_<name>" with
    // both parts safe and the whole cut to the file system's limit. Adding,
    // loading, deleting, undoing, saving and restoring a backup all name
    // the bytes through it; the record keeps the name the user gave.
    static QString diskName(const QString &id, const QString &name);
    QString vaultPathOf(const QString &storedPath) const;
    QString localPathFor(const QString &id, const QString &name) const;
    static QString localPathIn(const QString &vaultDir, const QString &id, const QString &name);
    // Where a loaded record's bytes lie in the vault folder: localPathFor
    // its id and name. Bytes of this id still under the stored path's older
    // name are renamed there. Safe on the database's worker.
    static QString pathOnLoad(const QString &vaultDir, const VaultFile &stored);

Q_SIGNALS:
    // What changed in the list, before changed() (a journal attachment
    // added announces only this).
    void filesChanged(const ChangeSet &changes);
    // After every change of the list.
    void changed();

private:
    // Emits filesChanged (unless nothing changed), then changed().
    void announce(const ChangeSet &changes);
    // One deleted file: the change number of its row, where its bytes were
    // set aside (empty when they were not) and where they lay.
    struct Removed {
        qint64 n = 0;
        QString kept;
        QString path;
    };
    QCoro::Task<QString> setAside(QString path, bool keepForUndo);
    DeletionPtr deletionOf(QList<Removed> removed);
    QCoro::Task<> restore(QList<Removed> removed);
    void emptyUndoDir();
    static QString idPrefix(const QString &id);

    DataStore &m_store;
    RecordList<VaultFile> &m_files;
    QString m_dir;
};

} // namespace zelmo
