#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace zelmo {

// One filter chip of the journal's home: the key the store's search takes
// and the chip's label.
struct JournalFilter {
    QString key;
    QString label;
};

// The words and the small rules of the journal's home, apart from its
// widgets.
class JournalHomeTexts {
public:
    static constexpr int promptCount = 20;

    static QString prompt(int index);
    // Whole 24-hour periods since 1 January 00:00 of the year, modulo the
    // prompts.
    static int promptIndex(const QDateTime &now);
    static const QList<JournalFilter> &filters();
    // "😞" to "😄" for 1 to 5; empty otherwise.
    static QString moodFace(int mood);
    // A body's Markdown as one line of plain text.
    static QString plain(const QString &body);
    // "1 entry", "3 entries".
    static QString entries(int count);
    // "0 entries · 1,234 words".
    static QString entriesAndWords(int entries, int words);
    // "1 year ago", "2 years ago".
    static QString yearsAgo(int years);
    // A text of several lines as a text view breaks it: its line breaks as
    // line separators.
    static QString lines(QString text);
    // What the timeline says when nothing passes.
    static QString empty(const QString &query, const QString &filter);
};

} // namespace zelmo
