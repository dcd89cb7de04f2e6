#pragma once

#include "core/manual_clock.h"
#include "data/data_store.h"
#include "support/run_task.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace zelmo {

// A data store opened on a fresh folder, with a clock that moves only when
// the test moves it.
struct TempStore {
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    std::unique_ptr<DataStore> store;

    // Opens a store on a folder of its own, or on the given folder.
    TempStore() : folder(dir.path()) { open(); }
    explicit TempStore(const QString &path) : folder(path) { open(); }

    void open()
    {
        store = std::make_unique<DataStore>(clock);
        runTask(store->init(folder));
    }

    void reopen()
    {
        runTask(store->close());
        open();
    }

    Rows query(const QString &sql, const QVariantList &args = {}) { return runTask(store->db().query(sql, args)); }

    QString path(const QString &name) const { return QDir(folder).filePath(name); }

    QString folder;
};

} // namespace zelmo
