#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zelmo {

// The undo handle of one delete. The undo bar settles it: "Undo" calls
// undo(), any other way of closing the offer calls finish(). Only the first
// of the two calls takes effect; it counts as settled before its action runs,
// so a second call made meanwhile does nothing.
class Deletion {
public:
    using Action = std::function<QCoro::Task<>()>;

    static std::shared_ptr<Deletion> create(Action undoAction, Action finishAction = {});

    QCoro::Task<> undo();
    QCoro::Task<> finish();
    bool settled() const { return m_settled; }

private:
    Deletion(Action undoAction, Action finishAction);
    static QCoro::Task<> runAction(Action action);

    Action m_undo;
    Action m_finish;
    bool m_settled = false;
};

using DeletionPtr = std::shared_ptr<Deletion>;

} // namespace zelmo
