#pragma once

#include "core/row.h"

#include <QString>

namespace zelmo {

// One row of "budgets" as the money store reads it: a category's monthly
// budget, the category "" for the overall one.
struct Budget {
    QString category;
    double amount = 0;

    // Throws FormatError for a row that cannot be read, an amount that is not
    // a finite number among them. The amount of a row marked deleted is not
    // read.
    static Budget fromMap(const Row &row, bool deleted = false);
};

} // namespace zelmo
