#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace zelmo {

// Money amounts in text fields. Reading accepts what people type or paste:
// the locale's decimal separator or a point, grouping of the locale or of
// the usual kinds, and a currency symbol before or after the number. A
// value is kept only when it is a finite amount above 0 and not too large,
// rounded to the currency's two decimals; anything else says why.
class AmountText {
public:
    // Amounts from this size on lose their cents in a double.
    static constexpr double largest = 999999999999.99;

    struct Reading {
        std::optional<double> value;
        // Empty while the text is blank or the amount is fine.
        QString problem;
        bool isBlank = false;
    };

    static Reading read(const QString &text, const QString &symbol, const QLocale &locale = QLocale());
    // The amount as a field starts with it: the shortest decimal text, a
    // whole amount without ".0" (250, 12.5).
    static QString write(double amount);
    // Half away from zero at the third decimal, on the decimal digits.
    static double rounded(double amount);
    // The same on a decimal text in C form ("1234.565").
    static double roundedDigits(const QString &digits);
    // The decimal text in C form ("1234.5") of what was typed, or none.
    static std::optional<QString> plainDigits(const QString &text, const QString &symbol, const QLocale &locale);
};

} // namespace zelmo
