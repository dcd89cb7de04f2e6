#pragma once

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

} // namespace zelmo
