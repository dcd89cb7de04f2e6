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

    static QByteArray dataJson(const QJsonObject &settings, const QList<std::pair<QString, Rows>> &tables);

    struct Contents {
        QHash<QString, Rows> tables;
        QJsonObject settings;
    };
    // Throws FormatError(notABackup()) unless the text is a JSON object with
    // a "settings" object.
    static Contents parse(const QByteArray &json);

    // A row of a backup as the database takes it: whole JSON numbers as
    // integers, others as reals, null as NULL.
    static Row rowFrom(const QJsonObject &object);
};

} // namespace zelmo
