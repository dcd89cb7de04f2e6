/*
 * Turns parsed backup JSON into database rows and reads a whole backup into memory. The parse
 * hands the text to BackupData, whose constructor and row reads do the checking, and copies out
 * the settings and every listed table.
 */
#include "data/backup_file.h"

#include "data/backup_data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zelmo {

Row BackupFile::rowFrom(const QJsonObject &object)
{
    Row row;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            row.insert(it.key(), QVariant());
            break;
        case QJsonValue::Bool:
            // Booleans become the integers 1 and 0, so true is stored as 1.
            row.insert(it.key(), qint64(value.toBool() ? 1 : 0));
            break;
        case QJsonValue::Double:
            row.insert(it.key(), value.toVariant()); // qlonglong for whole numbers
            break;
        case QJsonValue::String:
            row.insert(it.key(), value.toString());
            break;
        default: {
            // Nested values are not columns of ours; keep them as their text.
            const QJsonDocument nested = value.isArray() ? QJsonDocument(value.toArray())
                                                         : QJsonDocument(value.toObject());
            row.insert(it.key(), QString::fromUtf8(nested.toJson(QJsonDocument::Compact)));
        }
        }
    }
    return row;
}

QString BackupFile::entryNameOf(const QString &path)
{
    // Both separators count, since the path may come from another system: "C:\v\a.txt" and
    // "/v/a.txt" both give "a.txt". A path ending in a separator gives an empty name.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators).last();
}

BackupFile::Contents BackupFile::parse(const QByteArray &json)
{
    const BackupData data(json);
    Contents contents;
    contents.settings = data.settings();
    // This holds all rows of all tables at once, unlike reading through BackupData a row at a
    // time.
    for (const QString &table : data.tables())
        contents.tables.insert(table, data.rows(table));
    return contents;
}

} // namespace zelmo
