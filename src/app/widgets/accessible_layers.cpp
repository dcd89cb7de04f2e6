// The interfaces of the navigator's layers: what lies under a dialog, a
// sheet or the cover is out of the tree; dialogs and sheets are modal
// dialogs; the message bar is an alert.

#include "widgets/accessible_parts.h"
#include "widgets/cover_guard.h"
#include "widgets/dialog_overlay.h"
#include "widgets/effect_layer.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/sheet_overlay.h"

namespace zelmo {

namespace AccessibleParts {

namespace {

// The navigator holds the cover alone while it is up, else the top dialog
// or sheet alone while one is open, else its pages and the message bar.
class Layers : public QAccessibleWidget {
public:
    explicit Layers(Navigator *navigator) : QAccessibleWidget(navigator) {}

    QAccessibleInterface *parent() const override { return parentOf(widget()); }
    int childCount() const override { return int(layers().size()); }
    QAccessibleInterface *child(int index) const override { return childIn(layers(), index); }
    int indexOfChild(const QAccessibleInterface *child) const override { return indexIn(layers(), child); }

private:
    Navigator *navigator() const { return static_cast<Navigator *>(widget()); }
    QList<QWidget *> layers() const
    {
        if (QWidget *cover = navigator()->cover())
            return {cover};
        if (Overlay *top = navigator()->topOverlay())
            return {top};
        QList<QWidget *> shown;
        for (QWidget *layer : shownChildren(widget(), false)) {
            if (!layer->isHidden() && !qobject_cast<EffectLayer *>(layer) && !qobject_cast<Overlay *>(layer))
                shown.append(layer);
        }
        return shown;
    }
};

// A dialog or sheet: a modal dialog named by its content.
class Modal : public Plain {
public:
    explicit Modal(Overlay *overlay) : Plain(overlay, QAccessible::Dialog) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return Plain::text(t);
        QWidget *content = nullptr;
        if (auto *dialog = qobject_cast<DialogOverlay *>(widget()))
            content = dialog->content();
        else if (auto *sheet = qobject_cast<SheetOverlay *>(widget()))
            content = sheet->content();
        return content ? nameOf(content) : QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = Plain::state();
        s.modal = true;
        s.focusable = false;
        s.focused = false;
        return s;
    }
    QStringList actionNames() const override { return {}; }
};

// The message bar: an alert whose text is its name; its action is its child.
class Bar : public Control {
public:
    explicit Bar(MessageBar *bar) : Control(bar, Accessible::Kind::Alert) {}

    int childCount() const override { return int(actions().size()); }
    QAccessibleInterface *child(int index) const override { return childIn(actions(), index); }
    int indexOfChild(const QAccessibleInterface *child) const override { return indexIn(actions(), child); }

private:
    QList<QWidget *> actions() const { return shownChildren(widget(), true); }
};

} // namespace

QAccessibleInterface *layerInterface(const QString &key, QWidget *widget)
{
    if (key == u"zelmo::Navigator")
        return new Layers(static_cast<Navigator *>(widget));
    if (key == u"zelmo::Overlay")
        return new Modal(static_cast<Overlay *>(widget));
    if (key == u"zelmo::MessageBar")
        return new Bar(static_cast<MessageBar *>(widget));
    return nullptr;
}

} // namespace AccessibleParts

} // namespace zelmo
