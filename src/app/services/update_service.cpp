#include "services/update_service.h"

namespace zelmo {

QCoro::Task<> UpdateService::init()
{
    if (!m_ready) {
        m_ready = true;
        Q_EMIT ready();
    }
    co_return;
}

QCoro::Task<UpdateOutcome> UpdateService::updateNow()
{
    co_return UpdateOutcome::Unavailable;
}

QCoro::Task<> UpdateService::restartToFinish()
{
    // Nothing was downloaded, so nothing waits for a restart.
    co_return;
}

} // namespace zelmo
