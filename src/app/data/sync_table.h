#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zelmo {

// One synced table: its key columns and the columns that never leave this
// device (and that a merge never overwrites).
class SyncTable {
public:
    QString name;
    QStringList keys;
    QStringList localOnly;

    // The eleven synced tables, in the one order every loop over them follows.
    static const QList<SyncTable> &all();
    // The ten tables of a backup: all() without "kv".
    static const QList<SyncTable> &backup();
    // The table of that name, or nullptr when it is not a synced table.
    static const SyncTable *find(const QString &name);
};

} // namespace zelmo
