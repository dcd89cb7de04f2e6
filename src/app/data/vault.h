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
// every file the user keeps, each under "<id>_<name>", and the rows of
// "files" that describe them. Owned by the data store, whose change
// bookkeeping writes the rows; the list of records is the store's, beside
// the other lists its reload fills, and the vault changes it only after a
// write has gone through.
class Vault : public QObject {
    Q_OBJECT
public:
    Vault(DataStore &store, RecordList<VaultFile> &files);

    // Makes the vault folder in the data folder and empties the undo folder.
    // Throws AppError when the vault folder cannot be made.
    void open(const QString &dataDir);
    QString dir() const { return m_dir; }
    QString undoDir() const;

    QCoro::Task<> addFiles(QStringList paths, QString folder);
    QCoro::Task<VaultFilePtr> addJournalFile(QString source, QString name = {});
    // Writes a copy of the record, then puts that copy in the list in place
    // of the record of the same id.
    QCoro::Task<> saveFileMeta(VaultFile file);
    QCoro::Task<DeletionPtr> deleteFile(VaultFilePtr file, bool keepForUndo = false);
    bool hasLocalFile(const VaultFile &file) const;
    QList<VaultFilePtr> visibleFiles() const;
    void removeLocalBytes(const VaultFile &file);
    // Removes the vault folder and the undo copies; undo handles made before
    // do nothing. The store empties the list.
    void wipe();

    // A name that is safe inside the vault folder: the last segment of a
    // path written on any device, without control characters, cut to the
    // file system's limit with its extension kept.
    static QString safeName(const QString &text);
    QString vaultPathOf(const QString &storedPath) const;
    QString localPathFor(const QString &id, const QString &name) const;

Q_SIGNALS:
    // What changed in the list, before changed() (a journal attachment
    // added announces only this).
    void filesChanged(const ChangeSet &changes);
    // After every change of the list.
    void changed();

private:
    // Emits filesChanged (unless nothing changed), then changed().
    void announce(const ChangeSet &changes);
    QCoro::Task<> restore(qint64 n, QString keptPath, QString path, int generation);
    void emptyUndoDir();

    DataStore &m_store;
    RecordList<VaultFile> &m_files;
    QString m_dir;
    // Bumped by wipe: undo handles made before it do nothing.
    int m_generation = 0;
};

} // namespace zelmo
