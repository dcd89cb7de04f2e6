#include "core/money_text.h"

#include <gtest/gtest.h>

namespace zelmo {

namespace {

struct Case {
    double amount;
    const char *symbol;
    const char *text;
};

} // namespace

TEST(MoneyText, GroupsRoundsAndPutsTheSymbolInFront)
{
    const Case cases[] = {
        // Indian grouping with the rupee sign, thousands with any other.
        {1234567.891, "₹", "₹12,34,567.89"},
        {1234567.891, "$", "$1,234,567.89"},
        {123456789, "₹", "₹12,34,56,789"},
        {999.99, "₹", "₹999.99"},
        {1000, "₹", "₹1,000"},
        {100000, "₹", "₹1,00,000"},
        {100000, "€", "€100,000"},
        {5, "€", "€5"},
        // Two decimals at most, trailing zeros dropped.
        {1234.5, "$", "$1,234.5"},
        {0.456, "₹", "₹0.46"},
        {0.1 + 0.2, "₹", "₹0.3"},
        {2.999, "£", "£3"},
        {0, "₹", "₹0"},
        // The minus sign follows the symbol; nothing rounds to "-0".
        {-250, "₹", "₹-250"},
        {-1234567.5, "$", "$-1,234,567.5"},
        {-0.004, "₹", "₹0"},
        // Symbols that merely contain the rupee sign group in thousands.
        {123456, "Rs", "Rs123,456"},
        {123456, "₹ ", "₹ 123,456"},
        {42, "", "42"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(money(c.amount, QString::fromUtf8(c.symbol)), QString::fromUtf8(c.text));
    }
}

// The pages write an amount that can fall below zero with its sign first,
// as they write an expense ("-₹250").
TEST(MoneyText, ASignedAmountPutsTheMinusBeforeTheSymbol)
{
    const Case cases[] = {
        {-1250.75, "₹", "-₹1,250.75"}, {-1234567.5, "$", "-$1,234,567.5"}, {-0.004, "₹", "₹0"},
        {-0.006, "₹", "-₹0.01"},       {1250.75, "₹", "₹1,250.75"},        {0, "€", "€0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(signedMoney(c.amount, QString::fromUtf8(c.symbol)), QString::fromUtf8(c.text));
    }
}

} // namespace zelmo
