#pragma once

#include <QSet>
#include <QString>

#include <memory>

namespace zelmo {

// The ids of the tasks just added from a page, whose rows glow once. The
// page hands one object to all its rows; each row takes its own id out as it
// starts to glow, so a rebuild never glows a row twice, and the first of
// them marks the set used, so only that one scrolls into view.
class FreshTasks {
public:
    FreshTasks() = default;
    explicit FreshTasks(QSet<QString> ids) : m_ids(std::move(ids)) {}

    // True, once, for an id of the set: it leaves the set.
    bool take(const QString &id) { return m_ids.remove(id); }
    // True for the first caller only.
    bool claimScroll()
    {
        const bool first = !m_used;
        m_used = true;
        return first;
    }

    const QSet<QString> &ids() const { return m_ids; }
    bool isUsed() const { return m_used; }

private:
    QSet<QString> m_ids;
    bool m_used = false;
};

using FreshTasksPtr = std::shared_ptr<FreshTasks>;

} // namespace zelmo
