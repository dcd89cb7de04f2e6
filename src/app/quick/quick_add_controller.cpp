#include "quick/quick_add_controller.h"

namespace zelmo {

void QuickAddController::finish()
{
    m_kind.reset();
    Q_EMIT changed();
    Q_EMIT leaveRequested();
}

} // namespace zelmo
