#pragma once

#include "core/row.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace zelmo {

// A backup's data.json, its layout checked once whole and then read a table
// at a time: each row is parsed and checked as it is handed over, so a large
// backup is never held as rows all at once. Takes both layouts BackupFile
// describes.
class BackupData {
public:
    // Throws FormatError(BackupFile::notABackup()) unless the text is a JSON
    // object with a "settings" object, a list for every table and vault rows
    // that name their files (see BackupFile::parse).
    explicit BackupData(QByteArray json);

    const QJsonObject &settings() const { return m_settings; }
    // The tables the backup lists, in no particular order.
    QStringList tables() const { return m_tables.keys(); }
    // A table's rows; none for a table the backup does not list.
    qsizetype count(const QString &table) const;
    // Throws FormatError(BackupFile::notABackup()) at the first row without
    // the shape a backup writes.
    void eachRow(const QString &table, const std::function<void(Row &&)> &onRow) const;
    Rows rows(const QString &table) const;
    // The vault rows, checked once when the data was read.
    const Rows &files() const { return m_files; }
    // Each row's JSON text as it lies in the data, checked for its nesting
    // only: the reader of it checks the rest.
    void eachRowText(const QString &table, const std::function<void(QByteArrayView)> &onRow) const;
    // The bytes of a table's rows' text.
    qint64 textSize(const QString &table) const;
    // Reads every row of the backup tables as the load of its table would,
    // one row at a time. Throws FormatError(BackupFile::notABackup()) at the
    // first row without the shape a backup writes, and a FormatError naming
    // the table and the row at the first one the load would skip.
    void checkRecords() const;

private:
    // Where each row of a table's list lies in the text.
    struct Table {
        QList<QByteArrayView> rows;
    };
    void readTop();
    void readTables(QByteArrayView tables);
    void addTable(const QString &name, QByteArrayView rows);
    void checkFiles();
    static Row checkedRow(const QString &table, QByteArrayView item);

    QByteArray m_json;
    QJsonObject m_settings;
    QHash<QString, Table> m_tables;
    Rows m_files;
};

} // namespace zelmo
