/*
 * Exercises JsonScanner, which walks JSON text and hands each member or element to a callback as a
 * span of the original bytes. The tests compare those spans, then parse them with valueOf() and
 * match the result against Qt's reading of the whole document. The last test runs check() over
 * single values, good and bad. Malformed input is reported by a FormatError in all of these calls.
 */
#include "core/format_error.h"
#include "core/json_scanner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// One text for check() and whether it should pass.
struct Shape {
    const char *text;
    bool wellFormed;
};

// The members of an object as "key=value" with each value as the scanner
// spans it, or "refused".
QString membersOf(const char *text)
{
    // The callback appends to this list while the scan is still running, so it may already hold
    // members when a later fault throws. The catch branch returns "refused" and drops them.
    QStringList out;
    auto member = [&out](const QString &key, QByteArrayView value) {
        out << key + QLatin1Char('=') + QString::fromUtf8(value);
    };
    try {
        JsonScanner::eachMember(QByteArrayView(text), member);
    } catch (const FormatError &) {
        return QStringLiteral("refused");
    }
    return out.join(QLatin1Char('|'));
}

} // namespace

TEST(JsonScanner, SpansEachMemberWhateverItsValueHolds)
{
    // Keys arrive decoded while values stay raw: the escape in the key turns into "kAy", but a
    // text value keeps its quotes and backslashes. Brackets and commas inside a text must not end
    // the span, as in "x,}]\"{[". Blanks around a value are not part of it.
    const std::pair<const char *, const char *> cases[] = {
        {"{}", ""},
        {" \n{ }\t", ""},
        {R"({"a":1})", "a=1"},
        {R"({"a" : -1.5e3 , "b":true,"c":null})", "a=-1.5e3|b=true|c=null"},
        {R"({"s":"x,}]\"{["})", R"(s="x,}]\"{[")"},
        {R"({"n":{"x":[1,{"y":"]"}]},"m":[]})", R"(n={"x":[1,{"y":"]"}]}|m=[])"},
        {R"({"k\u0041y":2})", "kAy=2"},
        {R"({"é":"ü"})", "é=\"ü\""},
        {R"({"a":1,})", "refused"},
        {R"({"a":1 "b":2})", "refused"},
        {R"({"a":[1,2})", "refused"},
        {R"({"a":[1,2}]})", "refused"},
        {R"({"a":"open})", "refused"},
        {R"({"a":})", "refused"},
        {R"({a:1})", "refused"},
        {R"({"a":1}x)", "refused"},
        {R"([1])", "refused"},
        {"", "refused"},
        {"{\"a\":\"line\nbreak\"}", "refused"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(membersOf(text), QString::fromUtf8(expected)) << text;
}

TEST(JsonScanner, SpansEachElementOfAnArray)
{
    QStringList seen;
    auto element = [&seen](QByteArrayView value) { seen << QString::fromUtf8(value); };
    JsonScanner::eachElement(QByteArrayView(R"([ {"a":[1]}, "b,c" ,3,[[]] ])"), element);
    EXPECT_EQ(seen, (QStringList{R"({"a":[1]})", R"("b,c")", "3", "[[]]"}));
    seen.clear();
    JsonScanner::eachElement(QByteArrayView("[]"), element);
    EXPECT_TRUE(seen.isEmpty());
    // A stray or missing comma, an object in place of an array, and a surplus or missing bracket
    // each have to throw.
    for (const char *bad : {"[1,]", "[,1]", "[1 2]", "{}", "[1]]", "["})
        EXPECT_THROW(JsonScanner::eachElement(QByteArrayView(bad), element), FormatError) << bad;
}

// Whatever the scanner hands over parses as the same value a whole
// document gives it.
TEST(JsonScanner, ASpanReadsAsTheValueTheWholeDocumentHolds)
{
    // In a raw string the escapes reach the parser as written, so the member "d" tests that
    // valueOf() decodes them as Qt does.
    const QByteArray text = R"({"a":[1,2.5,"x"],"b":{"c":null},"d":"\u00e9\n","e":12345678901234})";
    const QJsonObject whole = QJsonDocument::fromJson(text).object();
    int members = 0;
    auto member = [&](const QString &key, QByteArrayView value) {
        EXPECT_EQ(JsonScanner::valueOf(value), whole.value(key)) << key.toStdString();
        ++members;
    };
    JsonScanner::eachMember(text, member);
    // The callback compares only the members it is given; without this count a skipped member
    // would go unnoticed.
    EXPECT_EQ(members, whole.size());
    // A span must hold exactly one complete value, so a second value after the first is refused.
    EXPECT_THROW(JsonScanner::valueOf(QByteArrayView("1 2")), FormatError);
    EXPECT_THROW(JsonScanner::valueOf(QByteArrayView("tru")), FormatError);
}

} // namespace zelmo

namespace zelmo {

// check() follows JSON's grammar to the letter, as the row reader does, and
// what it passes valueOf() reads too (Qt's parser lets a few more through:
// "1.", ".5", "\q" and raw control characters in texts).
TEST(JsonScanner, CheckPassesJsonAndNothingElse)
{
    // The byte escapes near the end are broken UTF-8 inside a text: a lead byte with nothing after
    // it, an encoded surrogate and an overlong form. The escaped surrogate pair higher up is legal
    // JSON and passes.
    const Shape shapes[] = {
        {"0", true},
        {"-0", true},
        {"12", true},
        {"-1.5e+3", true},
        {"2E-2", true},
        {"1.0", true},
        {"true", true},
        {"false", true},
        {"null", true},
        {"\"\"", true},
        {"\"a\\\"b\\\\c\\/\\b\\f\\n\\r\\t\"", true},
        {"\"\\u00e9\\uD83D\\uDE00\"", true},
        {"\"\xc3\xa9\xf0\x9f\x98\x80\"", true},
        {"[]", true},
        {"{}", true},
        {" [ 1 , [ ] , { } ] ", true},
        {"{\"a\":{\"b\":[1,{}]}}", true},
        {"[[[[[[[[[[1]]]]]]]]]]", true},
        {"", false},
        {" ", false},
        {"01", false},
        {"1.", false},
        {".5", false},
        {"-", false},
        {"+1", false},
        {"1e", false},
        {"tru", false},
        {"True", false},
        {"[1 2]", false},
        {"[1,]", false},
        {"[,1]", false},
        {"{\"a\"}", false},
        {"{\"a\":}", false},
        {"{\"a\":1,}", false},
        {"{a:1}", false},
        {"{\"a\" 1}", false},
        {"[1]]", false},
        {"[[1]", false},
        {"\"a", false},
        {"\"\\q\"", false},
        {"\"\\u12\"", false},
        {"\"\x01\"", false},
        {"\"\xc3\"", false},
        {"\"\xed\xa0\x80\"", false},
        {"\"\xc0\xaf\"", false},
        {"1 2", false},
        {"[1] x", false},
        {"'a'", false},
    };
    for (const Shape &shape : shapes) {
        bool checked = true;
        try {
            JsonScanner::check(QByteArrayView(shape.text));
        } catch (const FormatError &) {
            checked = false;
        }
        EXPECT_EQ(checked, shape.wellFormed) << shape.text;
        // Only accepted texts go on to valueOf(); the two may differ on refused ones, as Qt's
        // parser is the more lenient.
        if (checked) {
            EXPECT_NO_THROW(JsonScanner::valueOf(QByteArrayView(shape.text))) << shape.text;
        }
    }
}

} // namespace zelmo
