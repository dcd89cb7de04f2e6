#pragma once

#include "data/changed_rows.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zelmo {

namespace ReloadHookDetail {

template<typename Store>
QCoro::Task<> loadIfAlive(QPointer<Store> store)
{
    if (store)
        co_await store->load();
}

template<typename Store>
QCoro::Task<> readBackIfAlive(QPointer<Store> store, QCoro::Task<> (Store::*readBack)(ChangedRows), ChangedRows rows)
{
    if (store)
        co_await (store.data()->*readBack)(std::move(rows));
}

} // namespace ReloadHookDetail

// The data store's reload hook for a store over it: loads the store while it
// exists and does nothing once it is gone (the data store keeps its hooks to
// the end).
template<typename Store>
std::function<QCoro::Task<>()> reloadHookOf(Store &store)
{
    QPointer<Store> self(&store);
    return [self] { return ReloadHookDetail::loadIfAlive(self); };
}

// The same for a hook that reads changed rows of one table back into the
// store's lists.
template<typename Store>
std::function<QCoro::Task<>(ChangedRows)> rowsHookOf(Store &store, QCoro::Task<> (Store::*readBack)(ChangedRows))
{
    QPointer<Store> self(&store);
    return [self, readBack](ChangedRows rows) {
        return ReloadHookDetail::readBackIfAlive(self, readBack, std::move(rows));
    };
}

} // namespace zelmo
