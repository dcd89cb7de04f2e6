#pragma once

#include <QString>

#include <optional>

namespace zelmo {

// A text that may be absent (a SQL NULL) in the room of one QString, where
// std::optional<QString> takes a third more: the null QString stands for no
// text, any other (the empty text too) is present. It reads like
// std::optional; records kept by the ten thousand use it.
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) {}
    // A null text given is kept as the empty one: present.
    OptionalText(const QString &text) : m_text(text.isNull() ? QString::fromUtf8("", 0) : text) {}
    OptionalText(const std::optional<QString> &text) : OptionalText(text ? OptionalText(*text) : OptionalText()) {}

    bool has_value() const { return !m_text.isNull(); }
    explicit operator bool() const { return has_value(); }
    // Like std::optional, only for a present text.
    const QString &operator*() const { return m_text; }
    const QString *operator->() const { return &m_text; }
    QString value_or(const QString &fallback) const { return has_value() ? m_text : fallback; }
    void reset() { m_text = QString(); }

    // Absent equals absent only; QString alone takes null and empty alike.
    friend bool operator==(const OptionalText &a, const OptionalText &b)
    {
        return a.has_value() == b.has_value() && a.m_text == b.m_text;
    }

private:
    QString m_text;
};

} // namespace zelmo
