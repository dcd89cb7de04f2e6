/*
 * Erases an id's entry if it names this target or its widget is gone.
 */
#include "widgets/guide_targets.h"

namespace zelmo {

void GuideTargets::remove(const QString &id, const QWidget *target)
{
    const auto it = m_live.find(id);
    if (it != m_live.end() && (it.value() == target || it.value().isNull()))
        m_live.erase(it);
}

} // namespace zelmo
