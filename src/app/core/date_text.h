#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

namespace zelmo {

// Dates and times as text, in the app's one locale, English (United States).
// The app writes its patterns in the usual Unicode form ("d MMM y",
// "EEE, d MMM", "h:mm a", "HH:mm"); Qt's own pattern letters differ ("y" and
// "EEE" would print literally, "a" gives "pm"), so every pattern is
// translated before Qt sees it.
class DateText {
public:
    static QLocale locale();

    // The Qt pattern for a Unicode pattern: "y" and "yyyy" become "yyyy",
    // "E" to "EEE" become "ddd", "EEEE" "dddd", "a" "AP"; d, M, H, h, m and s
    // keep their meaning, quoted text stays literal. Throws FormatError for a
    // pattern letter outside that set.
    static QString qtPattern(const QString &pattern);

    static QString format(const QDateTime &moment, const QString &pattern);
    static QString format(const QDate &date, const QString &pattern);
    static QString format(const QTime &time, const QString &pattern);
};

} // namespace zelmo
