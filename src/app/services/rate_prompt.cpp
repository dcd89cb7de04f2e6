#include "services/rate_prompt.h"

#include "services/setting_keys.h"
#include "services/settings_service.h"

#include <optional>

namespace zelmo {

namespace {

// Only a whole number counts; anything else reads as unset.
std::optional<qint64> firstSeen(const SettingsService &settings)
{
    const QVariant value = settings.value(SettingKeys::rateFirstSeen);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

} // namespace

QCoro::Task<int> RatePrompt::daysSinceFirstStart(SettingsService &settings, Clock &clock)
{
    const std::optional<qint64> first = firstSeen(settings);
    co_return first ? daysBetween(*first, clock.nowMs()) : 0;
}

QCoro::Task<> RatePrompt::recordFirstStart(SettingsService &settings, Clock &clock)
{
    if (firstSeen(settings))
        co_return;
    co_await settings.set(SettingKeys::rateFirstSeen, clock.nowMs());
}

int RatePrompt::daysBetween(qint64 fromMs, qint64 toMs)
{
    // Integer division in C++ cuts towards zero, as the rule asks.
    return int((toMs - fromMs) / 86'400'000);
}

} // namespace zelmo
