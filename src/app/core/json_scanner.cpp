/*
 * Splits JSON text into spans without building values, turns a span into a value on request, and
 * checks a span's grammar. eachMember and eachElement drive a Cursor, which finds where a value
 * ends by its quotes, brackets or delimiters alone, so a callback can be handed a span that is not
 * valid JSON. valueOf gives a span to QJsonDocument, while check runs a Checker over its full
 * grammar. Both classes move the m_at of JsonCursor towards m_end, and malformed() ends a reading
 * by throwing.
 */
#include "core/json_scanner.h"

#include "core/json_cursor.h"
#include "core/utf8_char.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <cctype>
#include <string>

namespace zelmo {

namespace {

// The bytes a string holds as they are, and those that open or close
// something: a large text is skipped a run of bytes at a time.
constexpr auto kPlain = [] {
    // Bytes from 0x80 up count as plain, so Cursor passes UTF-8 through unchecked, while Checker
    // adds its own test for them. Control characters below 0x20 stay false and stop a run.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; ++c)
        plain[size_t(c)] = c != '"' && c != '\\';
    return plain;
}();
constexpr auto kStructural = [] {
    std::array<bool, 256> structural{};
    for (char c : {'"', '{', '}', '[', ']'})
        structural[size_t(uchar(c))] = true;
    return structural;
}();

class Cursor : private JsonCursor {
public:
    explicit Cursor(QByteArrayView text) : JsonCursor(text) {}

    using JsonCursor::peek;
    using JsonCursor::skipSpace;
    // The character, after any white space.
    void expect(char c)
    {
        skipSpace();
        JsonCursor::expect(c);
    }
    bool atEnd() const { return m_at == m_end; }

    // The span of the value that starts here, with the cursor after it.
    QByteArrayView value()
    {
        skipSpace();
        const char *start = m_at;
        if (peek() == '"')
            skipString();
        else if (peek() == '{' || peek() == '[')
            skipNested();
        else
            skipScalar();
        // The span keeps its quotes or brackets: the text "ab" gives four bytes. keyOf and valueOf
        // rely on this.
        return QByteArrayView(start, m_at - start);
    }

private:
    void skipString()
    {
        const char *p = m_at + 1;
        for (;;) {
            while (p < m_end && kPlain[uchar(*p)])
                ++p;
            if (p >= m_end)
                malformed();
            if (*p == '"') {
                m_at = p + 1;
                return;
            }
            if (*p != '\\')
                malformed(); // a control character
            // Steps over the backslash and the byte after it, so an escaped quote does not end the
            // string. Which escape it is does not matter here.
            p += 2;
        }
    }
    // Brackets are matched by kind; strings inside may hold any of them.
    void skipNested()
    {
        // The closing brackets still due, innermost last: after {"a":[ it holds }] and the next to
        // close must be ]. The value starts with an opening bracket, so it is complete once this
        // is empty again.
        std::string open;
        while (m_at < m_end) {
            while (m_at < m_end && !kStructural[uchar(*m_at)])
                ++m_at;
            if (m_at == m_end)
                break;
            const char c = *m_at;
            if (c == '"') {
                // skipString leaves the cursor after the closing quote, so the step at the end of
                // the loop must not run as well.
                skipString();
                continue;
            }
            if (c == '{' || c == '[') {
                open.push_back(c == '{' ? '}' : ']');
            } else {
                if (open.empty() || open.back() != c)
                    malformed();
                open.pop_back();
                if (open.empty()) {
                    ++m_at;
                    return;
                }
            }
            ++m_at;
        }
        malformed();
    }
    void skipScalar()
    {
        const char *start = m_at;
        // Stops at the first delimiter without judging the content: 12x,3 gives the span 12x,
        // which valueOf or check then refuses. A missing value, as in {"a":}, takes no bytes and
        // fails below.
        while (m_at < m_end && !QByteArrayView(",}] \n\r\t").contains(*m_at))
            ++m_at;
        if (m_at == start)
            malformed();
    }
};

// Checks JSON's grammar over a span without building any value. Containers
// nest without recursion: a hostile depth costs a byte of the stack each.
class Checker : private JsonCursor {
public:
    explicit Checker(QByteArrayView text) : JsonCursor(text) {}

    // Each turn reads one scalar or opens one container. For [1,{}] the first turn opens the
    // array, the second reads 1 and takes the comma, and the third reads {} whole and closes the
    // array, which leaves nothing open and ends the loop.
    void run()
    {
        std::string open; // the closing bracket of each container left open
        for (;;) {
            skipSpace();
            if (!startValue(open))
                closeOrNext(open);
            if (open.empty())
                break;
        }
        skipSpace();
        if (m_at != m_end)
            malformed();
    }

private:
    // A scalar is read whole; a container is opened. False when the value
    // read was complete.
    bool startValue(std::string &open)
    {
        const char c = peek();
        if (c != '{' && c != '[') {
            scalar();
            return false;
        }
        ++m_at;
        skipSpace();
        // An empty container is complete at once. This is the one place where a bracket may close
        // without a value before it, as a comma must be followed by another value or key.
        if (peek() == (c == '{' ? '}' : ']')) {
            ++m_at;
            return false;
        }
        open.push_back(c == '{' ? '}' : ']');
        if (c == '{')
            memberKey();
        return true;
    }

    // After a complete value: close what ends here, up to the next value.
    void closeOrNext(std::string &open)
    {
        while (!open.empty()) {
            skipSpace();
            // One value can end several containers, as the 1 in [[1]] does, so closing repeats
            // until a comma is due. A bracket of the wrong kind does not match and fails as a
            // missing comma.
            if (peek() == open.back()) {
                ++m_at;
                open.pop_back();
                continue;
            }
            expect(',');
            if (open.back() == '}') {
                skipSpace();
                memberKey();
            }
            return;
        }
    }

    void memberKey()
    {
        string();
        // The expect of JsonCursor is used here, not the one Cursor defines, so white space is
        // skipped explicitly. Callers do the same before the key.
        skipSpace();
        expect(':');
    }

    void scalar()
    {
        switch (peek()) {
        case '"':
            string();
            return;
        case 't':
            literal("true");
            return;
        case 'f':
            literal("false");
            return;
        case 'n':
            literal("null");
            return;
        default:
            number();
        }
    }

    void string()
    {
        expect('"');
        for (;;) {
            // ASCII runs go quickly; a byte from 0x80 up leaves the loop so that its whole UTF-8
            // character is checked.
            while (m_at < m_end && kPlain[uchar(*m_at)] && uchar(*m_at) < 0x80)
                ++m_at;
            if (m_at >= m_end)
                malformed();
            const uchar c = uchar(*m_at);
            if (c == '"') {
                ++m_at;
                return;
            }
            if (c == '\\') {
                escape();
            } else if (c >= 0x80) {
                // A null result means a bad character; the cursor is unusable then, so the test
                // must follow directly.
                m_at = utf8CharEnd(m_at, m_end);
                if (!m_at)
                    malformed();
            } else {
                malformed(); // a control character
            }
        }
    }

    void escape()
    {
        ++m_at; // the backslash
        if (m_at >= m_end)
            malformed();
        const char c = *m_at++;
        if (c == 'u') {
            for (int i = 0; i < 4; ++i, ++m_at)
                if (m_at >= m_end || !std::isxdigit(uchar(*m_at)))
                    malformed();
            return;
        }
        if (!QByteArrayView("\"\\/bfnrt").contains(c))
            malformed();
    }

    void number()
    {
        if (peek() == '-')
            ++m_at;
        // A leading zero stands alone: 01 reads as 0, and the 1 left over fails in the caller,
        // where a comma, a closing bracket or the end is due.
        if (peek() == '0')
            ++m_at;
        else
            digits();
        if (peek() == '.') {
            ++m_at;
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            digits();
        }
    }
};

QString keyOf(QByteArrayView span)
{
    // Without an escape the key is just the bytes between the quotes, which spares a QJsonDocument
    // for nearly every key.
    if (!span.contains('\\'))
        return QString::fromUtf8(span.sliced(1, span.size() - 2));
    return JsonScanner::valueOf(span).toString();
}

} // namespace

void JsonScanner::eachMember(QByteArrayView object, const Member &onMember)
{
    Cursor cursor(object);
    cursor.expect('{');
    cursor.skipSpace();
    if (cursor.peek() == '}') {
        cursor.expect('}');
    } else {
        for (;;) {
            cursor.skipSpace();
            if (cursor.peek() != '"')
                JsonCursor::malformed();
            const QString key = keyOf(cursor.value());
            cursor.expect(':');
            // Members are handed over before the rest of the object is read, so a FormatError can
            // come after some calls. A key given twice is reported twice.
            onMember(key, cursor.value());
            cursor.skipSpace();
            if (cursor.peek() == '}') {
                cursor.expect('}');
                break;
            }
            cursor.expect(',');
        }
    }
    cursor.skipSpace();
    if (!cursor.atEnd())
        JsonCursor::malformed();
}

void JsonScanner::eachElement(QByteArrayView array, const Element &onElement)
{
    Cursor cursor(array);
    cursor.expect('[');
    cursor.skipSpace();
    if (cursor.peek() == ']') {
        cursor.expect(']');
    } else {
        for (;;) {
            onElement(cursor.value());
            cursor.skipSpace();
            if (cursor.peek() == ']') {
                cursor.expect(']');
                break;
            }
            cursor.expect(',');
        }
    }
    cursor.skipSpace();
    if (!cursor.atEnd())
        JsonCursor::malformed();
}

QJsonValue JsonScanner::valueOf(QByteArrayView span)
{
    // A document is an object or an array: a scalar is read as the one
    // element of an array.
    QByteArray text;
    // The two extra bytes are the brackets. The size test below matters because of them: an empty
    // span would give [] and the span 1,2 would give [1,2], both valid arrays but not one value.
    text.reserve(span.size() + 2);
    text.append('[').append(span).append(']');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        JsonCursor::malformed();
    return doc.array().at(0);
}

void JsonScanner::check(QByteArrayView span)
{
    Checker(span).run();
}

} // namespace zelmo
