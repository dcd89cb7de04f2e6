#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace zelmo {

// Where the anchors of a guided tour currently are, by id. Only mounted
// targets are listed; a later target with the same id replaces an earlier.
class GuideTargets {
public:
    void place(const QString &id, QWidget *target) { m_live.insert(id, target); }
    // Removes the entry only while it still names this target.
    void remove(const QString &id, const QWidget *target);
    QWidget *find(const QString &id) const { return m_live.value(id); }

private:
    QHash<QString, QPointer<QWidget>> m_live;
};

} // namespace zelmo
