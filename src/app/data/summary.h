#pragma once

#include "data/expense.h"

#include <QDate>
#include <QMap>
#include <QString>

namespace zelmo {

// The money totals of a range.
struct Summary {
    double spent = 0;
    double income = 0;
    // Spending only, by category id and by local calendar day.
    QMap<QString, double> byCategory;
    QMap<QDate, double> byDay;
    // The spending entry with the greatest amount (the newest of equals), or null.
    ExpensePtr largest;
    // Entries in the range, spending and income.
    int count = 0;

    double balance() const { return income - spent; }
};

} // namespace zelmo
