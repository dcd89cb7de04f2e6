#include "core/deletion.h"

namespace zelmo {

std::shared_ptr<Deletion> Deletion::create(Action undoAction, Action finishAction)
{
    return std::shared_ptr<Deletion>(new Deletion(std::move(undoAction), std::move(finishAction)));
}

Deletion::Deletion(Action undoAction, Action finishAction)
    : m_undo(std::move(undoAction)), m_finish(std::move(finishAction))
{
}

QCoro::Task<> Deletion::runAction(Action action)
{
    // The action lives in this frame while it runs: the handle itself may be
    // dropped by its owner meanwhile.
    if (action)
        co_await action();
}

QCoro::Task<> Deletion::undo()
{
    if (m_settled)
        return runAction({});
    m_settled = true;
    m_finish = {};
    return runAction(std::exchange(m_undo, {}));
}

QCoro::Task<> Deletion::finish()
{
    if (m_settled)
        return runAction({});
    m_settled = true;
    m_undo = {};
    return runAction(std::exchange(m_finish, {}));
}

} // namespace zelmo
