/*
 * Drives the shell through its pages, a sheet, the lock screen and a message bar, and checks what
 * the accessibility tree says of each. The helpers walk the tree from a root: faultsIn() gathers
 * breaches of general rules as text, while withRole() and named() find the objects a test asks
 * about. Tests act first, then advance the rig's clock so that what they started can finish, and
 * only then read the tree. Each test builds its own ScreensRig, so none depends on what another
 * left behind.
 */
#include "screens/home/home_sidebar.h"
#include "screens/lock/lock_screen.h"
#include "screens/lock/pin_pad.h"
#include "screens_rig.h"
#include "services/biometric_service.h"
#include "widgets/message_host.h"
#include "widgets/overlay.h"
#include "widgets/segmented_control.h"

#include <QAbstractButton>
#include <QPointer>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Only pressing and toggling make an object clickable here; one that merely offers to take the
// focus does not count.
bool acts(QAccessibleInterface *object)
{
    const QStringList actions = actionsOf(object);
    return actions.contains(QAccessibleActionInterface::pressAction()) ||
           actions.contains(QAccessibleActionInterface::toggleAction());
}

// A group of radio buttons with one of them chosen.
bool checkedChoice(QAccessibleInterface *group)
{
    // Only direct children are looked at, and child() may return null for an index.
    for (int i = 0; i < group->childCount(); ++i) {
        QAccessibleInterface *option = group->child(i);
        if (option && option->role() == QAccessible::RadioButton && option->state().checked)
            return true;
    }
    return false;
}

// What a listener could not use: a control without a name, a clickable
// filler, a choice group without its value, more than one focused object.
QStringList faultsIn(QAccessibleInterface *root)
{
    QStringList faults;
    int focused = 0;
    walkTree(root, [&](const SeenObject &seen) {
        QAccessibleInterface *object = seen.object;
        const QAccessible::State s = object->state();
        // Invisible objects are not judged, nor counted as focused.
        if (s.invisible)
            return;
        const QString name = object->text(QAccessible::Name).trimmed();
        // A focusable client area or scroll bar may go without a name, but only while it offers no
        // press or toggle; with one of these it needs a name like any control.
        const bool actionable = acts(object) || (s.focusable && object->role() != QAccessible::Client &&
                                                 object->role() != QAccessible::ScrollBar);
        if (actionable && name.isEmpty())
            faults << QStringLiteral("unnamed %1 at %2").arg(describe(object), seen.path);
        // Client is the role Qt gives a plain widget, so a press offered there does not tell the
        // listener what kind of control it is. Such an object is reported even when it has a name.
        if (acts(object) && object->role() == QAccessible::Client)
            faults << QStringLiteral("clickable filler %1 at %2").arg(describe(object), seen.path);
        // A group with no option checked passes, as it has no choice to report yet.
        if (object->role() == QAccessible::Grouping && checkedChoice(object) &&
            object->text(QAccessible::Value).isEmpty())
            faults << QStringLiteral("choice without a value at %1").arg(seen.path);
        if (s.focused)
            ++focused;
        // Links must agree both ways, since a screen reader also walks from a child to its parent.
        // The interfaces are compared as pointers, so an equal description is not enough.
        for (int i = 0; i < object->childCount(); ++i) {
            QAccessibleInterface *child = object->child(i);
            if (child && child->parent() != object)
                faults << QStringLiteral("%1 at %2 is not its child's parent").arg(describe(object), seen.path);
        }
    });
    // Judged after the walk, when all visible objects are counted. No focus at all is accepted.
    if (focused > 1)
        faults << QStringLiteral("%1 objects focused at once").arg(focused);
    return faults;
}

// Returns matches in the order of the walk. Invisible objects are left out, so an empty list can
// stand for "nothing of this role is shown".
QList<QAccessibleInterface *> withRole(QAccessibleInterface *root, QAccessible::Role role)
{
    QList<QAccessibleInterface *> found;
    walkTree(root, [&](const SeenObject &seen) {
        if (seen.object->role() == role && !seen.object->state().invisible)
            found << seen.object;
    });
    return found;
}

// The name must match exactly and the first match wins. The result is null when there is none, so
// callers assert on it before use.
QAccessibleInterface *named(QAccessibleInterface *root, QAccessible::Role role, const QString &name)
{
    for (QAccessibleInterface *object : withRole(root, role)) {
        if (object->text(QAccessible::Name) == name)
            return object;
    }
    return nullptr;
}

} // namespace

// One shell visits the pages in turn, so anything an earlier page leaves in the tree is caught on
// the next.
TEST(ScreensTree, EveryHomePageNamesItsControlsAndShowsItsPageSelected)
{
    ScreensRig r;
    for (HomePage page : {HomePage::today, HomePage::tasks, HomePage::habits, HomePage::money, HomePage::notes,
                          HomePage::files, HomePage::calendar, HomePage::settings}) {
        const QString label = HomePages::info(page).label;
        SCOPED_TRACE(label.toStdString());
        r.rig.shell->go(page);
        r.rig.advance(600);
        QAccessibleInterface *tree = r.windowTree();
        EXPECT_EQ(faultsIn(tree), QStringList());
        QStringList selected;
        for (QAccessibleInterface *tab : withRole(tree, QAccessible::PageTab)) {
            if (tab->state().selected)
                selected << tab->text(QAccessible::Name);
        }
        // Comparing the whole list fails both when no tab is selected and when a second one is.
        EXPECT_EQ(selected, QStringList{label});
    }
}

// Uses the rig's "Buy milk", which is open and due today. The row carries the check state and the
// press action itself, while its tick box is a separate object whose name repeats the task's
// title, so it makes sense when reached alone.
TEST(ScreensTree, RowsThatTickSayWhoseTickTheyAre)
{
    ScreensRig r;
    r.rig.shell->go(HomePage::tasks);
    r.rig.advance(600);
    QAccessibleInterface *tree = r.windowTree();
    QAccessibleInterface *row = named(tree, QAccessible::ListItem, QStringLiteral("Buy milk"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->state().checkable);
    EXPECT_FALSE(row->state().checked);
    EXPECT_TRUE(actionsOf(row).contains(QAccessibleActionInterface::pressAction()));
    EXPECT_NE(named(tree, QAccessible::CheckBox, QStringLiteral("Mark 'Buy milk' done")), nullptr);
    // Its title is its name, said once; when it is due describes it.
    EXPECT_EQ(row->childCount(), 1);
    EXPECT_TRUE(row->text(QAccessible::Description).startsWith(QStringLiteral("Today")))
        << row->text(QAccessible::Description).toStdString();
    // The filter chips exclude each other.
    QAccessibleInterface *open = nullptr;
    // Only the start of the name is compared, so more text may follow "Open" in the chip.
    for (QAccessibleInterface *chip : withRole(tree, QAccessible::RadioButton)) {
        if (chip->text(QAccessible::Name).startsWith(QStringLiteral("Open")))
            open = chip;
    }
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->state().checked);
}

// The new value of a segmented control shows in the tree.
TEST(ScreensTree, ASegmentedControlReportsItsNewValue)
{
    ScreensRig r;
    r.rig.shell->go(HomePage::settings);
    r.rig.advance(600);
    // Takes the first segmented control found on the page; the checks need only that it has two
    // segments.
    auto *theme = r.rig.shell->currentPage()->findChild<SegmentedControl *>();
    ASSERT_NE(theme, nullptr);
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(theme);
    ASSERT_GE(group->childCount(), 2);
    // Presses the second segment through its accessibility interface, not the widget, so the
    // checks below show that the action reaches the control and that the tree follows.
    group->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const QString chosen = theme->labels().value(1);
    EXPECT_EQ(theme->currentIndex(), 1);
    EXPECT_EQ(group->text(QAccessible::Value), chosen);
    EXPECT_TRUE(group->child(1)->state().checked);
    // The first segment must be off as well, since the options exclude each other.
    EXPECT_FALSE(group->child(0)->state().checked);
}

// Opens the sheet for new tasks over the tasks page. The sheet must be the only dialog, and the
// sidebar's tabs must be gone from the tree and dead to actions.
TEST(ScreensTree, ASheetIsAModalDialogAndTheShellBeneathIsOutOfReach)
{
    ScreensRig r;
    r.rig.shell->go(HomePage::tasks);
    r.rig.advance(600);
    QPointer<QAbstractButton> settingsTab;
    r.rig.shell->newTasks();
    r.rig.advance(800);
    ASSERT_NE(r.rig.navigator->topOverlay(), nullptr);
    QAccessibleInterface *tree = r.windowTree();
    const QList<QAccessibleInterface *> dialogs = withRole(tree, QAccessible::Dialog);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0]->state().modal);
    EXPECT_FALSE(dialogs[0]->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(withRole(tree, QAccessible::PageTab).isEmpty()) << "the sidebar shows under the sheet";
    EXPECT_EQ(faultsIn(tree), QStringList());
    // An action on a covered control through its own interface does nothing.
    QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(r.rig.shell->sidebar()->row(HomePage::settings));
    // The tab's interface came straight from its widget, because a walk of the tree no longer
    // finds it.
    EXPECT_TRUE(tab->state().disabled);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Gives a press that was wrongly accepted the time to change the page before the page is
    // compared.
    r.rig.settle();
    EXPECT_EQ(r.rig.shell->current(), HomePage::tasks);
}

// The lock screen is set as a cover over the whole shell, so no page tab may be found. It also has
// to pass the same general rules as any page.
TEST(ScreensTree, TheLockScreenIsAllThereIsWhileLocked)
{
    ScreensRig r;
    r.rig.services.lock->lock();
    BiometricService biometric;
    auto *screen = new LockScreen(*r.rig.services.settings, *r.rig.services.secrets, *r.rig.services.lock, biometric,
                                  *r.rig.services.sound, r.rig.services.data->clock());
    r.rig.navigator->setCover(screen);
    r.rig.advance(600);
    QAccessibleInterface *tree = r.windowTree();
    EXPECT_EQ(faultsIn(tree), QStringList());
    EXPECT_TRUE(withRole(tree, QAccessible::PageTab).isEmpty());
    // A wrong PIN is an alert (read out as it comes: the check through the
    // accessibility bus hears it).
    QTest::keyClicks(screen->pinPad(), QStringLiteral("1234"));
    // Waits for the pad's own completeMs and 600 ms more, so the test keeps up if that constant
    // changes.
    r.rig.advance(PinPad::completeMs + 600);
    // The tree is read again because the alert appears only after the PIN was typed.
    const QList<QAccessibleInterface *> alerts = withRole(r.windowTree(), QAccessible::AlertMessage);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_FALSE(alerts[0]->text(QAccessible::Name).isEmpty());
    // The cover is taken off before the screen is deleted, and both happen while the biometric
    // service passed to it still exists.
    r.rig.navigator->setCover(nullptr);
    delete screen;
}

} // namespace zelmo

namespace zelmo {

// Opens the sheet in two ways, because a mouse click can move the focus to the button by itself
// while a press through the interface need not. In both cases the button must have the focus once
// the sheet is closed.
TEST(ScreensTree, TheFocusGoesBackToWhatOpenedASheet)
{
    ScreensRig r;
    r.rig.shell->go(HomePage::tasks);
    r.rig.advance(600);
    struct Case {
        const char *how;
        bool click;
    };
    for (const Case &c : {Case{"clicked", true}, Case{"pressed through its interface", false}}) {
        SCOPED_TRACE(c.how);
        QAccessibleInterface *add = named(r.windowTree(), QAccessible::Button, QStringLiteral("Add tasks"));
        ASSERT_NE(add, nullptr);
        // The widget behind the interface is kept to compare with the focus at the end.
        auto *button = qobject_cast<QWidget *>(add->object());
        if (c.click)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            add->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        r.rig.advance(800);
        ASSERT_NE(r.rig.navigator->topOverlay(), nullptr);
        // The key goes to whatever has the focus, as a user's would, so the sheet closes only if
        // Escape reaches it from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        r.rig.advance(800);
        ASSERT_EQ(r.rig.navigator->topOverlay(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), button);
        // Moves the focus elsewhere, so the second case cannot pass on the focus the first one
        // left on the button.
        r.rig.shell->sidebar()->row(HomePage::today)->setFocus();
    }
}

} // namespace zelmo

namespace zelmo {

// The list must report its full length but hold objects only for a screenful of rows, so that
// reading the tree stays quick with thousands of tasks.
TEST(ScreensTree, ALongListShowsOnlyItsRowsOnScreenAndCountsThemAll)
{
    ScreensRig r;
    QList<Task> many;
    const QDateTime now = QDateTime::currentDateTime();
    // 10001 tasks put the row count above 10000 whatever else the list holds.
    for (int i = 0; i < 10001; ++i) {
        Task task(QStringLiteral("m%1").arg(i), QStringLiteral("Errand %1").arg(i));
        task.created = now;
        many.append(task);
    }
    r.rig.saveTasks(many);
    r.rig.shell->go(HomePage::tasks);
    r.rig.advance(600);
    QList<QAccessibleInterface *> lists;
    for (QAccessibleInterface *list : withRole(r.windowTree(), QAccessible::List)) {
        // Only a list with a table interface can tell its row count apart from its children; other
        // lists in the window are passed over.
        if (list->tableInterface())
            lists << list;
    }
    ASSERT_EQ(lists.size(), 1);
    // rowCount() speaks for the whole list and childCount() for the rows that have an object. The
    // bounds of 4 to 59 leave room for row height and window size, yet fail if every task gets
    // one.
    EXPECT_GT(lists[0]->tableInterface()->rowCount(), 10000);
    EXPECT_GT(lists[0]->childCount(), 3);
    EXPECT_LT(lists[0]->childCount(), 60);
}

} // namespace zelmo

namespace zelmo {

// Puts an offer straight into the message host, without a deletion behind it, as only its place in
// the tree matters here.
TEST(ScreensTree, TheUndoBarIsAnAlertWithItsAction)
{
    ScreensRig r;
    BarMessage offer;
    offer.text = QStringLiteral("Task deleted");
    offer.actionLabel = QStringLiteral("Undo");
    r.rig.navigator->messages()->replace(offer);
    r.rig.advance(300);
    const QList<QAccessibleInterface *> alerts = withRole(r.windowTree(), QAccessible::AlertMessage);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->text(QAccessible::Name), QStringLiteral("Task deleted"));
    // The one child must be the "Undo" button; a second child holding the text would have the
    // message read out twice.
    ASSERT_EQ(alerts[0]->childCount(), 1) << "its text is its name, not a child";
    EXPECT_EQ(alerts[0]->child(0)->text(QAccessible::Name), QStringLiteral("Undo"));
    EXPECT_EQ(faultsIn(r.windowTree()), QStringList());
}

} // namespace zelmo
