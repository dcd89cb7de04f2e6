/*
 * Turns a Qt accessibility tree into plain records and text that a test can compare. The walk
 * hands its visitor one record for each object it reaches, and the describing function makes a
 * single line out of an object's role, name, value, states and actions. Nothing is kept between
 * calls, and the interface pointers passed along are borrowed, not freed here.
 */
#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zelmo {

// What a screen reader reads of one object of the tree.
struct SeenObject {
    // Borrowed: a visitor that keeps the record may use this only while the object behind it
    // lives.
    QAccessibleInterface *object = nullptr;
    QString path; // the names from the window down, for messages
    int depth = 0;
};

// Walks the tree from a widget's interface, depth first, each object once.
inline void walkTree(QAccessibleInterface *root, const std::function<void(const SeenObject &)> &visit)
{
    std::function<void(QAccessibleInterface *, const QString &, int)> walk = [&](QAccessibleInterface *at,
                                                                                 const QString &path, int depth) {
        // The null test has to come first, as isValid() is called on the pointer. An invalid
        // object is dropped with its whole subtree. The root has depth 0, so depths 0 to 60 are
        // visited and 61 is cut, which also ends the walk if children ever form a ring.
        if (!at || !at->isValid() || depth > 60)
            return;
        // The separator comes first even for the root: a window "Main" with a child "Save" gives "
        // / Main" and then " / Main / Save".
        const QString here = path + QStringLiteral(" / ") + at->text(QAccessible::Name);
        // The parent is visited before its children are counted, so a visitor that changes the
        // tree also changes what is walked next.
        visit(SeenObject{at, here, depth});
        for (int i = 0; i < at->childCount(); ++i)
            walk(at->child(i), here, depth + 1);
    };
    walk(root, QString(), 0);
}

inline QStringList actionsOf(QAccessibleInterface *object)
{
    QAccessibleActionInterface *actions = object->actionInterface();
    // An object without the action interface gives the same empty list as one that offers no
    // actions.
    return actions ? actions->actionNames() : QStringList();
}

inline QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Client:
        return QStringLiteral("filler");
    case QAccessible::Button:
        return QStringLiteral("push button");
    case QAccessible::CheckBox:
        return QStringLiteral("check box");
    case QAccessible::RadioButton:
        return QStringLiteral("radio button");
    case QAccessible::ListItem:
        return QStringLiteral("list item");
    case QAccessible::List:
        return QStringLiteral("list");
    case QAccessible::PageTab:
        return QStringLiteral("page tab");
    case QAccessible::PageTabList:
        return QStringLiteral("page tab list");
    case QAccessible::StaticText:
        return QStringLiteral("label");
    case QAccessible::Dialog:
        return QStringLiteral("dialog");
    case QAccessible::Grouping:
        return QStringLiteral("panel");
    case QAccessible::Link:
        return QStringLiteral("link");
    case QAccessible::EditableText:
        return QStringLiteral("text");
    case QAccessible::AlertMessage:
        return QStringLiteral("alert");
    case QAccessible::Table:
        return QStringLiteral("table");
    case QAccessible::Cell:
        return QStringLiteral("table cell");
    case QAccessible::Graphic:
        return QStringLiteral("image");
    case QAccessible::Heading:
        return QStringLiteral("heading");
    case QAccessible::Slider:
        return QStringLiteral("slider");
    case QAccessible::ScrollBar:
        return QStringLiteral("scroll bar");
    default:
        // A role without a case keeps its number, so two such roles still read differently.
        return QStringLiteral("role %1").arg(int(role));
    }
}

inline QString describe(QAccessibleInterface *object)
{
    const QAccessible::State s = object->state();
    QStringList states;
    if (s.disabled)
        states << QStringLiteral("disabled");
    if (s.focusable)
        states << QStringLiteral("focusable");
    if (s.focused)
        states << QStringLiteral("focused");
    if (s.checked)
        states << QStringLiteral("checked");
    if (s.selected)
        states << QStringLiteral("selected");
    if (s.modal)
        states << QStringLiteral("modal");
    if (s.invisible)
        states << QStringLiteral("invisible");
    // The name is quoted even when empty, while the later parts are left out when they have
    // nothing to say. A focused button may read: push button "Save" [focusable,focused] {Press}.
    QString line = roleName(object->role()) + QStringLiteral(" \"") + object->text(QAccessible::Name) +
                   QStringLiteral("\"");
    const QString value = object->text(QAccessible::Value);
    if (!value.isEmpty())
        line += QStringLiteral(" =") + value;
    if (!states.isEmpty())
        line += QStringLiteral(" [") + states.join(QLatin1Char(',')) + QStringLiteral("]");
    const QStringList actions = actionsOf(object);
    if (!actions.isEmpty())
        line += QStringLiteral(" {") + actions.join(QLatin1Char(',')) + QStringLiteral("}");
    return line;
}

} // namespace zelmo
