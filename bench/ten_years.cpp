/*
 * Fills a data folder with ten years of made-up tasks, notes, files, habits, money and journal
 * entries for the benches. make() opens a store there, writes the vault files to disk, then hands
 * writeRows() one transaction in which each writer inserts its own tables' rows. Random choices
 * come from a Dice that each writer seeds with its own fixed number, so a rerun draws the same
 * values and a new draw in one writer leaves the others' rows alone. The files are generated
 * twice, for their bytes and for their rows, and the two lists must match index by index.
 */
#include "ten_years.h"

#include "bench_support.h"
#include "core/day_keys.h"
#include "data/data_store.h"
#include "data/sql_connection.h"

#include <QDir>
#include <QFile>

#include <iterator>
#include <stdexcept>

namespace zelmo {

namespace {

// Times in the rows are milliseconds since the epoch, so whole days are added in this unit. Being
// 64-bit, it also keeps the products below from overflowing an int.
constexpr qint64 kDayMs = 86400000;
// Ten times 365 days and two leap days.
constexpr int kTenYearsDays = 3652;
// Sizes the payments table in writeRecurring() and the room writeMoney() leaves for its entries,
// so both follow a change here. Raising it without adding payments would leave entries with null
// names.
constexpr int kRecurringPayments = 5;

// The months back that each recurring payment has booked entries for: ten
// years' worth at full size, part of the money entries' count.
int bookedMonths(int expenses)
{
    // 1,000 expenses give 2 months, 48,000 or more give the full 120, and fewer than 400 give
    // none. Five payments over these months take at most one eightieth of the count.
    return std::min(120, expenses / 400);
}

// splitmix64: the same numbers on every machine and library.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        // The state only moves by a fixed odd step, so it passes through every 64-bit value before
        // it repeats; the lines below mix a copy of it. The sums and products wrap, which unsigned
        // arithmetic allows.
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be above zero, as it is the divisor.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // chance(70) holds for draws 0 to 69. It uses up one number whatever the answer, so 0 and 100
    // also move the sequence on.
    bool chance(int percent) { return below(100) < percent; }
    template<size_t N>
    const char *pick(const char *const (&list)[N])
    {
        // The length comes from the array itself. An entry listed twice is twice as likely: "Card"
        // fills two of the five places in kMethods, so it comes up 40% of the time.
        return list[below(int(N))];
    }
    // An id shaped like the ones phones and the vault write.
    QString uuid()
    {
        // Drawn in two statements, so their order is fixed. The first number fills the first three
        // groups and the second the last two, while the 4 and the 8 in the pattern stay constant
        // as the version and variant digits of a random UUID.
        const std::uint64_t a = next();
        const std::uint64_t b = next();
        return QStringLiteral("%1-%2-4%3-8%4-%5")
            .arg(a >> 32, 8, 16, QLatin1Char('0'))
            .arg((a >> 16) & 0xffff, 4, 16, QLatin1Char('0'))
            .arg(a & 0xfff, 3, 16, QLatin1Char('0'))
            .arg((b >> 48) & 0xfff, 3, 16, QLatin1Char('0'))
            .arg(b & 0xffffffffffffULL, 12, 16, QLatin1Char('0'));
    }

private:
    std::uint64_t m_state;
};

const char *const kVerbs[] = {"Call",  "Email",  "Buy",   "Book", "Fix",     "Clean", "Pay",  "Renew",    "Plan",
                              "Order", "Return", "Check", "Send", "Pick up", "Write", "Read", "Sort out", "Ask about"};
const char *const kThings[] = {"the dentist",
                               "the landlord",
                               "groceries",
                               "train tickets",
                               "the bike",
                               "the kitchen",
                               "the electricity bill",
                               "the passport",
                               "the weekend trip",
                               "a birthday present for Mum",
                               "the library books",
                               "the car insurance",
                               "the quarterly report",
                               "the plumber",
                               "new running shoes",
                               "the tax return",
                               "the team offsite",
                               "flowers for Anna",
                               "the garden hose",
                               "the gym membership"};
// Three of the nine are blank, so about a third of the titles end after the thing.
const char *const kWhen[] = {"",
                             "",
                             "",
                             " before Friday",
                             " this week",
                             " after work",
                             " tomorrow morning",
                             " on the way home",
                             " before the trip"};
const char *const kTags[] = {"home", "work", "errands", "family", "health", "money", "travel", "ideas"};
const char *const kSentences[] = {
    "Woke up early and went for a long walk along the river before work.",
    "The morning was cold but clear and the light on the water made everything feel calm.",
    "At the office the meeting ran long, so lunch was late, a sandwich at the desk.",
    "In the evening I called my sister and we talked about the trip in the summer.",
    "Cooked pasta with the last of the tomatoes from the market.",
    "Read two chapters of the novel and went to bed a little after eleven.",
    "It rained all afternoon, so I stayed in and finally sorted the photos from last year.",
    "Ran five kilometres in the park, slower than last week but it felt good.",
    "Had coffee with Tom, who is thinking about moving to Lisbon next spring.",
    "The new project at work is starting to take shape, though the deadline is tight.",
    "Spent the morning at the hardware store looking for the right shelf brackets.",
    "Watched the sunset from the hill behind the house with the kids.",
    "Tried the recipe for lentil soup that Grandma used to make; almost as good.",
    "The train was delayed again, so I listened to a podcast about old maps.",
    "Finished the puzzle that has been on the dining table for three weeks.",
    "Paid the bills, cleaned out the fridge and watered the plants on the balcony.",
    "Felt tired all day, probably from staying up too late on Sunday.",
    "A quiet day; wrote letters and made a list of things to do before the holidays.",
};
const char *const kNoteTitles[] =
    {"Recipe ideas",    "Books to read", "Packing list",    "Meeting notes",     "Gift ideas",
     "Garden plan",     "Quotes",        "Wi-Fi and codes", "Trip to the coast", "Questions for the doctor",
     "Budget thoughts", "Films to watch"};
const char *const kFileStems[] = {"receipt", "scan",  "invoice",   "photo",  "contract",
                                  "ticket",  "notes", "statement", "letter", "manual"};
const char *const kFileExts[] = {"pdf", "jpg", "png", "txt", "docx"};
const char *const kFolders[] = {"", "", "Receipts", "Home", "Work", "Travel", "Health"};
// Repeats act as weights: "food" holds 3 of the 14 places. "groceries" and "coffee" are ids of the
// categories writeMoney() adds, so the two places have to agree.
const char *const kExpenseCats[] = {"food",     "food",   "food", "transport", "transport", "bills",     "shopping",
                                    "shopping", "health", "fun",  "fun",       "other",     "groceries", "coffee"};
const char *const kExpenseNotes[] = {"",       "",         "Lunch", "Groceries", "Bus ticket", "Coffee with Tom",
                                     "Cinema", "Pharmacy", "Books", "Taxi home", "Dinner out", "Hardware store",
                                     "Petrol"};
const char *const kMethods[] = {"Cash", "Card", "Card", "UPI", "Bank"};
const char *const kPlaces[] = {"", "", "Home", "Riverside", "The office", "Grandma's", "The park", "Lisbon"};

// Joins the picks with single spaces and none at either end. The same sentence may come up more
// than once, and a count of 0 gives an empty text.
QString sentences(Dice &dice, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += QLatin1Char(' ');
        text += QLatin1String(dice.pick(kSentences));
    }
    return text;
}

// The percentage decides whether there are tags at all; 30% of those rows get a second one, joined
// by a comma without a space. The second is drawn from the whole list, so it may equal the first.
QString tags(Dice &dice, int percent)
{
    if (!dice.chance(percent))
        return {};
    QString text = QLatin1String(dice.pick(kTags));
    if (dice.chance(30))
        text += QLatin1Char(',') + QLatin1String(dice.pick(kTags));
    return text;
}

// The change columns of a row written long ago on this device.
QVariantList stamped(QVariantList values, qint64 ts, qint64 sq)
{
    // Must stay in the order of the four columns insertOf() puts last: ts, del, sq, src. The row
    // is marked as not deleted and has no source.
    values << ts << 0 << sq << QString();
    return values;
}

// count is the number of names in columns, without the four change columns, which get their own
// marks. The budgets pass 2 and get 6 marks, the tasks pass 12 and get 16. Adding a column means
// changing the names, the count and the values together.
QString insertOf(const char *table, const char *columns, int count)
{
    QStringList marks;
    for (int i = 0; i < count + 4; ++i)
        marks << QStringLiteral("?");
    // A row whose key is already there is replaced instead of failing the insert.
    return QStringLiteral("INSERT OR REPLACE INTO %1 (%2, ts, del, sq, src) VALUES (%3)")
        .arg(QLatin1String(table), QLatin1String(columns), marks.join(QLatin1Char(',')));
}

} // namespace

TenYears::Sizes TenYears::heavy()
{
    // The full size is whatever the defaults in Sizes say.
    return {};
}

TenYears::Sizes TenYears::small()
{
    // Filled by position, so the numbers must follow the order in which Sizes declares its fields.
    return {200, 40, 40, 3, 60, 1000, 100};
}

// The milliseconds are taken from m_now because the parameter has been moved from by then. This
// relies on m_now being declared before m_nowMs in the class.
TenYears::TenYears(QDateTime now, Sizes sizes)
    : m_now(std::move(now)), m_nowMs(m_now.toMSecsSinceEpoch()), m_sizes(sizes)
{
}

// No writer reads what another has written. The one tie between them is in the expenses table:
// writeRecurring() numbers its entries from above the range writeMoney() uses.
void TenYears::writeRows(SqlConnection &c, const QStringList &filePaths) const
{
    writeTasks(c);
    writeNotes(c);
    writeFiles(c, filePaths);
    writeHabits(c);
    writeMoney(c);
    writeRecurring(c);
    writeJournal(c);
}

void TenYears::writeTasks(SqlConnection &c) const
{
    Dice dice(1);
    const QString sql = insertOf("tasks",
                                 "id, title, description, due, priority, done, repeat, remind, notified, tags, "
                                 "checklist, created",
                                 12);
    // Three of the six places are 1, so half the tasks get that priority. The draw below uses the
    // length 6 directly.
    static const int priorities[] = {0, 1, 1, 1, 2, 3};
    for (int i = 0; i < m_sizes.tasks; ++i) {
        // Oldest first; the last twelfth is still open.
        const qint64 created = m_nowMs - qint64(kTenYearsDays) * kDayMs * (m_sizes.tasks - i) / m_sizes.tasks;
        // With 200 tasks a twelfth is 16, so those from index 184 on are open. Fewer than 12 tasks
        // leave none open.
        const bool open = i >= m_sizes.tasks - m_sizes.tasks / 12;
        const QString title = QLatin1String(dice.pick(kVerbs)) + QLatin1Char(' ') + QLatin1String(dice.pick(kThings)) +
                              QLatin1String(dice.pick(kWhen));
        QVariant due;
        // An open task is due from 30 days ago to 89 days ahead, so about a quarter of these are
        // overdue. A finished one was due within 13 days of its creation. The remaining 30% keep
        // an invalid value, which means no due time.
        if (dice.chance(70))
            due = open ? m_nowMs + (dice.below(120) - 30) * kDayMs : created + dice.below(14) * kDayMs;
        QString checklist = QStringLiteral("[]");
        // The second step is ticked only when the task itself is done, so a finished task has no
        // open step.
        if (dice.chance(10))
            checklist = QStringLiteral("[{\"t\":\"Find the papers\",\"d\":true},{\"t\":\"Make a copy\",\"d\":%1}]")
                            .arg(open ? QStringLiteral("false") : QStringLiteral("true"));
        // Only open tasks repeat or remind, and a reminder also needs a due time. The draw comes
        // last in each test, so a task that cannot qualify uses up no number.
        const QString repeat = open && dice.chance(5) ? QStringLiteral("weekly") : QStringLiteral("none");
        const bool remind = open && due.isValid() && dice.chance(40);
        // The values must follow the column order in the statement above. The creation time also
        // serves as the change time, and sq counts from 1, oldest first.
        c.execute(sql, stamped({dice.uuid(), title, dice.chance(40) ? sentences(dice, 1 + dice.below(2)) : QString(),
                                due, priorities[dice.below(6)], open ? 0 : 1, repeat, remind ? 1 : 0, 0, tags(dice, 30),
                                checklist, created},
                               created, i + 1));
    }
}

void TenYears::writeNotes(SqlConnection &c) const
{
    Dice dice(2);
    const QString sql = insertOf("notes", "id, title, body, color, pinned, tags, created, updated", 8);
    for (int i = 0; i < m_sizes.notes; ++i) {
        // Multiplies before dividing, so the spacing stays even to the millisecond. The first note
        // is ten years old, the one halfway through the list five, and the last is one step before
        // now.
        const qint64 created = m_nowMs - qint64(kTenYearsDays) * kDayMs * (m_sizes.notes - i) / m_sizes.notes;
        // Up to 399 days after creation, but held at now so that recent notes are not edited in
        // the future. It is also the change time, so ts does not rise steadily with sq here.
        const qint64 updated = std::min(m_nowMs, created + dice.below(400) * kDayMs);
        c.execute(sql, stamped({dice.uuid(), QLatin1String(dice.pick(kNoteTitles)), sentences(dice, 2 + dice.below(6)),
                                dice.below(8), dice.chance(5) ? 1 : 0, tags(dice, 25), created, updated},
                               updated, i + 1));
    }
}

QList<TenYears::File> TenYears::files() const
{
    // A fresh Dice with the same seed on every call is what lets make() and writeFiles() get the
    // same files separately.
    Dice dice(3);
    QList<File> out;
    out.reserve(m_sizes.files);
    for (int i = 0; i < m_sizes.files; ++i) {
        File file;
        file.id = dice.uuid();
        // The running number keeps names apart when stem and ending repeat: the first file ends in
        // 1000, the next in 1001.
        file.name = QStringLiteral("%1-%2.%3")
                        .arg(QLatin1String(dice.pick(kFileStems)))
                        .arg(1000 + i)
                        .arg(QLatin1String(dice.pick(kFileExts)));
        file.folder = QLatin1String(dice.pick(kFolders));
        // 8 to 47 sentences of plain text, whatever the ending says.
        file.bytes = sentences(dice, 8 + dice.below(40)).toUtf8();
        file.created = m_nowMs - qint64(kTenYearsDays) * kDayMs * (m_sizes.files - i) / m_sizes.files;
        out << file;
    }
    return out;
}

void TenYears::writeFiles(SqlConnection &c, const QStringList &filePaths) const
{
    Dice dice(4);
    // Generated again rather than passed in. Index i here has to be the file whose path is at
    // index i in filePaths; if that list is shorter, value() gives an empty path.
    const QList<File> all = files();
    const QString sql = insertOf("files", "id, name, path, folder, size, tags, created", 7);
    for (int i = 0; i < all.size(); ++i) {
        const File &f = all[i];
        c.execute(sql, stamped({f.id, f.name, filePaths.value(i), f.folder, qint64(f.bytes.size()), tags(dice, 15),
                                f.created},
                               f.created, i + 1));
    }
}

void TenYears::writeHabits(SqlConnection &c) const
{
    struct Kind {
        const char *name, *type, *unit, *freq;
        int target, weekdays;
    };
    static const Kind kinds[] = {
        {"Read", "check", "", "daily", 1, 127},          {"Drink water", "count", "glasses", "daily", 8, 127},
        {"Walk", "check", "", "daily", 1, 127},          {"Meditate", "check", "", "weekdays", 1, 31},
        {"Stretch", "check", "", "daily", 1, 127},       {"Practise piano", "count", "minutes", "times", 30, 127},
        {"No sugar", "check", "", "daily", 1, 127},      {"Journal", "check", "", "daily", 1, 127},
        {"Push-ups", "count", "reps", "daily", 20, 127}, {"Call family", "check", "", "times", 1, 127},
    };
    Dice dice(5);
    // 15 columns, with the habit's sq taken from the counter its logs use too.
    const QString habitSql = insertOf("habits",
                                      "id, name, note, icon, color, type, target, unit, freq, weekdays, times, "
                                      "remind, lastNotified, archived, created",
                                      15);
    // del and src are written into the statement, so a log binds five values and does not go
    // through stamped().
    const QString logSql = QStringLiteral("INSERT OR REPLACE INTO habit_logs (habit_id, day, value, ts, del, sq, src) "
                                          "VALUES (?, ?, ?, ?, 0, ?, '')");
    const QDate today = m_now.date();
    qint64 sq = 0;
    for (int h = 0; h < m_sizes.habits; ++h) {
        // Wraps around after ten kinds: an eleventh habit is "Read" again, under a new id.
        const Kind &k = kinds[h % std::size(kinds)];
        const QString id = dice.uuid();
        // The same moment as the oldest possible log, so no log is older than its habit.
        const qint64 created = m_nowMs - qint64(m_sizes.habitDays) * kDayMs;
        // Every third habit, starting with the first, gets an 08:00 reminder; the others get none.
        c.execute(habitSql,
                  stamped({id, QLatin1String(k.name), QString(), h, h % 10, QLatin1String(k.type), k.target,
                           QLatin1String(k.unit), QLatin1String(k.freq), k.weekdays, 3,
                           h % 3 == 0 ? QVariant(QStringLiteral("08:00")) : QVariant(), QString(), 0, created},
                          created, ++sq));
        // Counts both ends: 60 days give 61 chances, the last of them today. A day is skipped one
        // time in five, so streaks have gaps.
        for (int ago = m_sizes.habitDays; ago >= 0; --ago) {
            if (!dice.chance(80))
                continue;
            // A target of 8 gives 1 to 10, so some days fall short and some go over. A target of 1
            // is always logged as 1.
            const int value = k.target > 1 ? 1 + dice.below(k.target + 2) : 1;
            const qint64 at = m_nowMs - ago * kDayMs;
            // The day key is counted back on the calendar while the time goes back in steps of 24
            // hours.
            c.execute(logSql, {id, dayKey(today.addDays(-ago)), value, at, ++sq});
        }
    }
}

void TenYears::writeMoney(SqlConnection &c) const
{
    Dice dice(6);
    const QString catSql = insertOf("expense_cats", "id, name, icon, color, kind", 5);
    // The ids here are the ones kExpenseCats names for custom categories.
    c.execute(catSql,
              stamped({QStringLiteral("groceries"), QStringLiteral("Groceries"), 9, 3, QStringLiteral("expense")},
                      m_nowMs, 1));
    c.execute(catSql, stamped({QStringLiteral("coffee"), QStringLiteral("Coffee"), 10, 4, QStringLiteral("expense")},
                              m_nowMs, 2));
    const QString budgetSql = insertOf("budgets", "category, amount", 2);
    c.execute(budgetSql, stamped({QString(), 2500.0}, m_nowMs, 1));
    for (const char *cat : {"food", "transport", "fun", "groceries", "coffee"})
        c.execute(budgetSql, stamped({QLatin1String(cat), 150.0 + dice.below(400)}, m_nowMs, 2));

    const QString sql = insertOf("expenses",
                                 "id, amount, kind, category, method, note, date, fileId, recurringId, customName, "
                                 "auto",
                                 11);
    // Leaves room for the entries writeRecurring() books, so the table ends up with the asked
    // number: of 1,000 expenses, 5 times 2 are booked and 990 are written here.
    const int count = m_sizes.expenses - kRecurringPayments * bookedMonths(m_sizes.expenses);
    for (int i = 0; i < count; ++i) {
        // Evenly spread, then moved on by up to twelve hours so the entries do not fall at regular
        // times. Near the end that could pass now, so the date column is capped below.
        const qint64 date = m_nowMs - qint64(kTenYearsDays) * kDayMs * (count - i) / count +
                            dice.below(12 * 3600) * 1000LL;
        const bool income = dice.chance(3);
        // Income runs from 200 to 3199 in whole units, spending from 1.50 to 121.49 in hundredths.
        const double amount = income ? 200.0 + dice.below(3000) : 1.5 + dice.below(12000) / 100.0;
        // No file and no recurring payment belongs to these entries, so both are null and auto is
        // 0. An income is filed under "gift" and draws no category.
        c.execute(sql, stamped({dice.uuid(), amount, income ? QStringLiteral("income") : QStringLiteral("expense"),
                                income ? QStringLiteral("gift") : QLatin1String(dice.pick(kExpenseCats)),
                                QLatin1String(dice.pick(kMethods)), QLatin1String(dice.pick(kExpenseNotes)),
                                std::min(date, m_nowMs), QVariant(), QVariant(), QString(), 0},
                               date, i + 1));
    }
}

void TenYears::writeRecurring(SqlConnection &c) const
{
    struct Payment {
        const char *id, *kind, *category, *note;
        double amount;
    };
    // Needs one entry for each of kRecurringPayments. The short ids also become part of the booked
    // entries' ids.
    static const Payment payments[kRecurringPayments] = {
        {"rent", "expense", "bills", "Rent", 1250.0},      {"salary", "income", "salary", "Salary", 4200.0},
        {"phone", "expense", "bills", "Phone plan", 25.0}, {"music", "expense", "fun", "Music subscription", 10.99},
        {"gym", "expense", "health", "Gym", 39.0},
    };
    const QString sql = insertOf("recurring", "id, amount, kind, category, method, note, freq, next, active", 9);
    const QString booked = insertOf("expenses",
                                    "id, amount, kind, category, method, note, date, fileId, recurringId, "
                                    "customName, auto",
                                    11);
    const QDate today = m_now.date();
    // The first of next month. June gives 6 % 12 + 1 = 7 in the same year; December gives 0 + 1 =
    // 1 and adds a year.
    const QDate firstNext(today.year() + (today.month() == 12 ? 1 : 0), today.month() % 12 + 1, 1);
    qint64 sq = 0;
    for (const Payment &p : payments) {
        // Nine in the morning local time, the same for every payment.
        const qint64 next = QDateTime(firstNext, QTime(9, 0)).toMSecsSinceEpoch();
        c.execute(sql, stamped({QLatin1String(p.id), p.amount, QLatin1String(p.kind), QLatin1String(p.category),
                                QStringLiteral("Bank"), QLatin1String(p.note), QStringLiteral("monthly"), next, 1},
                               m_nowMs, ++sq));
        // Booked on the first of every month.
        for (int m = 1; m <= bookedMonths(m_sizes.expenses); ++m) {
            // Counted back from the next due date: for a now in June, m = 1 is the first of June
            // and m = 2 the first of May. Calendar months are used because their lengths differ.
            const qint64 due = QDateTime(firstNext.addMonths(-m), QTime(9, 0)).toMSecsSinceEpoch();
            // The id is made of the payment and its due time, so each payment has one entry per
            // month. sq goes on above m_sizes.expenses, clear of the one-off entries: with 1,000
            // expenses and 2 months, rent takes 1 for itself and 1002 and 1003 for its entries,
            // and salary goes on at 4.
            c.execute(booked, stamped({QStringLiteral("rec-%1-%2").arg(QLatin1String(p.id)).arg(due), p.amount,
                                       QLatin1String(p.kind), QLatin1String(p.category), QStringLiteral("Bank"),
                                       QLatin1String(p.note), due, QVariant(), QLatin1String(p.id), QString(), 1},
                                      due, m_sizes.expenses + ++sq));
        }
    }
}

void TenYears::writeJournal(SqlConnection &c) const
{
    Dice dice(7);
    const QString sql = insertOf("journal_entries",
                                 "id, title, body, date, mood, place, lat, lng, bookmarked, tags, media, created", 12);
    // Two of the ten are blank, so about one entry in five has no title.
    static const char *const titles[] = {"",
                                         "",
                                         "A quiet day",
                                         "Sunset by the river",
                                         "Busy week",
                                         "Rainy Sunday",
                                         "Good news",
                                         "Back home",
                                         "First day of spring",
                                         "Tired"};
    for (int i = 0; i < m_sizes.journal; ++i) {
        // One time serves as the entry's date, its creation and its change mark, so the three
        // agree and sq rises with them.
        const qint64 date = m_nowMs - qint64(kTenYearsDays) * kDayMs * (m_sizes.journal - i) / m_sizes.journal;
        // Latitude and longitude are null even when a place is named, and the media list is an
        // empty JSON array.
        c.execute(sql, stamped({dice.uuid(), QLatin1String(dice.pick(titles)), sentences(dice, 3 + dice.below(6)), date,
                                dice.below(6), QLatin1String(dice.pick(kPlaces)), QVariant(), QVariant(),
                                dice.chance(4) ? 1 : 0, tags(dice, 20), QStringLiteral("[]"), date},
                               date, i + 1));
    }
}

void TenYears::make(const QString &folder, const QDateTime &now, Sizes sizes)
{
    const TenYears years(now, sizes);
    DataStore store;
    // The store has to be open before localPathFor() is asked for paths and before any row is
    // written.
    BenchSupport::await(store.init(folder));
    QStringList paths;
    for (const File &file : years.files()) {
        const QString path = store.localPathFor(file.id, file.name);
        QFile out(path);
        // A short write counts as a failure as well. The exception leaves before the transaction
        // starts, so no row points at a file that was not written.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            throw std::runtime_error("cannot write a vault file");
        paths << path;
    }
    // Holds years by reference, which is sound only because the next line waits for the
    // transaction before this function can return.
    auto fill = [&years, paths](SqlConnection &c) { years.writeRows(c, paths); };
    // One transaction for all the tables, so the many inserts share a single commit.
    BenchSupport::await(store.db().transaction(std::move(fill)));
    // Waited for, so the folder can be opened by another store as soon as this returns.
    BenchSupport::await(store.close());
}

} // namespace zelmo
