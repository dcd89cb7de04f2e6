#pragma once

#include <QString>

namespace zelmo {

// A money amount as the app shows it: the currency symbol directly in front
// of the amount rounded to at most two decimals, trailing zeros dropped.
// With the rupee sign the digits are grouped the Indian way (12,34,567),
// with any other symbol in thousands (1,234,567). A negative amount reads
// "₹-250".
QString money(double amount, const QString &symbol);

// The same with the minus sign before the symbol ("-₹250"), as the pages
// write an amount that may fall below zero, a balance or a day's total.
QString signedMoney(double amount, const QString &symbol);

} // namespace zelmo
