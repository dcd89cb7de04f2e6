/*
 * Reads one JSON object into a list of typed fields, or into a Row, in one walk over its bytes. A
 * parser made for each call pushes keys and values into the reader, which owns the list and two
 * buffers: one for texts that had escapes, one for nested values as compact JSON. Texts without
 * escapes are views into the caller's bytes. The fields therefore hold only until the next read
 * and only while the input lives; readRow() copies them into QStrings and is free of both limits.
 * Malformed input ends in a FormatError.
 */
#include "core/json_row_reader.h"

#include "core/json_cursor.h"
#include "core/json_scanner.h"
#include "core/utf8_char.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace zelmo {

namespace {

// Gives -1 for a character that is no hex digit, which hex4() refuses.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes one to four bytes by the size of the code point: U+00E9 becomes C3 A9 and U+20AC becomes
// E2 82 AC. Surrogates are not checked for, so callers pass kReplacement for a lone one.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xc0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(char(0xe0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else {
        out.push_back(char(0xf0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    }
}

// A text's unpaired surrogate reaches the database as U+FFFD, as Qt's UTF-8
// encoder writes it.
constexpr char32_t kReplacement = 0xfffd;

} // namespace

class JsonRowReader::Parse : private JsonCursor {
public:
    Parse(QByteArrayView text, JsonRowReader &reader) : JsonCursor(text), m_reader(reader) {}

    void object()
    {
        skipSpace();
        expect('{');
        skipSpace();
        if (peek() == '}') {
            ++m_at;
        } else {
            // After a comma the loop wants another key, so a trailing comma as in {"a":1,} fails
            // in string(). A repeated key gives two fields, in the order of the text.
            for (;;) {
                skipSpace();
                Field field;
                field.key = string();
                skipSpace();
                expect(':');
                skipSpace();
                value(field);
                m_reader.m_fields.push_back(field);
                skipSpace();
                if (peek() == '}') {
                    ++m_at;
                    break;
                }
                expect(',');
            }
        }
        skipSpace();
        // Anything but white space after the closing brace is refused, a second object too.
        if (m_at != m_end)
            malformed();
    }

private:
    void value(Field &field)
    {
        // The first character decides the kind. Booleans become the integers 1 and 0. The end of
        // the span reads as a zero byte and falls to number(), which refuses it.
        switch (peek()) {
        case '"':
            field.kind = Kind::Text;
            field.text = string();
            return;
        case '{':
        case '[':
            field.kind = Kind::Text;
            field.text = nested();
            return;
        case 't':
            literal("true");
            field.kind = Kind::Integer;
            field.integer = 1;
            return;
        case 'f':
            literal("false");
            field.kind = Kind::Integer;
            field.integer = 0;
            return;
        case 'n':
            literal("null");
            field.kind = Kind::Null;
            return;
        default:
            number(field);
        }
    }

    // Plain texts are handed over as they lie in the span; only one with an
    // escape is copied.
    QByteArrayView string()
    {
        expect('"');
        const char *start = m_at;
        while (m_at < m_end) {
            const uchar c = uchar(*m_at);
            if (c == '"') {
                const QByteArrayView plain(start, m_at - start);
                ++m_at;
                return plain;
            }
            if (c == '\\')
                return escaped(start);
            if (c < 0x20)
                malformed();
            if (c < 0x80)
                ++m_at;
            else
                utf8Char();
        }
        malformed();
    }

    // Takes over at the first backslash: copies the plain start, then decodes the rest up to the
    // closing quote. The escaped texts of an object share one buffer, so the view covers only what
    // was added from here on.
    QByteArrayView escaped(const char *start)
    {
        std::string &out = m_reader.m_unescaped;
        const qsizetype from = qsizetype(out.size());
        out.append(start, m_at - start);
        char32_t high = 0; // a high surrogate waiting for its pair
        while (m_at < m_end) {
            const uchar c = uchar(*m_at);
            if (c == '\\') {
                ++m_at;
                escape(out, high);
                continue;
            }
            // Comes before the test for the quote, so a high surrogate at the very end of the text
            // is replaced too, not dropped.
            if (high) {
                appendUtf8(out, kReplacement);
                high = 0;
            }
            if (c == '"') {
                ++m_at;
                return QByteArrayView(out.data() + from, qsizetype(out.size()) - from);
            }
            if (c < 0x20)
                malformed();
            const char *before = m_at;
            if (c < 0x80)
                ++m_at;
            else
                utf8Char();
            out.append(before, m_at - before);
        }
        malformed();
    }

    void escape(std::string &out, char32_t &high)
    {
        const char c = peek();
        ++m_at;
        if (c == 'u') {
            const char32_t unit = hex4();
            if (high && unit >= 0xdc00 && unit <= 0xdfff) {
                // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((high - 0xd800) << 10) + (unit - 0xdc00));
                high = 0;
                return;
            }
            // A high surrogate followed by anything but a low one becomes U+FFFD; the new unit is
            // then judged by itself and may start a pair of its own.
            if (high)
                appendUtf8(out, kReplacement);
            high = 0;
            if (unit >= 0xd800 && unit <= 0xdbff)
                high = unit;
            else if (unit >= 0xdc00 && unit <= 0xdfff)
                appendUtf8(out, kReplacement);
            else
                appendUtf8(out, unit);
            return;
        }
        if (high)
            appendUtf8(out, kReplacement);
        high = 0;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out.push_back(c);
            return;
        case 'b':
            out.push_back('\b');
            return;
        case 'f':
            out.push_back('\f');
            return;
        case 'n':
            out.push_back('\n');
            return;
        case 'r':
            out.push_back('\r');
            return;
        case 't':
            out.push_back('\t');
            return;
        default:
            malformed();
        }
    }

    char32_t hex4()
    {
        if (m_end - m_at < 4)
            malformed();
        char32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(*m_at++);
            if (digit < 0)
                malformed();
            // Four bits a digit: 00e9 gives 0xE9.
            unit = (unit << 4) | char32_t(digit);
        }
        return unit;
    }

    // One multi-byte character.
    void utf8Char()
    {
        const char *next = utf8CharEnd(m_at, m_end);
        if (!next)
            malformed();
        m_at = next;
    }

    void number(Field &field)
    {
        const char *start = m_at;
        if (peek() == '-')
            ++m_at;
        // JSON allows no leading zero: of 01 only the 0 is taken, and the 1 then fails where a
        // comma or brace is due.
        if (peek() == '0') {
            ++m_at;
        } else if (isDigit(peek())) {
            while (isDigit(peek()))
                ++m_at;
        } else {
            malformed();
        }
        bool whole = true;
        if (peek() == '.') {
            whole = false;
            ++m_at;
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            whole = false;
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            digits();
        }
        if (whole) {
            qint64 n = 0;
            // Fails for whole numbers beyond 64 bits, which then go on as doubles:
            // 9223372036854775808 ends as Kind::Real.
            if (std::from_chars(start, m_at, n).ec == std::errc()) {
                field.kind = Kind::Integer;
                field.integer = n;
                return;
            }
        }
        real(start, field);
    }

    // A double that is a whole number within 64 bits is read as that
    // integer, as QJsonDocument does; one out of a double's range is refused.
    void real(const char *start, Field &field)
    {
        double d = 0;
        if (std::from_chars(start, m_at, d).ec != std::errc() || !std::isfinite(d))
            malformed();
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        // The upper bound is excluded because 2^63 itself does not fit in a qint64, while -2^63
        // does. So 1e3 becomes the integer 1000, and 1.5 stays real.
        if (std::trunc(d) == d && d >= -kLimit && d < kLimit) {
            field.kind = Kind::Integer;
            field.integer = qint64(d);
            return;
        }
        field.kind = Kind::Real;
        field.real = d;
    }

    // Nested values are not columns of ours: they are kept as QJsonDocument's
    // compact text of them.
    QByteArrayView nested()
    {
        const char *start = m_at;
        int depth = 0;
        while (m_at < m_end) {
            const char c = *m_at;
            // Strings are stepped over whole, so a bracket inside one does not change the depth.
            if (c == '"') {
                string();
                continue;
            }
            ++m_at;
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                // Only the depth counts here, not which bracket closes which. For {"a":[1]} it
                // goes 1, 2, 1, 0, and the span ends at the last brace.
                if (--depth == 0)
                    return compact(QByteArrayView(start, m_at - start));
            }
        }
        malformed();
    }

    QByteArrayView compact(QByteArrayView span)
    {
        const QJsonValue value = JsonScanner::valueOf(span);
        const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
        // Stored in the reader because the returned view must outlive doc. Object keys come out
        // sorted, as QJsonObject keeps them.
        m_reader.m_nested.append(doc.toJson(QJsonDocument::Compact));
        return m_reader.m_nested.constLast();
    }

    JsonRowReader &m_reader;
};

const std::vector<JsonRowReader::Field> &JsonRowReader::read(QByteArrayView object)
{
    // Ends the views handed out by the call before.
    m_fields.clear();
    m_nested.clear();
    m_unescaped.clear();
    // Unescaped texts are never longer than their JSON: views into this
    // buffer stay valid while it fills.
    m_unescaped.reserve(size_t(object.size()));
    Parse(object, *this).object();
    return m_fields;
}

Row JsonRowReader::readRow(QByteArrayView object)
{
    Row row;
    for (const Field &field : read(object)) {
        const QString key = QString::fromUtf8(field.key);
        switch (field.kind) {
        case Kind::Null:
            // A JSON null still inserts its key, with an invalid QVariant, so it can be told from
            // a column that is absent.
            row.insert(key, QVariant());
            break;
        case Kind::Integer:
            row.insert(key, field.integer);
            break;
        case Kind::Real:
            row.insert(key, field.real);
            break;
        case Kind::Text:
            row.insert(key, QString::fromUtf8(field.text));
            break;
        }
    }
    return row;
}

} // namespace zelmo
