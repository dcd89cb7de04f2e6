/*
 * Replaces the real notifier with one that keeps requests in lists and fails or waits as a test
 * has set it to. The public fields are the controls and are read at the time of each call, so a
 * test may change them between calls. Responses and availability travel the other way, as signals
 * the test sends.
 */
#pragma once

#include "core/platform_error.h"
#include "services/notifier.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace zelmo {

// Records what the reminder service shows; a test sends the responses.
class FakeNotifier : public Notifier {
public:
    QList<NotificationRequest> shown;
    QList<int> cancelled;
    int inits = 0;
    bool unreachable = false;
    bool buttons = true;
    // Ids whose showing fails.
    QList<int> failing;
    // How long showing takes.
    std::chrono::milliseconds delay{0};

    QCoro::Task<> init(QString, QString) override
    {
        // Counted before the throw, so failed attempts show up in the number too.
        ++inits;
        if (unreachable)
            throw PlatformError(QStringLiteral("No notification service answers"), QStringLiteral("ServiceUnknown"));
        co_return;
    }
    bool hasButtons() const override { return buttons; }
    QCoro::Task<> show(NotificationRequest request) override
    {
        // With no delay set, the coroutine finishes without going back to the event loop.
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        // Looked up after the wait, so an id added meanwhile still fails; a failed request never
        // enters the shown list.
        if (failing.contains(request.id))
            throw PlatformError(QStringLiteral("The notification could not be shown"), QStringLiteral("Failed"));
        shown.append(std::move(request));
        co_return;
    }
    QCoro::Task<> cancel(int id) override
    {
        cancelled.append(id);
        co_return;
    }

    void respond(const NotificationResponse &response) { Q_EMIT responded(response); }
    void appear() { Q_EMIT available(); }
};

} // namespace zelmo
