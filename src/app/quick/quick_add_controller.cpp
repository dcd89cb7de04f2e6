/*
 * Holds one pending request; a newer one replaces it, and finishing clears it before listeners are
 * told.
 */
#include "quick/quick_add_controller.h"

namespace zelmo {

void QuickAddController::request(const QString &kind, const std::optional<QString> &preset)
{
    m_kind = kind;
    m_preset = preset;
    Q_EMIT changed();
}

void QuickAddController::finish()
{
    m_kind.reset();
    m_preset.reset();
    Q_EMIT changed();
    Q_EMIT leaveRequested();
}

} // namespace zelmo
