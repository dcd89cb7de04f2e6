#pragma once

#include <QList>
#include <QString>

namespace zelmo {

// The money periods, in the order the money screen offers them.
enum class Period { today, week, month, year, all, custom };

// Every period, in order.
const QList<Period> &allPeriods();
// "Period." followed by the member name ("Period.month").
QString periodText(Period period);

} // namespace zelmo
