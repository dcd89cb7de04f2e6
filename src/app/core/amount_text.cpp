/*
 * Turns an amount as typed into a positive number rounded to cents, or into a problem text to
 * show. read() strips symbols and blanks, takes off a minus sign, has plainDigits() reduce the
 * rest to ASCII digits with at most one ".", and gives that to roundedDigits(). The rounding works
 * on decimal text, not on a double, so binary fractions can't tip a half the wrong way. rounded()
 * sends existing doubles through the same step.
 */
#include "core/amount_text.h"

#include <cmath>

namespace zelmo {

namespace {

bool isSpace(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

// Currency symbols and blanks at both ends go; so does the given symbol
// (which may be several letters, "Rs" or "CHF").
QString stripped(QString text, const QString &symbol)
{
    text = text.trimmed();
    bool again = true;
    // Each pass takes one thing off one end, so symbols and blanks may come in any mix. With the
    // symbol "USD", "$ 12.50 USD" loses "USD", "$" and then both blanks, leaving "12.50".
    while (again && !text.isEmpty()) {
        again = false;
        if (!symbol.isEmpty() && text.startsWith(symbol, Qt::CaseInsensitive)) {
            text.remove(0, symbol.size());
            again = true;
        } else if (!symbol.isEmpty() && text.endsWith(symbol, Qt::CaseInsensitive)) {
            text.chop(symbol.size());
            again = true;
        } else if (text.front().category() == QChar::Symbol_Currency || isSpace(text.front())) {
            text.remove(0, 1);
            again = true;
        } else if (text.back().category() == QChar::Symbol_Currency || isSpace(text.back())) {
            text.chop(1);
            again = true;
        }
    }
    return text;
}

bool isMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212);
}

// Which of "." and "," separates the decimals, or none: with both, the
// last one; one that comes more than once groups; a single one is the
// decimal separator unless it is the locale's grouping before three digits.
QChar decimalOf(const QString &text, const QLocale &locale)
{
    const int dot = int(text.lastIndexOf(QLatin1Char('.')));
    const int comma = int(text.lastIndexOf(QLatin1Char(',')));
    // "1.234,56" takes the comma and "1,234.56" the dot, whatever the locale.
    if (dot >= 0 && comma >= 0)
        return dot > comma ? QLatin1Char('.') : QLatin1Char(',');
    if (dot < 0 && comma < 0)
        return {};
    const QChar mark = dot >= 0 ? QLatin1Char('.') : QLatin1Char(',');
    if (text.count(mark) > 1)
        return {};
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // This comes before the three-digit test, so where the comma is the decimal point "1,234" is a
    // little over one. Where it groups, the same text is 1234, yet "12,50" is still 12.50.
    if (decimal == QString(mark))
        return mark;
    const int after = int(text.size()) - int(text.indexOf(mark)) - 1;
    if (group == QString(mark) && after == 3)
        return {};
    return mark;
}

} // namespace

std::optional<QString> AmountText::plainDigits(const QString &text, const QString &symbol, const QLocale &locale)
{
    const QString body = stripped(text, symbol);
    const QChar decimal = decimalOf(body, locale);
    const QString groupSep = locale.groupSeparator();
    QString digits;
    bool seenDecimal = false;
    int count = 0;
    // Digits since the last grouping mark, -1 before the first: groups
    // after the first hold two digits (the Indian way) or three, the last
    // one three, so "1.2.3" reads as no number.
    int group = -1;
    // Tells whether the group just ended has an allowed length. "12,34,567" passes with groups of
    // 2 and 3, while "1,23" followed by a decimal mark fails, as the last group must have 3.
    const auto groupEnds = [&group](bool last) { return group < 0 || group == 3 || (!last && group == 2); };
    for (const QChar c : body) {
        if (c.isDigit()) {
            // Decimal digits of other scripts become ASCII here, which the later conversion to
            // double relies on.
            digits.append(QChar(u'0' + c.digitValue()));
            ++count;
            if (group >= 0 && !seenDecimal)
                ++group;
        } else if (!decimal.isNull() && c == decimal && !seenDecimal) {
            // The decimal mark closes the last group of the whole part. Digits after it are no
            // longer counted into a group.
            if (!groupEnds(true))
                return std::nullopt;
            digits.append(QLatin1Char('.'));
            seenDecimal = true;
        } else if (!seenDecimal && count > 0 &&
                   (c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('\'') || isSpace(c) ||
                    (!groupSep.isEmpty() && QString(c) == groupSep))) {
            if (!groupEnds(false))
                return std::nullopt;
            group = 0;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDecimal && !groupEnds(true))
        return std::nullopt;
    // A lone "." gets this far without a digit and is refused, while ".5" and "5." are accepted.
    if (count == 0)
        return std::nullopt;
    return digits;
}

AmountText::Reading AmountText::read(const QString &text, const QString &symbol, const QLocale &locale)
{
    Reading reading;
    const QString body = stripped(text, symbol);
    if (body.isEmpty()) {
        reading.isBlank = true;
        return reading;
    }
    const bool negative = isMinus(body.front()) || isMinus(body.back());
    // Stripping again handles a symbol behind the sign, as in "-$5". Only one minus is taken off,
    // so "--5" is refused as no number.
    const QString unsigned_ = negative ? stripped(isMinus(body.front()) ? body.mid(1) : body.chopped(1), symbol) : body;
    const std::optional<QString> digits = plainDigits(unsigned_, symbol, locale);
    if (!digits) {
        reading.problem = QStringLiteral("Enter an amount, such as 250 or 12.50");
        return reading;
    }
    const double value = roundedDigits(*digits);
    // A very long run of digits overflows to infinity, which the first test catches.
    if (!std::isfinite(value) || value > largest) {
        reading.problem = QStringLiteral("That amount is too large");
        return reading;
    }
    // The test is on the rounded value, so "0.004" is refused as 0.
    if (negative || value <= 0) {
        reading.problem = QStringLiteral("The amount must be more than 0");
        return reading;
    }
    reading.value = value;
    return reading;
}

QString AmountText::write(double amount)
{
    return QString::number(amount, 'g', QLocale::FloatingPointShortest);
}

double AmountText::rounded(double amount)
{
    // Infinity and NaN have no decimal digits to round and come back unchanged.
    if (!std::isfinite(amount))
        return amount;
    // On the shortest decimal text, so that 1.005 rounds up as it reads.
    const double result = roundedDigits(QString::number(std::fabs(amount), 'f', QLocale::FloatingPointShortest));
    // The sign was set aside above, so halves round away from zero: -1.005 gives -1.01.
    return amount < 0 ? -result : result;
}

double AmountText::roundedDigits(const QString &digits)
{
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point < 0)
        return digits.toDouble();
    const QString fraction = digits.mid(point + 1);
    // Joins the whole part and two padded decimals into a count of cents: "12.5" becomes "1250".
    // The third decimal alone decides the rounding, so "1.005" gives 100 plus 1, or 1.01.
    double cents = (digits.left(point) + fraction.left(2).leftJustified(2, QLatin1Char('0'))).toDouble();
    if (fraction.size() > 2 && fraction.at(2) >= QLatin1Char('5'))
        cents += 1;
    return cents / 100.0;
}

} // namespace zelmo
