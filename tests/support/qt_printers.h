/*
 * Gives GoogleTest PrintTo overloads that turn Qt and zelmo values into text. GoogleTest finds
 * them by argument-dependent lookup, so each has to sit in its type's own namespace: global for
 * Qt's, zelmo for Row and ChangeSet. The row and list printers call PrintTo again for each value
 * inside.
 */
#pragma once

// Readable failure messages for Qt values in GoogleTest assertions. Every test
// program includes this first (see tests/CMakeLists.txt).

#include "core/change_set.h"
#include "core/row.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}

// Milliseconds are included so that two times within the same second do not print alike.
inline void PrintTo(const QDateTime &time, std::ostream *os)
{
    *os << time.toString(Qt::ISODateWithMs).toStdString();
}

inline void PrintTo(const QDate &date, std::ostream *os)
{
    *os << date.toString(Qt::ISODate).toStdString();
}

// The type name comes first, so the number 1 and the text "1" differ: int(1) against QString(1).
inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

namespace zelmo {

inline void PrintTo(const Row &row, std::ostream *os)
{
    *os << '{';
    bool first = true;
    for (const Row::Entry &entry : row) {
        *os << (first ? "" : ", ") << entry.first.toStdString() << ": ";
        PrintTo(entry.second, os);
        first = false;
    }
    *os << '}';
}

} // namespace zelmo

template<typename T>
void PrintTo(const QList<T> &list, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(list[i], os);
    }
    *os << ']';
}

namespace zelmo {

inline void PrintTo(const ChangeSet &changes, std::ostream *os)
{
    // A QSet has no fixed order; sorting makes the same set print the same text, "a,b" whichever
    // came first.
    auto ids = [](const QSet<QString> &set) {
        QStringList sorted(set.cbegin(), set.cend());
        sorted.sort();
        return sorted.join(QLatin1Char(',')).toStdString();
    };
    *os << "{added: " << ids(changes.added) << "; updated: " << ids(changes.updated)
        << "; removed: " << ids(changes.removed) << (changes.everything ? "; everything}" : "}");
}

} // namespace zelmo
