/*
 * Pins down how typed text becomes a money amount and how an amount becomes text again. A table
 * feeds read() with a text, a currency symbol and a locale, and compares both halves of the
 * Reading: the value and the message for the user. The second test sends the value from read()
 * through write() and expects the typed characters back, and the third calls rounded() directly
 * with doubles.
 */
#include "core/amount_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelmo {

namespace {

// Compared word for word with the problem in a Reading, so a new wording in the reader has to be
// made here as well.
const QString tooSmall = QStringLiteral("The amount must be more than 0");
const QString notANumber = QStringLiteral("Enter an amount, such as 250 or 12.50");
const QString tooLarge = QStringLiteral("That amount is too large");

} // namespace

TEST(AmountText, ReadsWhatIsTypedOrPastedInTheUsersLocale)
{
    // A row has either a value or a problem, except the blank ones, where both stay empty.
    struct Case {
        const char *text;
        const char *locale;
        const char *symbol;
        std::optional<double> value;
        QString problem;
    };
    const Case cases[] = {
        {"250", "en_US", "₹", 250, {}},
        {"12.5", "en_US", "₹", 12.5, {}},
        {" 12.50 ", "en_US", "₹", 12.5, {}},
        // A comma decimal typed on a point locale, a point on a comma one.
        {"12,5", "en_US", "₹", 12.5, {}},
        {"12,50", "de_DE", "€", 12.5, {}},
        {"12.50", "de_DE", "€", 12.5, {}},
        // Grouping of the locale, or both marks: the last one separates.
        {"1,234", "en_US", "$", 1234, {}},
        {"1.234", "de_DE", "€", 1234, {}},
        {"1,234.56", "en_US", "$", 1234.56, {}},
        {"1.234,56", "de_DE", "€", 1234.56, {}},
        {"12,34,567.89", "en_IN", "₹", 1234567.89, {}},
        {"1 234,56", "fr_FR", "€", 1234.56, {}},
        {"1\u202f234,56", "fr_FR", "€", 1234.56, {}},
        // The symbol in front or behind, with or without a blank, any
        // currency sign, or letters such as "Rs".
        {"₹250", "en_US", "₹", 250, {}},
        {"₹ 1,250.75", "en_IN", "₹", 1250.75, {}},
        {"12,50 €", "de_DE", "€", 12.5, {}},
        {"$9.99", "en_US", "₹", 9.99, {}},
        {"Rs 40", "en_IN", "Rs", 40, {}},
        {"40rs", "en_IN", "Rs", 40, {}},
        // Two decimals are kept, half up on the digits typed.
        {"1.005", "en_US", "₹", 1.01, {}},
        {"0.004", "en_US", "₹", std::nullopt, tooSmall},
        {"2.675", "en_US", "₹", 2.68, {}},
        {"0.1", "en_US", "₹", 0.1, {}},
        // Blank is no amount and no message yet.
        {"", "en_US", "₹", std::nullopt, {}},
        {"  ₹ ", "en_US", "₹", std::nullopt, {}},
        {"0", "en_US", "₹", std::nullopt, tooSmall},
        {"0,00", "de_DE", "€", std::nullopt, tooSmall},
        {"-5", "en_US", "₹", std::nullopt, tooSmall},
        {"₹-5", "en_US", "₹", std::nullopt, tooSmall},
        {"-₹5", "en_US", "₹", std::nullopt, tooSmall},
        {"\u22125", "en_US", "₹", std::nullopt, tooSmall},
        {"abc", "en_US", "₹", std::nullopt, notANumber},
        {"12a", "en_US", "₹", std::nullopt, notANumber},
        {"1.2.3,4", "en_US", "₹", std::nullopt, notANumber},
        {"inf", "en_US", "₹", std::nullopt, notANumber},
        {"nan", "en_US", "₹", std::nullopt, notANumber},
        {"1e5", "en_US", "₹", std::nullopt, notANumber},
        {"999999999999.99", "en_US", "₹", 999999999999.99, {}},
        {"1000000000000", "en_US", "₹", std::nullopt, tooLarge},
        {"99999999999999999999999999999999999999999", "en_US", "₹", std::nullopt, tooLarge},
    };
    for (const Case &c : cases) {
        // All rows fail on the same two lines below, so the trace tells which one it was.
        SCOPED_TRACE(std::string(c.text) + " in " + c.locale);
        const AmountText::Reading reading = AmountText::read(QString::fromUtf8(c.text), QString::fromUtf8(c.symbol),
                                                             QLocale(QLatin1String(c.locale)));
        // Compared without tolerance: reading "2.675" must give the very double that the literal
        // 2.68 gives.
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.problem, c.problem);
    }
}

TEST(AmountText, WhatIsReadWritesBackAsTyped)
{
    // These texts are already in the short form that write() gives. "12.50" would not do here: it
    // reads as 12.5 and would come back as "12.5".
    for (const char *typed : {"250", "12.5", "0.1", "1234.56", "0.07", "19.99", "100000.01"}) {
        SCOPED_TRACE(typed);
        const auto value = AmountText::read(QString::fromLatin1(typed), QStringLiteral("₹"), QLocale::c()).value;
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(value);
        EXPECT_EQ(AmountText::write(*value), QString::fromLatin1(typed));
    }
    EXPECT_EQ(AmountText::write(250.0), QStringLiteral("250"));
}

TEST(AmountText, RoundsOnTheDecimalDigits)
{
    // The double nearest 1.005 lies slightly below it, and times 100 it gives 100.49999999999999,
    // which plain rounding would turn into 1.00.
    EXPECT_EQ(AmountText::rounded(1.005), 1.01);
    // A half moves away from zero on both sides, so the negative result mirrors the positive one.
    EXPECT_EQ(AmountText::rounded(-1.005), -1.01);
    EXPECT_EQ(AmountText::rounded(12.344), 12.34);
    // The sum is 0.30000000000000004 and has to become exactly the double of the literal 0.3.
    EXPECT_EQ(AmountText::rounded(0.1 + 0.2), 0.3);
    // Infinity has no decimal digits to round and must come back infinite, not as NaN or a finite
    // number.
    EXPECT_TRUE(std::isinf(AmountText::rounded(std::numeric_limits<double>::infinity())));
}

} // namespace zelmo
