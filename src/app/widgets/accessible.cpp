/*
 * Builds the tree a screen reader walks out of the app's widgets. Qt offers factory() a widget's
 * class names from the most derived to the base, and gets an interface: chiefly Control for what
 * can be operated and Plain for pictures, texts and containers. Kind, tick and single-choice marks
 * are dynamic properties on the widget, read again at each query, so they may change after the
 * interface was made. collectShown() decides which widgets are children, and parentOf() finds the
 * parent by asking the same lists, so the two agree. The notify functions do nothing while
 * accessibility is inactive.
 */
#include "widgets/accessible.h"

#include "widgets/accessible_parts.h"
#include "widgets/chip_row.h"
#include "widgets/choice_chip.h"
#include "widgets/companion.h"
#include "widgets/glass.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/spending_ring.h"
#include "widgets/text_view.h"
#include "widgets/value_line.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessibleTextInterface>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <QVariant>

namespace zelmo {

namespace {

// An unset property is an invalid QVariant, which tells a widget nobody marked from one marked
// with a value of zero or false.
constexpr const char *kindProperty = "zelmoAccessibleKind";
constexpr const char *checkedProperty = "zelmoAccessibleChecked";
constexpr const char *singleChoiceProperty = "zelmoAccessibleSingleChoice";

bool isText(const QWidget *widget)
{
    return qobject_cast<const TextView *>(widget) || qobject_cast<const ValueLine *>(widget);
}

// A control of its own inside another: it is a child of the other's
// interface, and its text is not part of the other's name.
bool isControl(const QWidget *widget)
{
    // The named kind outranks the class: a button marked Group is no control, while a widget
    // marked List, TabList or Alert counts as one.
    if (Accessible::hasKind(widget)) {
        const Accessible::Kind kind = Accessible::kindOf(widget);
        return kind != Accessible::Kind::Hidden && kind != Accessible::Kind::Group;
    }
    if (qobject_cast<const QAbstractButton *>(widget))
        return true;
    // A scroll area takes the focus for its scrolling, not as a control.
    if (qobject_cast<const QAbstractScrollArea *>(widget))
        return false;
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// A container with nothing to say of its own, which a flattening group
// looks through.
bool isPlainContainer(const QWidget *widget)
{
    if (isControl(widget) || isText(widget) || Accessible::hasKind(widget) || AccessibleParts::flattens(widget))
        return false;
    // The QWidget and Glass tests are exact, so a subclass with a meta object of its own does not
    // pass them. The object name covers the helper widgets Qt puts inside a scroll area.
    const QMetaObject *meta = widget->metaObject();
    return meta == &QWidget::staticMetaObject || qobject_cast<const QAbstractScrollArea *>(widget) ||
           meta->className() == QByteArrayLiteral("zelmo::Glass") ||
           meta->className() == QByteArrayLiteral("zelmo::GuideTarget") ||
           widget->objectName().startsWith(u"qt_scrollarea");
}

QList<QWidget *> childWidgets(const QWidget *widget)
{
    // Dialogs and menus can have a widget as parent yet are windows, with a tree of their own.
    QList<QWidget *> list;
    for (QObject *object : widget->children()) {
        if (object->isWidgetType() && !static_cast<QWidget *>(object)->isWindow())
            list.append(static_cast<QWidget *>(object));
    }
    return list;
}

void collectTexts(const QWidget *widget, QStringList &texts)
{
    // Goes depth first, so the texts come in child order. A control inside is skipped with all it
    // holds, as its words belong to its own name.
    for (QWidget *child : childWidgets(widget)) {
        if (child->isHidden() || AccessibleParts::isLeftOut(child) || isControl(child))
            continue;
        if (isText(child)) {
            const QString text = child->accessibleName().simplified();
            if (!text.isEmpty())
                texts.append(text);
        } else {
            collectTexts(child, texts);
        }
    }
}

// A chip is a radio button in a row of chips that exclude each other.
Accessible::Kind chipKind(const QWidget *chip)
{
    const QWidget *group = chip->parentWidget();
    // The nearest ancestor that carries the mark decides, even when it says false: a group set to
    // false inside one set to true makes its chips toggles.
    while (group && !group->property(singleChoiceProperty).isValid())
        group = group->parentWidget();
    const bool single = group && group->property(singleChoiceProperty).toBool();
    return single ? Accessible::Kind::Radio : Accessible::Kind::Toggle;
}

// A text that cannot be edited or selected (an alert when marked one).
class StaticText : public AccessibleParts::Plain {
public:
    StaticText(QWidget *widget, QAccessible::Role role) : Plain(widget, role) {}

    QAccessible::Role role() const override
    {
        return Accessible::hasKind(widget()) && Accessible::kindOf(widget()) == Accessible::Kind::Alert
                   ? QAccessible::AlertMessage
                   : QAccessible::StaticText;
    }

protected:
    bool readsAsText() const override { return true; }
};

// A card: a button while it takes taps, else a plain container.
class Card : public AccessibleParts::Control {
public:
    explicit Card(Glass *glass) : Control(glass, Accessible::Kind::Button) {}

    // Whether the card takes taps is asked at each call, because Qt keeps the interface while the
    // card may change. Untappable, its contents are children that speak for themselves, so the
    // name leaves their texts out.
    QAccessible::Role role() const override { return tappable() ? Control::role() : QAccessible::Client; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && !tappable() ? control()->accessibleName() : Control::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = Control::state();
        s.focusable = tappable();
        return s;
    }
    bool showsOnlyControls() const override { return tappable() && Control::showsOnlyControls(); }
    QList<QWidget *> children() const override
    {
        return tappable() ? Control::children() : AccessibleParts::shownChildren(control(), false);
    }
    QStringList actionNames() const override { return tappable() ? Control::actionNames() : QStringList(); }

private:
    bool tappable() const { return static_cast<const Glass *>(control())->isTappable(); }
};

QAccessibleInterface *controlInterface(const QString &key, QWidget *widget)
{
    using Accessible::Kind;
    if (key == u"zelmo::TextView" || key == u"zelmo::ValueLine")
        return new StaticText(widget, QAccessible::StaticText);
    if (key == u"zelmo::Glass")
        return new Card(static_cast<Glass *>(widget));
    if (key == u"zelmo::ListRow")
        return new AccessibleParts::Control(widget, Kind::ListItem);
    if (key == u"zelmo::SwitchButton" || key == u"zelmo::CheckCircle")
        return new AccessibleParts::Control(widget, Kind::CheckBox);
    if (key == u"zelmo::IconButton" || key == u"zelmo::TextButton" || key == u"zelmo::FilledButton" ||
        key == u"zelmo::OutlinedButton" || key == u"zelmo::AddButton")
        return new AccessibleParts::Control(widget, Kind::Button);
    // Just a starting value: Control::kind() looks at the chip's group again.
    if (key == u"zelmo::ChoiceChip")
        return new AccessibleParts::Control(widget, chipKind(widget));
    if (key == u"zelmo::IconView" || key == u"zelmo::Companion")
        return new AccessibleParts::Plain(widget, QAccessible::Graphic);
    if (key == u"zelmo::SpendingBars")
        return new AccessibleParts::Plain(widget, QAccessible::Chart);
    // A text field's own icon (a magnifying glass) is a picture; its clear
    // button stays Qt's.
    if (key == u"QLineEditIconButton") {
        const QAction *action = static_cast<QToolButton *>(widget)->defaultAction();
        // An action without a text counts as a picture unless its object name contains "clear". A
        // button without a default action does too.
        if (!action || (action->text().isEmpty() && !action->objectName().contains(u"clear")))
            return new AccessibleParts::Plain(widget, QAccessible::Graphic);
    }
    return nullptr;
}

QAccessibleInterface *factory(const QString &key, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // A kind a screen named counts before the class, but only once: at the
    // first key, the object's own class.
    if (key == QLatin1String(object->metaObject()->className()) && Accessible::hasKind(widget)) {
        const Accessible::Kind kind = Accessible::kindOf(widget);
        if (kind == Accessible::Kind::Alert && isText(widget))
            return new StaticText(widget, QAccessible::AlertMessage);
        return new AccessibleParts::Control(widget, kind);
    }
    // When nothing here matches, the null result makes Qt go on to the base class's name, so a
    // subclass of a listed class is matched at a later key.
    if (QAccessibleInterface *control = controlInterface(key, widget))
        return control;
    if (QAccessibleInterface *group = AccessibleParts::groupInterface(key, widget))
        return group;
    if (QAccessibleInterface *layer = AccessibleParts::layerInterface(key, widget))
        return layer;
    // Buttons of the app's own, not Qt's push buttons, check boxes or
    // radio buttons (those have their keys first).
    if (key == u"QAbstractButton") {
        // Read once, when the interface is made, so setCheckable() has to come before the first
        // query unless a screen names the kind.
        const bool ticks = static_cast<QAbstractButton *>(widget)->isCheckable();
        return new AccessibleParts::Control(widget, ticks ? Accessible::Kind::CheckBox : Accessible::Kind::Button);
    }
    if (key == u"QWidget")
        return new AccessibleParts::Plain(widget);
    return nullptr;
}

} // namespace

namespace Accessible {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void setKind(QWidget *widget, Kind kind)
{
    // Stored first: factory() and an existing Control read the kind from this property.
    widget->setProperty(kindProperty, int(kind));
    // Qt's own factory answers first for its classes' names, which a
    // control without a meta object of its own goes by (a QAbstractButton):
    // such a control's interface is put in Qt's cache here, replacing one
    // made before.
    if (kind == Kind::Hidden)
        return;
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    // An existing Control follows the property by itself, so its role already matches here. What
    // gets replaced is an interface that does not read it, such as one of Qt's.
    if (made && made->role() == AccessibleParts::roleOf(kind))
        return;
    if (made)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    // With the object's own class name and a kind set, factory() returns an interface before it
    // looks at the list of classes.
    QAccessible::registerAccessibleInterface(factory(QLatin1String(widget->metaObject()->className()), widget));
}

bool hasKind(const QWidget *widget)
{
    return widget->property(kindProperty).isValid();
}

Kind kindOf(const QWidget *widget)
{
    // A widget without a kind gives the enumerator with the value 0, so ask hasKind() first.
    return Kind(widget->property(kindProperty).toInt());
}

void setChecked(QWidget *widget, bool checked)
{
    const QVariant before = widget->property(checkedProperty);
    widget->setProperty(checkedProperty, checked);
    // The first call notifies even for false, since it makes a list row checkable; repeats of the
    // same value are silent. The property is written before the event, so a reader that asks at
    // once gets the new state.
    if (before.isValid() && before.toBool() == checked)
        return;
    QAccessible::State changed;
    changed.checked = true;
    notifyState(widget, changed);
}

void setSingleChoice(QWidget *group, bool on)
{
    group->setProperty(singleChoiceProperty, on);
}

bool isReachable(const QWidget *widget)
{
    const Navigator *navigator = Navigator::of(widget);
    return !navigator || !navigator->isCovered(widget);
}

void notifyState(QWidget *widget, QAccessible::State changed, int child)
{
    if (!QAccessible::isActive())
        return;
    // The bits in changed say which states changed, not their new values; the listener asks
    // state() for those. A negative child means the widget itself.
    QAccessibleStateChangeEvent event(widget, changed);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void notifyName(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void notifyFocus(QWidget *widget, int child)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::Focus);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void announce(QWidget *alert)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent shown(alert, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
    notifyName(alert);
}

} // namespace Accessible

namespace AccessibleParts {

using Accessible::Kind;

bool isLeftOut(const QWidget *widget)
{
    // A named kind settles it, so a screen can bring a companion or an unnamed icon back into the
    // tree by giving it a kind other than Hidden.
    if (Accessible::hasKind(widget))
        return Accessible::kindOf(widget) == Kind::Hidden;
    // The ring pictures what the legend beside it says.
    if (qobject_cast<const Companion *>(widget) || qobject_cast<const SpendingRing *>(widget))
        return true;
    return qobject_cast<const IconView *>(widget) && widget->accessibleName().isEmpty();
}

bool holdsActionable(const QWidget *widget)
{
    // The search ends at the first control found: a box with a text and a button gives true, a box
    // with two texts false.
    if (isLeftOut(widget))
        return false;
    if (isControl(widget))
        return true;
    const QList<QWidget *> children = childWidgets(widget);
    return std::any_of(children.begin(), children.end(), [](const QWidget *child) { return holdsActionable(child); });
}

QString textsInside(const QWidget *widget)
{
    QStringList texts;
    collectTexts(widget, texts);
    return texts.join(QStringLiteral(", "));
}

QString nameOf(const QWidget *widget)
{
    // An explicit name wins, then a button's own text without its mnemonic mark ("&Save" gives
    // "Save"), then the texts inside. This asks widgets, not interfaces, so Control::text() can
    // call it for its children without going round in circles.
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        return QString(button->text()).remove(QLatin1Char('&'));
    return textsInside(widget);
}

bool flattens(const QWidget *widget)
{
    if (Accessible::hasKind(widget)) {
        const Kind kind = Accessible::kindOf(widget);
        return kind == Kind::Group || kind == Kind::TabList || kind == Kind::List;
    }
    return qobject_cast<const ChipRow *>(widget) || qobject_cast<const GroupedList *>(widget);
}

namespace {

// A widget between a control and the controls inside it, with nothing of
// its own to say (a row's layout box).
bool isBetween(const QWidget *widget)
{
    // Unlike isPlainContainer(), this accepts other widget classes with nothing to say, but not
    // scroll areas or cards, which stay as steps inside a control.
    return !isControl(widget) && !isText(widget) && !Accessible::hasKind(widget) && !flattens(widget) &&
           !qobject_cast<const QAbstractScrollArea *>(widget) && !qobject_cast<const Glass *>(widget);
}

// Has two ways of looking through boxes. With actionableOnly, boxes between are replaced by the
// controls inside them: a row with a box of a text and a switch gives just the switch. With flat,
// plain containers are replaced by their contents, texts included. With neither, the direct
// children are listed as they are. parentOf() has to climb through the same boxes, so change both
// together.
void collectShown(const QWidget *widget, bool flat, bool actionableOnly, QList<QWidget *> &list)
{
    for (QWidget *child : childWidgets(widget)) {
        // Hidden widgets are out: a screen reader would skip them anyway,
        // and a tree of what shows is what a listener walks.
        if (child->isHidden() || isLeftOut(child) || (actionableOnly && !holdsActionable(child)))
            continue;
        if (actionableOnly && isBetween(child)) {
            // A control's own controls are its children, whatever boxes
            // lie between.
            collectShown(child, flat, true, list);
        } else if (!flat) {
            list.append(child);
        } else if (isPlainContainer(child)) {
            // A flattened group's scroll bars are not among its choices.
            if (!child->objectName().endsWith(u"container"))
                collectShown(child, true, actionableOnly, list);
        } else {
            list.append(child);
        }
    }
}

} // namespace

QList<QWidget *> shownChildren(const QWidget *widget, bool actionableOnly)
{
    QList<QWidget *> list;
    collectShown(widget, flattens(widget), actionableOnly, list);
    return list;
}

QAccessibleInterface *parentOf(const QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return QAccessible::queryAccessibleInterface(widget->isWindow() ? static_cast<QObject *>(qApp) : parent);
    // The farthest widget above that shows this one among its children:
    // a group or a control looks through the boxes between, which are then
    // out of the tree themselves.
    QAccessibleInterface *self = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget));
    QAccessibleInterface *shower = nullptr;
    // A later match overwrites an earlier one, so the farthest wins. For a switch in a box in a
    // list row, the box shows the switch and so does the row: the row becomes the parent. The row
    // is neither kind of box, so the climb ends there.
    for (QWidget *above = parent; above && !above->isWindow(); above = above->parentWidget()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(above);
        if (iface && iface->indexOfChild(self) >= 0)
            shower = iface;
        if (!isPlainContainer(above) && !isBetween(above))
            break;
    }
    if (shower)
        return shower;
    // A hidden or left-out widget is shown by none of them; its direct parent then stands in.
    return QAccessible::queryAccessibleInterface(parent);
}

QAccessibleInterface *childIn(const QList<QWidget *> &shown, int index)
{
    // value() gives a null pointer for an index out of range, and Qt answers that with no
    // interface.
    return QAccessible::queryAccessibleInterface(shown.value(index));
}

int indexIn(const QList<QWidget *> &shown, const QAccessibleInterface *child)
{
    return child ? int(shown.indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
}

QAccessible::Role roleOf(Kind kind)
{
    switch (kind) {
    case Kind::Button:
    // Toggle shares its role with Button and differs by being checkable, see checkable().
    case Kind::Toggle:
        return QAccessible::Button;
    case Kind::Link:
        return QAccessible::Link;
    case Kind::ListItem:
        return QAccessible::ListItem;
    case Kind::PageTab:
        return QAccessible::PageTab;
    case Kind::Radio:
        return QAccessible::RadioButton;
    case Kind::CheckBox:
        return QAccessible::CheckBox;
    case Kind::Alert:
        return QAccessible::AlertMessage;
    case Kind::Group:
        return QAccessible::Grouping;
    case Kind::TabList:
        return QAccessible::PageTabList;
    case Kind::List:
        return QAccessible::List;
    case Kind::Hidden:
        return QAccessible::Graphic;
    }
    return QAccessible::Client;
}

bool pressable(Kind kind)
{
    switch (kind) {
    case Kind::Button:
    case Kind::Toggle:
    case Kind::Link:
    case Kind::ListItem:
    case Kind::PageTab:
    case Kind::Radio:
    case Kind::CheckBox:
        return true;
    default:
        return false;
    }
}

bool checkable(Kind kind)
{
    return kind == Kind::Radio || kind == Kind::Toggle || kind == Kind::CheckBox;
}

void press(QWidget *widget)
{
    // As a keyboard user would have it: the control pressed holds the
    // focus, so a sheet it opens gives the focus back to it.
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->click();
        return;
    }
    // Through the application, as typed: a covered layer drops it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

namespace {

bool isCheckedNow(const QWidget *widget)
{
    // A real button knows its state itself; the property serves the other widgets.
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->isChecked();
    return widget->property(checkedProperty).toBool();
}

bool ticks(const QWidget *widget)
{
    // The property's presence counts, not its value: after setChecked(row, false) the row reports
    // as checkable and unticked.
    return widget->property(checkedProperty).isValid();
}

// A row that takes no taps lets its controls speak: its texts name a child
// control that has no name of its own.
const Control *quietRow(const QWidget *widget)
{
    // Goes by the accessibility tree, where boxes between are already left out. A row that takes
    // taps is refused, since its own name says its texts.
    QAccessibleInterface *parent = parentOf(widget);
    auto *row = parent ? dynamic_cast<const Control *>(parent) : nullptr;
    if (!row || row->kind() != Kind::ListItem || row->state().focusable)
        return nullptr;
    return row;
}

} // namespace

Control::Control(QWidget *widget, Kind kind) : QAccessibleWidget(widget, roleOf(kind)), m_kind(kind) {}

Kind Control::kind() const
{
    // The constructor's kind comes last, so a kind set or a group marked later takes effect
    // without a new interface.
    if (Accessible::hasKind(control()))
        return Accessible::kindOf(control());
    if (qobject_cast<const ChoiceChip *>(control()))
        return chipKind(control());
    return m_kind;
}

QAccessible::Role Control::role() const
{
    return roleOf(kind());
}

bool Control::namedByTexts() const
{
    // A list row counts even with a name of its own, because restOfTexts() puts its remaining
    // texts in the description.
    return control()->accessibleName().isEmpty() || kind() == Kind::ListItem;
}

QString Control::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value && kind() == Kind::Group)
        return chosenName();
    if (t == QAccessible::Description && kind() == Kind::ListItem && control()->accessibleDescription().isEmpty())
        return restOfTexts();
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    QString name = nameOf(control());
    if (kind() == Kind::ListItem && !state().focusable) {
        // The texts a control inside says already are not said again.
        QStringList own;
        collectTexts(control(), own);
        // A switch named "Sounds" beside the text "Sounds" leaves the row's name empty, so the
        // word is heard once, from the switch.
        for (QWidget *child : children())
            own.removeAll(nameOf(child));
        if (control()->accessibleName().isEmpty())
            name = own.join(QStringLiteral(", "));
    }
    // The other way round, an unnamed switch beside the text "Sounds" in a row that takes no taps
    // gets "Sounds" as its name.
    if (name.isEmpty() && isControl(control())) {
        if (const Control *row = quietRow(control()))
            name = textsInside(row->control());
    }
    return name;
}

QString Control::restOfTexts() const
{
    // A row named by a screen (a task's title) describes itself by the
    // texts its name and its controls leave out (when it is due).
    const QString name = control()->accessibleName();
    if (name.isEmpty())
        return {};
    QStringList rest;
    collectTexts(control(), rest);
    // Named "Buy milk" with the texts "Buy milk" and "Today", the row is described as "Today".
    rest.removeAll(name);
    for (QWidget *child : children())
        rest.removeAll(nameOf(child));
    return rest.join(QStringLiteral(", "));
}

QString Control::chosenName() const
{
    for (QWidget *child : children()) {
        QAccessibleInterface *option = QAccessible::queryAccessibleInterface(child);
        if (option && option->role() == QAccessible::RadioButton && option->state().checked)
            return option->text(QAccessible::Name);
    }
    return {};
}

QAccessible::State Control::state() const
{
    QAccessible::State s = reachableState(this);
    if (kind() == Kind::ListItem) {
        const auto *row = qobject_cast<const ListRow *>(control());
        // For a row this bit means that it takes taps; text(), quietRow() and actionNames() rely
        // on it.
        s.focusable = row ? row->isTappable() : (control()->focusPolicy() & Qt::TabFocus) != 0;
    }
    if (checkable(kind()) || (kind() == Kind::ListItem && ticks(control()))) {
        s.checkable = true;
        s.checked = isCheckedNow(control());
    }
    if (kind() == Kind::PageTab) {
        s.selectable = true;
        s.selected = isCheckedNow(control());
    }
    return s;
}

QAccessibleInterface *Control::parent() const
{
    return parentOf(control());
}

// A group named "Theme" lists its texts beside its choices; the same group without a name is named
// by those texts, so just the controls are children.
bool Control::showsOnlyControls() const
{
    // A control's own texts are in its name; a group shows its texts too.
    return namedByTexts() || !flattens(control());
}

QList<QWidget *> Control::children() const
{
    return shownChildren(control(), showsOnlyControls());
}

int Control::childCount() const
{
    return int(children().size());
}

QAccessibleInterface *Control::child(int index) const
{
    return childIn(children(), index);
}

int Control::indexOfChild(const QAccessibleInterface *child) const
{
    return indexIn(children(), child);
}

QStringList Control::actionNames() const
{
    // state() also marks controls on a covered layer disabled, so they offer no actions.
    const QAccessible::State s = state();
    if (s.disabled)
        return {};
    QStringList names;
    // A row a screen marks opens on Enter even while its list holds the
    // focus; a shared row only while it takes taps.
    if (pressable(kind()) && (kind() != Kind::ListItem || s.focusable || Accessible::hasKind(control())))
        names.append(pressAction());
    if (s.focusable)
        names.append(setFocusAction());
    return names;
}

void Control::doAction(const QString &action)
{
    // Checked again here, as the control may have been disabled or covered since the reader asked
    // for its actions.
    if (!actionNames().contains(action))
        return;
    if (action == pressAction())
        press(control());
    else if (action == setFocusAction())
        control()->setFocus(Qt::OtherFocusReason);
}

Plain::Plain(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role), m_role(role) {}

bool Plain::readsAsText() const
{
    const QString name = widget()->accessibleName();
    if (m_role != QAccessible::Client || name.isEmpty() || holdsActionable(widget()))
        return false;
    // Only when the name says what the texts inside say.
    QStringList texts;
    // Over the texts "Rent" and "3 days left", the name "Rent, 3 days left" contains both and
    // reads as one text, while the name "Rent" keeps the children in the tree. A named container
    // with no texts inside passes too.
    collectTexts(widget(), texts);
    return std::all_of(texts.cbegin(), texts.cend(), [&name](const QString &text) { return name.contains(text); });
}

QAccessible::Role Plain::role() const
{
    return readsAsText() ? QAccessible::StaticText : m_role;
}

QString Plain::text(QAccessible::Text t) const
{
    return QAccessibleWidget::text(t);
}

QStringList Plain::actionNames() const
{
    return readsAsText() ? QStringList() : QAccessibleWidget::actionNames();
}

void *Plain::interface_cast(QAccessible::InterfaceType type)
{
    // The cast to the exact interface comes before the void pointer: the text interface is a base
    // of its own, at another address than the widget interface.
    if (type == QAccessible::TextInterface && readsAsText())
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString Plain::text(int start, int end) const
{
    const QString all = widget()->accessibleName();
    // A negative or too large end means the end of the text; start is then held within it. For
    // "Total", 2 and -1 give "tal", 9 and -1 an empty string.
    if (end < 0 || end > all.size())
        end = int(all.size());
    start = std::clamp(start, 0, end);
    return all.mid(start, end - start);
}

int Plain::characterCount() const
{
    return int(widget()->accessibleName().size());
}

// The text is one run without attributes, reaching from the offset, held in range, to the end.
QString Plain::attributes(int offset, int *start, int *end) const
{
    *start = std::clamp(offset, 0, characterCount());
    *end = characterCount();
    return {};
}

QAccessible::State Plain::state() const
{
    return widgetState(this);
}

QAccessible::State widgetState(const QAccessibleWidget *iface)
{
    // The qualified call bypasses the virtual state(), which would come back here without end.
    QAccessible::State s = iface->QAccessibleWidget::state();
    // Qt reports a widget as focused when its focus proxy has the focus; left alone, two widgets
    // would claim it.
    if (static_cast<QWidget *>(iface->object())->focusProxy())
        s.focused = false;
    return s;
}

QAccessible::State reachableState(const QAccessibleWidget *iface)
{
    QAccessible::State s = widgetState(iface);
    if (!Accessible::isReachable(static_cast<QWidget *>(iface->object())))
        s.disabled = true;
    return s;
}

QAccessibleInterface *Plain::parent() const
{
    return parentOf(widget());
}

int Plain::childCount() const
{
    // childCount(), child() and indexOfChild() share this test, so a container read as one text is
    // a leaf in all three.
    return readsAsText() ? 0 : int(shownChildren(widget(), false).size());
}

QAccessibleInterface *Plain::child(int index) const
{
    return readsAsText() ? nullptr : childIn(shownChildren(widget(), false), index);
}

int Plain::indexOfChild(const QAccessibleInterface *child) const
{
    return readsAsText() ? -1 : indexIn(shownChildren(widget(), false), child);
}

} // namespace AccessibleParts

} // namespace zelmo
