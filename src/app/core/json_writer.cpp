/*
 * Turns a QVariant tree into compact JSON text by appending to a single byte array. append chooses
 * the form by type and calls itself for the members of rows, maps and lists. Texts and keys go
 * through appendUtf8, which makes room for the worst case, lets quote write straight into the
 * buffer and then cuts off what was not used.
 */
#include "core/json_writer.h"

#include "core/row.h"

#include <QLocale>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstring>

namespace zelmo {

QByteArray JsonWriter::write(const QVariant &value)
{
    QByteArray out;
    append(out, value);
    return out;
}

void JsonWriter::appendString(QByteArray &out, const QString &text)
{
    appendUtf8(out, text.toUtf8());
}

void JsonWriter::appendUtf8(QByteArray &out, QByteArrayView utf8)
{
    const qsizetype used = out.size();
    out.resize(used + quotedRoom(utf8.size()));
    char *end = quote(out.data() + used, utf8);
    out.resize(end - out.constData());
}

char *JsonWriter::quote(char *at, QByteArrayView utf8)
{
    // Which bytes JSON wants written another way: quote, backslash and the
    // control characters.
    static constexpr auto escaped = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x20; ++c)
            table[size_t(c)] = true;
        table['"'] = table['\\'] = true;
        return table;
    }();
    *at++ = '"';
    const char *run = utf8.data();
    const char *end = run + utf8.size();
    for (const char *next = run; next < end; ++next) {
        const uchar c = uchar(*next);
        if (!escaped[c])
            continue;
        // Bytes that need no escape are copied as a run when the next escaped one turns up. For
        // a"b the a is copied, \" is written, and the new run starts at b.
        if (next > run) {
            std::memcpy(at, run, size_t(next - run));
            at += next - run;
        }
        run = next + 1;
        at = escape(at, c);
    }
    // The rest after the last escaped byte, or the whole text when nothing was escaped.
    if (end > run) {
        std::memcpy(at, run, size_t(end - run));
        at += end - run;
    }
    *at++ = '"';
    return at;
}

char *JsonWriter::escape(char *at, uchar c)
{
    static constexpr char hex[] = "0123456789abcdef";
    *at++ = '\\';
    switch (c) {
    case '"':
    case '\\':
        *at++ = char(c);
        break;
    case '\b':
        *at++ = 'b';
        break;
    case '\f':
        *at++ = 'f';
        break;
    case '\n':
        *at++ = 'n';
        break;
    case '\r':
        *at++ = 'r';
        break;
    case '\t':
        *at++ = 't';
        break;
    default:
        *at++ = 'u';
        *at++ = '0';
        *at++ = '0';
        *at++ = hex[c >> 4];
        *at++ = hex[c & 0xF];
    }
    return at;
}

void JsonWriter::appendReal(QByteArray &out, double value)
{
    // JSON has no infinities or NaN.
    out += std::isfinite(value) ? QByteArray::number(value, 'g', QLocale::FloatingPointShortest) : QByteArray("null");
}

void JsonWriter::append(QByteArray &out, const QVariant &value)
{
    // Tested before the type, since a null variant can still carry one.
    if (!value.isValid() || value.isNull()) {
        out += "null";
        return;
    }
    // Row has no built-in type id that a case label could name, so it is compared by its metatype
    // before the switch.
    if (value.metaType() == QMetaType::fromType<Row>()) {
        const Row row = value.value<Row>();
        out += '{';
        bool first = true;
        for (const Row::Entry &entry : row) {
            if (!first)
                out += ',';
            first = false;
            appendString(out, entry.first);
            out += ':';
            append(out, entry.second);
        }
        out += '}';
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out += QByteArray::number(value.toLongLong());
        return;
    // Kept apart from the other integers because values above the signed 64-bit maximum would not
    // survive toLongLong.
    case QMetaType::ULongLong:
        out += QByteArray::number(value.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        appendReal(out, value.toDouble());
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        out += '[';
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i)
                out += ',';
            append(out, list[i]);
        }
        out += ']';
        return;
    }
    // A QVariantMap iterates in key order, so its members come out sorted, unlike those of a Row.
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out += '{';
        bool first = true;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!first)
                out += ',';
            first = false;
            appendString(out, it.key());
            out += ':';
            append(out, it.value());
        }
        out += '}';
        return;
    }
    // Texts end here, along with other types through their text form; one that has no such form is
    // written as an empty string.
    default:
        appendString(out, value.toString());
    }
}

} // namespace zelmo
