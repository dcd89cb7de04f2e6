/*
 * Checks the guess of a category from a payee's name and the payment's kind, using a table of
 * names and expected ids. The rows come in near pairs, which pin down where a word may begin and
 * end, and which group wins when two would fit.
 */
#include "services/guess_category.h"

#include <gtest/gtest.h>

namespace zelmo {

TEST(GuessCategoryTest, PayeesFindTheirCategories)
{
    struct Case {
        const char *party;
        TxnKind kind;
        const char *category;
    };
    // Short words must stand alone: "City Bus" is transport but "Busy Bee" is not, and "Public
    // library" contains the letters of LIC without becoming a bill. A space or a hyphen ends a
    // word. Income has its own words, so "Swiggy refund" is not food, and "Salary ACME" as an
    // expense falls to other.
    const Case cases[] = {
        {"Uber trip", TxnKind::Expense, "transport"},
        {"Swiggy order", TxnKind::Expense, "food"},
        {"Amazon", TxnKind::Expense, "shopping"},
        {"AMAZON PAY INDIA", TxnKind::Unknown, "shopping"},
        {"Ola", TxnKind::Expense, "transport"},
        {"Olacabs", TxnKind::Expense, "other"},
        {"ola cabs", TxnKind::Expense, "transport"},
        // A letter of another script continues the word.
        {"Olaé", TxnKind::Expense, "other"},
        {"Ola-ride", TxnKind::Expense, "transport"},
        {"City Bus", TxnKind::Expense, "transport"},
        {"Busy Bee", TxnKind::Expense, "other"},
        {"Indian Oil", TxnKind::Expense, "transport"},
        {"IndianOil fuel", TxnKind::Expense, "transport"},
        {"Airtel postpaid", TxnKind::Expense, "bills"},
        {"LIC premium", TxnKind::Expense, "bills"},
        {"Public library", TxnKind::Expense, "other"},
        {"Apollo Pharmacy", TxnKind::Expense, "health"},
        {"City lab", TxnKind::Expense, "health"},
        {"Netflix", TxnKind::Expense, "fun"},
        // Food is asked first: a hotel's café is food, not a store.
        {"Hotel store", TxnKind::Expense, "food"},
        {"D-Mart", TxnKind::Expense, "shopping"},
        {"Ramesh Kumar", TxnKind::Expense, "other"},
        {"", TxnKind::Expense, "other"},
        {"Salary ACME", TxnKind::Income, "salary"},
        {"ACME PAYROLL MARCH", TxnKind::Income, "salary"},
        {"Gift from Ana", TxnKind::Income, "other_income"},
        {"Swiggy refund", TxnKind::Income, "other_income"},
        {"Salary ACME", TxnKind::Expense, "other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.party);
        // Read as UTF-8 because of the accented letter in "Olaé"; as Latin-1 it would turn into
        // two other characters.
        EXPECT_EQ(guessCategory(QString::fromUtf8(c.party), c.kind), QString::fromUtf8(c.category));
    }
}

} // namespace zelmo
