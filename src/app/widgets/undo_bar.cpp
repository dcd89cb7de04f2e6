#include "widgets/undo_bar.h"

#include "core/detach.h"
#include "widgets/message_host.h"
#include "widgets/time_ring.h"

void UndoBar::show(MessageHost &host, const QString &message, DeletionPtr deletion)
{
    MessageSpec spec;
    spec.text = message;
    spec.actionLabel = QStringLiteral("Undo");
    spec.durationMs = durationMs;
    spec.leading = [] { return new TimeRing(durationMs, nullptr); };
    spec.onAction = [deletion] { detach(deletion->undo(), QStringLiteral("widgets/undo_bar:undo")); };
    spec.onClosed = [deletion](MessageCloseReason reason) {
        if (reason != MessageCloseReason::Action)
            detach(deletion->finish(), QStringLiteral("widgets/undo_bar:finish"));
    };
    host.replace(std::move(spec));
}
