/*
 * Checks how stored money, tasks, habits, notes and journal entries become the tabs of a
 * spreadsheet. The fixture loads its stores over a temporary folder; a test saves records, builds
 * a tab through rows() and compares cells by row and column. Tasks and notes are saved straight to
 * the base store, the other kinds through their own stores. Records are mostly saved in another
 * order than the one expected, so the sorting is tested along with the wording of the cells.
 */
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "google/sheet_rows.h"
#include "services/settings_service.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

namespace zelmo {

namespace {

QDateTime at(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The four stores over a real file, filled by hand per test.
struct SheetRowsTest : testing::Test {
    // Comes first because the members below are built from its clock and its store.
    TempStore t;
    SettingsService settings{t.clock};
    HabitStore habits{*t.store, settings};
    MoneyStore money{*t.store, settings};
    JournalStore journal{*t.store};

    SheetRowsTest()
    {
        // The habit and money stores are built on the settings, so these are initialised before
        // either store loads.
        runTask(settings.init(t.folder));
        runTask(habits.load());
        runTask(money.load());
        runTask(journal.load());
    }

    SheetRows rows(const QString &currency = QStringLiteral("₹")) const
    {
        return SheetRows(*t.store, money, habits, journal, currency);
    }

    void spend(const QString &id, double amount, const QString &kind, const QString &category, QDateTime date,
               const QString &custom = {})
    {
        Expense entry(id, amount, category);
        entry.kind = kind;
        entry.date = std::move(date);
        entry.customName = custom;
        entry.method = QStringLiteral("UPI");
        // Starts like a formula on purpose: the note must arrive in the row as the same text.
        entry.note = QStringLiteral("=SUM(A1:A2)");
        runTask(money.save(entry));
    }

    // Finds the stored habit, since setValue() takes the store's own pointer and not the Habit a
    // test made. The first match wins, and an unknown name gives nullptr.
    HabitPtr habitNamed(const QString &name) const
    {
        for (const HabitPtr &habit : habits.habits())
            if (habit->name == name)
                return habit;
        return nullptr;
    }
};

QStringList titlesOf(const QList<SheetTab> &tabs)
{
    QStringList out;
    for (const SheetTab &tab : tabs)
        out << tab.title;
    return out;
}

} // namespace

TEST_F(SheetRowsTest, BuildsTheChosenTabsInTheirFixedOrder)
{
    // The kinds are a set and carry no order, so the order of the titles comes from SheetRows
    // itself. One kind can give two tabs, as habits does, and a kind without a tab, such as
    // photos, adds nothing.
    const struct {
        QSet<QString> kinds;
        QStringList titles;
    } cases[] = {
        {{}, {}},
        {{QStringLiteral("habits")}, {QStringLiteral("Habits"), QStringLiteral("Habit check-ins")}},
        {{QStringLiteral("journal"), QStringLiteral("money"), QStringLiteral("photos")},
         {QStringLiteral("Money"), QStringLiteral("Journal")}},
        {{QStringLiteral("notes"), QStringLiteral("tasks"), QStringLiteral("habits"), QStringLiteral("journal"),
          QStringLiteral("money")},
         SheetRows::titles()},
    };
    for (const auto &c : cases) {
        const QList<SheetTab> tabs = rows().build(c.kinds);
        EXPECT_EQ(titlesOf(tabs), c.titles);
        for (const SheetTab &tab : tabs) {
            EXPECT_FALSE(tab.header.isEmpty()) << qPrintable(tab.title);
            // The stores are empty here, and a chosen tab still comes with its header.
            EXPECT_TRUE(tab.rows.isEmpty()) << qPrintable(tab.title);
        }
    }
}

TEST_F(SheetRowsTest, MoneyRowsAreNewestFirstWithSignedAmounts)
{
    // The one category that exists. The entry with "gone-cat" has none to look up and shows the id
    // itself, while a custom name, as in "Lunch out", takes the place of the category's name.
    runTask(money.saveCat(
        ExpenseCategory(QStringLiteral("food"), QStringLiteral("Food"), 0, 0, QStringLiteral("expense"))));
    spend(QStringLiteral("e1"), 250, QStringLiteral("expense"), QStringLiteral("food"), at(2026, 3, 1));
    spend(QStringLiteral("e2"), 250, QStringLiteral("income"), QStringLiteral("gone-cat"), at(2026, 3, 5));
    spend(QStringLiteral("e3"), 12.5, QStringLiteral("expense"), QStringLiteral("food"), at(2026, 2, 20),
          QStringLiteral("Lunch out"));

    const SheetTab tab = rows(QStringLiteral("$")).moneyTab();
    EXPECT_EQ(tab.header,
              (QStringList{"Date", "Type", "Category", "Amount ($)", "Paid with", "Note", "Signed amount ($)"}));
    ASSERT_EQ(tab.rows.size(), 3);
    // The amount in column 3 has no sign; the last column carries it, so 250 stays 250 as income
    // and becomes -250 as an expense in the next row.
    EXPECT_EQ(tab.rows[0], (SheetRow{"2026-03-05", "Income", "gone-cat", 250.0, "UPI", "=SUM(A1:A2)", 250.0}));
    EXPECT_EQ(tab.rows[1], (SheetRow{"2026-03-01", "Expense", "Food", 250.0, "UPI", "=SUM(A1:A2)", -250.0}));
    EXPECT_EQ(tab.rows[2][2], QVariant("Lunch out"));
    EXPECT_EQ(tab.rows[2][6], QVariant(-12.5));
    EXPECT_EQ(rows().moneyTab().header[3], QStringLiteral("Amount (₹)"));
}

TEST_F(SheetRowsTest, TasksOpenFirstByDueWithRepeatsAndChecklists)
{
    Task done(QStringLiteral("t1"), QStringLiteral("Filed taxes"));
    done.done = true;
    // The earliest due date of the four, yet this task must come last because it is done.
    done.due = at(2026, 3, 1, 9);
    done.created = at(2026, 2, 1);
    Task undated(QStringLiteral("t2"), QStringLiteral("Someday"));
    undated.created = at(2026, 2, 2);
    Task later(QStringLiteral("t3"), QStringLiteral("Shop"));
    later.due = at(2026, 3, 20, 18, 45);
    later.priority = Task::Medium;
    later.repeat = QStringLiteral("weekly");
    later.remind = true;
    later.tags = {QStringLiteral("home"), QStringLiteral("errand")};
    later.checklist = {ChecklistItem(QStringLiteral("Milk"), true), ChecklistItem(QStringLiteral("Eggs"))};
    later.description = QStringLiteral("Corner store");
    later.created = at(2026, 3, 2);
    Task sooner(QStringLiteral("t4"), QStringLiteral("Call"));
    sooner.due = at(2026, 3, 15, 8);
    sooner.priority = Task::High;
    sooner.repeat = QStringLiteral("monthly");
    sooner.created = at(2026, 3, 3);
    // The expected order is Call (15 March), Shop (20 March), Someday without a date, then the
    // finished one. Open tasks go by due date, and those without one follow.
    for (const Task &task : {done, undated, later, sooner})
        runTask(t.store->saveTask(task));

    const SheetTab tab = rows().tasksTab();
    ASSERT_EQ(tab.rows.size(), 4);
    EXPECT_EQ(tab.rows[0][0], QVariant("Call"));
    EXPECT_EQ(tab.rows[1], (SheetRow{"Shop", "Corner store", "2026-03-20 18:45", "Medium", "No", "Weekly", "Yes",
                                     "home, errand", "[x] Milk; [ ] Eggs", "2026-03-02"}));
    EXPECT_EQ(tab.rows[0][3], QVariant("High"));
    EXPECT_EQ(tab.rows[0][5], QVariant("Monthly"));
    // A task with nothing but a name and a creation date: missing dates and texts give empty
    // cells, while priority, done and reminder still get a word.
    EXPECT_EQ(tab.rows[2], (SheetRow{"Someday", "", "", "Normal", "No", "", "No", "", "", "2026-02-02"}));
    EXPECT_EQ(tab.rows[3][0], QVariant("Filed taxes"));
    EXPECT_EQ(tab.rows[3][4], QVariant("Yes"));
}

TEST_F(SheetRowsTest, HabitsAndTheirCheckIns)
{
    Habit water(QStringLiteral("h1"), QStringLiteral("Water"));
    water.type = QStringLiteral("count");
    water.target = 8;
    water.unit = QStringLiteral("glasses");
    water.freq = QStringLiteral("weekdays");
    // One bit for each day, starting with Monday: 21 = 1 + 4 + 16, which gives the "Mon, Wed, Fri"
    // expected below.
    water.weekdays = 21;
    water.remindTime = QStringLiteral("08:30");
    water.note = QStringLiteral("Headaches");
    water.created = at(2026, 3, 10);
    Habit read(QStringLiteral("h2"), QStringLiteral("Read"));
    read.freq = QStringLiteral("times");
    read.timesPerWeek = 3;
    read.archived = true;
    read.created = at(2026, 3, 12);
    runTask(habits.save(water));
    runTask(habits.save(read));
    // With a target of 8, the value 8 reaches the goal and the 7 on the next day does not. That
    // gives the Yes and No in the check-ins tab.
    runTask(habits.setValue(habitNamed("Water"), QDate(2026, 3, 13), 8));
    runTask(habits.setValue(habitNamed("Water"), QDate(2026, 3, 14), 7));
    runTask(habits.setValue(habitNamed("Read"), QDate(2026, 3, 13), 1));

    const SheetTab list = rows().habitsTab();
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.rows[0][0], QVariant("Water"));
    EXPECT_EQ(list.rows[0][1], QVariant("Headaches"));
    EXPECT_EQ(list.rows[0][2], QVariant("Counted"));
    EXPECT_EQ(list.rows[0][3], QVariant(qint64(8)));
    EXPECT_EQ(list.rows[0][4], QVariant("glasses"));
    EXPECT_EQ(list.rows[0][5], QVariant("Mon, Wed, Fri"));
    EXPECT_EQ(list.rows[0][6], QVariant("08:30"));
    EXPECT_EQ(list.rows[0][9], QVariant(qint64(1)));
    EXPECT_EQ(list.rows[0][10], QVariant("2026-03-10"));
    EXPECT_EQ(list.rows[0][11], QVariant("Active"));
    EXPECT_EQ(list.rows[1][2], QVariant("Yes / No"));
    // A yes-or-no habit has no target to show, so the cell is empty and not a number.
    EXPECT_EQ(list.rows[1][3], QVariant(""));
    EXPECT_EQ(list.rows[1][5], QVariant("3 times a week"));
    EXPECT_EQ(list.rows[1][6], QVariant(""));
    // Just the unit is checked: a habit set as times per week is measured in weeks.
    EXPECT_TRUE(list.rows[1][7].toString().endsWith(QLatin1String(" weeks")));
    EXPECT_EQ(list.rows[1][11], QVariant("Archived"));

    const SheetTab checkIns = rows().habitCheckInsTab();
    EXPECT_EQ(checkIns.header, (QStringList{"Date", "Habit", "Value", "Goal reached"}));
    ASSERT_EQ(checkIns.rows.size(), 3);
    // Newest day first. Within 13 March, Read comes before Water although Water was saved first.
    EXPECT_EQ(checkIns.rows[0], (SheetRow{"2026-03-14", "Water", qint64(7), "No"}));
    EXPECT_EQ(checkIns.rows[1], (SheetRow{"2026-03-13", "Read", qint64(1), "Yes"}));
    EXPECT_EQ(checkIns.rows[2], (SheetRow{"2026-03-13", "Water", qint64(8), "Yes"}));
}

TEST_F(SheetRowsTest, NotesPinnedFirstAndLongTextsCut)
{
    // The clock is set before each save because the time shown in the notes tab comes from it, as
    // the 12:00 of the last note proves.
    t.clock.set(at(2026, 3, 1, 10, 5));
    Note old(QStringLiteral("n1"));
    old.title = QStringLiteral("Old");
    // One character over the limit of 40000, so the cell keeps 40000 and gains an ellipsis. The
    // pinned note has exactly 40000 and must stay whole.
    old.body = QString(40001, QLatin1Char('a'));
    // Longer than the body's limit, yet expected at its full 50000 characters: the cut at 40000
    // does not apply to tags.
    old.tags = {QString(50000, QLatin1Char('t'))};
    runTask(t.store->saveNote(old));
    t.clock.set(at(2026, 3, 2, 11, 0));
    Note pinned(QStringLiteral("n2"));
    pinned.title = QStringLiteral("Pinned");
    pinned.body = QString(40000, QLatin1Char('b'));
    pinned.pinned = true;
    runTask(t.store->saveNote(pinned));
    t.clock.set(at(2026, 3, 3, 12, 0));
    Note fresh(QStringLiteral("n3"));
    fresh.title = QStringLiteral("Fresh");
    runTask(t.store->saveNote(fresh));

    const SheetTab tab = rows().notesTab();
    ASSERT_EQ(tab.rows.size(), 3);
    // Pinned beats newer: this note was saved before Fresh and still leads; the other two follow
    // newest first.
    EXPECT_EQ(tab.rows[0][0], QVariant("Pinned"));
    EXPECT_EQ(tab.rows[0][1].toString().size(), 40000);
    EXPECT_EQ(tab.rows[0][3], QVariant("Yes"));
    EXPECT_EQ(tab.rows[1][0], QVariant("Fresh"));
    EXPECT_EQ(tab.rows[1][4], QVariant("2026-03-03 12:00"));
    EXPECT_EQ(tab.rows[2][1].toString(), QString(40000, QLatin1Char('a')) + QChar(0x2026));
    EXPECT_EQ(tab.rows[2][2].toString().size(), 50000);
}

TEST_F(SheetRowsTest, JournalNewestFirstWithMoodsAndAttachmentCounts)
{
    JournalEntry trip(QStringLiteral("j1"));
    trip.date = at(2026, 3, 10, 21, 15);
    trip.title = QStringLiteral("Trip");
    trip.body = QStringLiteral("Hills");
    trip.mood = 4;
    trip.place = QStringLiteral("Ooty");
    trip.bookmarked = true;
    trip.tags = {QStringLiteral("travel")};
    // Two photos with an audio file between them: equal kinds are counted together wherever they
    // stand, giving "2 photos, 1 voice note". The word follows the count, as "1 video" shows for
    // the other entry.
    trip.media = {JournalMedia(QStringLiteral("f1"), QStringLiteral("photo")),
                  JournalMedia(QStringLiteral("f2"), QStringLiteral("audio")),
                  JournalMedia(QStringLiteral("f3"), QStringLiteral("photo"))};
    JournalEntry clip(QStringLiteral("j2"));
    clip.date = at(2026, 3, 12, 7, 0);
    clip.title = QStringLiteral("Clip");
    clip.media = {JournalMedia(QStringLiteral("f4"), QStringLiteral("video"))};
    JournalEntry plain(QStringLiteral("j3"));
    plain.date = at(2026, 3, 1, 8, 0);
    plain.body = QStringLiteral("Quiet day");
    plain.mood = 1;
    for (const JournalEntry &entry : {trip, clip, plain})
        runTask(journal.save(entry));

    const SheetTab tab = rows().journalTab();
    ASSERT_EQ(tab.rows.size(), 3);
    // An entry without a mood gets an empty cell, not a middle value. Mood 4 reads "Pleasant" and
    // mood 1 "Very unpleasant" in the rows below.
    EXPECT_EQ(tab.rows[0], (SheetRow{"2026-03-12 07:00", "Clip", "", "", "", "", "No", "1 video (not uploaded)"}));
    EXPECT_EQ(tab.rows[1], (SheetRow{"2026-03-10 21:15", "Trip", "Hills", "Pleasant", "Ooty", "travel", "Yes",
                                     "2 photos, 1 voice note (not uploaded)"}));
    EXPECT_EQ(tab.rows[2][3], QVariant("Very unpleasant"));
    // Without attachments the cell is empty, so the words "not uploaded" are left out too.
    EXPECT_EQ(tab.rows[2][7], QVariant(""));
}

} // namespace zelmo
