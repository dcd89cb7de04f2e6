/*
 * Keeps named values in insertion order and reads them back with their kinds checked. Lookups rest
 * on indexOf(), and the readers reach it through find(). present() turns a missing or NULL column
 * into a FormatError for text(), integer() and real(), while optionalText() and flag() call find()
 * themselves because they accept an absent value.
 */
#include "core/row.h"

#include "core/format_error.h"

namespace zelmo {

namespace {

bool isIntegerType(int type)
{
    // Bool is not listed, so integer() and real() refuse a bool and flag() reads even a true one
    // as false.
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void badColumn(const QString &key, const char *what)
{
    throw FormatError(QStringLiteral("Column \"%1\" %2").arg(key, QLatin1String(what)));
}

} // namespace

// A repeated key keeps its first position and takes its last value: a=1, b=2, a=3 becomes a=3,
// b=2.
Row::Row(std::initializer_list<Entry> entries)
{
    m_entries.reserve(qsizetype(entries.size()));
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

// Gives the first match; a duplicate added through append() stays hidden behind it.
qsizetype Row::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first == key)
            return i;
    return -1;
}

// The fallback stands in for a missing key only; a stored NULL is returned as it is.
QVariant Row::value(const QString &key, const QVariant &fallback) const
{
    const QVariant *v = find(key);
    return v ? *v : fallback;
}

QStringList Row::keys() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        out << entry.first;
    return out;
}

QVariantList Row::values() const
{
    QVariantList out;
    out.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        out << entry.second;
    return out;
}

void Row::insert(const QString &key, const QVariant &value)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        m_entries[i].second = value;
    else
        m_entries.append({key, value});
}

void Row::remove(const QString &key)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        m_entries.removeAt(i);
}

// The pointer leads into m_entries, so it must not be kept across a change to the row.
const QVariant *Row::find(const QString &key) const
{
    const qsizetype i = indexOf(key);
    return i >= 0 ? &m_entries[i].second : nullptr;
}

bool Row::hasValue(const QString &key) const
{
    const QVariant *v = find(key);
    return v && v->isValid() && !v->isNull();
}

// Each typed reader looks its column up once: a load reads every column of
// every row.
const QVariant &Row::present(const QString &key) const
{
    // badColumn() never returns, so the value can be dereferenced after the check.
    const QVariant *v = find(key);
    if (!v || !v->isValid() || v->isNull())
        badColumn(key, "is missing");
    return *v;
}

QString Row::text(const QString &key) const
{
    const QVariant &v = present(key);
    // The exact type is required because the cast below reads the stored object without converting
    // it.
    if (v.typeId() != QMetaType::QString)
        badColumn(key, "is not a text");
    return *static_cast<const QString *>(v.constData());
}

qint64 Row::integer(const QString &key) const
{
    const QVariant &v = present(key);
    // A 64-bit value is read directly; the other integer types go through a conversion.
    if (v.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong *>(v.constData());
    if (!isIntegerType(v.typeId()))
        badColumn(key, "is not an integer");
    return v.toLongLong();
}

double Row::real(const QString &key) const
{
    const QVariant &v = present(key);
    // Integers count as numbers, so a stored 5 reads as 5.0, but the text "5" is refused rather
    // than converted.
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float && !isIntegerType(v.typeId()))
        badColumn(key, "is not a number");
    return v.toDouble();
}

QString Row::optionalText(const QString &key) const
{
    const QVariant *v = find(key);
    if (!v || !v->isValid() || v->isNull())
        return {};
    if (v->typeId() != QMetaType::QString)
        badColumn(key, "is not a text");
    return *static_cast<const QString *>(v->constData());
}

bool Row::flag(const QString &key) const
{
    const QVariant *v = find(key);
    if (!v || !v->isValid())
        return false;
    if (v->typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong *>(v->constData()) == 1;
    // A value of another kind, such as the text "1" or the real 1.0, gives false instead of an
    // error.
    return isIntegerType(v->typeId()) && v->toLongLong() == 1;
}

} // namespace zelmo
