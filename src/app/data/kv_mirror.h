#pragma once

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zelmo {

class DataStore;

// The settings' synced hook as start-up builds it: each synced setting
// becomes the row {"key", "value"} of the data store's "kv" table, where
// paired devices and the cloud copy read it. A value that converts to the
// settings service's SyncedHook.
class KvMirror {
public:
    explicit KvMirror(DataStore &store);

    // Writes the row; does nothing once the store is gone.
    QCoro::Task<> operator()(QString key, QString value) const;

private:
    QPointer<DataStore> m_store;
};

} // namespace zelmo
