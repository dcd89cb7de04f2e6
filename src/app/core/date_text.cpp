/*
 * Translates Unicode date patterns into Qt's and formats dates and times with them in one fixed
 * locale. The translator walks the pattern once, gathering literal text until a run of pattern
 * letters arrives; then it writes out the literal, quoted where needed, followed by the translated
 * run. The format functions all pass through it, so an untranslatable pattern throws before any
 * text is made.
 */
#include "core/date_text.h"

#include "core/format_error.h"

#include <algorithm>

namespace zelmo {

namespace {

bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString translateRun(QChar letter, qsizetype count, const QString &pattern)
{
    switch (letter.unicode()) {
    // Three letters, or more than four, leave the switch and throw.
    case u'y':
        if (count == 2)
            return QStringLiteral("yy");
        if (count == 1 || count == 4)
            return QStringLiteral("yyyy");
        break;
    case u'E':
        if (count <= 3)
            return QStringLiteral("ddd");
        if (count == 4)
            return QStringLiteral("dddd");
        break;
    case u'a':
        if (count == 1)
            return QStringLiteral("AP");
        break;
    case u'M':
        if (count <= 4)
            return QString(count, letter);
        break;
    case u'd':
    case u'H':
    case u'h':
    case u'm':
    case u's':
        // Longer runs must not pass through: in Qt's patterns "ddd" and "dddd" are weekday names,
        // not day numbers.
        if (count <= 2)
            return QString(count, letter);
        break;
    default:
        break;
    }
    throw FormatError(QStringLiteral("The date pattern \"%1\" uses \"%2\", which has no translation")
                          .arg(pattern, QString(count, letter)));
}

// Literal text in Qt's form. Qt reads letters as pattern letters, so text
// holding a letter or a quote is quoted (a quote doubled); blanks and
// punctuation stand as they are.
QString quoted(const QString &text)
{
    const bool plain = std::none_of(text.cbegin(), text.cend(),
                                    [](QChar c) { return isPatternLetter(c) || c == u'\''; });
    if (plain)
        return text;
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace

QLocale DateText::locale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString DateText::qtPattern(const QString &pattern)
{
    QString out;
    QString literal;
    // Neighbouring blanks, punctuation and quoted text collect in one literal and get one pair of
    // quotes. Written separately, two quoted pieces side by side would meet in '', which Qt reads
    // as a quote character. For example "h 'o''clock' a" gathers " o'clock " and becomes "h'
    // o''clock 'AP".
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            out += quoted(literal);
        literal.clear();
    };
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // '' is a quote; 'text' is literal text, in which '' is a quote.
            if (i + 1 < n && pattern[i + 1] == u'\'') {
                literal += QLatin1Char('\'');
                i += 2;
                continue;
            }
            ++i;
            // Without a closing quote, the loop takes the rest of the pattern as literal text and
            // raises no error.
            while (i < n) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < n && pattern[i + 1] == u'\'') {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += pattern[i++];
            }
            continue;
        }
        if (!isPatternLetter(c)) {
            literal += c;
            ++i;
            continue;
        }
        // The run covers only repeats of the same letter: "HHmm" is two runs, "HH" and "mm".
        qsizetype end = i;
        while (end < n && pattern[end] == c)
            ++end;
        flushLiteral();
        out += translateRun(c, end - i, pattern);
        i = end;
    }
    flushLiteral();
    return out;
}

QString DateText::format(const QDateTime &moment, const QString &pattern)
{
    // The moment is shown in the machine's time zone, whatever zone it carries.
    return locale().toString(moment.toLocalTime(), qtPattern(pattern));
}

QString DateText::format(const QDate &date, const QString &pattern)
{
    return locale().toString(date, qtPattern(pattern));
}

QString DateText::format(const QTime &time, const QString &pattern)
{
    return locale().toString(time, qtPattern(pattern));
}

} // namespace zelmo
