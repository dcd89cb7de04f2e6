#include "core/json_scanner.h"

#include "core/format_error.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <string>

namespace zelmo {

namespace {

[[noreturn]] void malformed()
{
    throw FormatError(QStringLiteral("Not well-formed JSON"));
}

// The bytes a string holds as they are, and those that open or close
// something: a large text is skipped a run of bytes at a time.
constexpr auto kPlain = [] {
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

class Cursor {
public:
    explicit Cursor(QByteArrayView text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    char peek() const { return m_at < m_end ? *m_at : '\0'; }
    void expect(char c)
    {
        skipSpace();
        if (peek() != c)
            malformed();
        ++m_at;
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
            p += 2;
        }
    }
    // Brackets are matched by kind; strings inside may hold any of them.
    void skipNested()
    {
        std::string open;
        while (m_at < m_end) {
            while (m_at < m_end && !kStructural[uchar(*m_at)])
                ++m_at;
            if (m_at == m_end)
                break;
            const char c = *m_at;
            if (c == '"') {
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
        while (m_at < m_end && !QByteArrayView(",}] \n\r\t").contains(*m_at))
            ++m_at;
        if (m_at == start)
            malformed();
    }

    const char *m_at;
    const char *m_end;
};

QString keyOf(QByteArrayView span)
{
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
                malformed();
            const QString key = keyOf(cursor.value());
            cursor.expect(':');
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
        malformed();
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
        malformed();
}

QJsonValue JsonScanner::valueOf(QByteArrayView span)
{
    // A document is an object or an array: a scalar is read as the one
    // element of an array.
    QByteArray text;
    text.reserve(span.size() + 2);
    text.append('[').append(span).append(']');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        malformed();
    return doc.array().at(0);
}

} // namespace zelmo
