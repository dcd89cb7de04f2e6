#pragma once

#include "core/row.h"
#include "sync/row_set.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class DataStore;
class SettingsService;

// What a merge took in.
struct ApplyResult {
    // Rows written.
    qsizetype count = 0;
    // Rows of ours left as they were because they were newer.
    qsizetype kept = 0;
    // The tables that received a row, in the order they first did.
    QStringList tables;
    // The keys of the rows written, by table (each the table's key
    // columns): what publish() reads back.
    QHash<QString, QList<Row>> keys;

    // Adds up the pages of one pull.
    void add(const ApplyResult &other);
};

// The one place where rows leave and enter the synced tables: the rows
// changed since a change number, and merges of rows another device sent
// (newer time wins once the other clock is corrected for, a tie keeps ours),
// with the synced settings among them applied after the merge. Device sync
// and cloud sync each own one. A merge writes past the store's change
// events: the caller publishes once the last page of a pull is in.
class SyncEngine : public QObject {
    Q_OBJECT
public:
    // A pull is answered in pages of this many rows.
    static constexpr qsizetype kPageRows = 250;
    // Up to this many rows taken in are read back into the lists in place;
    // more reload the store.
    static constexpr qsizetype kReadBackRows = 1000;

    SyncEngine(DataStore &store, SettingsService &settings, QObject *parent = nullptr);

    // The synced settings that seedSettings() never writes: set-up and the
    // secrets follow only the identity a new device inherits.
    static const QStringList &privateKeys();

    // The rows of every synced table whose change number is above since,
    // without those last received from exceptSrc, each without "sq", "src"
    // and the table's local-only columns; tables without rows are left out.
    // Deleted rows travel like live ones.
    QCoro::Task<RowSet> rowsSince(qint64 since, std::optional<QString> exceptSrc = std::nullopt);

    // Merges rows another device sent, in one transaction. offset is the
    // sender's clock minus ours; from (the sender's id, never empty) goes
    // into "src" of every row taken in. A row whose "ts" is no whole number,
    // or that the database refuses, rolls the whole merge back and throws;
    // a row of a table that is not synced, without its key, with a list or
    // an object for a value or naming a file outside the vault's rule is
    // left out and logged, and columns the table lacks are dropped. Bytes of
    // files received as deleted go once the merge has committed; then the
    // settings among the rows are applied, "setupDone" last.
    QCoro::Task<ApplyResult> applyRows(RowSet rows, qint64 offset, QString from);

    // Shows what the pages of a pull took in: the rows are read back into
    // the stores' lists, or the store reloads when there are many. Never
    // one change event per row.
    QCoro::Task<> publish(ApplyResult merged);

    // Writes a "kv" row, as a fresh local change, for each identity setting
    // that has a value: what a brand-new peer inherits.
    QCoro::Task<> seedIdentity();
    // Writes a "kv" row for each synced, non-private setting that has a
    // value and no "kv" row yet (a deleted one counts).
    QCoro::Task<> seedSettings();

private:
    void logMerge(const QString &from, qint64 offset, const ApplyResult &result,
                  const QList<std::pair<QString, qsizetype>> &tally) const;

    DataStore &m_store;
    SettingsService &m_settings;
};

} // namespace zelmo
