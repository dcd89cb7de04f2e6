/*
 * Sends out the rows of the synced tables that changed since a given change number, and merges
 * rows from another device into them. A merge gathers the schema, change numbers and clock on the
 * calling side, then hands a Merge object to a worker transaction that goes table by table. Its
 * findings come back as a MergeOutcome, and only after the commit are vault bytes removed,
 * settings applied and log lines written. A merge leaves the lists alone: publish() updates them
 * from the keys in ApplyResult, which add() can sum over several pages.
 */
#include "sync/sync_engine.h"

#include "core/diag.h"
#include "core/format_error.h"
#include "core/state_error.h"
#include "data/data_store.h"
#include "data/sql_columns.h"
#include "data/sql_statement.h"
#include "data/sync_table.h"
#include "data/tables.h"
#include "data/vault.h"
#include "data/vault_file.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"

#include <QPointer>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace zelmo {

namespace {

// lookupSql() and changedRows() also spell some of these names out inside SQL text, so a renamed
// column has to change in both places.
const QString kTs = QStringLiteral("ts");
const QString kSq = QStringLiteral("sq");
const QString kSrc = QStringLiteral("src");
const QString kDel = QStringLiteral("del");
const QString kDue = QStringLiteral("due");
const QString kNotified = QStringLiteral("notified");
const QString kLastNotified = QStringLiteral("lastNotified");
const QString kPath = QStringLiteral("path");
const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kKey = QStringLiteral("key");
const QString kValue = QStringLiteral("value");

bool isWhole(const QVariant &value)
{
    // Unsigned 64-bit values and doubles fall to the default, so a "ts" of 5.0 is refused although
    // it has no fraction. Each type listed fits in a qint64, which lets callers use toLongLong()
    // without loss.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Lists and objects are no value of a column: binding one would store some
// text of it.
bool isScalar(const QVariant &value)
{
    // An invalid or null value passes as a scalar, so a NULL column can still be written; keyOf()
    // tests for null on its own.
    switch (value.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QStringList:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonValue:
        return false;
    default:
        return true;
    }
}

// A column of the row SQLite is on, as the engine hands values on.
QVariant columnValue(const SqlColumns &columns, int i)
{
    // Text and blobs are copied into Qt types, because SQLite's own buffers last only until the
    // statement steps on. NULL becomes an invalid QVariant, which sameValue() treats as null.
    switch (columns.kind(i)) {
    case SqlColumns::Kind::Integer:
        return QVariant(columns.integer(i));
    case SqlColumns::Kind::Real:
        return QVariant(columns.real(i));
    case SqlColumns::Kind::Text:
        return QVariant(QString::fromUtf8(columns.text(i)));
    case SqlColumns::Kind::Blob:
        return QVariant(columns.blob(i).toByteArray());
    case SqlColumns::Kind::Null:
        break;
    }
    return QVariant();
}

// --- the merge, on the worker ---------------------------------------------------

// How the rows of one table with one order of columns are written: worked
// out once for every run of rows that name the same columns.
struct Layout {
    // The column names in the exact order the row had them. The positions below index into this
    // order, so a layout fits a row only if its key list is equal, order included.
    QStringList incoming;
    // Where each of the table's key columns is in an incoming row (-1: absent).
    QList<qsizetype> keyAt;
    qsizetype tsAt = -1;
    qsizetype delAt = -1;
    // Extra columns a table's rules read: tasks' "due", files' "name", kv's
    // "key" and "value".
    qsizetype dueAt = -1;
    qsizetype nameAt = -1;
    qsizetype kvKeyAt = -1;
    qsizetype kvValueAt = -1;
    // The incoming columns written as they came.
    QList<qsizetype> kept;
    // Counted once for the layout, then added to the table's total for each row that uses it: 2
    // unknown columns over 50 rows make 100 dropped values.
    qsizetype unknown = 0;
    // Null until layoutFor() has filled the layout. The statement belongs to the connection.
    SqlStatement *insert = nullptr;
};

// A file whose deletion was merged, with the names its bytes may be stored under on this device.
struct DeletedFile {
    QString id;
    QStringList names;
};

// A live "kv" row that was written, held back until the commit so that no setting is applied from
// a merge that rolls back.
struct KvRow {
    QString key;
    QVariant value;
};

// What the job hands back to the UI thread.
struct MergeOutcome {
    ApplyResult result;
    QList<std::pair<QString, qsizetype>> tally;
    QList<KvRow> settings;
    QList<DeletedFile> deletedFiles;
    // Why rows were left out, with how many each.
    QList<std::pair<QString, qsizetype>> leftOut;
    QList<std::pair<QString, qsizetype>> unknownColumns;
};

// Good for a single run: run() moves the outcome out, and the change numbers are used up on the
// way. It holds copies of what it needs from the store, so the worker does not reach into the
// store object.
class Merge {
public:
    Merge(RowSet rows, qint64 offset, QString from, qint64 now, qint64 firstSeq, QString vaultDir,
          QHash<QString, QStringList> columns)
        : m_rows(std::move(rows)),
          m_offset(offset),
          m_from(std::move(from)),
          m_now(now),
          m_nextSeq(firstSeq),
          m_vaultDir(std::move(vaultDir)),
          m_columns(std::move(columns))
    {
    }

    MergeOutcome run(SqlConnection &c)
    {
        for (const SyncTable &table : SyncTable::all()) {
            const Rows &rows = m_rows.rows(table.name);
            if (rows.isEmpty())
                continue;
            m_table = &table;
            // Both value() calls return copies that share the buffer held by m_columns, so the two
            // iterators span one list and stay valid after the temporaries are gone.
            m_known = QSet<QString>(m_columns.value(table.name).cbegin(), m_columns.value(table.name).cend());
            m_lookup = &c.statement(lookupSql(table));
            // Positions and the insert statement belong to one table. Without this reset, a table
            // whose rows name the same columns as the previous one would be written through the
            // previous table's insert.
            m_layout = Layout();
            qsizetype written = 0;
            for (const Row &row : rows)
                written += mergeRow(c, row) ? 1 : 0;
            if (written > 0) {
                m_out.result.tables << table.name;
                m_out.tally.append({table.name, written});
            }
            if (m_unknownColumns > 0)
                m_out.unknownColumns.append({table.name, m_unknownColumns});
            m_unknownColumns = 0;
        }
        // The loop above does not visit tables outside SyncTable. Their rows are counted as left
        // out instead of failing the merge, so the other rows still go in.
        for (const RowSet::Table &table : m_rows.tables())
            if (!SyncTable::find(table.name))
                leaveOut(QStringLiteral("of a table that is not synced"), table.rows.size());
        return std::move(m_out);
    }

private:
    // The local row's columns a merge reads: its time and what the table's
    // local-only rules keep.
    static QString lookupSql(const SyncTable &table)
    {
        // The key terms follow table.keys, the order in which keyOf() fills its values, so each
        // binds to its own placeholder. The selected columns are read by position in findLocal():
        // "ts" at 0, the extras from 1 on. Change both methods together.
        QStringList terms;
        for (const QString &key : table.keys)
            terms << SqlConnection::quoted(key) + QStringLiteral("=?");
        QString columns = kTs;
        if (table.name == Tables::tasks)
            columns += QStringLiteral(", notified, due");
        else if (table.name == Tables::habits)
            columns += QStringLiteral(", lastNotified");
        else if (table.name == Tables::files)
            columns += QStringLiteral(", name");
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
            .arg(columns, SqlConnection::quoted(table.name), terms.join(QStringLiteral(" AND ")));
    }

    // Without a local row, ts stays 0 but is not compared: mergeRow() tests found first, so even a
    // row whose corrected time is 0 or below is taken in.
    struct Local {
        bool found = false;
        qint64 ts = 0;
        QVariant notified;
        QVariant due;
        QVariant extra; // habits' lastNotified, files' name
    };

    Local findLocal(const QVariantList &key)
    {
        Local local;
        const bool tasks = m_table->name == Tables::tasks;
        m_lookup->eachRaw(key, [&local, tasks](const SqlColumns &columns) {
            local.found = true;
            local.ts = columns.integer(0);
            if (tasks) {
                local.notified = columnValue(columns, 1);
                local.due = columnValue(columns, 2);
            } else if (columns.count() > 1) {
                local.extra = columnValue(columns, 1);
            }
        });
        return local;
    }

    void layoutFor(SqlConnection &c, const Row &row)
    {
        const QStringList incoming = row.keys();
        // The null test covers the first row of a table: a row without columns would otherwise
        // equal the empty layout and be used without a statement.
        if (m_layout.insert && incoming == m_layout.incoming)
            return;
        Layout layout;
        layout.incoming = incoming;
        const SyncTable &table = *m_table;
        for (const QString &key : table.keys)
            layout.keyAt << incoming.indexOf(key);
        QStringList written;
        for (qsizetype i = 0; i < incoming.size(); ++i) {
            const QString &column = incoming[i];
            // Noted before the checks below, because "ts" is needed for the comparison although it
            // is not written as it came.
            if (column == kTs)
                layout.tsAt = i;
            else if (column == kDel)
                layout.delAt = i;
            if (table.name == Tables::tasks && column == kDue)
                layout.dueAt = i;
            if (table.name == Tables::files && column == kName)
                layout.nameAt = i;
            if (table.name == Tables::kv && column == kKey)
                layout.kvKeyAt = i;
            if (table.name == Tables::kv && column == kValue)
                layout.kvValueAt = i;
            // Built from the names the schema reports, never from what came.
            if (!m_known.contains(column)) {
                ++layout.unknown;
                continue;
            }
            // The merge supplies these itself: the corrected time, a fresh change number, the
            // sender's id and this device's own local-only values. Keeping the incoming ones too
            // would name a column twice in the insert.
            if (column == kTs || column == kSq || column == kSrc || table.localOnly.contains(column))
                continue;
            layout.kept << i;
        }
        // In the table's own order, so rows naming the same columns in
        // another order share one statement.
        const QStringList &schema = m_columns.value(table.name);
        // The sort moves positions, not names. With the schema a, b, c and a row naming c, a, b,
        // the positions 0, 1, 2 become 1, 2, 0, which gives the columns a, b, c.
        std::sort(layout.kept.begin(), layout.kept.end(),
                  [&](qsizetype a, qsizetype b) { return schema.indexOf(incoming[a]) < schema.indexOf(incoming[b]); });
        for (const qsizetype i : std::as_const(layout.kept))
            written << incoming[i];
        // write() appends its values in this same order: kept columns, "ts", "sq", "src", then the
        // local-only columns the schema has. Changing one side alone would bind values to the
        // wrong columns.
        written << kTs << kSq << kSrc;
        for (const QString &column : table.localOnly)
            if (m_known.contains(column))
                written << column;
        layout.insert = &c.statement(DataStore::insertSql(table.name, written));
        m_layout = std::move(layout);
        // Making a statement may have emptied the connection's cache, and
        // the look-up's statement with it.
        m_lookup = &c.statement(lookupSql(table));
    }

    void leaveOut(const QString &why, qsizetype count = 1)
    {
        // Reasons are matched by their text, so equal wording adds to one count and the log shows
        // one entry per reason.
        for (auto &entry : m_out.leftOut)
            if (entry.first == why) {
                entry.second += count;
                return;
            }
        m_out.leftOut.append({why, count});
    }

    // The key of a row, or none when a key column is missing or is no value.
    std::optional<QVariantList> keyOf(const Row &row)
    {
        // The values come out in the order of the table's keys, which lookupSql() and
        // noteWritten() both rely on. One bad column voids the whole key, since the look-up binds
        // one value per key column.
        QVariantList key;
        for (const qsizetype index : m_layout.keyAt) {
            if (index < 0)
                return std::nullopt;
            const QVariant &value = at(row, index);
            if (!value.isValid() || value.isNull() || !isScalar(value))
                return std::nullopt;
            key << value;
        }
        return key;
    }

    bool hasListValue(const Row &row) const
    {
        // Only columns that will be written matter. A list in a column the table lacks is dropped
        // with that column and does not cost the row.
        for (const qsizetype at : m_layout.kept)
            if (!isScalar((row.begin() + at)->second))
                return true;
        return false;
    }

    static const QVariant &at(const Row &row, qsizetype index)
    {
        // The function returns a reference, so an absent column needs an object that outlives the
        // call. Converted, this invalid value reads as 0 or as an empty string.
        static const QVariant none;
        return index < 0 ? none : (row.begin() + index)->second;
    }

    // Writes the row unless ours is as new; returns whether it did.
    bool mergeRow(SqlConnection &c, const Row &row)
    {
        // Has to come first: the positions used below are those of this row's own layout.
        layoutFor(c, row);
        m_unknownColumns += m_layout.unknown;
        const QVariant &ts = at(row, m_layout.tsAt);
        // Tested before the key, so a row lacking both fails the whole merge instead of being left
        // out.
        if (!isWhole(ts))
            throw FormatError(QStringLiteral("A row of \"%1\" has no whole \"ts\"").arg(m_table->name));
        const std::optional<QVariantList> key = keyOf(row);
        if (!key) {
            leaveOut(QStringLiteral("of \"%1\" without their key").arg(m_table->name));
            return false;
        }
        const bool files = m_table->name == Tables::files;
        if (files && !isVaultId(key->first())) {
            leaveOut(QStringLiteral("of \"files\" with an id outside the vault's rule"));
            return false;
        }
        if (hasListValue(row)) {
            leaveOut(QStringLiteral("of \"%1\" with a list or an object for a value").arg(m_table->name));
            return false;
        }
        // The offset is their clock minus ours, so a "ts" of 105000 with an offset of 5000 is
        // 100000 on our clock. A local row at 100000 is a tie and stays without being counted, one
        // at 100001 stays and counts as kept, and one at 99999 gives way.
        const qint64 corrected = ts.toLongLong() - m_offset;
        const Local local = findLocal(*key);
        if (local.found && local.ts >= corrected) {
            if (local.ts > corrected)
                ++m_out.result.kept;
            return false;
        }
        write(row, corrected, local);
        noteWritten(row, *key, local);
        return true;
    }

    // Vault files are named by UUID texts on every device; the id becomes
    // part of a path, so nothing else is taken in.
    static bool isVaultId(const QVariant &id)
    {
        if (id.typeId() != QMetaType::QString)
            return false;
        const QString text = id.toString();
        // The length rules out other spellings that QUuid parses too, such as the 38 characters of
        // a UUID in braces.
        if (text.size() != 36 || QUuid::fromString(text).isNull())
            return false;
        // checkId() reports a bad id by throwing. Caught here, it costs one row; let through, it
        // would abort the merge.
        try {
            VaultFile::checkId(text);
            return true;
        } catch (const FormatError &) {
            return false;
        }
    }

    void write(const Row &row, qint64 corrected, const Local &local)
    {
        QVariantList values;
        values.reserve(m_layout.kept.size() + 6);
        for (const qsizetype i : m_layout.kept)
            values << (row.begin() + i)->second;
        // A change number is used up only by a row that is written. With numbers starting at 101
        // for 10 incoming rows of which 7 are written, those get 101 to 107 and the last three
        // stay unused.
        values << corrected << m_nextSeq++ << m_from;
        for (const QString &column : m_table->localOnly)
            if (m_known.contains(column))
                values << localOnlyValue(column, row, local);
        m_layout.insert->execute(values);
    }

    // What this device keeps of its own in a column that never travels.
    QVariant localOnlyValue(const QString &column, const Row &row, const Local &local) const
    {
        // The flag belongs to a due time. While "due" is unchanged, our flag stays; otherwise it
        // starts as 1 if the new time has passed and as 0 if not. With m_now at 9000, a task moved
        // to 5000 gets 1, and one moved to 12000 or stripped of its due time gets 0.
        if (column == kNotified) {
            const QVariant &due = at(row, m_layout.dueAt);
            if (local.found && sameValue(local.due, due))
                return local.notified.isValid() ? local.notified.toLongLong() : qint64(0);
            const bool past = due.isValid() && !due.isNull() && due.toLongLong() < m_now;
            return qint64(past ? 1 : 0);
        }
        if (column == kLastNotified)
            return local.found && local.extra.isValid() ? local.extra.toString() : QString();
        // Built from the received id and name under this device's own vault directory. mergeRow()
        // has already put the id, the first key column, through isVaultId().
        if (column == kPath)
            return Vault::localPathIn(m_vaultDir, at(row, m_layout.keyAt.first()).toString(),
                                      at(row, m_layout.nameAt).toString());
        return QVariant();
    }

    static bool sameValue(const QVariant &a, const QVariant &b)
    {
        // An absent column counts as null, so two missing due times are the same. Whole numbers
        // are compared by value, as the local one and the received one may be of different integer
        // types.
        const bool aNull = !a.isValid() || a.isNull();
        const bool bNull = !b.isValid() || b.isNull();
        if (aNull || bNull)
            return aNull == bNull;
        if (isWhole(a) && isWhole(b))
            return a.toLongLong() == b.toLongLong();
        return a == b;
    }

    void noteWritten(const Row &row, const QVariantList &key, const Local &local)
    {
        ++m_out.result.count;
        Row keyRow;
        for (qsizetype k = 0; k < m_table->keys.size(); ++k)
            keyRow.append(m_table->keys[k], key[k]);
        m_out.result.keys[m_table->name].append(std::move(keyRow));
        // A missing "del" converts to 0, so the row counts as live. A deleted "kv" row is written
        // like the others but does not touch the setting itself.
        const bool deleted = at(row, m_layout.delAt).toLongLong() == 1;
        if (m_table->name == Tables::kv && !deleted)
            m_out.settings.append({at(row, m_layout.kvKeyAt).toString(), at(row, m_layout.kvValueAt)});
        if (m_table->name == Tables::files && deleted) {
            // The local path depends on the name, so after a rename the bytes may still lie under
            // our old one. If the row says b.txt and ours said a.txt, both names are noted; equal
            // names are noted once.
            DeletedFile file{key.first().toString(), {at(row, m_layout.nameAt).toString()}};
            if (local.found && local.extra.toString() != file.names.first())
                file.names << local.extra.toString();
            m_out.deletedFiles.append(std::move(file));
        }
    }

    RowSet m_rows;
    qint64 m_offset;
    QString m_from;
    qint64 m_now;
    qint64 m_nextSeq;
    QString m_vaultDir;
    QHash<QString, QStringList> m_columns;

    const SyncTable *m_table = nullptr;
    QSet<QString> m_known;
    SqlStatement *m_lookup = nullptr;
    Layout m_layout;
    qsizetype m_unknownColumns = 0;
    MergeOutcome m_out;
};

// --- reading, on the worker ------------------------------------------------------

// The rows of one table as rowsSince() sends them.
Rows changedRows(SqlConnection &c, const SyncTable &table, qint64 since, const std::optional<QString> &exceptSrc)
{
    // The comparison is strict: a since of 40 starts at change number 41. There is no ORDER BY, so
    // callers can't count on the rows coming in change order.
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE sq > ?").arg(SqlConnection::quoted(table.name));
    QVariantList args{since};
    if (exceptSrc) {
        sql += QStringLiteral(" AND src != ?");
        args << *exceptSrc;
    }
    Rows rows;
    QList<int> sent;
    QStringList names;
    auto onRow = [&](const SqlColumns &columns) {
        // Names and positions are worked out on the first row and hold for the rest, as they all
        // come from one statement. Without rows this does not run and the result stays empty.
        if (names.isEmpty()) {
            for (int i = 0; i < columns.count(); ++i) {
                const QString name = QString::fromUtf8(columns.name(i));
                if (name == kSq || name == kSrc || table.localOnly.contains(name))
                    continue;
                sent << i;
                names << name;
            }
        }
        Row row;
        row.reserve(sent.size());
        for (qsizetype k = 0; k < sent.size(); ++k)
            row.append(names[k], columnValue(columns, sent[k]));
        rows.append(std::move(row));
    };
    c.statement(sql).eachRaw(args, onRow);
    return rows;
}

QString keyText(const Row &key)
{
    // The separator ends each value, so the keys ("ab", "c") and ("a", "bc") give different texts.
    // Types are lost: the number 1 and the text "1" look alike.
    QString text;
    for (const Row::Entry &entry : key) {
        text += entry.second.toString();
        text += QChar(0x1f);
    }
    return text;
}

} // namespace

void ApplyResult::add(const ApplyResult &other)
{
    // Keys are appended unchecked, so a row written on two pages is counted and listed twice;
    // publish() drops the repeated keys.
    count += other.count;
    kept += other.kept;
    for (const QString &table : other.tables)
        if (!tables.contains(table))
            tables << table;
    for (auto it = other.keys.cbegin(); it != other.keys.cend(); ++it)
        keys[it.key()].append(it.value());
}

SyncEngine::SyncEngine(DataStore &store, SettingsService &settings, QObject *parent)
    : QObject(parent), m_store(store), m_settings(settings)
{
}

const QStringList &SyncEngine::privateKeys()
{
    // seedSettings() checks each synced key against this list, so a new synced secret has to be
    // added here to stay out of its writes.
    static const QStringList keys = {
        SettingKeys::setupDone,   SettingKeys::pinHash,       SettingKeys::pinSalt,        SettingKeys::secQ,
        SettingKeys::secHint,     SettingKeys::secSalt,       SettingKeys::secHash,        SettingKeys::journalSetup,
        SettingKeys::journalMode, SettingKeys::journalPinLen, SettingKeys::journalPinHash, SettingKeys::journalPinSalt,
    };
    return keys;
}

QCoro::Task<RowSet> SyncEngine::rowsSince(qint64 since, std::optional<QString> exceptSrc)
{
    // The job captures plain values and not this, so it doesn't depend on the engine while it
    // runs.
    auto read = [since, exceptSrc](SqlConnection &c) {
        RowSet out;
        for (const SyncTable &table : SyncTable::all())
            out.append(table.name, changedRows(c, table, since, exceptSrc));
        return out;
    };
    co_return co_await m_store.db().run(std::move(read));
}

QCoro::Task<ApplyResult> SyncEngine::applyRows(RowSet rows, qint64 offset, QString from)
{
    if (from.isEmpty())
        throw StateError(QStringLiteral("A merge needs the id of the device its rows came from"));
    Database &database = m_store.db();
    QHash<QString, QStringList> columns;
    for (const SyncTable &table : SyncTable::all())
        columns.insert(table.name, m_store.columnsOf(table.name));
    // Has to come before rows is moved away in the next statement. One number is set aside per
    // incoming row, since how many get written is known only inside the merge.
    const qint64 firstSeq = m_store.reserveSeqs(rows.rowCount());
    // The sender's id is copied, not moved, because the log lines below still use it. The shared
    // pointer keeps the Merge alive as long as any copy of the job.
    auto merge = std::make_shared<Merge>(std::move(rows), offset, from, m_store.nowTs(), firstSeq, m_store.vaultDir(),
                                         std::move(columns));
    auto job = [merge](SqlConnection &c) { return merge->run(c); };
    QPointer<SyncEngine> self(this);
    MergeOutcome outcome = co_await database.transaction(std::move(job));
    // The engine may have been destroyed during the wait, and the steps below use its members. The
    // commit stands, so the caller still gets the counts.
    if (!self)
        co_return outcome.result;

    // The bytes go only now: a merge rolled back keeps both the record and
    // its bytes.
    for (const DeletedFile &deleted : std::as_const(outcome.deletedFiles)) {
        for (const QString &name : deleted.names) {
            const VaultFile file(deleted.id, name, m_store.localPathFor(deleted.id, name), QString(), 0);
            if (m_store.hasLocalFile(file))
                m_store.removeLocalBytes(file);
        }
    }
    // Moves "setupDone" behind the others and keeps their order: setupDone, a, b becomes a, b,
    // setupDone.
    std::stable_partition(outcome.settings.begin(), outcome.settings.end(),
                          [](const KvRow &row) { return row.key != SettingKeys::setupDone; });
    for (const KvRow &row : std::as_const(outcome.settings)) {
        co_await m_settings.applyRemote(row.key, SettingsService::kvText(row.value));
        if (!self)
            co_return outcome.result;
    }
    logMerge(from, offset, outcome.result, outcome.tally);
    // Logged apart from logMerge(), which stays silent when nothing was written or kept, so a
    // merge whose rows were all left out still leaves a trace.
    QStringList leftOut;
    for (const auto &[why, count] : std::as_const(outcome.leftOut))
        leftOut << QStringLiteral("%1 %2").arg(count).arg(why);
    for (const auto &[table, count] : std::as_const(outcome.unknownColumns))
        leftOut << QStringLiteral("%1 values of columns \"%2\" does not have").arg(count).arg(table);
    if (!leftOut.isEmpty())
        Diag::event(QStringLiteral("merge"),
                    QStringLiteral("from %1: left out %2").arg(from, leftOut.join(QStringLiteral("; "))));
    co_return outcome.result;
}

void SyncEngine::logMerge(const QString &from, qint64 offset, const ApplyResult &result,
                          const QList<std::pair<QString, qsizetype>> &tally) const
{
    if (result.count == 0 && result.kept == 0)
        return;
    QStringList parts;
    for (const auto &[table, count] : tally)
        parts << QStringLiteral("%1: %2").arg(table).arg(count);
    const QString tallyText = parts.isEmpty() ? QString() : QLatin1Char('{') + parts.join(QStringLiteral(", ")) + '}';
    QString text = QStringLiteral("from %1: took in %2 %3").arg(from).arg(result.count).arg(tallyText);
    if (result.kept > 0)
        text += QStringLiteral(", kept %1 of ours that were newer").arg(result.kept);
    // The offset is in milliseconds, and exactly one minute is not yet mentioned. The division
    // drops the fraction: -90500 is logged as -90 s.
    if (offset > 60000 || offset < -60000)
        text += QStringLiteral(", clocks %1 s apart").arg(offset / 1000);
    Diag::event(QStringLiteral("merge"), text);
}

QCoro::Task<> SyncEngine::publish(ApplyResult merged)
{
    if (merged.count == 0)
        co_return;
    QPointer<SyncEngine> self(this);
    // 1000 rows are still read back one table at a time; 1001 trigger the reload, which replaces
    // the whole loop below.
    if (merged.count > kReadBackRows) {
        co_await m_store.reload();
        co_return;
    }
    for (const SyncTable &table : SyncTable::all()) {
        // Settings reach the settings service, not a list.
        if (table.name == Tables::kv)
            continue;
        const QList<Row> keys = merged.keys.value(table.name);
        if (keys.isEmpty())
            continue;
        // A row merged on two pages is read back once.
        QSet<QString> seen;
        QList<Row> unique;
        for (const Row &key : keys) {
            const QString text = keyText(key);
            if (seen.contains(text))
                continue;
            seen.insert(text);
            unique << key;
        }
        co_await m_store.mergeRows(table.name, unique);
        if (!self)
            co_return;
    }
}

QCoro::Task<> SyncEngine::seedIdentity()
{
    QPointer<SyncEngine> self(this);
    // Unlike seedSettings(), this writes even where a "kv" row exists, so that each identity
    // setting counts as newly changed.
    for (const QString &key : SettingKeys::identity()) {
        const QVariant value = m_settings.value(key);
        if (!value.isValid())
            continue;
        Row row{{kKey, key}, {kValue, SettingsService::kvText(value)}};
        co_await m_store.put(Tables::kv, std::move(row));
        if (!self)
            co_return;
    }
}

QCoro::Task<> SyncEngine::seedSettings()
{
    QPointer<SyncEngine> self(this);
    // There is no test of "del", because seeding over a deleted row would bring the setting back
    // as a new change.
    const QString find = QStringLiteral("SELECT 1 FROM kv WHERE key=? LIMIT 1");
    for (const QString &key : SettingKeys::synced()) {
        if (privateKeys().contains(key))
            continue;
        const QVariant value = m_settings.value(key);
        if (!value.isValid())
            continue;
        QVariantList args{key};
        const Rows found = co_await m_store.db().query(find, std::move(args));
        if (!self)
            co_return;
        if (!found.isEmpty())
            continue;
        Row row{{kKey, key}, {kValue, SettingsService::kvText(value)}};
        co_await m_store.put(Tables::kv, std::move(row));
        if (!self)
            co_return;
    }
}

} // namespace zelmo
