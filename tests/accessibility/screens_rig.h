/*
 * Sets up a shell with a fixed set of records and gives tests its window's accessibility tree. The
 * constructor saves everything through the rig's services and settles the rig last, so a test
 * starts with the data in place. dump() prints the tree as text, one object a line.
 */
#pragma once

#include "screens/home/shell_rig.h"
#include "tree.h"

#include <QAccessible>

namespace zelmo {

// The shell over a small day of everything: two tasks, a habit, two
// expenses, a note.
struct ScreensRig {
    ShellRig rig;

    explicit ScreensRig(QSize size = QSize(1100, 760)) : rig(size)
    {
        AppServices &s = rig.services;
        // One moment serves every date, so both tasks are due, and both expenses made, on the day
        // the test runs.
        const QDateTime now = QDateTime::currentDateTime();
        Task milk(QStringLiteral("t1"), QStringLiteral("Buy milk"));
        milk.created = now;
        milk.due = now;
        Task call(QStringLiteral("t2"), QStringLiteral("Call the bank"));
        call.created = now;
        call.due = now;
        runTask(s.data->saveTasks({milk, call}));
        Note note(QStringLiteral("n1"));
        note.title = QStringLiteral("Shopping");
        note.body = QStringLiteral("Bread");
        runTask(s.data->saveNote(note));
        runTask(s.habits->save(Habit(QStringLiteral("h1"), QStringLiteral("Read"))));
        Expense lunch(QStringLiteral("e1"), 12, QStringLiteral("food"));
        lunch.note = QStringLiteral("Lunch");
        lunch.date = now;
        Expense train(QStringLiteral("e2"), 30, QStringLiteral("transport"));
        train.date = now;
        runTask(s.money->save(lunch));
        runTask(s.money->save(train));
        rig.settle();
    }

    // Looked up afresh on each call, so it follows the rig's present window.
    QAccessibleInterface *windowTree() const { return QAccessible::queryAccessibleInterface(rig.window.get()); }

    QString dump() const
    {
        QString out;
        walkTree(windowTree(), [&out](const SeenObject &seen) {
            // Two spaces for each level: an object at depth 3 is indented by 6.
            out += QString(seen.depth * 2, QLatin1Char(' ')) + describe(seen.object) + QLatin1Char('\n');
        });
        return out;
    }
};

} // namespace zelmo
