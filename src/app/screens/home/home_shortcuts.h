#pragma once

#include "screens/home/home_page.h"

#include <QEvent>

#include <optional>

class QKeyEvent;

namespace zelmo {

// The home shell's keyboard shortcuts: Ctrl with one key, acted on at
// key-down, never on a key's auto-repeat or its release.
class HomeShortcuts {
public:
    enum class Action {
        NewTasks, // Ctrl+N: the Tasks page, then the entry of new tasks
        Search,   // Ctrl+F
        Lock,     // Ctrl+L
        Page,     // Ctrl+comma (Settings) and Ctrl+1 to Ctrl+8
    };
    struct Shortcut {
        Action action;
        // The page that Page opens.
        HomePage page = HomePage::today;

        bool operator==(const Shortcut &other) const = default;
    };

    // The first entry of the table (Ctrl+N, Ctrl+F, Ctrl+L, Ctrl+comma,
    // Ctrl+1 to Ctrl+8) that takes a key press: its key (for digits those of
    // the main row, not the keypad) with Ctrl held and neither Shift, Alt nor
    // the Windows key. A ShortcutOverride is matched like its key press.
    static std::optional<Shortcut> match(const QKeyEvent &event);
    static std::optional<Shortcut> match(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
};

} // namespace zelmo
