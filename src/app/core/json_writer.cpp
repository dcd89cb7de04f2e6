#include "core/json_writer.h"

#include "core/row.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace zelmo {

QByteArray JsonWriter::write(const QVariant &value)
{
    QByteArray out;
    append(out, value);
    return out;
}

void JsonWriter::appendString(QByteArray &out, const QString &text)
{
    out += '"';
    qsizetype runStart = 0;
    auto flush = [&](qsizetype upTo) {
        if (upTo > runStart)
            out += QStringView(text).mid(runStart, upTo - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        flush(i);
        runStart = i + 1;
        switch (c) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            out += "\\u00" + QByteArray::number(int(c), 16).rightJustified(2, '0');
        }
    }
    flush(text.size());
    out += '"';
}

void JsonWriter::append(QByteArray &out, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        out += "null";
        return;
    }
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
    case QMetaType::ULongLong:
        out += QByteArray::number(value.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // JSON has no infinities or NaN.
        out += std::isfinite(d) ? QString::number(d, 'g', QLocale::FloatingPointShortest).toUtf8() : QByteArray("null");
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
    default:
        appendString(out, value.toString());
    }
}

} // namespace zelmo
