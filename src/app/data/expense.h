#pragma once

#include "core/row.h"
#include "data/optional_text.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace zelmo {

class TextPool;

// One money entry, spending or income, a row of "expenses".
class Expense {
public:
    Expense(const QString &id, double amount, const QString &category);

    // The row with its columns in table order (no change columns).
    Row toMap() const;
    // Throws FormatError for a row that cannot be read, an amount that is
    // not a finite number or a date outside the kept years among them.
    static Expense fromMap(const Row &row, TextPool *pool = nullptr);

    bool isIncome() const { return kind == QLatin1String("income"); }

    // Throws FormatError unless the amount is a finite number: an amount
    // that is not one would spoil every total it is counted in.
    static void checkAmount(double amount);
    // Throws FormatError unless the date lies in the years 1 to 9999, the
    // range the money store keeps: a row from a backup or another device
    // may carry any number, and no period, chart or picker reaches beyond.
    static void checkDate(const QDateTime &date);

    QString id; // "rec-<recurring id>-<due time in epoch ms>" when booked from a recurring payment
    double amount = 0;
    QString kind = QStringLiteral("expense"); // or "income"
    QString category;                         // an ExpenseCategory id
    QString method = QStringLiteral("Cash");
    QString note;
    QDateTime date;
    OptionalText fileId;      // a receipt in the vault
    OptionalText recurringId; // the recurring payment that booked it
    QString customName;       // shown instead of the category's name when set
    bool autoMark = false;    // "auto": set by other devices, kept as it is here
};

// Published records are never changed: an edit is a copy, saved in its place.
using ExpensePtr = std::shared_ptr<const Expense>;

} // namespace zelmo
