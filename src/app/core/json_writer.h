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

private:
    static void append(QByteArray &out, const QVariant &value);
    static void appendString(QByteArray &out, const QString &text);
};

} // namespace zelmo
