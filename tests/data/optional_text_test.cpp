/*
 * Checks that OptionalText keeps absent and empty text apart, first as a value compared with
 * std::optional<QString> and then through an Expense written to a Row and read back.
 */
#include "data/expense.h"
#include "data/optional_text.h"

#include <gtest/gtest.h>

namespace zelmo {

TEST(OptionalText, AbsentEmptyAndTextStayApart)
{
    const OptionalText absent;
    const OptionalText empty(QString::fromUtf8("", 0));
    // A null QString still counts as present and equals the empty text; absence comes from the
    // default, std::nullopt or reset().
    const OptionalText fromNull{QString()};
    const OptionalText text(QStringLiteral("r1"));
    EXPECT_FALSE(absent.has_value() || bool(absent));
    EXPECT_TRUE(empty.has_value() && fromNull.has_value() && text.has_value());
    EXPECT_TRUE((*empty).isEmpty());
    EXPECT_EQ(*text, QStringLiteral("r1"));
    EXPECT_EQ(text->size(), 2);
    EXPECT_EQ(absent.value_or(QStringLiteral("none")), QStringLiteral("none"));

    EXPECT_FALSE(absent == empty);
    EXPECT_TRUE(empty == fromNull);
    EXPECT_TRUE(absent == OptionalText(std::nullopt));
    EXPECT_TRUE(text == std::optional<QString>(QStringLiteral("r1")));
    EXPECT_FALSE(absent == std::optional<QString>(QString()));

    OptionalText cleared = text;
    cleared.reset();
    EXPECT_TRUE(cleared == absent);
    // Guards the size: std::optional<QString> needs room for a flag beside the string.
    EXPECT_LT(sizeof(OptionalText), sizeof(std::optional<QString>));
}

// NULL and the empty text are different values of an entry's row.
TEST(OptionalText, AnEntryWritesAbsentAsNullAndEmptyAsText)
{
    Expense expense(QStringLiteral("e1"), 1, QStringLiteral("food"));
    expense.fileId = QString::fromUtf8("", 0);
    // recurringId was left unset, so its cell is an invalid QVariant, while the empty fileId stays
    // a QString.
    const Row row = expense.toMap();
    EXPECT_FALSE(row.value(QStringLiteral("recurringId")).isValid());
    EXPECT_EQ(row.value(QStringLiteral("fileId")).typeId(), QMetaType::QString);
    const Expense back = Expense::fromMap(row);
    EXPECT_TRUE(back.fileId.has_value());
    EXPECT_FALSE(back.recurringId.has_value());
}

} // namespace zelmo
