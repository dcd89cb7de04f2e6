#pragma once

// Ten years of heavy use as rows of the app's own tables: tasks, notes, vault
// files (with their bytes), habits with daily logs, money entries with
// categories, budgets and recurring payments, and journal entries, with
// texts that read like a person's. The same time and sizes always give the
// same data.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

namespace zelmo {

class SqlConnection;

class TenYears {
public:
    struct Sizes {
        int tasks = 10000;
        int notes = 2000;
        int files = 2000;
        int habits = 10;
        int habitDays = 1826; // five years of daily logs
        int expenses = 50000;
        int journal = 5000;
    };
    // Ten years of heavy use.
    static Sizes heavy();
    // About one in fifty of everything: for quick checks.
    static Sizes small();

    // One file of the vault: its record's fields and its bytes.
    struct File {
        QString id;
        QString name;
        QString folder;
        QByteArray bytes;
        qint64 created = 0;
    };

    TenYears(QDateTime now, Sizes sizes);

    const Sizes &sizes() const { return m_sizes; }
    // The vault's files, in the order of their rows.
    QList<File> files() const;
    // Writes every row into the open connection (schema in place, default
    // categories included); filePaths gives each file's path as the store keeps
    // it, in the order of files(). Runs inside the caller's transaction.
    void writeRows(SqlConnection &c, const QStringList &filePaths) const;

    // A data folder as the app leaves it after ten years: the database made
    // through the data store, every row written in one transaction, the
    // files' bytes in its vault. Blocks on the event loop.
    static void make(const QString &folder, const QDateTime &now, Sizes sizes);

private:
    void writeTasks(SqlConnection &c) const;
    void writeNotes(SqlConnection &c) const;
    void writeFiles(SqlConnection &c, const QStringList &filePaths) const;
    void writeHabits(SqlConnection &c) const;
    void writeMoney(SqlConnection &c) const;
    void writeRecurring(SqlConnection &c) const;
    void writeJournal(SqlConnection &c) const;

    QDateTime m_now;
    qint64 m_nowMs;
    Sizes m_sizes;
};

} // namespace zelmo
