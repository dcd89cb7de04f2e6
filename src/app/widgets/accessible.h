#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace zelmo {

// What assistive technology (a screen reader over AT-SPI) is told about the
// app's own controls. The shared controls get their interfaces by class from
// one factory (install()); a control a screen draws itself says what it is
// with setKind() and gets the same interface as the shared control of that
// kind: a role, a name (its accessible name, else the texts inside it), the
// states that follow from its kind, a press action, and only the children a
// listener can act on (the texts it is named by are not read twice).
namespace Accessible {

enum class Kind {
    Button,   // does something at once
    Link,     // opens a page, a sheet or a dialog
    ListItem, // a row of a list; pressed, it opens
    PageTab,  // one of the page tabs; selected while its page shows
    Radio,    // one choice of several that exclude each other
    Toggle,   // on or off by itself (one of several chips that combine)
    CheckBox, // a tick
    Alert,    // a message read out when it shows and when its text changes
    Group,    // named controls that belong together
    TabList,  // the page tabs
    List,     // rows
    Hidden,   // drawn for the looks only (a picture, a spacer)
};

// The factory, installed once per process; Look::attach and the navigator
// call it, so every window has it.
void install();

// The kind of a control a screen builds itself (any QWidget).
void setKind(QWidget *widget, Kind kind);
bool hasKind(const QWidget *widget);
Kind kindOf(const QWidget *widget);

// A row or control that ticks without being a checkable button (a task row):
// its checked state, and the event when it changes.
void setChecked(QWidget *widget, bool checked);

// A control whose children choose exclusively (a row of single-choice chips):
// its chips are radio buttons, else toggle buttons.
void setSingleChoice(QWidget *group, bool on);

// False when an overlay or the cover lies over the widget's layer: it is out
// of the tree and takes no action then.
bool isReachable(const QWidget *widget);

// Events for what a control's interface reads but Qt does not watch.
void notifyState(QWidget *widget, QAccessible::State changed, int child = -1);
void notifyName(QWidget *widget);
void notifyFocus(QWidget *widget, int child = -1);
// The name (its text) of an alert is read out by the screen reader: sent
// when it shows and whenever its text changes.
void announce(QWidget *alert);

} // namespace Accessible

} // namespace zelmo
