/*
 * Holds the row reader against Qt's own JSON parser. A row goes two ways, through JsonRowReader
 * and through QJsonDocument with BackupFile::rowFrom, and both results are brought to the same map
 * of key to "kind:value", so that a difference in kind, byte or bit makes the maps unequal. Texts
 * that are not one well-formed object are checked for refusal alone, as Qt accepts some of them. A
 * last test uses one reader several times over, since its fields are views that the next read
 * replaces.
 */
#include "core/format_error.h"
#include "core/json_row_reader.h"
#include "data/backup_file.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cstring>

namespace zelmo {

namespace {

// A row's members as the database gets them: key to "kind:value", texts as
// the UTF-8 bytes bound, reals with every bit.
using Bound = QMap<QByteArray, QByteArray>;

// The bits settle what comparing doubles would hide: 0.0 and -0.0 are equal as numbers, but their
// bits are 0 and 8000000000000000 in hex. The 17 digits make a failure readable.
QByteArray realText(double d)
{
    quint64 bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return "real:" + QByteArray::number(d, 'g', 17) + '/' + QByteArray::number(bits, 16);
}

// What the reader gives, a member named twice counting last; "refused" when
// it throws.
QByteArray readBound(const QByteArray &json, Bound *out)
{
    JsonRowReader reader;
    try {
        // If read() throws, it does so before the first round of the loop, so *out is left as it
        // was.
        for (const JsonRowReader::Field &field : reader.read(json)) {
            QByteArray value;
            switch (field.kind) {
            case JsonRowReader::Kind::Null:
                value = "null";
                break;
            case JsonRowReader::Kind::Integer:
                value = "integer:" + QByteArray::number(field.integer);
                break;
            case JsonRowReader::Kind::Real:
                value = realText(field.real);
                break;
            case JsonRowReader::Kind::Text:
                // An empty text has to be a view that is not null, or "" could not be told from a
                // missing value.
                EXPECT_FALSE(field.text.isNull()) << json.constData();
                // Hex keeps a NUL byte or a broken character visible and comparable byte by byte.
                // toByteArray() copies, so the map does not depend on the reader, which ends with
                // this function.
                value = "text:" + field.text.toByteArray().toHex();
                break;
            }
            // insert() replaces the value of a key already there, which is what lets the last of
            // two members with one name win.
            out->insert(field.key.toByteArray(), value);
        }
    } catch (const FormatError &) {
        return "refused";
    }
    return "read";
}

// What QJsonDocument and BackupFile::rowFrom give, bound as SqlStatement
// binds a Row.
Bound rowFromBound(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A row that Qt itself cannot parse would be compared with an empty object, so the row must be
    // valid for both.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    // Stateless, so that a lone high surrogate at the end of one text is not held back and joined
    // to the start of the next.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    Bound out;
    for (const Row::Entry &entry : BackupFile::rowFrom(doc.object())) {
        const QVariant &v = entry.second;
        QByteArray value;
        // Null is asked for first, and a type with no branch of its own gives "unexpected", which
        // matches nothing the reader can yield, so the test fails and names the type.
        if (!v.isValid() || v.isNull())
            value = "null";
        else if (v.typeId() == QMetaType::LongLong)
            value = "integer:" + QByteArray::number(v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            value = realText(v.toDouble());
        else if (v.typeId() == QMetaType::QString)
            value = "text:" + QByteArray(utf8.encode(v.toString())).toHex();
        else
            value = QByteArray("unexpected ") + v.typeName();
        out.insert(entry.first.toUtf8(), value);
    }
    return out;
}

} // namespace

// Row by row the reader gives the values, and their kinds, that parsing the
// row with QJsonDocument and BackupFile::rowFrom gives.
TEST(JsonRowReader, ReadsEachRowAsRowFromDoes)
{
    // Raw literals pass their backslashes on to the JSON; ordinary ones are used where real
    // control characters or UTF-8 bytes are needed. 9223372036854775807 is the largest 64-bit
    // integer and "over" is one more, so the change from integer to real must fall at the same
    // number on both sides.
    const char *const rows[] = {
        R"({})",
        R"( { "id" : "a" , "n" : 1 } )",
        "{\n\t\"id\":\"a\",\r\n\"n\":2}",
        R"({"plain":"","key with space":"x","":"empty key"})",
        R"({"esc":"q\"b\\s\/b\b\f\n\r\t end"})",
        R"({"u":"\u00e9\u20AC\u0041\u0000z"})",
        R"({"pair":"\ud83d\ude00","lonehigh":"\ud800","lonelow":"\udc00x","twohigh":"\ud800\ud800",
           "highthenescape":"\ud800\n","highthenplain":"\udbffz","reversed":"\ude00\ud83d"})",
        "{\"raw\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbe\xf4\x8f\xbf\xbf\"}",
        "{\"mixed\":\"\xc3\xa9\\u00e9\\\"\xf0\x9f\x98\x80\"}",
        R"({"k\u0069nd":"escaped key","t\"q":1})",
        R"({"zero":0,"negzero":-0,"one":1,"neg":-1,"onepointzero":1.0,"negzeroreal":-0.0,"half":1.5,"q":-2.25})",
        R"({"e":1e2,"E":1E+2,"small":1e-2,"tiny":2.5e-308,"denormal":5e-324,"big":1e300,"tenth":0.1})",
        R"({"max":9223372036854775807,"min":-9223372036854775808,"over":9223372036854775808,
           "under":-9223372036854775809,"huge":18446744073709551616,"wholereal":9.2e18,"twoto63":9.223372036854775808e18,
           "long":123456789012345678901234567890,"digits":3.14159265358979323846264338327950288})",
        R"({"t":true,"f":false,"n":null})",
        R"({"list":[1,{"b":2.50,"a":1e2}],"empty":[],"obj":{},"deep":{"x":[[["]\"["]]],"y":null},"s":[" , "]})",
        R"({"id":"a","id":"b","n":1,"n":null})",
        R"({"id":"t1","title":"Renew \"passport\"","priority":2,"repeat":"none","created":1767225600000,
           "due":null,"tags":["home","x"],"amount":12.75,"done":false})",
    };
    for (const char *text : rows) {
        const QByteArray json(text);
        Bound ours;
        // Ends the test at the first refusal, as there would be nothing to compare; a mere
        // difference in values lets the other rows run.
        ASSERT_EQ(readBound(json, &ours), "read") << text;
        EXPECT_EQ(ours, rowFromBound(json)) << text;
    }
}

// Not JSON, or JSON that is not one object: refused, also where
// QJsonDocument is lenient (".5", "1.", "\q").
TEST(JsonRowReader, RefusesWhatIsNotOneJsonObject)
{
    // Numbers must fit a double: 1e400 is too large and 1e-400 too small, although 5e-324 is read
    // above. The byte sequences are not valid UTF-8: overlong (c0 80), cut short (c3), an encoded
    // surrogate (ed a0 80), beyond U+10FFFF (f4 90 80 80).
    const char *const texts[] = {
        "",
        "[]",
        "[{\"a\":1}]",
        "\"a\"",
        "{\"a\":1} x",
        "{\"a\":1}}",
        "{\"a\":1,}",
        "{,}",
        "{\"a\" 1}",
        "{\"a\":}",
        "{a:1}",
        "{\"a\":1",
        "{\"a\":\"x",
        "{\"a\":\"x\\",
        "{\"a\":01}",
        "{\"a\":+1}",
        "{\"a\":-}",
        "{\"a\":1.5e}",
        "{\"a\":1e+}",
        "{\"a\":.5}",
        "{\"a\":1.}",
        "{\"a\":1e400}",
        "{\"a\":-1e400}",
        "{\"a\":1e-400}",
        "{\"a\":tru}",
        "{\"a\":truex}",
        "{\"a\":nul}",
        "{\"a\":NaN}",
        "{\"a\":Infinity}",
        "{\"a\":\"\\q\"}",
        "{\"a\":\"\\u12\"}",
        "{\"a\":\"\\u12g4\"}",
        "{\"a\":\"tab\there\"}",
        "{\"a\":\"\x01\"}",
        "{\"a\":\"\xc0\x80\"}",
        "{\"a\":\"\xc3\"}",
        "{\"a\":\"\xc3x\"}",
        "{\"a\":\"\xed\xa0\x80\"}",
        "{\"a\":\"\xf4\x90\x80\x80\"}",
        "{\"a\":\"\xf8\x88\x80\x80\x80\"}",
        "{\"a\":\"\x80\"}",
        "{\"\xff\":1}",
        "{\"a\":[1,}",
        "{\"a\":[1}",
        "{\"a\":{\"b\"}}",
        "{\"a\":[\"]\"}",
    };
    for (const char *text : texts) {
        Bound ours;
        EXPECT_EQ(readBound(QByteArray(text), &ours), "refused") << text;
    }
}

// The views stay valid until the next read, also for texts that had to be
// copied.
TEST(JsonRowReader, EachReadStartsAfresh)
{
    JsonRowReader reader;
    // A reference to the reader's own list, so it is checked before the next read. The \n makes
    // the text differ from the input, while the list inside the row arrives as one text, "[1]".
    const std::vector<JsonRowReader::Field> &first = reader.read(R"({"a":"x\ny","b":[1]})");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].text, QByteArrayView("x\ny"));
    EXPECT_EQ(first[1].text, QByteArrayView("[1]"));
    // Breaks off after the key, so the read below also shows that a failed one leaves no field
    // behind.
    EXPECT_THROW(reader.read("{\"a\":"), FormatError);
    const std::vector<JsonRowReader::Field> &second = reader.read(R"({"c":"\t"})");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].key, QByteArrayView("c"));
    EXPECT_EQ(second[0].text, QByteArrayView("\t"));
}

} // namespace zelmo
