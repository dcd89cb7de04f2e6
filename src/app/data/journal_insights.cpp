/*
 * Tallies words, moods and attachments in one pass over the entries, and collects the days written
 * on for the streaks. Days are held as Julian day numbers in a set, so neighbours differ by 1
 * across month ends and several entries on one day count once.
 */
#include "data/journal_insights.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace zelmo {

int JournalInsights::wordsIn(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar ch : text) {
        const bool space = ch.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

JournalInsights JournalInsights::of(const QList<JournalEntryPtr> &entries, const QDate &today)
{
    JournalInsights out;
    out.entries = int(entries.size());
    QSet<qint64> days;
    days.reserve(entries.size());
    for (const JournalEntryPtr &entry : entries) {
        days.insert(entry->date.date().toJulianDay());
        out.words += wordsIn(entry->title) + wordsIn(entry->body);
        if (entry->mood >= 1 && entry->mood <= 5)
            ++out.moods[entry->mood];
        for (const JournalMedia &media : entry->media) {
            if (media.kind == QLatin1String("photo") || media.kind == QLatin1String("drawing"))
                ++out.photos;
            else if (media.kind == QLatin1String("video"))
                ++out.videos;
            else if (media.kind == QLatin1String("audio"))
                ++out.audios;
        }
    }

    const qint64 todayJd = today.toJulianDay();
    out.wroteToday = days.contains(todayJd);
    // With entries on days 100, 101 and 103 and today 104, counting starts at 103 and stops at
    // 102, giving 1.
    for (qint64 day = out.wroteToday ? todayJd : todayJd - 1; days.contains(day); --day)
        ++out.currentStreak;

    std::vector<qint64> sorted(days.cbegin(), days.cend());
    std::sort(sorted.begin(), sorted.end());
    int run = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // A gap restarts the run at 1: days 100, 101 and 103 give runs of 1, 2 and 1, so the best
        // is 2.
        run = i > 0 && sorted[i] == sorted[i - 1] + 1 ? run + 1 : 1;
        out.bestStreak = std::max(out.bestStreak, run);
    }
    return out;
}

} // namespace zelmo
