#include "data/backup_file.h"

#include "core/format_error.h"
#include "core/json_writer.h"
#include "data/tables.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zelmo {

namespace {

Rows rowsFrom(const QJsonValue &value)
{
    Rows rows;
    for (const QJsonValue &item : value.toArray())
        if (item.isObject())
            rows << BackupFile::rowFrom(item.toObject());
    return rows;
}

} // namespace

QByteArray BackupFile::dataJson(const QJsonObject &settings, const QList<std::pair<QString, Rows>> &tables)
{
    Row tablesObject;
    for (const auto &[name, rows] : tables) {
        QVariantList list;
        list.reserve(rows.size());
        for (const Row &row : rows)
            list << QVariant::fromValue(row);
        tablesObject.insert(name, list);
    }
    QByteArray out = "{\"version\":2,\"settings\":";
    out += QJsonDocument(settings).toJson(QJsonDocument::Compact);
    out += ",\"tables\":";
    out += JsonWriter::write(QVariant::fromValue(tablesObject));
    out += '}';
    return out;
}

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

BackupFile::Contents BackupFile::parse(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw FormatError(notABackup());
    const QJsonObject root = doc.object();
    const QJsonValue settings = root.value(QLatin1String("settings"));
    if (!settings.isObject())
        throw FormatError(notABackup());

    Contents contents;
    contents.settings = settings.toObject();
    if (root.contains(QLatin1String("tables"))) {
        const QJsonObject tables = root.value(QLatin1String("tables")).toObject();
        for (auto it = tables.begin(); it != tables.end(); ++it)
            contents.tables.insert(it.key(), rowsFrom(it.value()));
    } else {
        for (QLatin1StringView name : {Tables::tasks, Tables::notes, Tables::files})
            contents.tables.insert(name, rowsFrom(root.value(name)));
        const QJsonObject extra = root.value(QLatin1String("extra")).toObject();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            contents.tables.insert(it.key(), rowsFrom(it.value()));
    }
    return contents;
}

} // namespace zelmo
