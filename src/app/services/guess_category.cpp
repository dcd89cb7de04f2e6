/*
 * Guesses a category id from words in a payment party's name. Income is tested against one pattern
 * for pay; other kinds go through an ordered table of patterns, where the first match wins and
 * "other" is the fallback. The result is not compared with the categories that exist;
 * DetectService::validCategory() does that before booking.
 */
#include "services/guess_category.h"

#include <QList>
#include <QRegularExpression>

#include <utility>

namespace zelmo {

namespace {

// Matching is case-sensitive, so patterns must be written in lower case to meet the lowered name.
QRegularExpression wordPattern(const char *pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::UseUnicodePropertiesOption);
}

// The first pattern that occurs decides, in this order.
const QList<std::pair<QString, QRegularExpression>> &spendingPatterns()
{
    // Built once, on the first call, since compiling the expressions for each payment would be
    // wasteful. The order of the rows settles names that fit several: "Amazon Prime Video" is
    // "fun" because "prime video" is tried before "amazon". Words without \b match inside longer
    // ones, so "pharm" finds "Pharmacy". A \b only at the end still allows a prefix: "bus\b"
    // matches "Minibus" but not "Business", while "\blic\b" needs the whole word and skips
    // "public".
    static const QList<std::pair<QString, QRegularExpression>> patterns{
        {QStringLiteral("food"),
         wordPattern("zomato|swiggy|restaurant|cafe|coffee|food|dominos|domino|mcdonald|kfc|pizza|bakery|biryani|"
                     "hotel|dhaba|eatery|starbucks|chai|kitchen|grocer|bigbasket|blinkit|zepto|instamart|dmart|"
                     "supermarket")},
        {QStringLiteral("transport"),
         wordPattern("uber|ola\\b|rapido|metro|irctc|redbus|fuel|petrol|diesel|hpcl|bpcl|iocl|indian ?oil|fastag|"
                     "parking|toll|railway|bus\\b|cab\\b|taxi|airlines|indigo|air india")},
        {QStringLiteral("bills"),
         wordPattern("electric|bescom|msedcl|tneb|water bill|gas|airtel|jio|vodafone|vi\\b|bsnl|recharge|broadband|"
                     "fibernet|dth|tata ?sky|insurance|\\blic\\b|rent\\b|emi\\b|loan|bill pay|billdesk|postpaid|"
                     "prepaid")},
        {QStringLiteral("health"), wordPattern("apollo|pharm|medplus|1mg|netmeds|hospital|clinic|diagnostic|\\blab\\b|"
                                               "dental|doctor|medical|health")},
        {QStringLiteral("fun"), wordPattern("netflix|hotstar|spotify|prime video|bookmyshow|pvr|inox|movie|cinema|"
                                            "gaming|steam|playstation|youtube|disney|zee5|sonyliv")},
        {QStringLiteral("shopping"), wordPattern("amazon|flipkart|myntra|ajio|meesho|nykaa|croma|reliance|mart\\b|"
                                                 "store|mall|shop|retail|lifestyle|westside|decathlon")},
    };
    return patterns;
}

} // namespace

QString guessCategory(const QString &party, TxnKind kind)
{
    // The blank lets a word that ends the name meet a pattern ending in \b.
    const QString text = party.toLower() + QLatin1Char(' ');
    if (kind == TxnKind::Income) {
        static const QRegularExpression pay = wordPattern("salary|payroll|stipend|wages");
        return pay.match(text).hasMatch() ? QStringLiteral("salary") : QStringLiteral("other_income");
    }
    // Each pattern searches the whole name before the next is tried, so the row decides, not which
    // word stands first in the name.
    for (const auto &[category, pattern] : spendingPatterns()) {
        if (pattern.match(text).hasMatch())
            return category;
    }
    return QStringLiteral("other");
}

} // namespace zelmo
