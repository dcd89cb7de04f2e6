/*
 * Lists the money periods and gives each its text; a new period needs an entry in the list and a
 * case in the switch.
 */
#include "data/period.h"

namespace zelmo {

const QList<Period> &allPeriods()
{
    static const QList<Period> periods = {Period::today, Period::week, Period::month,
                                          Period::year,  Period::all,  Period::custom};
    return periods;
}

QString periodText(Period period)
{
    switch (period) {
    case Period::today:
        return QStringLiteral("Period.today");
    case Period::week:
        return QStringLiteral("Period.week");
    case Period::month:
        return QStringLiteral("Period.month");
    case Period::year:
        return QStringLiteral("Period.year");
    case Period::all:
        return QStringLiteral("Period.all");
    case Period::custom:
        return QStringLiteral("Period.custom");
    }
    // Reached only by a value outside the enum, such as a cast integer, and gives a null string.
    return {};
}

} // namespace zelmo
