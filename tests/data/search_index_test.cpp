/*
 * Fills the stores with a small known set of records and files, then checks what a search brings
 * back. Typed text goes through queryOf and the result into find, whose lists are compared by id
 * and order, files by count. Further tests change records after the index was built, give it texts
 * lowered beforehand and repeat the lowering under two locales. Each save is run to its end with
 * runTask before the next step, so a search sees the finished write.
 */
#include "data/data_store.h"
#include "data/search_index.h"
#include "data/stores_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// One of everything the search looks at, with texts whose answers are known
// by hand.
struct SearchIndexTest : StoresTest {
    // The index member is initialised before this body runs, so it is built over stores still
    // without these records and has to notice the saves that follow.
    SearchIndexTest()
    {
        Task milk(QStringLiteral("t1"), QStringLiteral("Buy milk"));
        milk.tags = {QStringLiteral("urgent")};
        Task report(QStringLiteral("t2"), QStringLiteral("Write report"));
        report.description = QStringLiteral("Quarterly numbers for Zoë");
        report.done = true;
        runTask(t.store->saveTasks({milk, report}));

        Note recipe(QStringLiteral("n1"));
        recipe.title = QStringLiteral("Pancakes");
        recipe.body = QStringLiteral("Flour, eggs and milk");
        recipe.tags = {QStringLiteral("kitchen")};
        runTask(t.store->saveNote(recipe));

        Habit run(QStringLiteral("h1"), QStringLiteral("Morning run"));
        run.note = QStringLiteral("Around the lake");
        runTask(habits.save(run));
        Habit read(QStringLiteral("h2"), QStringLiteral("Read a book"));
        read.archived = true;
        runTask(habits.save(read));

        Expense lunch(QStringLiteral("e1"), 12.5, QStringLiteral("food"));
        lunch.note = QStringLiteral("Lunch with Ana");
        lunch.date = at(2026, 3, 10);
        runTask(money.save(lunch));
        Expense bus(QStringLiteral("e2"), 12, QStringLiteral("transport"));
        bus.method = QStringLiteral("UPI");
        bus.date = at(2026, 3, 11);
        runTask(money.save(bus));
        // No category is saved under this id, so the entry has no label and is found by
        // "c-removed" itself. Its note and method stay unset, which the exact text in the lowering
        // test relies on.
        Expense gone(QStringLiteral("e3"), 250, QStringLiteral("c-removed"));
        gone.kind = QStringLiteral("income");
        gone.date = at(2026, 3, 12);
        runTask(money.save(gone));

        const QString source = t.path(QStringLiteral("Passport scan.pdf"));
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pdf");
        file.close();
        runTask(t.store->addFiles({source}, QStringLiteral("Travel")));
        // The same source goes in twice, both names holding "passport". That query expects one
        // file, so a count of 2 would mean the journal's attachment had slipped into the results.
        runTask(t.store->addJournalFile(source, QStringLiteral("passport-journal.pdf")));
    }

    // Keeps the order of the records, so the comparisons below check the order of the matches too.
    template<typename Record>
    static QStringList ids(const QList<std::shared_ptr<const Record>> &records)
    {
        QStringList out;
        for (const auto &record : records)
            out << record->id;
        return out;
    }

    SearchIndex index{*t.store, habits, money};
};

struct QueryCase {
    const char *typed;
    QStringList tasks;
    QStringList notes;
    QStringList habits;
    QStringList money;
    int files;
};

class SearchQueries : public SearchIndexTest, public testing::WithParamInterface<QueryCase> {};

} // namespace

TEST_P(SearchQueries, FindEveryKindByItsText)
{
    const QueryCase &c = GetParam();
    const SearchIndex::Results found = index.find(index.queryOf(QString::fromUtf8(c.typed)));
    EXPECT_EQ(ids(found.tasks), c.tasks);
    EXPECT_EQ(ids(found.notes), c.notes);
    EXPECT_EQ(ids(found.habits), c.habits);
    EXPECT_EQ(ids(found.money), c.money);
    EXPECT_EQ(found.files.size(), c.files) << "journal attachments are never found";
    EXPECT_EQ(found.isEmpty(),
              c.tasks.isEmpty() && c.notes.isEmpty() && c.habits.isEmpty() && c.money.isEmpty() && c.files == 0);
}

// "ort" sits in "report", "transport" and "Passport", so a task, an expense and a file answer.
// "12" is inside "12.5" and "12.0", and e2 comes first because 11 March is later than 10 March;
// e3, dated the 12th, stays out, so dates are not searched. "2.0" matches the end of "12.0" but
// nothing in "250.0". "milk urgent" shows that t1's empty description leaves no extra space before
// the tag.
INSTANTIATE_TEST_SUITE_P(Table, SearchQueries,
                         testing::Values(
                             // Case is ignored, parts of words count, done tasks are found.
                             QueryCase{"MILK", {"t1"}, {"n1"}, {}, {}, 0},
                             QueryCase{"  milk  ", {"t1"}, {"n1"}, {}, {}, 0},
                             QueryCase{"ort", {"t2"}, {}, {}, {"e2"}, 1}, QueryCase{"quarterly", {"t2"}, {}, {}, {}, 0},
                             // The fields are joined by single spaces.
                             QueryCase{"milk urgent", {"t1"}, {}, {}, {}, 0},
                             QueryCase{"eggs and", {}, {"n1"}, {}, {}, 0}, QueryCase{"kitchen", {}, {"n1"}, {}, {}, 0},
                             // Habits by name and note, archived ones too.
                             QueryCase{"lake", {}, {}, {"h1"}, {}, 0}, QueryCase{"BOOK", {}, {}, {"h2"}, {}, 0},
                             // Money by note, label, method and amount, newest first; a missing
                             // category reads as its id.
                             QueryCase{"ana", {}, {}, {}, {"e1"}, 0}, QueryCase{"food", {}, {}, {}, {"e1"}, 0},
                             QueryCase{"transport", {}, {}, {}, {"e2"}, 0}, QueryCase{"upi", {}, {}, {}, {"e2"}, 0},
                             QueryCase{"12.5", {}, {}, {}, {"e1"}, 0}, QueryCase{"12.0", {}, {}, {}, {"e2"}, 0},
                             QueryCase{"12", {}, {}, {}, {"e2", "e1"}, 0}, QueryCase{"2.0", {}, {}, {}, {"e2"}, 0},
                             QueryCase{"250.0", {}, {}, {}, {"e3"}, 0}, QueryCase{"c-removed", {}, {}, {}, {"e3"}, 0},
                             // Files by name, folder and tags; not the journal's.
                             QueryCase{"passport", {}, {}, {}, {}, 1}, QueryCase{"travel", {}, {}, {}, {}, 1},
                             // A pattern's characters are plain text; accents are not folded.
                             QueryCase{".*", {}, {}, {}, {}, 0}, QueryCase{"zoë", {"t2"}, {}, {}, {}, 0},
                             QueryCase{"ZOË", {"t2"}, {}, {}, {}, 0}, QueryCase{"zoe", {}, {}, {}, {}, 0},
                             // Nothing typed, only spaces, or no match.
                             QueryCase{"", {}, {}, {}, {}, 0}, QueryCase{"   ", {}, {}, {}, {}, 0},
                             QueryCase{"zebra", {}, {}, {}, {}, 0}));

// The text is the shortest one that reads back as the same double. A whole amount still gets ".0",
// and 0.1 + 0.2 needs 17 digits because the sum is not the double nearest to 0.3.
TEST_F(SearchIndexTest, AmountsReadBackInTheirShortestFormWithAPoint)
{
    EXPECT_EQ(SearchIndex::amountText(250), QStringLiteral("250.0"));
    EXPECT_EQ(SearchIndex::amountText(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(SearchIndex::amountText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(SearchIndex::amountText(1234567.89), QStringLiteral("1234567.89"));
}

TEST_F(SearchIndexTest, OnlyTheNewestThirtyMoneyMatchesOfFortyFive)
{
    QList<Expense> entries;
    for (int i = 0; i < 45; ++i) {
        Expense coffee(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')), 3, QStringLiteral("food"));
        coffee.note = QStringLiteral("Coffee");
        coffee.date = at(2026, 1, 1).addDays(i);
        runTask(money.save(coffee));
    }
    const SearchIndex::Results found = index.find(index.queryOf(QStringLiteral("coffee")));
    // Stops the test on a wrong size, as first and last must not be called on an empty list.
    // Thirty entries back from c44 end at 44 - 29 = 15, hence c15.
    ASSERT_EQ(found.money.size(), SearchIndex::moneyLimit);
    EXPECT_EQ(found.money.first()->id, QStringLiteral("c44"));
    EXPECT_EQ(found.money.last()->id, QStringLiteral("c15"));
}

TEST_F(SearchIndexTest, FollowsTheStoresAndRenamedCategories)
{
    const QString query = index.queryOf(QStringLiteral("groceries"));
    // Searching once before the changes means that a text the index keeps from this call is out of
    // date by the next one.
    EXPECT_TRUE(index.find(query).isEmpty());
    Task task = *t.store->tasks().first();
    task.title = QStringLiteral("Groceries");
    runTask(t.store->saveTask(task));
    // The expense e1 is not saved again; its text changes because the category's label does, so a
    // rename must refresh the entries filed under it.
    ExpenseCategory food = *money.cat(QStringLiteral("food"));
    food.name = QStringLiteral("Groceries");
    runTask(money.saveCat(food));
    const SearchIndex::Results found = index.find(query);
    EXPECT_EQ(ids(found.tasks), QStringList{task.id});
    EXPECT_EQ(ids(found.money), QStringList{QStringLiteral("e1")});
    runTask(t.store->deleteTask(t.store->tasks().first()));
    EXPECT_TRUE(index.find(query).tasks.isEmpty());
}

TEST_F(SearchIndexTest, TextsLoweredElsewhereFindWhatTheIndexFindsAndLaterRecordsToo)
{
    const auto lowered = runTask(SearchIndex::lower(index.sources()));
    // The newest entry, e3, comes first. Its empty note leaves no gap; the category id, the method
    // and the amount follow in lower case.
    EXPECT_EQ(lowered->entries.texts.first(), QStringLiteral("c-removed cash 250.0"));
    // Saved after the texts were lowered, so they know nothing of n2 and the adopting index has to
    // take it from the store.
    Note late(QStringLiteral("n2"));
    late.title = QStringLiteral("Milk run");
    runTask(t.store->saveNote(late));
    SearchIndex adopted(*t.store, habits, money);
    adopted.adopt(*lowered);
    const SearchIndex::Results found = adopted.find(adopted.queryOf(QStringLiteral("milk")));
    EXPECT_EQ(ids(found.tasks), QStringList{QStringLiteral("t1")});
    EXPECT_EQ(ids(found.notes), (QStringList{QStringLiteral("n1"), QStringLiteral("n2")}));
}

TEST(SearchIndexLocale, LowersTheWayTheLocaleDoes)
{
    TempStore t;
    SettingsService settings{t.clock};
    runTask(settings.init(t.folder));
    HabitStore habits{*t.store, settings};
    MoneyStore money{*t.store, settings};
    runTask(t.store->saveTasks({Task(QStringLiteral("t1"), QStringLiteral("Iğdır yolu"))}));
    SearchIndex turkish(*t.store, habits, money, QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(turkish.queryOf(QStringLiteral("IĞDIR")), QStringLiteral("ığdır"));
    EXPECT_EQ(turkish.find(turkish.queryOf(QStringLiteral("YOLU"))).tasks.size(), 1);
    SearchIndex english(*t.store, habits, money, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english.queryOf(QStringLiteral("IĞDIR")), QStringLiteral("iğdir"));
}

} // namespace zelmo
