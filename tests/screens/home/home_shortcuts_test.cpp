/*
 * Checks HomeShortcuts::match by itself, without a shell or a window: event type, key, modifiers
 * and repeat go in, and a shortcut or nothing comes out. Where a shortcut may act, such as under a
 * dialog or while locked, is not decided by these four values and is not tested here.
 */
#include "screens/home/home_shortcuts.h"

#include <gtest/gtest.h>

namespace zelmo {

using Action = HomeShortcuts::Action;
using Shortcut = HomeShortcuts::Shortcut;

TEST(HomeShortcuts, TheTableMatchesCtrlAndOneKeyAtKeyDownOnly)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // The modifiers must be exactly Ctrl. Ctrl+1 gives the Today page, but Ctrl+Alt+1 and Ctrl
    // with the keypad's 1 give nothing, so a test for Ctrl among others would be too loose.
    const struct {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        // Empty means that the key is left alone. The whole Shortcut is compared, so for an action
        // without a page, such as Lock, the page must keep its default value.
        std::optional<Shortcut> expected;
    } cases[] = {
        {QEvent::KeyPress, Qt::Key_N, ctrl, false, Shortcut{Action::NewTasks}},
        {QEvent::KeyPress, Qt::Key_F, ctrl, false, Shortcut{Action::Search}},
        {QEvent::KeyPress, Qt::Key_L, ctrl, false, Shortcut{Action::Lock}},
        {QEvent::KeyPress, Qt::Key_Comma, ctrl, false, Shortcut{Action::Page, HomePage::settings}},
        {QEvent::KeyPress, Qt::Key_1, ctrl, false, Shortcut{Action::Page, HomePage::today}},
        {QEvent::KeyPress, Qt::Key_5, ctrl, false, Shortcut{Action::Page, HomePage::journal}},
        {QEvent::KeyPress, Qt::Key_8, ctrl, false, Shortcut{Action::Page, HomePage::calendar}},
        // The override that precedes a press is claimed like the press.
        {QEvent::ShortcutOverride, Qt::Key_L, ctrl, false, Shortcut{Action::Lock}},
        // Keys outside the table.
        {QEvent::KeyPress, Qt::Key_9, ctrl, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_0, ctrl, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_S, ctrl, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_Period, ctrl, false, std::nullopt},
        // Without Ctrl, or with another modifier besides it.
        {QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_1, Qt::AltModifier, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_N, ctrl | Qt::ShiftModifier, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_1, ctrl | Qt::AltModifier, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_L, ctrl | Qt::MetaModifier, false, std::nullopt},
        // The keypad's digits are not the main row's.
        {QEvent::KeyPress, Qt::Key_1, ctrl | Qt::KeypadModifier, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_Comma, ctrl | Qt::KeypadModifier, false, std::nullopt},
        // Held down: the repeats do nothing; nor does letting go.
        {QEvent::KeyPress, Qt::Key_N, ctrl, true, std::nullopt},
        {QEvent::ShortcutOverride, Qt::Key_N, ctrl, true, std::nullopt},
        {QEvent::KeyRelease, Qt::Key_N, ctrl, false, std::nullopt},
    };
    for (const auto &c : cases) {
        // The values are passed one by one, so no QKeyEvent has to be built for a case.
        const auto got = HomeShortcuts::match(c.type, c.key, c.modifiers, c.repeat);
        EXPECT_EQ(got, c.expected) << "key " << c.key << " modifiers " << c.modifiers.toInt() << " repeat " << c.repeat;
    }
}

} // namespace zelmo
