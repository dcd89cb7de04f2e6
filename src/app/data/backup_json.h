#pragma once

#include "core/part_deflater.h"

#include <QJsonObject>
#include <QString>

namespace zelmo {

class SqlConnection;

// Writes a backup's "data.json" (BackupFile's current layout) on the
// database's worker, straight from SQLite's values into the text, deflated
// part by part while it is written: a large store's rows are never held as
// rows, nor its whole text, on the way.
class BackupJson {
public:
    // The settings and the live rows of every backup table, in column
    // order. A vault row's "path" names where this device keeps its bytes,
    // in the vault folder given: a stored path may still carry the name of
    // an older version.
    static PartDeflater::Result write(SqlConnection &c, const QJsonObject &settings, const QString &vaultDir);
};

} // namespace zelmo
