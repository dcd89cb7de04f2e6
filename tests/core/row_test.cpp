/*
 * Checks how a Row hands out its values through typed readers. One table crosses the readers with
 * columns of different kinds, among them a null and a name the row does not have, and gives either
 * the value read or a refusal. The strict readers throw a FormatError, optionalText() accepts null
 * and absent columns, and flag() answers false for whatever is not 1.
 */
#include "core/format_error.h"
#include "core/row.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelmo {

// Each typed reader over every kind a column can hold: what it reads, or
// that it refuses the value with a FormatError.
TEST(Row, TypedReadersReadTheirKindAndRefuseOthers)
{
    // "one" and "small" hold the same number as a 64-bit and a 32-bit integer, as the integer
    // readers have to accept both.
    const Row row{{QStringLiteral("text"), QStringLiteral("hello")},
                  {QStringLiteral("empty"), QString()},
                  {QStringLiteral("big"), qint64(1) << 40},
                  {QStringLiteral("one"), qint64(1)},
                  {QStringLiteral("small"), int(1)},
                  {QStringLiteral("real"), 2.5},
                  {QStringLiteral("null"), QVariant()}};
    using Read = std::function<QVariant(const Row &, const QString &)>;
    // Each reader is wrapped to return a QVariant, so that one table can hold them all despite
    // their different result types.
    const Read text = [](const Row &r, const QString &k) { return QVariant(r.text(k)); };
    const Read optional = [](const Row &r, const QString &k) { return QVariant(r.optionalText(k)); };
    const Read integer = [](const Row &r, const QString &k) { return QVariant(r.integer(k)); };
    const Read real = [](const Row &r, const QString &k) { return QVariant(r.real(k)); };
    const Read flag = [](const Row &r, const QString &k) { return QVariant(r.flag(k)); };
    const struct {
        const char *reader;
        // A reference to one of the named readers above, which outlive the table.
        const Read &read;
        const char *column;
        // An empty {} here makes an invalid QVariant, while QString() makes a valid one holding an
        // empty text. That difference separates "throws" from "reads as empty".
        QVariant expected; // invalid: the reader throws
    } cases[] = {
        {"text", text, "text", QStringLiteral("hello")},
        {"text", text, "empty", QString()},
        {"text", text, "big", {}},
        {"text", text, "null", {}},
        {"text", text, "absent", {}},
        {"optionalText", optional, "text", QStringLiteral("hello")},
        {"optionalText", optional, "null", QString()},
        {"optionalText", optional, "absent", QString()},
        {"optionalText", optional, "one", {}},
        {"integer", integer, "big", qint64(1) << 40},
        {"integer", integer, "small", qint64(1)},
        {"integer", integer, "real", {}},
        {"integer", integer, "text", {}},
        {"integer", integer, "null", {}},
        {"real", real, "real", 2.5},
        {"real", real, "big", double(qint64(1) << 40)},
        {"real", real, "text", {}},
        {"real", real, "absent", {}},
        {"flag", flag, "one", true},
        {"flag", flag, "small", true},
        {"flag", flag, "big", false},
        {"flag", flag, "real", false},
        {"flag", flag, "text", false},
        {"flag", flag, "null", false},
        {"flag", flag, "absent", false},
    };
    for (const auto &c : cases) {
        const QString column = QLatin1String(c.column);
        // A refusal has no value to compare, so the row ends here.
        if (!c.expected.isValid()) {
            EXPECT_THROW(c.read(row, column), FormatError) << c.reader << " " << c.column;
            continue;
        }
        const QVariant got = c.read(row, column);
        EXPECT_EQ(got, c.expected) << c.reader << " " << c.column;
    }
    // An empty text still counts as a value; only null and absent columns do not.
    EXPECT_TRUE(row.hasValue(QStringLiteral("empty")));
    EXPECT_FALSE(row.hasValue(QStringLiteral("null")));
    EXPECT_FALSE(row.hasValue(QStringLiteral("absent")));
    // The second argument is the fallback for a column that is not there.
    EXPECT_EQ(row.value(QStringLiteral("absent"), 7), QVariant(7));
}

} // namespace zelmo
