/*
 * Runs a journal store on a temporary database and folder and checks what its callers see: the
 * order of the list, attachments on disk, deletion with undo, search, memories and insights.
 * Entries go in through the store's own save, or as raw SQL where a row has to arrive without the
 * journal knowing, and are then compared by id. Tasks are run to their end with runTask, so a
 * check sees a finished step. Attachments take a path of their own: a source file is added as
 * media, the data store lists its record, and deleting the entry moves the file to the "undo"
 * folder until the deletion is undone or finished.
 */
#include "data/data_store.h"
#include "data/journal_store.h"
#include "support/diag_file.h"
#include "support/temp_store.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Local time, at noon unless told otherwise, which keeps an entry well away from midnight, where a
// shift of an hour would change its day.
QDateTime at(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Fields other than these three stay as JournalEntry's constructor sets them; tests fill in what
// they need on the returned copy before saving it.
JournalEntry entry(const QString &id, const QDateTime &date, const QString &title = {})
{
    JournalEntry e(id);
    e.date = date;
    e.title = title;
    return e;
}

// Keeps the order of the list, so that one comparison checks both which entries are there and how
// they are sorted.
QStringList idsOf(const QList<JournalEntryPtr> &entries)
{
    QStringList ids;
    for (const JournalEntryPtr &e : entries)
        ids << e->id;
    return ids;
}

// The order of the members matters: journal is built on *t.store, so t has to be made first, and
// as members are destroyed in reverse, the data store outlives the journal that refers to it.
struct JournalStoreTest : ::testing::Test {
    TempStore t;
    JournalStore journal{*t.store};

    // Writes a file for addMedia to take. The "src-" prefix is part of the file's name, so "a.jpg"
    // becomes "src-a.jpg", which shows up again as the media's name. The bytes are flushed when
    // the local QFile is destroyed on return.
    QString source(const QString &name, const QByteArray &bytes)
    {
        const QString path = t.path(QStringLiteral("src-") + name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Each save is run to its end before the next begins, in the order given and not in that of
    // the dates.
    void add(std::initializer_list<JournalEntry> entries)
    {
        for (const JournalEntry &e : entries)
            runTask(journal.save(e));
    }

    // Null when no listed entry has the id. The pointer shares ownership, so it can be handed to
    // deleteEntry and outlast the entry's place in the list.
    JournalEntryPtr listed(const QString &id) const
    {
        for (const JournalEntryPtr &e : journal.entries())
            if (e->id == id)
                return e;
        return nullptr;
    }
};

} // namespace

TEST_F(JournalStoreTest, EntriesStayNewestFirstThroughSavesAndLoads)
{
    QSignalSpy changed(&journal, &JournalStore::changed);
    // Saved as the 10th, the 12th and the 1st, which is neither rising nor falling, so the
    // expected a, b, c can come from sorting by date alone.
    add({entry(QStringLiteral("b"), at(2026, 3, 10)), entry(QStringLiteral("a"), at(2026, 3, 12)),
         entry(QStringLiteral("c"), at(2026, 3, 1))});
    EXPECT_EQ(idsOf(journal.entries()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // One signal for each of the three saves.
    EXPECT_EQ(changed.count(), 3);

    // Moving an entry's date moves it in the list; it stays once.
    runTask(journal.save(entry(QStringLiteral("c"), at(2026, 3, 13), QStringLiteral("Later"))));
    EXPECT_EQ(idsOf(journal.entries()), (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));

    // A second store on the same data begins with what the database holds, so this shows that the
    // moved date and the new title were written and not just kept in memory.
    JournalStore fresh(*t.store);
    runTask(fresh.load());
    EXPECT_EQ(idsOf(fresh.entries()), idsOf(journal.entries()));
    EXPECT_EQ(fresh.entries().first()->title, QStringLiteral("Later"));
}

TEST_F(JournalStoreTest, ReloadsOfTheDataStoreReloadTheJournalAndSkipBadRows)
{
    // Set up before the reload, whose report is counted at the end.
    DiagFile log;
    add({entry(QStringLiteral("a"), at(2026, 3, 12))});
    // Plain SQL goes past the journal, so it learns of both rows through the reload. The media
    // text of this one cannot be parsed, so no entry can be made of it.
    t.query(QStringLiteral("INSERT INTO journal_entries (id, date, media) VALUES ('bad', 1, 'not json')"));
    // 1773400000000 ms is 13 March 2026, 11:06:40 UTC, which is later than noon on the 12th, so
    // "merged" belongs before "a".
    t.query(QStringLiteral(
        "INSERT INTO journal_entries (id, date, title) VALUES ('merged', 1773400000000, 'From the phone')"));
    // Asked of the data store, not of the journal, whose own load follows from it and is done by
    // the time this task ends.
    runTask(t.store->reload());
    EXPECT_EQ(idsOf(journal.entries()), (QStringList{QStringLiteral("merged"), QStringLiteral("a")}));
    // A row that cannot be read costs one report and itself; the good rows are listed all the
    // same.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled data/journal_store:load: FormatError")).size(), 1);
}

TEST_F(JournalStoreTest, DeletingAnEntrySetsItsFilesAsideUntilUndo)
{
    // No name is given, so the media takes that of the source file. The voice note below is given
    // one, which wins over "src-v.m4a".
    const JournalMedia photo = runTask(
        journal.addMedia(source(QStringLiteral("a.jpg"), "photo-bytes"), QStringLiteral("photo")));
    const JournalMedia voice = runTask(journal.addMedia(source(QStringLiteral("v.m4a"), "voice-bytes"),
                                                        QStringLiteral("audio"), QStringLiteral("Voice note.m4a")));
    EXPECT_EQ(photo.name, QStringLiteral("src-a.jpg"));
    EXPECT_EQ(voice.name, QStringLiteral("Voice note.m4a"));
    EXPECT_EQ(t.store->files().size(), 2);
    // Both paths are taken now because fileOf works through the file's record and gives an empty
    // string once that is gone.
    const QString photoPath = journal.fileOf(photo);
    const QString voicePath = journal.fileOf(voice);
    ASSERT_TRUE(QFile::exists(photoPath) && QFile::exists(voicePath));

    JournalEntry e = entry(QStringLiteral("j1"), at(2026, 3, 12), QStringLiteral("Beach"));
    // An attachment whose record was removed on another device is passed over.
    e.media = {photo, voice, JournalMedia(QStringLiteral("gone"), QStringLiteral("photo"))};
    add({e, entry(QStringLiteral("j2"), at(2026, 3, 11))});

    // The entry and its file records go at once. The handle that comes back decides the rest:
    // undo() restores them, finish() gives up the copies set aside.
    DeletionPtr deletion = runTask(journal.deleteEntry(listed(QStringLiteral("j1"))));
    EXPECT_EQ(idsOf(journal.entries()), QStringList{QStringLiteral("j2")});
    EXPECT_TRUE(t.store->files().isEmpty());
    EXPECT_FALSE(QFile::exists(photoPath) || QFile::exists(voicePath));
    // Two files for three attachments, as "gone" has no record and so nothing to set aside.
    EXPECT_EQ(QDir(t.path(QStringLiteral("undo"))).entryList(QDir::Files).size(), 2);
    // The row is marked with del=1 and not removed from the table.
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM journal_entries WHERE del=1")).size(), 1);

    runTask(deletion->undo());
    EXPECT_EQ(idsOf(journal.entries()), (QStringList{QStringLiteral("j1"), QStringLiteral("j2")}));
    // All three references come back, even the one without a record: the entry is restored as it
    // was, not trimmed to the files that exist.
    EXPECT_EQ(journal.entries().first()->media.size(), 3);
    EXPECT_EQ(t.store->files().size(), 2);
    // The files return to the very paths they had, so a path kept from before the deletion works
    // again.
    EXPECT_EQ(journal.fileOf(photo), photoPath);
    QFile back(voicePath);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("voice-bytes"));
    EXPECT_TRUE(QDir(t.path(QStringLiteral("undo"))).entryList(QDir::Files).isEmpty());
}

TEST_F(JournalStoreTest, LettingTheUndoGoFreesTheFilesSetAside)
{
    const JournalMedia photo = runTask(journal.addMedia(source(QStringLiteral("a.jpg"), "x"), QStringLiteral("photo")));
    const JournalMedia voice = runTask(journal.addMedia(source(QStringLiteral("v.m4a"), "y"), QStringLiteral("audio")));
    JournalEntry e = entry(QStringLiteral("j1"), at(2026, 3, 12));
    e.media = {photo, voice};
    add({e});
    DeletionPtr deletion = runTask(journal.deleteEntry(listed(QStringLiteral("j1"))));
    runTask(deletion->finish());
    EXPECT_TRUE(QDir(t.path(QStringLiteral("undo"))).entryList(QDir::Files).isEmpty());
    // Once finished, a deletion can still be asked to undo: that brings nothing back and raises no
    // error.
    runTask(deletion->undo());
    EXPECT_TRUE(journal.entries().isEmpty());
}

TEST_F(JournalStoreTest, AnEntryStaysDeletedWhenOneOfItsFilesCannotComeBack)
{
    const JournalMedia photo = runTask(journal.addMedia(source(QStringLiteral("a.jpg"), "x"), QStringLiteral("photo")));
    const JournalMedia voice = runTask(journal.addMedia(source(QStringLiteral("v.m4a"), "y"), QStringLiteral("audio")));
    const QString photoPath = journal.fileOf(photo);
    JournalEntry e = entry(QStringLiteral("j1"), at(2026, 3, 12));
    e.media = {photo, voice};
    add({e});
    DeletionPtr deletion = runTask(journal.deleteEntry(listed(QStringLiteral("j1"))));
    // The copy set aside for the voice note, the second to come back,
    // vanishes before the undo.
    for (const QString &name : QDir(t.path(QStringLiteral("undo"))).entryList(QDir::Files))
        if (name.endsWith(QLatin1String("v.m4a")))
            QFile::remove(t.path(QStringLiteral("undo/")) + name);

    // Undo is all or nothing: one missing file fails the whole of it, and the caller learns of it
    // through the exception.
    EXPECT_ANY_THROW(runTask(deletion->undo()));
    EXPECT_TRUE(journal.entries().isEmpty());
    EXPECT_TRUE(t.store->files().isEmpty());
    // The database is asked as well as the lists in memory, since an undo stopped halfway could
    // leave one of them right and the other wrong.
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM files WHERE del=0")).size(), 0);
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM journal_entries WHERE del=0")).size(), 0);
    // The photo that did come back is set aside again, not left in the vault.
    EXPECT_FALSE(QFile::exists(photoPath));
    // A copy set aside keeps the file name it had in the vault, so its path can be built from
    // photoPath.
    EXPECT_TRUE(QFile::exists(t.path(QStringLiteral("undo/")) + QFileInfo(photoPath).fileName()));
}

TEST_F(JournalStoreTest, RemovingMediaDeletesTheFileForGood)
{
    const JournalMedia photo = runTask(journal.addMedia(source(QStringLiteral("a.jpg"), "x"), QStringLiteral("photo")));
    const QString path = journal.fileOf(photo);
    ASSERT_TRUE(journal.recordOf(photo));
    // Unlike deleteEntry this leaves nothing to undo: record and file go, and no copy reaches the
    // "undo" folder.
    runTask(journal.removeMedia(photo));
    EXPECT_FALSE(journal.recordOf(photo));
    EXPECT_EQ(journal.fileOf(photo), QString());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(t.path(QStringLiteral("undo"))).entryList(QDir::Files).isEmpty());
    runTask(journal.removeMedia(photo)); // nothing left: nothing happens
}

TEST_F(JournalStoreTest, SearchFiltersThenMatchesTitleBodyPlaceAndTags)
{
    JournalEntry beach = entry(QStringLiteral("beach"), at(2026, 3, 12), QStringLiteral("Sunday"));
    beach.place = QStringLiteral("north beach");
    beach.tags = {QStringLiteral("trip"), QStringLiteral("family")};
    beach.media = {JournalMedia(QStringLiteral("v1"), QStringLiteral("photo"))};
    // A longitude alone does not make a place for the "places" filter, while a latitude alone, as
    // on the next entry, does.
    JournalEntry onlyLng = entry(QStringLiteral("lng"), at(2026, 3, 11), QStringLiteral("Walk"));
    onlyLng.lng = 11.5;
    JournalEntry coords = entry(QStringLiteral("lat"), at(2026, 3, 10), QStringLiteral("Hill"));
    coords.lat = 47.2;
    coords.bookmarked = true;
    coords.body = QStringLiteral("Climbed with the TRIP group");
    JournalEntry sketch = entry(QStringLiteral("sketch"), at(2026, 3, 9), QStringLiteral("Doodle"));
    sketch.media = {JournalMedia(QStringLiteral("v2"), QStringLiteral("drawing"))};
    add({beach, onlyLng, coords, sketch});

    // Expected ids are newest first: beach, lng, lat, sketch. "  TRIP " finds a tag of beach and
    // the body of lat, so outer blanks and letter case do not count. An unknown filter acts like
    // "all", and "photo" leaves out drawings. "walk" is in the title of lng, but the "places"
    // filter has dropped that entry before the text is looked at.
    const struct {
        const char *query;
        const char *filter;
        QStringList ids;
    } cases[] = {
        {"", "places", {QStringLiteral("beach"), QStringLiteral("lat")}},
        {"", "all", {QStringLiteral("beach"), QStringLiteral("lng"), QStringLiteral("lat"), QStringLiteral("sketch")}},
        {"  TRIP ", "all", {QStringLiteral("beach"), QStringLiteral("lat")}},
        {"BEACH", "anything else", {QStringLiteral("beach")}},
        {"trip", "bookmarked", {QStringLiteral("lat")}},
        {"", "photo", {QStringLiteral("beach")}},
        {"", "drawing", {QStringLiteral("sketch")}},
        {"", "video", {}},
        {"trip family", "all", {QStringLiteral("beach")}}, // tags joined by blanks
        {"sunday north", "all", {}},                       // title, body and place are joined in order
        {"beach trip", "all", {QStringLiteral("beach")}},  // place, then tags
        {"walk", "places", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(idsOf(journal.search(QLatin1String(c.query), QLatin1String(c.filter))), c.ids)
            << '"' << c.query << "\" in " << c.filter;

    // An edited copy, once saved, is searched as it is now, and the texts
    // it replaced are found no more.
    beach.place = QStringLiteral("South Cove");
    runTask(journal.save(beach));
    EXPECT_EQ(idsOf(journal.search(QStringLiteral("cove"), QStringLiteral("all"))),
              QStringList{QStringLiteral("beach")});
    EXPECT_TRUE(journal.search(QStringLiteral("north"), QStringLiteral("all")).isEmpty());
    // Changes the test's own copy; the journal goes on searching the entry as last saved.
    beach.tags << QStringLiteral("Picnic");
    EXPECT_TRUE(journal.search(QStringLiteral("picnic"), QStringLiteral("all")).isEmpty()); // not saved yet
    runTask(journal.save(beach));
    EXPECT_EQ(idsOf(journal.search(QStringLiteral("picnic"), QStringLiteral("all"))),
              QStringList{QStringLiteral("beach")});
}

TEST_F(JournalStoreTest, SearchAfterALoadFindsWhatTheDatabaseHoldsNow)
{
    // The word "old" sits in a different searched field of each of the first four entries, so a
    // stale text of any one field would show up below.
    JournalEntry title = entry(QStringLiteral("title"), at(2026, 3, 12), QStringLiteral("old title"));
    JournalEntry body = entry(QStringLiteral("body"), at(2026, 3, 11));
    body.body = QStringLiteral("old body");
    JournalEntry place = entry(QStringLiteral("place"), at(2026, 3, 10));
    place.place = QStringLiteral("old place");
    JournalEntry tags = entry(QStringLiteral("tags"), at(2026, 3, 9));
    tags.tags = {QStringLiteral("old")};
    add({title, body, place, tags, entry(QStringLiteral("kept"), at(2026, 3, 8), QStringLiteral("Old but kept")),
         entry(QStringLiteral("gone"), at(2026, 3, 7), QStringLiteral("old and gone"))});
    // Searched once, so that each entry's text is made before the load.
    ASSERT_EQ(journal.search(QStringLiteral("old"), QStringLiteral("all")).size(), 6);

    // Another store on the same data changes one searched field of each of
    // four entries and deletes one, as changes from elsewhere arrive.
    JournalStore other(*t.store);
    // Loaded first because the entry to delete is picked from this store's own list.
    runTask(other.load());
    title.title = QStringLiteral("new title");
    body.body = QStringLiteral("new body");
    place.place = QStringLiteral("new place");
    tags.tags = {QStringLiteral("new")};
    for (const JournalEntry &e : {title, body, place, tags})
        runTask(other.save(e));
    // The list is newest first and the saves above kept the dates, so last() is "gone" of 7 March.
    // The inner task deletes it, the outer one finishes that deletion.
    runTask(runTask(other.deleteEntry(other.entries().last()))->finish());

    // Listeners told of the load already search the entries it read.
    const QStringList changedIds{QStringLiteral("title"), QStringLiteral("body"), QStringLiteral("place"),
                                 QStringLiteral("tags")};
    // Stays empty unless the load emits changed, and then holds what a search made inside the
    // signal finds. Emitting before the new entries are in place would leave the old result here.
    QStringList foundOnChange;
    QObject::connect(&journal, &JournalStore::changed, &journal,
                     [&] { foundOnChange = idsOf(journal.search(QStringLiteral("new"), QStringLiteral("all"))); });
    runTask(journal.load());
    EXPECT_EQ(foundOnChange, changedIds);
    EXPECT_EQ(idsOf(journal.search(QStringLiteral("new"), QStringLiteral("all"))), changedIds);
    EXPECT_EQ(idsOf(journal.search(QStringLiteral("old"), QStringLiteral("all"))), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(idsOf(journal.search(QStringLiteral("gone"), QStringLiteral("all"))), QStringList());
}

TEST_F(JournalStoreTest, MemoriesOnLeapDayAreLeapDaysOfEarlierYears)
{
    // Moving the test's clock is enough to change what "today" is for the journal; nothing has to
    // be loaded again.
    t.clock.set(at(2028, 2, 29, 8, 0));
    add({entry(QStringLiteral("2024-02-29"), at(2024, 2, 29)), entry(QStringLiteral("2027-02-28"), at(2027, 2, 28)),
         entry(QStringLiteral("2027-03-01"), at(2027, 3, 1)),
         entry(QStringLiteral("2020-02-29"), at(2020, 2, 29, 23, 30)),
         entry(QStringLiteral("2028-02-29"), at(2028, 2, 29, 7, 0)),
         entry(QStringLiteral("2025-02-28"), at(2025, 2, 28))});
    // Day and month must both match in an earlier year: 28 February and 1 March 2027 do not fill
    // in for a missing leap day. The hour is ignored, as 23:30 in 2020 shows, and today's own
    // entry is no memory but makes writtenToday() true.
    EXPECT_EQ(idsOf(journal.memories()), (QStringList{QStringLiteral("2024-02-29"), QStringLiteral("2020-02-29")}));
    EXPECT_TRUE(journal.writtenToday());
    EXPECT_EQ(idsOf(journal.on(QDate(2024, 2, 29))), QStringList{QStringLiteral("2024-02-29")});

    // In a year without a leap day, 28 February gets just its own date: 29 February 2024 is not
    // moved to it, and the entry of 2027 is today's.
    t.clock.set(at(2027, 2, 28, 8, 0));
    EXPECT_EQ(idsOf(journal.memories()), QStringList{QStringLiteral("2025-02-28")});
}

TEST_F(JournalStoreTest, InsightsCountDaysWordsMoodsAndAttachments)
{
    // With no entries the counts are zero, but moods still has its six places, so it can be
    // indexed without looking at its size.
    EXPECT_EQ(journal.insights().entries, 0);
    EXPECT_EQ(journal.insights().bestStreak, 0);
    EXPECT_EQ(journal.insights().moods, QList<int>(6, 0));
    EXPECT_FALSE(journal.insights().wroteToday);

    const QDateTime now = t.clock.now(); // 14 March 2026
    JournalEntry today = entry(QStringLiteral("t"), now, QStringLiteral("Hello"));
    // The double blank makes no empty word: two words here and one in the title give the 3
    // expected below.
    today.body = QStringLiteral("two  words");
    today.mood = 4;
    today.media = {JournalMedia(QStringLiteral("1"), QStringLiteral("photo")),
                   JournalMedia(QStringLiteral("2"), QStringLiteral("drawing")),
                   JournalMedia(QStringLiteral("3"), QStringLiteral("audio")),
                   JournalMedia(QStringLiteral("4"), QStringLiteral("video"))};
    // An hour earlier than the first: one more entry, but no further day for a streak.
    JournalEntry twice = entry(QStringLiteral("t2"), now.addSecs(-3600));
    twice.mood = 7; // from another device: no place among the moods
    // Days 0 to 2 back form the current streak of 3, days 10 to 13 an older one of 4, so the best
    // and the current streak differ.
    add({today, twice, entry(QStringLiteral("y"), now.addDays(-1)), entry(QStringLiteral("yy"), now.addDays(-2)),
         entry(QStringLiteral("old1"), now.addDays(-10)), entry(QStringLiteral("old2"), now.addDays(-11)),
         entry(QStringLiteral("old3"), now.addDays(-12)), entry(QStringLiteral("old4"), now.addDays(-13))});
    const JournalInsights insights = journal.insights();
    EXPECT_EQ(insights.entries, 8);
    EXPECT_EQ(insights.words, 3);
    EXPECT_EQ(insights.currentStreak, 3);
    EXPECT_EQ(insights.bestStreak, 4);
    // The drawing is counted with the photo, though the search filter keeps the two apart.
    EXPECT_EQ(insights.photos, 2);
    EXPECT_EQ(insights.audios, 1);
    EXPECT_EQ(insights.videos, 1);
    // The mood is the index: today's 4 raises the fifth place. Entries whose mood was not set
    // raise none.
    EXPECT_EQ(insights.moods, (QList<int>{0, 0, 0, 0, 1, 0}));
    EXPECT_TRUE(insights.wroteToday);

    const QDate date = now.date();
    // A day not yet written on does not break the streak: entries 1 and 2 days back still give 2.
    // With yesterday missing too it is 0, and {0, 2, 3} stops at the gap and gives 1.
    const struct {
        const char *what;
        QList<int> daysAgo;
        int current;
    } streaks[] = {
        {"today, yesterday and the day before", {0, 1, 2}, 3},
        {"yesterday and the day before", {1, 2}, 2},
        {"today after a gap yesterday", {0, 2, 3}, 1},
        {"nothing since the day before yesterday", {2, 3}, 0},
    };
    for (const auto &c : streaks) {
        QList<JournalEntryPtr> entries;
        for (int ago : c.daysAgo)
            entries << std::make_shared<const JournalEntry>(
                entry(QStringLiteral("e"), QDateTime(date.addDays(-ago), QTime(23, 59))));
        // The day is passed in, so neither the store nor its clock plays a part here.
        EXPECT_EQ(JournalInsights::of(entries, date).currentStreak, c.current) << c.what;
    }
}

} // namespace zelmo
