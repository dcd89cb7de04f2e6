/*
 * Checks what the journal's start page shows for a given store and a given day: streak, prompt,
 * memories, timeline, calendar and insights. The text helpers are tested on plain values. The page
 * tests write entries into the rig, set the clock if they need another day, and then call build,
 * which makes the page and settles it. Later writes reach the built page through the store and
 * need another settle before they are read. The expected texts take 5 June 2026 as today unless a
 * test sets the clock.
 */
#include "journal/journal_home.h"
#include "journal/journal_home_texts.h"
#include "journal/journal_insights_sheet.h"
#include "journal/journal_rig.h"
#include "widgets/month_grid.h"
#include "widgets/page_list.h"
#include "widgets/stat_card.h"
#include "widgets/text_view.h"
#include "widgets/value_line.h"

#include <QScrollArea>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

struct JournalHomeTest : testing::Test {
    JournalRig rig;
    JournalHome *home = nullptr;

    // Called after the entries and the clock are in place. A test that builds twice deletes the
    // first page itself, because home is simply overwritten here.
    void build()
    {
        home = new JournalHome({*rig.journal, *rig.lock, *rig.settings, *rig.secrets, nullptr, rig.wall}, rig.opener());
        rig.navigator->setRootPage(home);
        rig.settle();
    }

    QDateTime at(int y, int m, int d, int h = 9) const { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

    // Reads the rows from the list's source, not from its widgets, so rows outside the screen are
    // included. Month headings are rows too and carry ids of their own.
    QStringList timelineIds() const
    {
        QStringList ids;
        const PageListSource *source = home->timeline()->source();
        for (int row = 0; row < source->count(); ++row)
            ids << source->id(row);
        return ids;
    }
};

} // namespace

TEST(JournalHomeTexts, PromptOfTheDayCountsWholeDaysFromNewYear)
{
    // The index is the number of whole days since 1 January, wrapped at 20 prompts. 21 January is
    // 20 days on and gives 20 % 20 = 0; 1 February is 31 days on and gives 31 % 20 = 11. The hour
    // must not matter, hence the first and last minute of one day.
    const struct {
        QDateTime now;
        int index;
    } cases[] = {
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), 0},   {QDateTime(QDate(2026, 1, 1), QTime(23, 59)), 0},
        {QDateTime(QDate(2026, 1, 2), QTime(0, 0)), 1},   {QDateTime(QDate(2026, 1, 21), QTime(12, 0)), 0},
        {QDateTime(QDate(2026, 2, 1), QTime(12, 0)), 11},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JournalHomeTexts::promptIndex(c.now), c.index) << c.now.toString().toStdString();
    EXPECT_EQ(JournalHomeTexts::prompt(0), QStringLiteral("What made you smile today?"));
    EXPECT_EQ(JournalHomeTexts::prompt(19), QStringLiteral("What is something small that went right today?"));
}

TEST(JournalHomeTexts, PreviewDropsTheMarkdown)
{
    // Line starts such as #, -, *, 1. and > go, as do the marks around words, and line breaks
    // become single blanks. A body of blanks alone gives an empty text.
    const struct {
        const char *body;
        const char *plain;
    } cases[] = {
        {"# Title\nline", "Title line"},
        {"  - one\n* two\n1. three", "one two three"},
        {"> **bold** and _it_ ~~gone~~", "bold and it gone"},
        {"  \n  ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JournalHomeTexts::plain(QString::fromUtf8(c.body)), QString::fromUtf8(c.plain)) << c.body;
}

TEST(JournalHomeTexts, CountsAndFaces)
{
    EXPECT_EQ(JournalHomeTexts::entries(1), QStringLiteral("1 entry"));
    EXPECT_EQ(JournalHomeTexts::entriesAndWords(0, 0), QStringLiteral("0 entries · 0 words"));
    EXPECT_EQ(JournalHomeTexts::entriesAndWords(3, 1234), QStringLiteral("3 entries · 1,234 words"));
    EXPECT_EQ(JournalHomeTexts::yearsAgo(1), QStringLiteral("1 year ago"));
    EXPECT_EQ(JournalHomeTexts::yearsAgo(2), QStringLiteral("2 years ago"));
    // Mood 0 stands for no mood and has no face; 5 is the top of the scale.
    EXPECT_TRUE(JournalHomeTexts::moodFace(0).isEmpty());
    EXPECT_EQ(JournalHomeTexts::moodFace(5), QString::fromUtf8("😄"));
}

TEST_F(JournalHomeTest, AnEmptyJournalInvitesTheFirstEntry)
{
    build();
    EXPECT_EQ(home->streakTitle()->text(), QStringLiteral("Start your streak today"));
    EXPECT_EQ(home->streakLine()->text(), QStringLiteral("0 entries · 0 words"));
    EXPECT_TRUE(home->promptCard()->isVisibleTo(home));
    EXPECT_FALSE(home->memories()->isVisibleTo(home));
    EXPECT_EQ(home->emptyText()->text(),
              JournalHomeTexts::lines(QStringLiteral("Nothing here yet.\nTap \"New entry\" to write your first one.")));
    // An active filter changes the text: the invitation is for a journal seen whole, while a
    // filtered view only says that nothing matches.
    home->setFilter(QStringLiteral("photo"));
    EXPECT_EQ(home->emptyText()->text(), QStringLiteral("No entries match."));
    home->setFilter(QStringLiteral("all"));
    home->setQuery(QStringLiteral("   "));
    EXPECT_EQ(home->emptyText()->text(), QStringLiteral("No entries match.")) << "blanks still count as a query";
}

TEST_F(JournalHomeTest, OnThisDayShowsEarlierYearsOnly)
{
    // Only the first two entries share the day with today and lie in an earlier year. The third is
    // from today itself and the fourth misses by one day.
    rig.write(QStringLiteral("Two years"), at(2024, 6, 5));
    rig.write(QStringLiteral("Last year"), at(2025, 6, 5));
    rig.write(QStringLiteral("This year"), at(2026, 6, 5, 8));
    rig.write(QStringLiteral("Other day"), at(2025, 6, 4));
    build();
    ASSERT_TRUE(home->memories()->isVisibleTo(home));
    QStringList texts;
    // Only texts inside the memories are gathered, since the timeline shows the same entries and
    // would spoil the negative checks.
    for (auto *text : home->memories()->findChildren<TextView *>())
        texts << text->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("2 years ago")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1 year ago")));
    EXPECT_FALSE(texts.contains(QStringLiteral("This year")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Other day")));
    EXPECT_FALSE(home->promptCard()->isVisibleTo(home)) << "written today";
}

TEST_F(JournalHomeTest, TheTwentyNinthOfFebruaryReturnsOnlyInLeapYears)
{
    rig.write(QStringLiteral("Leap day"), at(2024, 2, 29));
    // 2027 has no 29 February, and the entry must not move to the 28th in its place.
    rig.wall.set(at(2027, 2, 28, 12));
    build();
    EXPECT_FALSE(home->memories()->isVisibleTo(home));
    // The clock is set while no page exists, so the second page starts out on the leap day.
    delete home;
    rig.wall.set(at(2028, 2, 29, 12));
    build();
    EXPECT_TRUE(home->memories()->isVisibleTo(home));
}

TEST_F(JournalHomeTest, FiltersAndSearchPickTheTimelineRows)
{
    // Each entry fits one case: b is bookmarked, p has coordinates, and t has the searched word in
    // its body.
    JournalEntry marked(QStringLiteral("b"));
    marked.title = QStringLiteral("Bookmarked walk");
    marked.date = at(2026, 6, 1);
    marked.bookmarked = true;
    rig.save(marked);
    JournalEntry placed(QStringLiteral("p"));
    placed.title = QStringLiteral("Somewhere");
    placed.date = at(2026, 5, 20);
    placed.lat = 48.1;
    placed.lng = 11.5;
    rig.save(placed);
    JournalEntry tagged(QStringLiteral("t"));
    tagged.title = QStringLiteral("Evening");
    tagged.body = QStringLiteral("Rain at the lake");
    tagged.tags = {QStringLiteral("calm")};
    tagged.date = at(2026, 5, 2);
    rig.save(tagged);
    build();

    // A heading's id counts months as year * 12 + month - 1: June 2026 is 2026 * 12 + 5 = 24317,
    // and May is 24316. Rows run from newest to oldest, and a month without a matching entry loses
    // its heading too.
    EXPECT_EQ(timelineIds(), (QStringList{QStringLiteral("month:24317"), QStringLiteral("b"),
                                          QStringLiteral("month:24316"), QStringLiteral("p"), QStringLiteral("t")}));
    home->setFilter(QStringLiteral("bookmarked"));
    EXPECT_EQ(timelineIds(), (QStringList{QStringLiteral("month:24317"), QStringLiteral("b")}));
    home->setFilter(QStringLiteral("places"));
    EXPECT_EQ(timelineIds(), (QStringList{QStringLiteral("month:24316"), QStringLiteral("p")}));
    home->setFilter(QStringLiteral("all"));
    // The search ignores case and looks into the body: LAKE finds "Rain at the lake".
    home->setQuery(QStringLiteral("LAKE"));
    EXPECT_EQ(timelineIds(), (QStringList{QStringLiteral("month:24316"), QStringLiteral("t")}));
    // Closing the search also clears the query, so the full timeline returns with June as its
    // first row.
    home->setSearchOpen(false);
    EXPECT_EQ(home->query(), QString());
    EXPECT_EQ(home->timelineRows().item(0).title, QStringLiteral("JUNE 2026"));
}

TEST_F(JournalHomeTest, CardsShowLocationAndTheFirstThreeTags)
{
    JournalEntry entry(QStringLiteral("e"));
    entry.lat = 1;
    entry.lng = 2;
    // Five tags are given and the card takes the first three, after the Location word that the
    // coordinates bring.
    entry.tags = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                  QStringLiteral("e")};
    EXPECT_EQ(JournalTimeline::metaWords(entry), (QStringList{QStringLiteral("Location"), QStringLiteral("#a"),
                                                              QStringLiteral("#b"), QStringLiteral("#c")}));
    // Without title and body the line falls back to Untitled. Once there is a body, its text is
    // used with the markdown dropped.
    EXPECT_EQ(JournalTimeline::firstLine(entry), QStringLiteral("Untitled"));
    entry.body = QStringLiteral("**Only** body");
    EXPECT_EQ(JournalTimeline::firstLine(entry), QStringLiteral("Only body"));
}

TEST_F(JournalHomeTest, TheCalendarMarksDaysAndOffersToWriteOnAnEmptyOne)
{
    rig.write(QStringLiteral("Morning"), at(2026, 6, 3));
    rig.write(QStringLiteral("Evening"), at(2026, 6, 3, 20));
    build();
    home->setCalendar(true);
    // There is one dot for each entry, so the two entries of 3 June give two.
    EXPECT_EQ(home->monthGrid()->dotsOn(QDate(2026, 6, 3)), 2);
    EXPECT_EQ(home->monthGrid()->dotsOn(QDate(2026, 6, 4)), 0);

    home->selectDay(QDate(2026, 6, 3));
    EXPECT_EQ(home->dayList()->source()->count(), 2);
    // A day without entries empties the day list and names the day in the text.
    home->selectDay(QDate(2026, 6, 10));
    EXPECT_EQ(home->noEntryText()->text(), QStringLiteral("No entry on 10 Jun"));
    EXPECT_EQ(home->dayList()->source()->count(), 0);
}

TEST_F(JournalHomeTest, StreakAndPromptFollowTheStore)
{
    // Titles count as words too: "One" with "a b c" makes 4 and "Two" with "d e" makes 3, together
    // 7. Nothing is written today yet, but the streak that ended yesterday still stands at 2.
    rig.write(QStringLiteral("One"), at(2026, 6, 3), QStringLiteral("a b c"));
    rig.write(QStringLiteral("Two"), at(2026, 6, 4), QStringLiteral("d e"));
    build();
    EXPECT_EQ(home->streakTitle()->text(), QStringLiteral("2-day streak"));
    EXPECT_EQ(home->streakLine()->text(), QStringLiteral("2 entries · 7 words"));
    EXPECT_TRUE(home->promptCard()->isVisibleTo(home));
    const int prompt = home->promptIndex();
    home->nextPrompt();
    // The remainder covers the last prompt, after which the first one follows.
    EXPECT_EQ(home->promptIndex(), (prompt + 1) % JournalHomeTexts::promptCount);

    // The page is not built again: the write alone has to raise the streak to 3 and hide the
    // prompt.
    rig.write(QStringLiteral("Today"), at(2026, 6, 5, 10));
    rig.settle();
    EXPECT_EQ(home->streakTitle()->text(), QStringLiteral("3-day streak"));
    EXPECT_FALSE(home->promptCard()->isVisibleTo(home));
}

TEST_F(JournalHomeTest, EntriesOpenThroughTheOpener)
{
    const JournalEntryPtr entry = rig.write(QStringLiteral("Open me"), at(2026, 6, 1));
    build();
    // Row 0 is the month heading, so the only entry sits at row 1.
    home->timeline()->activate(1);
    ASSERT_EQ(rig.opened.size(), 1);
    EXPECT_EQ(rig.opened[0].first, entry);
    // No entry means a new one; the prompt travels in the draft so that the editor can start from
    // it.
    home->openEntry(nullptr, JournalDraft{{}, JournalHomeTexts::prompt(home->promptIndex())});
    EXPECT_EQ(rig.opened[1].second.prompt, JournalHomeTexts::prompt(home->promptIndex()));
}

TEST_F(JournalHomeTest, ALongJournalBuildsCardsOnlyForTheRowsOnScreen)
{
    // One entry a day going back from 4 June 2026. The headings push the row count above 300,
    // while the widgets made must stay near what fits on the screen.
    for (int i = 0; i < 300; ++i)
        rig.write(QStringLiteral("Entry %1").arg(i), at(2026, 6, 4).addDays(-i));
    build();
    EXPECT_GT(home->timeline()->source()->count(), 300);
    EXPECT_LT(home->timeline()->madeRows(), 40);
}

} // namespace zelmo

namespace zelmo {

TEST_F(JournalHomeTest, InsightsCountStreaksWordsMediaAndMoods)
{
    // Words come to 2 in the title and 3 in the body here, plus 1 in the second entry, which makes
    // 6. The photo and the drawing share one card, and the audio and the video share another.
    JournalEntry first(QStringLiteral("one"));
    first.title = QStringLiteral("Two words");
    first.body = QStringLiteral("and three more");
    first.date = QDateTime(QDate(2026, 6, 4), QTime(9, 0));
    first.mood = 5;
    first.media = {JournalMedia(QStringLiteral("f1"), QStringLiteral("photo")),
                   JournalMedia(QStringLiteral("f2"), QStringLiteral("drawing")),
                   JournalMedia(QStringLiteral("f3"), QStringLiteral("audio"))};
    rig.save(first);
    JournalEntry second(QStringLiteral("two"));
    second.body = QStringLiteral("today");
    second.date = QDateTime(QDate(2026, 6, 5), QTime(8, 0));
    second.mood = 5;
    second.media = {JournalMedia(QStringLiteral("f4"), QStringLiteral("video"))};
    rig.save(second);
    const JournalInsightsSheet sheet(rig.journal->insights());
    QStringList texts;
    for (const auto *text : sheet.findChildren<TextView *>())
        texts << text->text();
    // The values are compared in the order in which the sheet holds its cards, so moving a card
    // changes this list. None of them is a bare 0, which leaves the zeros counted below to the
    // mood faces.
    QStringList values;
    for (const auto *card : sheet.findChildren<StatCard *>())
        values << card->valueLine()->shownText();
    // Streaks, entries, words, photos and drawings, voice and video.
    EXPECT_EQ(values, (QStringList{QStringLiteral("2 days"), QStringLiteral("2 days"), QStringLiteral("2"),
                                   QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("2")}));
    // Five faces, each over its count: two very pleasant, none else.
    EXPECT_EQ(texts.count(QStringLiteral("0")), 4);
}

} // namespace zelmo
