#pragma once

#include <QByteArray>
#include <QVariant>

namespace zelmo {

// Writes JSON text that keeps the member order of Row values (QJsonObject and
// QVariantMap would sort members). Handles Row, QVariantList, QStringList,
// QVariantMap, texts, numbers, booleans and null (an invalid QVariant).
class JsonWriter {
public:
    static QByteArray write(const QVariant &value);

    // The pieces, for writers that hold their values in other forms. The
    // text must be valid UTF-8.
    static void appendUtf8(QByteArray &out, QByteArrayView utf8);
    static void appendReal(QByteArray &out, double value);
    // Writes the text as a JSON string at the cursor, which must have room
    // for quotedRoom(utf8.size()) bytes, and returns the end of what it wrote.
    static char *quote(char *at, QByteArrayView utf8);
    static constexpr qsizetype quotedRoom(qsizetype size) { return size * 6 + 2; }

private:
    static void append(QByteArray &out, const QVariant &value);
    static void appendString(QByteArray &out, const QString &text);
    static char *escape(char *at, uchar c);
};

} // namespace zelmo
