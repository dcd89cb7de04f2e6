/*
 * Reads a budget's category and amount from a row, checking the amount unless the row is deleted.
 */
#include "data/budget.h"

#include "data/expense.h"

namespace zelmo {

Budget Budget::fromMap(const Row &row, bool deleted)
{
    Budget budget{row.text(QStringLiteral("category"))};
    if (!deleted) {
        budget.amount = row.real(QStringLiteral("amount"));
        Expense::checkAmount(budget.amount);
    }
    return budget;
}

} // namespace zelmo
