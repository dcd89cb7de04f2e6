#pragma once

#include "core/row.h"

#include <QString>

#include <memory>

namespace zelmo {

class TextPool;

// A money category, a row of "expense_cats". The ten built-in ones have word
// ids ("food" ... "other_income"); "other" and "other_income" take the
// entries of a deleted category of their kind.
class ExpenseCategory {
public:
    ExpenseCategory(const QString &id, const QString &name, int icon, int color, const QString &kind);

    Row toMap() const;
    // Throws FormatError for a row that cannot be read.
    static ExpenseCategory fromMap(const Row &row, TextPool *pool = nullptr);

    bool isIncome() const { return kind == QLatin1String("income"); }

    QString id;
    QString name;
    int icon = 0;  // an index into the money screens' category symbols
    int color = 0; // an index into their tint colours
    QString kind;  // "expense" or "income"
};

// Published records are never changed: an edit is a copy, saved in its place.
using ExpenseCategoryPtr = std::shared_ptr<const ExpenseCategory>;

} // namespace zelmo
