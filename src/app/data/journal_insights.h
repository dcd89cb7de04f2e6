#pragma once

#include "data/journal_entry.h"

#include <QDate>
#include <QList>

namespace zelmo {

// Counts, words, streaks and moods over the journal's entries.
struct JournalInsights {
    int entries = 0;
    // Words of every title and body, split at runs of white space.
    int words = 0;
    // Consecutive days with an entry up to today, or up to yesterday when
    // today has none yet.
    int currentStreak = 0;
    int bestStreak = 0;
    // Attachments by kind; a drawing counts as a photo.
    int photos = 0;
    int videos = 0;
    int audios = 0;
    // Entries per mood, at index 1 to 5; index 0 stays 0 and entries without
    // a mood or with one no screen here offers are not counted.
    QList<int> moods = QList<int>(6, 0);
    bool wroteToday = false;

    static JournalInsights of(const QList<JournalEntryPtr> &entries, const QDate &today);

    // The words of a text: the pieces between runs of white space.
    static int wordsIn(const QString &text);
};

} // namespace zelmo
