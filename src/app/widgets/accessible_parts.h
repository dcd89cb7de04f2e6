#pragma once

#include "widgets/accessible.h"

#include <QAccessibleWidget>
#include <QList>

class QWidget;

namespace zelmo {

// The parts the accessible interfaces of the shared controls are built from
// (accessible.cpp, accessible_groups.cpp, accessible_layers.cpp); nothing
// outside them uses this header.
namespace AccessibleParts {

// Not in the tree at all: stand-ins, spacers, icons without a name.
bool isLeftOut(const QWidget *widget);
// A control a listener acts on (or a text field), or one holding such.
bool holdsActionable(const QWidget *widget);
// The texts inside a control in reading order, skipping the controls of
// their own inside it: the name of a control that has none set.
QString textsInside(const QWidget *widget);
// The name given, else the button's text, else the texts inside it.
QString nameOf(const QWidget *widget);
// A group, list or tab list whose children are the controls inside it,
// through the plain containers between.
bool flattens(const QWidget *widget);
// The children a container shows: its child widgets but those left out;
// through plain containers when it flattens; only the actionable ones when
// its texts make its name.
QList<QWidget *> shownChildren(const QWidget *widget, bool actionableOnly);
// The interface's parent: the container that flattens the plain widgets
// between, else the parent widget.
QAccessibleInterface *parentOf(const QWidget *widget);
// A widget's own states, as Qt's, less the focus its focus proxy holds (Qt
// reports both focused).
QAccessible::State widgetState(const QAccessibleWidget *iface);
// The same, disabled while an overlay or the cover lies over the widget.
QAccessible::State reachableState(const QAccessibleWidget *iface);

// A child's interface among the widgets an interface shows, and its index
// there (-1 for none).
QAccessibleInterface *childIn(const QList<QWidget *> &shown, int index);
int indexIn(const QList<QWidget *> &shown, const QAccessibleInterface *child);

QAccessible::Role roleOf(Accessible::Kind kind);
bool pressable(Accessible::Kind kind);
bool checkable(Accessible::Kind kind);
// Presses a control the way Enter does: clicks a button, else sends Return.
void press(QWidget *widget);

// The interface of a control of a kind: the widgets a screen marks and the
// shared controls that are one.
class Control : public QAccessibleWidget {
public:
    Control(QWidget *widget, Accessible::Kind kind);

    // Read when asked: Qt may make the interface before the control is
    // placed or marked (a chip before its row says it is single-choice).
    Accessible::Kind kind() const;

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QAccessibleInterface *parent() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    // Whether its children are only the controls inside it (its texts
    // make its name), through any boxes between.
    virtual bool showsOnlyControls() const;

protected:
    QWidget *control() const { return widget(); }
    // Whether the control's own name is made of the texts inside it.
    bool namedByTexts() const;
    // The widgets whose interfaces are the children.
    virtual QList<QWidget *> children() const;
    // A row's texts besides its name and its controls': its description.
    QString restOfTexts() const;
    // A group of single choices: the chosen one's name, its value.
    QString chosenName() const;

private:
    Accessible::Kind m_kind;
};

// Containers without a role of their own: as Qt's, less what is left out.
// One that is named and holds nothing to act on reads as one text (a label
// with the text interface): its texts inside are its name, not read twice.
class Plain : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit Plain(QWidget *widget, QAccessible::Role role = QAccessible::Client);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *parent() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // The text interface over the name: nothing to edit or select.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override;

protected:
    virtual bool readsAsText() const;

private:
    QAccessible::Role m_role;
};

// Made by accessible_groups.cpp and accessible_layers.cpp for their classes.
QAccessibleInterface *groupInterface(const QString &key, QWidget *widget);
QAccessibleInterface *layerInterface(const QString &key, QWidget *widget);

} // namespace AccessibleParts

} // namespace zelmo
