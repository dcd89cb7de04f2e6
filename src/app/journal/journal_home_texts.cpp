/*
 * Supplies the wording of the journal's home page and the small calculations behind it, from plain
 * values in to ready text out. The methods are static and share no state beyond constant tables,
 * so they can be called in any order. The prompt rule comes in two steps: promptIndex() turns a
 * moment into a number, and prompt() turns a number into its text. The filter keys listed here are
 * tied to empty(), which compares against the key "all" to tell an empty journal from a search
 * without matches.
 */
#include "journal/journal_home_texts.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace zelmo {

namespace {

constexpr const char *prompts[JournalHomeTexts::promptCount] = {
    "What made you smile today?",
    "What are you grateful for right now?",
    "Describe the best part of your day.",
    "What is something you learned recently?",
    "Who made a difference to you this week, and how?",
    "What is on your mind that you have not said out loud?",
    "What would make tomorrow a good day?",
    "Describe a small moment you want to remember.",
    "What are you proud of lately?",
    "What is something you are looking forward to?",
    "What is a worry you could let go of today?",
    "Write about a place that makes you feel calm.",
    "What did you do today that was just for you?",
    "What is one thing you would tell your younger self?",
    "How are you really feeling, and why?",
    "What was the hardest part of today, and how did you handle it?",
    "What is a habit you want to start or stop?",
    "Describe someone you love in three words, then say why.",
    "What would you do if you knew you could not fail?",
    "What is something small that went right today?",
};

} // namespace

QString JournalHomeTexts::prompt(int index)
{
    // In C++ the remainder of a negative number is negative, so a single % could index before the
    // table. Adding the count and reducing again brings it into range: -1 becomes 19, and 20
    // becomes 0.
    return QString::fromUtf8(prompts[((index % promptCount) + promptCount) % promptCount]);
}

int JournalHomeTexts::promptIndex(const QDateTime &now)
{
    // The year starts in the zone of the given time, so the difference is never negative and the
    // index starts again at 0 each New Year.
    const QDateTime yearStart(QDate(now.date().year(), 1, 1), QTime(0, 0), now.timeZone());
    // Integer division drops the started period: 2 January 06:00 is 30 hours in, which gives 1.
    // This is elapsed time, not calendar days, so while the clocks are an hour ahead of January's
    // the prompt changes at 01:00.
    const qint64 periods = yearStart.msecsTo(now) / (24 * 3600 * 1000LL);
    return int(periods % promptCount);
}

const QList<JournalFilter> &JournalHomeTexts::filters()
{
    static const QList<JournalFilter> all = {
        {QStringLiteral("all"), QStringLiteral("All")},
        {QStringLiteral("bookmarked"), QStringLiteral("Bookmarked")},
        {QStringLiteral("photo"), QStringLiteral("Photos")},
        {QStringLiteral("video"), QStringLiteral("Videos")},
        {QStringLiteral("audio"), QStringLiteral("Audio")},
        {QStringLiteral("drawing"), QStringLiteral("Handwritten")},
        {QStringLiteral("places"), QStringLiteral("Places")},
    };
    return all;
}

QString JournalHomeTexts::moodFace(int mood)
{
    static const char32_t faces[] = {0x1F61E, 0x1F641, 0x1F610, 0x1F642, 0x1F604};
    // The check keeps mood - 1 inside the five faces; mood 0, meaning none, gives an empty text.
    if (mood < 1 || mood > 5)
        return {};
    return QString::fromUcs4(&faces[mood - 1], 1);
}

QString JournalHomeTexts::plain(const QString &body)
{
    static const QRegularExpression marks(QStringLiteral("^\\s*(#{1,6}|>|[-*]|\\d+\\.)\\s+"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression emphasis(QStringLiteral("(\\*\\*|__|~~|\\*|_)"));
    QString text = body;
    // Line markers must go while the line breaks are still there, since the pattern anchors at
    // each line start. "- milk" becomes "milk", but "#tag" stays because a marker needs white
    // space after it.
    text.remove(marks);
    text.remove(emphasis);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

QString JournalHomeTexts::entries(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries"));
}

QString JournalHomeTexts::entriesAndWords(int entryCount, int words)
{
    // A fixed locale keeps the comma in "1,234" whatever the system's language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return entries(entryCount) + QStringLiteral(" · ") + english.toString(words) + QStringLiteral(" words");
}

QString JournalHomeTexts::yearsAgo(int years)
{
    return QString::number(years) + (years == 1 ? QStringLiteral(" year ago") : QStringLiteral(" years ago"));
}

QString JournalHomeTexts::lines(QString text)
{
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

QString JournalHomeTexts::empty(const QString &query, const QString &filter)
{
    if (!query.isEmpty() || filter != QStringLiteral("all"))
        return QStringLiteral("No entries match.");
    return QStringLiteral("Nothing here yet.\nTap \"New entry\" to write your first one.");
}

} // namespace zelmo
