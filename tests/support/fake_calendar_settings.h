#pragma once

#include "data/calendar_settings.h"

namespace zelmo {

// The week start and currency as a test sets them.
class FakeCalendarSettings : public CalendarSettings {
public:
    int weekStart() const override { return m_weekStart; }
    QString currency() const override { return m_currency; }

    void setWeekStart(int day) { m_weekStart = day; }
    void setCurrency(const QString &symbol) { m_currency = symbol; }

private:
    int m_weekStart = 1;
    QString m_currency = QStringLiteral("€");
};

} // namespace zelmo
