#pragma once

#include "data/deletion.h"
#include "data/vault_file.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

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
    Vault(DataStore &store, QList<VaultFilePtr> &files);

    // Makes the vault folder in the data folder and empties the undo folder.
    // Throws AppError when the vault folder cannot be made.
    void open(const QString &dataDir);
    QString dir() const { return m_dir; }
    QString undoDir() const;

    QCoro::Task<> addFiles(QStringList paths, QString folder);
    QCoro::Task<VaultFilePtr> addJournalFile(QString source, QString name = {});
    // Writes a copy of the record, then puts that copy in the list in place
    // of the record of the same id.
    QCoro::Task<> saveFileMeta(VaultFilePtr file);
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
    // After every change of the list.
    void changed();

private:
    // Puts the record in the list in place of the one of the same id.
    void publish(const VaultFilePtr &file);
    QCoro::Task<> restore(qint64 n, QString keptPath, QString path, int generation);
    void emptyUndoDir();

    DataStore &m_store;
    QList<VaultFilePtr> &m_files;
    QString m_dir;
    // Bumped by wipe: undo handles made before it do nothing.
    int m_generation = 0;
};
