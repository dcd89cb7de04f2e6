#include "data/backup_file.h"

#include "core/format_error.h"
#include "core/json_writer.h"
#include "data/sync_table.h"
#include "data/tables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zelmo {

namespace {

[[noreturn]] void refuse()
{
    throw FormatError(BackupFile::notABackup());
}

QJsonObject objectOf(const QJsonValue &value)
{
    if (!value.isObject())
        refuse();
    return value.toObject();
}

// A table's list: every item an object, and for a backup table every key
// column present and not null (a row without its key cannot be put back).
Rows rowsFrom(const QString &table, const QJsonValue &value)
{
    if (!value.isArray())
        refuse();
    const SyncTable *known = SyncTable::find(table);
    Rows rows;
    for (const QJsonValue &item : value.toArray()) {
        Row row = BackupFile::rowFrom(objectOf(item));
        if (known)
            for (const QString &key : known->keys)
                if (!row.hasValue(key))
                    refuse();
        rows << std::move(row);
    }
    return rows;
}

// A member that may be absent but, when present, is a list of rows.
void takeOptional(BackupFile::Contents &contents, const QJsonObject &object, const QString &table)
{
    const QJsonValue value = object.value(table);
    contents.tables.insert(table, value.isUndefined() ? Rows() : rowsFrom(table, value));
}

// Vault rows name a file: the id must be a text and the path's last part a
// name, or several rows would share one file.
void checkFiles(const Rows &files)
{
    for (const Row &row : files) {
        const QVariant id = row.value(QStringLiteral("id"));
        const QVariant path = row.value(QStringLiteral("path"));
        if (id.typeId() != QMetaType::QString || id.toString().isEmpty() || path.typeId() != QMetaType::QString)
            refuse();
        const QString name = BackupFile::entryNameOf(path.toString());
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            refuse();
    }
}

} // namespace

QByteArray BackupFile::dataJson(const QJsonObject &settings, const QList<std::pair<QString, Rows>> &tables)
{
    // Table by table into one buffer: a large store's text is made once,
    // not once more for the whole.
    QByteArray out = "{\"version\":2,\"settings\":";
    out += QJsonDocument(settings).toJson(QJsonDocument::Compact);
    out += ",\"tables\":{";
    bool first = true;
    for (const auto &[name, rows] : tables) {
        QVariantList list;
        list.reserve(rows.size());
        for (const Row &row : rows)
            list << QVariant::fromValue(row);
        if (!first)
            out += ',';
        first = false;
        out += JsonWriter::write(QVariant(name));
        out += ':';
        out += JsonWriter::write(QVariant(list));
    }
    out += "}}";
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

QString BackupFile::entryNameOf(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators).last();
}

BackupFile::Contents BackupFile::parse(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        refuse();
    const QJsonObject root = doc.object();

    Contents contents;
    contents.settings = objectOf(root.value(QLatin1String("settings")));
    if (root.contains(QLatin1String("tables"))) {
        const QJsonObject tables = objectOf(root.value(QLatin1String("tables")));
        for (auto it = tables.begin(); it != tables.end(); ++it)
            contents.tables.insert(it.key(), rowsFrom(it.key(), it.value()));
    } else {
        for (QLatin1StringView name : {Tables::tasks, Tables::notes, Tables::files})
            takeOptional(contents, root, name);
        const QJsonValue extra = root.value(QLatin1String("extra"));
        if (!extra.isUndefined()) {
            const QJsonObject tables = objectOf(extra);
            for (auto it = tables.begin(); it != tables.end(); ++it)
                contents.tables.insert(it.key(), rowsFrom(it.key(), it.value()));
        }
    }
    checkFiles(contents.tables.value(Tables::files));
    return contents;
}

} // namespace zelmo
