// The habit, money and journal records and their rows.
#include "core/format_error.h"
#include "data/expense.h"
#include "data/expense_category.h"
#include "data/habit.h"
#include "data/journal_entry.h"
#include "data/period.h"
#include "data/range.h"
#include "data/recurring.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelmo {

namespace {

// Gives local time, so the checks around a change of the clocks depend on the zone the tests run
// in.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// A stored row with the awkward forms in it: the whole amount is an integer, unset columns are
// null, and customName and auto are absent altogether. Reading it has to cope with all three.
Row storedExpense()
{
    return Row{{QStringLiteral("id"), QStringLiteral("e1")},
               {QStringLiteral("amount"), qint64(12)},
               {QStringLiteral("kind"), QStringLiteral("expense")},
               {QStringLiteral("category"), QStringLiteral("food")},
               {QStringLiteral("method"), QStringLiteral("Card")},
               {QStringLiteral("note"), QVariant()},
               {QStringLiteral("date"), qint64(1767225600000)},
               {QStringLiteral("fileId"), QVariant()},
               {QStringLiteral("recurringId"), QVariant()}};
}

// Holds just two columns; the rest are absent, so reading it shows the defaults of an entry.
Row storedEntry()
{
    return Row{{QStringLiteral("id"), QStringLiteral("j1")}, {QStringLiteral("date"), qint64(1767225600000)}};
}

} // namespace

TEST(StoreRecords, AHabitSurvivesItsRow)
{
    Habit habit(QStringLiteral("h1"), QStringLiteral("Read"));
    EXPECT_EQ(habit.type, QStringLiteral("check"));
    EXPECT_EQ(habit.freq, QStringLiteral("daily"));
    // One bit for each day, so 127 = 1 + 2 + 4 + 8 + 16 + 32 + 64 is the full week, and the 31 set
    // below is the five low bits, Monday to Friday.
    EXPECT_EQ(habit.weekdays, 127);
    EXPECT_EQ(habit.timesPerWeek, 3);
    EXPECT_FALSE(habit.remindTime.has_value());
    habit.type = QStringLiteral("count");
    habit.target = 8;
    habit.unit = QStringLiteral("glasses");
    habit.freq = QStringLiteral("weekdays");
    habit.weekdays = 31;
    habit.remindTime = QStringLiteral("07:30");
    habit.archived = true;
    habit.icon = -1;
    habit.created = QDateTime::fromMSecsSinceEpoch(1767225600123);

    const Row row = habit.toMap();
    // The expected list is not sorted by name, so this also fixes the order in which toMap writes
    // its columns.
    EXPECT_EQ(row.keys(),
              (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("note"), QStringLiteral("icon"),
                           QStringLiteral("color"), QStringLiteral("type"), QStringLiteral("target"),
                           QStringLiteral("unit"), QStringLiteral("freq"), QStringLiteral("weekdays"),
                           QStringLiteral("times"), QStringLiteral("remind"), QStringLiteral("lastNotified"),
                           QStringLiteral("archived"), QStringLiteral("created")}));
    EXPECT_EQ(row.value(QStringLiteral("archived")), qint64(1));
    const Habit back = Habit::fromMap(row);
    EXPECT_TRUE(back.isCount());
    EXPECT_EQ(back.target, 8);
    EXPECT_EQ(back.remindTime, std::optional<QString>(QStringLiteral("07:30")));
    EXPECT_EQ(back.created, habit.created);
    EXPECT_TRUE(back.archived);

    Row bare = row;
    // Null is accepted in these five columns: note reads as empty text, remind as no reminder and
    // archived as false.
    for (const char *column : {"note", "unit", "lastNotified", "remind", "archived"})
        bare.insert(QLatin1String(column), QVariant());
    const Habit plain = Habit::fromMap(bare);
    EXPECT_EQ(plain.note, QString());
    EXPECT_FALSE(plain.remindTime.has_value());
    EXPECT_FALSE(plain.archived);
    // The row was readable until here, so the null in created alone must cause the error; a habit
    // gets no default date in its place.
    bare.insert(QStringLiteral("created"), QVariant());
    EXPECT_THROW(Habit::fromMap(bare), FormatError);
}

TEST(StoreRecords, OnlyWeekdayHabitsLeaveDaysOut)
{
    Habit habit(QStringLiteral("h1"), QStringLiteral("Walk"));
    const QDate monday(2026, 3, 9);
    for (const char *freq : {"daily", "times"}) {
        habit.freq = QLatin1String(freq);
        // An empty mask would rule out the whole week if it were looked at; "daily" and "times"
        // habits must ignore it.
        habit.weekdays = 0;
        for (int i = 0; i < 7; ++i)
            EXPECT_TRUE(habit.scheduledOn(monday.addDays(i))) << freq << " day " << i;
    }
    habit.freq = QStringLiteral("weekdays");
    // In binary 31 is 0011111, with Monday as the lowest bit. Days 0 to 4 are set, while Saturday,
    // worth 32, and Sunday, worth 64, are clear.
    habit.weekdays = 31;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(habit.scheduledOn(monday.addDays(i)), i < 5) << "day " << i;
}

TEST(StoreRecords, AnExpenseReadsWholeAmountsAndItsMarks)
{
    Expense expense = Expense::fromMap(storedExpense());
    EXPECT_EQ(expense.amount, 12.0);
    EXPECT_EQ(expense.note, QString());
    EXPECT_EQ(expense.customName, QString());
    EXPECT_FALSE(expense.autoMark);
    EXPECT_FALSE(expense.fileId.has_value() || expense.recurringId.has_value());
    EXPECT_FALSE(expense.isIncome());

    const struct {
        // A mark is on when the stored number, cut to a whole one, equals 1: 1.9 becomes 1 and
        // counts, 2.0 does not. Text is not converted, so "1" is off, and null is off too.
        QVariant stored;
        bool on;
    } marks[] = {{qint64(1), true},  {1.0, true},  {1.9, true},
                 {qint64(0), false}, {2.0, false}, {QStringLiteral("1"), false},
                 {QVariant(), false}};
    for (const auto &c : marks) {
        Row row = storedExpense();
        row.insert(QStringLiteral("auto"), c.stored);
        EXPECT_EQ(Expense::fromMap(row).autoMark, c.on) << c.stored.toString().toStdString();
    }

    expense.fileId = QStringLiteral("f9");
    expense.recurringId = QStringLiteral("r1");
    expense.customName = QStringLiteral("Lunch");
    expense.autoMark = true;
    const Row row = expense.toMap();
    EXPECT_EQ(row.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("amount"), QStringLiteral("kind"),
                                       QStringLiteral("category"), QStringLiteral("method"), QStringLiteral("note"),
                                       QStringLiteral("date"), QStringLiteral("fileId"), QStringLiteral("recurringId"),
                                       QStringLiteral("customName"), QStringLiteral("auto")}));
    const Expense back = Expense::fromMap(row);
    EXPECT_EQ(back.fileId, expense.fileId);
    EXPECT_EQ(back.recurringId, expense.recurringId);
    EXPECT_EQ(back.customName, QStringLiteral("Lunch"));
    EXPECT_TRUE(back.autoMark);
}

TEST(StoreRecords, AmountsThatAreNotFiniteNumbersAreRefused)
{
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(Expense::checkAmount(bad), FormatError);
        Row row = storedExpense();
        row.insert(QStringLiteral("amount"), bad);
        EXPECT_THROW(Expense::fromMap(row), FormatError);
    }
    // A negative amount is finite and passes; the check is about finiteness, not sign.
    EXPECT_NO_THROW(Expense::checkAmount(-250.5));
    Row text = storedExpense();
    // Looks like a number but is stored as text, and a text amount is refused rather than
    // converted.
    text.insert(QStringLiteral("amount"), QStringLiteral("12"));
    EXPECT_THROW(Expense::fromMap(text), FormatError);
}

TEST(StoreRecords, CategoriesAndRecurringPaymentsRoundTrip)
{
    const ExpenseCategory cat(QStringLiteral("pets"), QStringLiteral("Pets"), 13, 7, QStringLiteral("expense"));
    const ExpenseCategory back = ExpenseCategory::fromMap(cat.toMap());
    EXPECT_EQ(back.name, QStringLiteral("Pets"));
    EXPECT_EQ(back.icon, 13);
    EXPECT_EQ(back.color, 7);
    EXPECT_FALSE(back.isIncome());

    Recurring item(QStringLiteral("r1"), 499, QStringLiteral("bills"), at(2026, 1, 31, 10, 0));
    EXPECT_EQ(item.kind, QStringLiteral("expense"));
    EXPECT_EQ(item.method, QStringLiteral("Cash"));
    EXPECT_EQ(item.freq, QStringLiteral("monthly"));
    EXPECT_TRUE(item.active);
    // Turned away from its default of true, so a reading that ignored the column would show up.
    item.active = false;
    Row row = item.toMap();
    EXPECT_EQ(row.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("amount"), QStringLiteral("kind"),
                                       QStringLiteral("category"), QStringLiteral("method"), QStringLiteral("note"),
                                       QStringLiteral("freq"), QStringLiteral("next"), QStringLiteral("active")}));
    row.insert(QStringLiteral("note"), QVariant());
    const Recurring again = Recurring::fromMap(row);
    EXPECT_EQ(again.next, item.next);
    EXPECT_EQ(again.note, QString());
    EXPECT_FALSE(again.active);
}

// The month goes up by one and the day is kept, the surplus running into the month after. 31
// January 2026 becomes 31 February, three days past its 28, so 3 March; in 2028 February has 29
// days and the surplus is two, so 2 March. 29 February 2028 goes a year on to 1 March 2029 in the
// same way. The case in the skipped hour and the 167 hours at the end need a local zone with that
// change of the clocks.
TEST(StoreRecords, RecurringStepsFollowTheCalendarAndOverflowMonthEnds)
{
    // Europe/Berlin: clocks go forward on 29 March 2026 and back on 25 October.
    const struct {
        const char *what;
        const char *freq;
        QDateTime from;
        QDateTime to;
    } cases[] = {
        {"weekly drops seconds", "weekly", at(2026, 3, 15, 10, 30, 45), at(2026, 3, 22, 10, 30)},
        {"monthly from 31 January", "monthly", at(2026, 1, 31, 10, 0), at(2026, 3, 3, 10, 0)},
        {"monthly from 31 January, leap year", "monthly", at(2028, 1, 31, 10, 0), at(2028, 3, 2, 10, 0)},
        {"monthly from 31 March", "monthly", at(2026, 3, 31, 8, 0), at(2026, 5, 1, 8, 0)},
        {"monthly across the year", "monthly", at(2026, 12, 15, 8, 0), at(2027, 1, 15, 8, 0)},
        {"yearly from 29 February", "yearly", at(2028, 2, 29, 9, 0), at(2029, 3, 1, 9, 0)},
        {"yearly", "yearly", at(2026, 6, 1, 9, 0), at(2027, 6, 1, 9, 0)},
        {"daily at the month's end", "daily", at(2026, 2, 28, 23, 59), at(2026, 3, 1, 23, 59)},
        {"weekly across spring forward", "weekly", at(2026, 3, 25, 9, 0), at(2026, 4, 1, 9, 0)},
        {"weekly across fall back", "weekly", at(2026, 10, 21, 9, 0), at(2026, 10, 28, 9, 0)},
        {"daily into the skipped hour moves forward", "daily", at(2026, 3, 28, 2, 30), at(2026, 3, 29, 3, 30)},
        {"any other text steps one month", "fortnightly", at(2026, 3, 14, 9, 0), at(2026, 4, 14, 9, 0)},
        {"an empty text steps one month", "", at(2026, 3, 14, 9, 0), at(2026, 4, 14, 9, 0)},
    };
    for (const auto &c : cases) {
        Recurring item(QStringLiteral("r"), 1, QStringLiteral("bills"), c.from);
        item.freq = QLatin1String(c.freq);
        EXPECT_EQ(item.advance(c.from), c.to) << c.what;
    }
    // The local hour stays put across a change of the clocks: 168 hours would not.
    Recurring weekly(QStringLiteral("r"), 1, QStringLiteral("bills"), at(2026, 3, 25, 9, 0));
    weekly.freq = QStringLiteral("weekly");
    // 25 March is at UTC+1 and 1 April at UTC+2, so the same wall-clock time comes 7 * 24 - 1 =
    // 167 hours later.
    EXPECT_EQ(at(2026, 3, 25, 9, 0).secsTo(weekly.advance(at(2026, 3, 25, 9, 0))), 167 * 3600);
}

TEST(StoreRecords, JournalEntriesReadTheirTagsAndMedia)
{
    JournalEntry bare = JournalEntry::fromMap(storedEntry());
    EXPECT_EQ(bare.title, QString());
    EXPECT_EQ(bare.mood, 0);
    EXPECT_FALSE(bare.lat.has_value() || bare.lng.has_value());
    EXPECT_TRUE(bare.tags.isEmpty());
    EXPECT_TRUE(bare.media.isEmpty());
    // A missing created reads as the epoch and is written back as 0, unlike a habit, which refuses
    // a null there.
    EXPECT_EQ(bare.created.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(bare.toMap().value(QStringLiteral("created")), qint64(0));

    Row row = storedEntry();
    // Splitting at the commas gives "trip", "", "beach" and "". The empty pieces are dropped, so
    // the tags are written back as "trip,beach".
    row.insert(QStringLiteral("tags"), QStringLiteral("trip,,beach,"));
    row.insert(QStringLiteral("lat"), qint64(48));
    row.insert(QStringLiteral("lng"), 11.5);
    row.insert(QStringLiteral("bookmarked"), qint64(1));
    // The keys f, k and n fill the three arguments of JournalMedia in that order. The second item
    // has no n, which reads as an empty name and is written back as an empty text.
    row.insert(QStringLiteral("media"),
               QStringLiteral(R"([{"f":"v1","k":"photo","n":"a.jpg"},{"f":"v2","k":"audio"}])"));
    const JournalEntry entry = JournalEntry::fromMap(row);
    EXPECT_EQ(entry.tags, (QStringList{QStringLiteral("trip"), QStringLiteral("beach")}));
    EXPECT_EQ(entry.lat, std::optional<double>(48.0));
    EXPECT_EQ(entry.lng, std::optional<double>(11.5));
    EXPECT_TRUE(entry.bookmarked);
    ASSERT_EQ(entry.media.size(), 2);
    EXPECT_EQ(entry.media[0], JournalMedia(QStringLiteral("v1"), QStringLiteral("photo"), QStringLiteral("a.jpg")));
    EXPECT_EQ(entry.media[1].name, QString());
    EXPECT_TRUE(entry.has(QStringLiteral("audio")));
    EXPECT_FALSE(entry.has(QStringLiteral("video")));

    const Row written = entry.toMap();
    EXPECT_EQ(written.keys(),
              (QStringList{QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("body"),
                           QStringLiteral("date"), QStringLiteral("mood"), QStringLiteral("place"),
                           QStringLiteral("lat"), QStringLiteral("lng"), QStringLiteral("bookmarked"),
                           QStringLiteral("tags"), QStringLiteral("media"), QStringLiteral("created")}));
    EXPECT_EQ(written.value(QStringLiteral("tags")), QStringLiteral("trip,beach"));
    // Compared as text, so the order of the keys and the lack of spaces are part of what is
    // checked.
    EXPECT_EQ(written.value(QStringLiteral("media")),
              QStringLiteral(R"([{"f":"v1","k":"photo","n":"a.jpg"},{"f":"v2","k":"audio","n":""}])"));
    JournalEntry single(QStringLiteral("j2"));
    single.tags = {QStringLiteral("solo")};
    EXPECT_EQ(single.toMap().value(QStringLiteral("tags")), QStringLiteral("solo"));
    // Without attachments an empty list is written, not null or an empty text.
    EXPECT_EQ(single.toMap().value(QStringLiteral("media")), QStringLiteral("[]"));

    // Four ways to be wrong: text that does not parse, an object where a list is due, an item
    // without f, and an item that is no object. Each must raise the error instead of quietly
    // losing attachments.
    for (const char *media : {"not json", R"({"f":"v1","k":"photo"})", R"([{"k":"photo"}])", R"([7])"}) {
        Row broken = storedEntry();
        broken.insert(QStringLiteral("media"), QLatin1String(media));
        EXPECT_THROW(JournalEntry::fromMap(broken), FormatError) << media;
    }
}

TEST(StoreRecords, AnEntryIsEmptyWithoutWordsOrAttachments)
{
    JournalEntry entry(QStringLiteral("j1"));
    // Spaces do not count as words, so an entry with this title is still empty.
    entry.title = QStringLiteral("   ");
    EXPECT_TRUE(entry.isEmpty());
    entry.media << JournalMedia(QStringLiteral("v1"), QStringLiteral("drawing"));
    EXPECT_FALSE(entry.isEmpty());
    // With the attachment gone, the "x" in the body is the one thing left that can make the entry
    // count as filled.
    entry.media.clear();
    entry.body = QStringLiteral("\n x");
    EXPECT_FALSE(entry.isEmpty());
}

TEST(StoreRecords, PeriodsAndRanges)
{
    QStringList names;
    for (Period period : allPeriods())
        names << periodText(period);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Period.today"), QStringLiteral("Period.week"),
                                  QStringLiteral("Period.month"), QStringLiteral("Period.year"),
                                  QStringLiteral("Period.all"), QStringLiteral("Period.custom")}));

    // March 2026 holds a day of 23 hours and still has 31 days.
    const Range march{at(2026, 3, 1), at(2026, 4, 1)};
    // The clock change leaves 31 * 24 - 1 = 743 hours, which hold just 30 full spans of 24, so
    // days cannot be a plain division cut to a whole number. The 25 hours of 25 October likewise
    // count as one day.
    EXPECT_EQ(march.days(), 31);
    EXPECT_EQ((Range{at(2026, 10, 25), at(2026, 10, 26)}).days(), 1);
    // The start belongs to the range and the end does not, so midnight on 1 April falls to April
    // and two months side by side share no moment.
    EXPECT_TRUE(march.contains(at(2026, 3, 1)));
    EXPECT_TRUE(march.contains(at(2026, 3, 31, 23, 59, 59)));
    EXPECT_FALSE(march.contains(at(2026, 4, 1)));
    EXPECT_FALSE(march.contains(at(2026, 2, 28, 23, 59, 59)));
}

} // namespace zelmo
