#include "data/kv_mirror.h"

#include "data/data_store.h"
#include "data/tables.h"

namespace zelmo {

namespace {

// A free function, so the task holds no pointer to the mirror that made it.
QCoro::Task<> putKv(QPointer<DataStore> store, QString key, QString value)
{
    if (!store)
        co_return;
    const QString table = Tables::kv;
    Row row{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    co_await store->put(table, std::move(row));
}

} // namespace

KvMirror::KvMirror(DataStore &store) : m_store(&store) {}

QCoro::Task<> KvMirror::operator()(QString key, QString value) const
{
    return putKv(m_store, std::move(key), std::move(value));
}

} // namespace zelmo
