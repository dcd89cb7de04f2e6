/*
 * Decides from a key event's type, key and modifiers whether it is one of the shell's shortcuts.
 * It keeps no state and carries nothing out; the caller acts on the result.
 */
#include "screens/home/home_shortcuts.h"

#include <QKeyEvent>

namespace zelmo {

std::optional<HomeShortcuts::Shortcut> HomeShortcuts::match(const QKeyEvent &event)
{
    return match(event.type(), event.key(), event.modifiers(), event.isAutoRepeat());
}

std::optional<HomeShortcuts::Shortcut> HomeShortcuts::match(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                                            bool autoRepeat)
{
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || autoRepeat)
        return std::nullopt;
    // The keypad's keys are other keys than those of the main rows.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                                                    Qt::MetaModifier | Qt::KeypadModifier);
    // Compared as a whole, so Ctrl+Shift+N, with two bits left, is refused.
    if (held != Qt::ControlModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_N:
        return Shortcut{Action::NewTasks};
    case Qt::Key_F:
        return Shortcut{Action::Search};
    case Qt::Key_L:
        return Shortcut{Action::Lock};
    case Qt::Key_Comma:
        return Shortcut{Action::Page, HomePage::settings};
    default:
        break;
    }
    // The digits' key codes are consecutive: Ctrl+4 gives index 3, Money. Ctrl+9 matches nothing,
    // so the index stays within 0 to 7.
    if (key >= Qt::Key_1 && key <= Qt::Key_8)
        return Shortcut{Action::Page, homePageAt(key - Qt::Key_1)};
    return std::nullopt;
}

} // namespace zelmo
