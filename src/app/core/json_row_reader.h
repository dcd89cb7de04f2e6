#pragma once

#include "core/row.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <string>
#include <vector>

namespace zelmo {

// Reads one JSON object of a backup's rows in place into typed fields, as a
// database binds them: no QJsonDocument, no QString, no QVariant per value.
// The reading is strict JSON (escapes, \u surrogate pairs, UTF-8 checked);
// numbers read as QJsonDocument reads them (whole values that fit in 64 bits
// as integers, others as doubles), true and false as 1 and 0, and nested
// arrays and objects as their compact JSON text.
class JsonRowReader {
public:
    enum class Kind { Null, Integer, Real, Text };
    struct Field {
        QByteArrayView key; // UTF-8
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView text; // UTF-8; never a null view for a text
    };

    // The object's members in their order, a key given twice once for each
    // time. Throws FormatError unless the span is one JSON object. The views
    // point into the span or into this reader, valid until the next read().
    const std::vector<Field> &read(QByteArrayView object);
    // The same object as a Row of the values a database reads back for the
    // fields (NULL, qint64, double, QString); of a key given twice the last
    // counts, as in a JSON object.
    Row readRow(QByteArrayView object);

private:
    class Parse;

    std::vector<Field> m_fields;
    std::string m_unescaped;
    QByteArrayList m_nested;
};

} // namespace zelmo
