#pragma once

#include "core/deletion.h"

#include <QString>

namespace zelmo {

class MessageHost;

// The undo bar: the one way a screen settles a Deletion. It ends the bar
// showing at once (an earlier undo bar's deletion is then finished), shows
// the message with a countdown ring and "Undo" for 2.5 s, and calls exactly
// one of the deletion's actions: undo when "Undo" is tapped, finish for any
// other way the bar closes. Returns at once.
class UndoBar {
public:
    static constexpr int durationMs = 2500;
    static void show(MessageHost &host, const QString &message, DeletionPtr deletion);
};

inline void showUndo(MessageHost &host, const QString &message, DeletionPtr deletion)
{
    UndoBar::show(host, message, std::move(deletion));
}

} // namespace zelmo
