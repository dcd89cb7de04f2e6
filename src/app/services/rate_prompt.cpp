#include "services/rate_prompt.h"

#include "services/setting_keys.h"
#include "services/settings_service.h"

namespace zelmo {

QCoro::Task<int> RatePrompt::daysSinceFirstStart(SettingsService &settings, Clock &clock)
{
    const QVariant firstSeen = settings.value(SettingKeys::rateFirstSeen);
    // Only a whole number counts; anything else reads as unset.
    switch (firstSeen.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        co_return daysBetween(firstSeen.toLongLong(), clock.nowMs());
    default:
        co_return 0;
    }
}

QCoro::Task<> RatePrompt::recordFirstStart(SettingsService &settings, Clock &clock)
{
    if (settings.value(SettingKeys::rateFirstSeen).isValid())
        co_return;
    co_await settings.set(SettingKeys::rateFirstSeen, clock.nowMs());
}

int RatePrompt::daysBetween(qint64 fromMs, qint64 toMs)
{
    // Integer division in C++ cuts towards zero, as the rule asks.
    return int((toMs - fromMs) / 86'400'000);
}

} // namespace zelmo
