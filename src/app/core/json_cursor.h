#pragma once

#include "core/format_error.h"

#include <QByteArrayView>

namespace zelmo {

// The ground the app's JSON readers share: a cursor over a span of UTF-8
// text and JSON's white space, literals and digits. Every reader refuses
// what is not JSON with malformed().
class JsonCursor {
public:
    [[noreturn]] static void malformed() { throw FormatError(QStringLiteral("Not well-formed JSON")); }

protected:
    explicit JsonCursor(QByteArrayView text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    char peek() const { return m_at < m_end ? *m_at : '\0'; }
    void expect(char c)
    {
        if (peek() != c)
            malformed();
        ++m_at;
    }
    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    void literal(QByteArrayView word)
    {
        if (m_end - m_at < word.size() || QByteArrayView(m_at, word.size()) != word)
            malformed();
        m_at += word.size();
    }
    void digits()
    {
        if (!isDigit(peek()))
            malformed();
        while (isDigit(peek()))
            ++m_at;
    }

    const char *m_at;
    const char *m_end;
};

} // namespace zelmo
