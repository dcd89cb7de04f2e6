/*
 * Formats amounts for display: money() rounds, groups and trims the digits, and signedMoney()
 * calls it with the absolute value to place the minus sign itself.
 */
#include "core/money_text.h"

#include <QLocale>

#include <cmath>

namespace zelmo {

QString money(double amount, const QString &symbol)
{
    static const QLocale indian(QStringLiteral("en_IN"));
    static const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QLocale &locale = symbol == QStringLiteral("₹") ? indian : american;

    // An amount that rounds to zero must not keep its minus sign ("-0").
    if (std::isfinite(amount) && std::abs(amount) < 0.005)
        amount = 0;
    QString text = locale.toString(amount, 'f', 2);
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        // 100.00 loses its zeros up to the point and then the point; 12.50 becomes 12.5.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return symbol + text;
}

QString signedMoney(double amount, const QString &symbol)
{
    const QString text = money(std::abs(amount), symbol);
    // An amount such as -0.004 reads as zero and so gets no minus sign.
    return amount < 0 && text != money(0, symbol) ? QLatin1Char('-') + text : text;
}

} // namespace zelmo
