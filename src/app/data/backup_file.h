#pragma once

#include "core/row.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

namespace zelmo {

// The backup file's "data.json": this version writes version 2 (settings and
// the live rows of the ten backup tables); the reader also takes the older
// layout ("tasks", "notes", "files" and "extra" beside "settings").
class BackupFile {
public:
    static QString notABackup() { return QStringLiteral("Not a Zelmo backup"); }

    // The archive's entries: "data.json" first, then each vault file under
    // its name in the vault.
    static QString dataEntry() { return QStringLiteral("data.json"); }
    static QString vaultEntry(const QString &name) { return QStringLiteral("vault/") + name; }
    // The name a vault file's entry has on the device that wrote it: the
    // last part of its stored path, as it was written.
    static QString entryNameOf(const QString &path);
    // The most data.json may hold once inflated.
    static constexpr qint64 maxDataSize = qint64(512) << 20;

    struct Contents {
        QHash<QString, Rows> tables;
        QJsonObject settings;
    };
    // Throws FormatError(notABackup()) unless the text is a JSON object with
    // a "settings" object and every list of rows has the shape a backup
    // writes: a row of a backup table has its key columns, and a vault row a
    // text id and a path that ends in a name.
    static Contents parse(const QByteArray &json);

    // A row of a backup as the database takes it: whole JSON numbers as
    // integers, others as reals, null as NULL.
    static Row rowFrom(const QJsonObject &object);
};

} // namespace zelmo
