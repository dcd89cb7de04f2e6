#pragma once

#include <QDateTime>
#include <QString>

namespace zelmo {

// The one due text of a task: "Today", "Tomorrow", "Yesterday" or the date
// ("5 Mar"), then the time of day ("9:00 AM") unless the due time is the
// all-day mark 23:59. Days are counted on the local calendar from now's date,
// so a night with a clock change in between still counts as one day.
QString fmtDue(const QDateTime &due, const QDateTime &now);
// The same, seen now.
QString fmtDue(const QDateTime &due);

} // namespace zelmo
