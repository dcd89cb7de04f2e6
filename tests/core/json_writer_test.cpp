/*
 * Checks the exact bytes JsonWriter::write() makes of rows, lists and plain values held in a
 * QVariant. The output is compact and keeps a row's members in the order they were added.
 */
#include "core/json_writer.h"
#include "core/row.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zelmo {

TEST(JsonWriter, KeepsRowMemberOrderAndWritesEveryKind)
{
    const Row inner{{QStringLiteral("t"), QStringLiteral("milk")}, {QStringLiteral("d"), false}};
    const Row row{{QStringLiteral("z"), qint64(1)},
                  {QStringLiteral("a"), 2.5},
                  {QStringLiteral("null"), QVariant()},
                  {QStringLiteral("list"), QVariantList{QVariant::fromValue(inner), true}},
                  {QStringLiteral("text"), QStringLiteral("line\n\"quoted\" \\ tab\t \x01 é 😀")}};
    const QByteArray json = JsonWriter::write(QVariant::fromValue(row));
    EXPECT_EQ(json, QByteArray(R"({"z":1,"a":2.5,"null":null,"list":[{"t":"milk","d":false},true],)"
                               R"("text":"line\n\"quoted\" \\ tab\t \u0001 é 😀"})"));
    QJsonParseError error{};
    QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
}

TEST(JsonWriter, NumbersRoundTripAndNonFiniteBecomesNull)
{
    // Whole doubles lose their fraction, so 100.0 is written as 100.
    EXPECT_EQ(JsonWriter::write(0.1), QByteArray("0.1"));
    EXPECT_EQ(JsonWriter::write(100.0), QByteArray("100"));
    EXPECT_EQ(JsonWriter::write(qint64(1767225600123)), QByteArray("1767225600123"));
    // JSON has no notation for infinity.
    EXPECT_EQ(JsonWriter::write(std::numeric_limits<double>::infinity()), QByteArray("null"));
}

} // namespace zelmo
