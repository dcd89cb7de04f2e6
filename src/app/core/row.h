#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace zelmo {

// One database row, or any other map whose member order is part of what it
// means (rows, wire messages, snapshots): column name to value, kept in the
// order the members were first inserted. QVariantMap would sort them.
//
// A SQL NULL is an invalid QVariant. Rows are small (a few dozen members),
// so lookups are linear.
class Row {
public:
    using Entry = std::pair<QString, QVariant>;

    Row() = default;
    Row(std::initializer_list<Entry> entries);

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    QStringList keys() const;
    QVariantList values() const;

    // Replaces the value in place when the key is present, else appends.
    void insert(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Appends without looking for the key; for readers that know it is new.
    void append(const QString &key, const QVariant &value) { m_entries.append({key, value}); }
    void append(const QString &key, QVariant &&value) { m_entries.emplaceBack(key, std::move(value)); }
    void reserve(qsizetype size) { m_entries.reserve(size); }

    // The value is present and not NULL.
    bool hasValue(const QString &key) const;

    // Typed readers for record conversions: they throw FormatError naming
    // the column when it is missing, NULL or of the wrong kind.
    QString text(const QString &key) const;
    qint64 integer(const QString &key) const;
    double real(const QString &key) const;
    // NULL or missing reads as the empty text; any other kind is an error.
    QString optionalText(const QString &key) const;
    // True exactly when the stored value is the integer 1.
    bool flag(const QString &key) const;

    QList<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<Entry>::const_iterator end() const { return m_entries.cend(); }

    bool operator==(const Row &other) const { return m_entries == other.m_entries; }

private:
    qsizetype indexOf(const QString &key) const;
    // The value of the key, or null when the key is missing.
    const QVariant *find(const QString &key) const;
    // The value of the key; throws FormatError when it is missing or NULL.
    const QVariant &present(const QString &key) const;

    QList<Entry> m_entries;
};

using Rows = QList<Row>;

} // namespace zelmo
