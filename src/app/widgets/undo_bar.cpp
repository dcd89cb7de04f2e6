/*
 * Wraps a deletion in a message bar offer whose two callbacks settle it, and hands the offer to
 * the host.
 */
#include "widgets/undo_bar.h"

#include "core/detach.h"
#include "widgets/message_host.h"
#include "widgets/time_ring.h"

namespace zelmo {

void UndoBar::show(MessageHost &host, const QString &message, DeletionPtr deletion)
{
    BarMessage offer;
    offer.text = message;
    offer.actionLabel = QStringLiteral("Undo");
    offer.durationMs = durationMs;
    offer.leading = [] { return new TimeRing(durationMs, nullptr); };
    offer.onAction = [deletion] { detach(deletion->undo()); };
    // Closing through the action is left out because onAction has already started undo();
    // finishing as well would settle the deletion twice.
    offer.onClosed = [deletion](MessageCloseReason reason) {
        if (reason != MessageCloseReason::Action)
            detach(deletion->finish());
    };
    host.replace(std::move(offer));
}

} // namespace zelmo
