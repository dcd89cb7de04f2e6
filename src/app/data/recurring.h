#pragma once

#include "core/row.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace zelmo {

class TextPool;

// A recurring payment, a row of "recurring": it books an entry at every
// occurrence from `next` on while it is active.
class Recurring {
public:
    // A new one as the editor makes it: an expense paid in cash each month.
    Recurring(const QString &id, double amount, const QString &category, const QDateTime &next);

    Row toMap() const;
    // Throws FormatError for a row that cannot be read, an amount that is
    // not a finite number among them.
    static Recurring fromMap(const Row &row, TextPool *pool = nullptr);

    // The occurrence after the given one, at the same local hour and minute
    // (seconds dropped): one day, seven days, one year or (for any other
    // freq) one month later by the calendar, a day past the month's end
    // rolling into the next month: 31 January steps to 3 March (2 March in
    // a leap year), 29 February yearly to 1 March. Every device books an
    // occurrence under an id made from its time, so every device must step
    // to the same times.
    QDateTime advance(const QDateTime &time) const;

    QString id;
    double amount = 0;
    QString kind = QStringLiteral("expense");
    QString category;
    QString method = QStringLiteral("Cash");
    QString note;
    QString freq = QStringLiteral("monthly"); // "daily", "weekly", "monthly" or "yearly"
    QDateTime next;                           // the next occurrence still to be booked
    bool active = true;
};

// Published records are never changed: an edit is a copy, saved in its place.
using RecurringPtr = std::shared_ptr<const Recurring>;

} // namespace zelmo
