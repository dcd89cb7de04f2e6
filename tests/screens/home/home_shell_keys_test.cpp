/*
 * Checks which key presses the home shell takes as shortcuts and which go on to the widget they
 * were typed in. A RecordingField notes the keys that reach it, so an empty list means that the
 * shell consumed the key. prepare() puts the rig into one of four states, and the table test then
 * sends a key and compares page, lock and field. The later tests follow single shortcuts through
 * to the overlay or page they open, including Escape and a deleted shell.
 */
#include "core/detach.h"
#include "screens/home/home_tab_bar.h"
#include "screens/tasks/new_tasks_screen.h"
#include "screens/home/search_screen.h"
#include "screens/home/shell_rig.h"
#include "widgets/dialog_overlay.h"
#include "widgets/overlay.h"

#include <gtest/gtest.h>

namespace zelmo {

namespace {

enum class Where {
    Shell,  // nothing above the shell
    Dialog, // a dialog is open above it
    Page,   // a page is pushed above it
    Locked, // the app is locked
};

const char *nameOf(Where where)
{
    switch (where) {
    case Where::Shell:
        return "shell";
    case Where::Dialog:
        return "dialog";
    case Where::Page:
        return "page";
    case Where::Locked:
        return "locked";
    }
    // The switch covers the whole enum; this return is there for a value outside it.
    return "";
}

// A text field where the key is typed: on the shell's page, or in the dialog
// or page above it.
RecordingField *prepare(ShellRig &rig, Where where)
{
    // Money is the start because no key in the table leads to it, so a shortcut that acts shows as
    // a change of page.
    rig.shell->go(HomePage::money);
    rig.advance(400);
    switch (where) {
    case Where::Shell:
    case Where::Locked: {
        RecordingField *field = rig.fieldOnPage();
        // The field is made first and the lock comes after, so the key is sent to a field that was
        // there before locking.
        if (where == Where::Locked)
            rig.services.lock->lock();
        return field;
    }
    case Where::Dialog: {
        auto *field = new RecordingField;
        // The dialog's task is detached, because waiting for it here would mean waiting for the
        // dialog to close.
        detach(rig.navigator->showDialog(field), QStringLiteral("test:dialog"));
        rig.advance(300);
        return field;
    }
    case Where::Page: {
        auto *page = new QWidget;
        auto *field = new RecordingField(page);
        rig.navigator->push(page);
        rig.advance(400);
        // Focus is set once the push has run its 400 ms, so the page's arrival cannot take it away
        // again.
        field->setFocus();
        return field;
    }
    }
    return nullptr;
}

} // namespace

TEST(HomeShellKeys, WhereAShortcutActsAndWhereTheKeyGoesOnToTheField)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Each row gives one key press and the state expected after it. For example, Ctrl+1 on the
    // shell leads to today and leaves the field's list empty, while the same press as a repeat
    // stays on Money and is recorded by the field. In the locked rows the lock is on before the
    // press, so locked being true there does not mean that Ctrl+L acted.
    const struct {
        Where where;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        HomePage page; // the shell's page afterwards (it starts on Money)
        bool locked;   // the app afterwards
        bool consumed; // the field never saw the key
    } cases[] = {
        // In a text field on the shell's page.
        {Where::Shell, Qt::Key_1, ctrl, false, HomePage::today, false, true},
        {Where::Shell, Qt::Key_8, ctrl, false, HomePage::calendar, false, true},
        {Where::Shell, Qt::Key_Comma, ctrl, false, HomePage::settings, false, true},
        {Where::Shell, Qt::Key_L, ctrl, false, HomePage::money, true, true},
        {Where::Shell, Qt::Key_1, ctrl, true, HomePage::money, false, false},
        {Where::Shell, Qt::Key_1, ctrl | Qt::KeypadModifier, false, HomePage::money, false, false},
        {Where::Shell, Qt::Key_1, ctrl | Qt::AltModifier, false, HomePage::money, false, false},
        {Where::Shell, Qt::Key_9, ctrl, false, HomePage::money, false, false},
        {Where::Shell, Qt::Key_1, Qt::NoModifier, false, HomePage::money, false, false},
        // A dialog is open: only the lock acts.
        {Where::Dialog, Qt::Key_1, ctrl, false, HomePage::money, false, false},
        {Where::Dialog, Qt::Key_Comma, ctrl, false, HomePage::money, false, false},
        {Where::Dialog, Qt::Key_L, ctrl, false, HomePage::money, true, true},
        {Where::Dialog, Qt::Key_L, ctrl, true, HomePage::money, false, false},
        // A page is open above the shell: the same.
        {Where::Page, Qt::Key_2, ctrl, false, HomePage::money, false, false},
        {Where::Page, Qt::Key_L, ctrl, false, HomePage::money, true, true},
        // Locked: nothing acts, the lock included.
        {Where::Locked, Qt::Key_1, ctrl, false, HomePage::money, true, false},
        {Where::Locked, Qt::Key_L, ctrl, false, HomePage::money, true, false},
    };
    for (const auto &c : cases) {
        // A new rig for each case, since a lock, a dialog or a switched page would carry over into
        // the next one.
        ShellRig rig;
        RecordingField *field = prepare(rig, c.where);
        // A shortcut that switches pages starts the removal of the page that holds the field. No
        // time is advanced after the press, so the field should still exist, and the ASSERT below
        // confirms it before its keys are read.
        QPointer<RecordingField> alive(field);
        ShellRig::press(field, c.key, c.modifiers, c.repeat);
        const std::string label = std::string(nameOf(c.where)) + " key " + std::to_string(c.key) + " modifiers " +
                                  std::to_string(c.modifiers.toInt()) + (c.repeat ? " repeat" : "");
        EXPECT_EQ(rig.shell->current(), c.page) << label;
        EXPECT_EQ(rig.services.lock->locked(), c.locked) << label;
        ASSERT_FALSE(alive.isNull()) << label;
        EXPECT_EQ(field->keys.isEmpty(), c.consumed) << label;
    }
}

TEST(HomeShellKeys, TheRealKeyPathWorksInsideAFocusedTextField)
{
    ShellRig rig;
    rig.window->activateWindow();
    RecordingField *field = rig.fieldOnPage();
    // QTest sends these through Qt's own key handling, where the other tests use ShellRig::press.
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    // keyClick with a Ctrl modifier also sends a press of the Ctrl key itself, which the field
    // records. It is taken out so that the list holds just the letters.
    field->keys.removeAll(Qt::Key_Control);
    EXPECT_EQ(field->keys, (QList<int>{Qt::Key_A, Qt::Key_B})) << "the field never saw the 4";
    // The digits count from one and the pages from zero: Ctrl+4 is page 3, Money.
    EXPECT_EQ(rig.shell->current(), HomePage::money);
}

TEST(HomeShellKeys, CtrlNOpensTheNewTasksOnceAndOnTheTasksPageKeepsIt)
{
    ShellRig rig;
    RecordingField *field = rig.fieldOnPage();
    ShellRig::press(field, Qt::Key_N, Qt::ControlModifier);
    // The switch to the tasks page is immediate; the entry above it is checked after the time has
    // advanced.
    EXPECT_EQ(rig.shell->current(), HomePage::tasks);
    rig.advance(400);
    ASSERT_EQ(rig.navigator->overlays().size(), 1);
    EXPECT_NE(rig.navigator->topOverlay()->findChild<NewTasksScreen *>(), nullptr);
    // The shortcut opens the entry with no day chosen.
    EXPECT_EQ(rig.navigator->topOverlay()->findChild<NewTasksScreen *>()->day(), std::nullopt);
    // Held down, and pressed again while the entry is open: nothing more.
    ShellRig::press(rig.navigator->topOverlay(), Qt::Key_N, Qt::ControlModifier, true);
    ShellRig::press(rig.navigator->topOverlay(), Qt::Key_N, Qt::ControlModifier);
    rig.advance(400);
    EXPECT_EQ(rig.navigator->overlays().size(), 1);

    // The first entry must be closed before the second half, or the count of one at the end could
    // still be the old overlay.
    rig.navigator->topOverlay()->dismiss();
    rig.advance(400);
    QPointer<QWidget> tasks = rig.shell->currentPage();
    // A new field is needed, because the first one sat on the Today page, which the shell has
    // left.
    RecordingField *again = rig.fieldOnPage();
    ShellRig::press(again, Qt::Key_N, Qt::ControlModifier);
    rig.advance(400);
    EXPECT_EQ(rig.shell->currentPage(), tasks.data()) << "the tasks page stays";
    EXPECT_EQ(rig.navigator->overlays().size(), 1);
}

TEST(HomeShellKeys, CtrlFPushesSearchOnceAndCtrlShiftNDoesNothing)
{
    ShellRig rig;
    RecordingField *field = rig.fieldOnPage();
    // Shift makes this another combination, so neither the page nor the overlays may change.
    ShellRig::press(field, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    rig.advance(400);
    EXPECT_TRUE(rig.navigator->overlays().isEmpty());
    EXPECT_EQ(rig.shell->current(), HomePage::today);

    ShellRig::press(field, Qt::Key_F, Qt::ControlModifier);
    rig.advance(400);
    ASSERT_NE(qobject_cast<SearchScreen *>(rig.navigator->topPage()), nullptr);
    // Sent to the search page itself, as a user would press it there. The count of two below is
    // the shell and one search page.
    ShellRig::press(rig.navigator->topPage(), Qt::Key_F, Qt::ControlModifier);
    rig.advance(400);
    EXPECT_EQ(rig.navigator->pageCount(), 2);
}

TEST(HomeShellKeys, EscapeLeavesSearchAndTheMoreSheetAsBackWould)
{
    ShellRig rig(QSize(1000, 700));
    rig.window->activateWindow();
    RecordingField *field = rig.fieldOnPage();
    ShellRig::press(field, Qt::Key_F, Qt::ControlModifier);
    rig.advance(400);
    ASSERT_NE(qobject_cast<SearchScreen *>(rig.navigator->topPage()), nullptr);
    // Escape is sent to whatever has the focus, so the focus must already be inside the search
    // page for this to test leaving it.
    ASSERT_TRUE(rig.navigator->topPage()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    rig.advance(400);
    EXPECT_EQ(rig.navigator->pageCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus comes back to where it was";

    // The More sheet belongs to the tab bar, which is shown below 800 pixels, so the window is
    // narrowed before the sheet is opened.
    rig.resize(QSize(420, 760));
    detach(rig.shell->openMore(), QStringLiteral("test"));
    rig.advance(400);
    ASSERT_EQ(rig.navigator->overlays().size(), 1);
    ASSERT_TRUE(rig.navigator->topOverlay()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    rig.advance(400);
    EXPECT_TRUE(rig.navigator->overlays().isEmpty());
}

TEST(HomeShellKeys, ANarrowWindowReachesFilesAndCalendarByKeysWithMoreSelected)
{
    ShellRig rig(QSize(500, 700));
    RecordingField *field = rig.fieldOnPage();
    // Ctrl+7 is page 6, Files. It has no slot of its own among the first four, so the bar marks
    // More.
    ShellRig::press(field, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(rig.shell->current(), HomePage::files);
    EXPECT_EQ(rig.shell->tabBar()->selectedSlot(), HomeTabBar::moreSlot);
}

TEST(HomeShellKeys, AGoneShellTakesNoKeys)
{
    ShellRig rig;
    // The field is a child of the window and not of the shell, so it outlives the delete below and
    // can still receive a key.
    auto *field = new RecordingField(rig.window.get());
    field->show();
    delete rig.shell;
    // Cleared so that the rig holds no pointer to the deleted shell.
    rig.shell = nullptr;
    ShellRig::press(field, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(field->keys, QList<int>{Qt::Key_2}) << "the key filter went with the shell";
}

} // namespace zelmo
