#pragma once

#include "services/parsed_txn.h"

#include <QString>

namespace zelmo {

// The category a payment to or from this party most likely belongs to, by
// words in its name: "salary" or "other_income" for income, else one of
// "food", "transport", "bills", "health", "fun", "shopping" or "other".
// Word boundaries know letters of every script, so "ola" does not match
// inside "olaé".
QString guessCategory(const QString &party, TxnKind kind);

} // namespace zelmo
