/*
 * Awaits a store operation, turns an exception into a log entry and a message on screen, and
 * returns whether it succeeded. The operation's exception is not passed on, so callers learn of a
 * failure only from the result.
 */
#include "widgets/guarded_write.h"

#include "core/diag.h"
#include "widgets/message_host.h"
#include "widgets/undo_bar.h"

namespace zelmo {

namespace {

void report(const QPointer<QWidget> &near, const WriteTexts &texts, std::exception_ptr error)
{
    // Logged whether or not near is still there; it may have become null during the wait.
    Diag::quiet(texts.tag, error);
    if (near)
        MessageHost::showFailure(near, texts.failure, error);
}

} // namespace

QCoro::Task<bool> guardedWrite(QPointer<QWidget> near, QCoro::Task<> write, WriteTexts texts)
{
    std::exception_ptr error;
    try {
        co_await std::move(write);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        report(near, texts, error);
    co_return !error;
}

QCoro::Task<bool> guardedDelete(QPointer<QWidget> near, QCoro::Task<DeletionPtr> deletion, WriteTexts texts)
{
    // The window's host outlives the screen that asked.
    QPointer<MessageHost> host(near ? MessageHost::of(near) : nullptr);
    DeletionPtr done;
    std::exception_ptr error;
    try {
        done = co_await std::move(deletion);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        report(near, texts, error);
        co_return false;
    }
    // A null deletion still counts as success but brings no undo bar.
    if (host && done)
        showUndo(*host, texts.undo, std::move(done));
    co_return true;
}

} // namespace zelmo
