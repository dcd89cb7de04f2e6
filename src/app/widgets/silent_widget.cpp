/*
 * Keeps a table of class names and roles, which silenceForScreenReaders() fills and
 * silentFactory() reads when Qt asks for a widget's accessible interface. A listed class gets a
 * SilentWidget, which adds the invisible state; for others the factory returns null and Qt goes on
 * looking.
 */
#include "widgets/silent_widget.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace zelmo {

namespace {

class SilentWidget : public QAccessibleWidget {
public:
    SilentWidget(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QHash<QString, QAccessible::Role> &silenced()
{
    static QHash<QString, QAccessible::Role> classes;
    return classes;
}

QAccessibleInterface *silentFactory(const QString &key, QObject *object)
{
    const auto found = silenced().constFind(key);
    if (found == silenced().constEnd() || !object || !object->isWidgetType())
        return nullptr;
    return new SilentWidget(static_cast<QWidget *>(object), *found);
}

} // namespace

void silenceForScreenReaders(const char *className, QAccessible::Role role)
{
    // The table is empty only before the first insert, so the factory is installed once.
    if (silenced().isEmpty())
        QAccessible::installFactory(silentFactory);
    silenced().insert(QString::fromLatin1(className), role);
}

} // namespace zelmo
