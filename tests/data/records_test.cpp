/*
 * Tests how tasks, notes and vault files turn into database rows and back. Most tests build a
 * record or a stored row, change a column or two, and compare what toMap or fromMap gives.
 * Together they fix the stored form: column names and order, times in milliseconds, flags as 0 or
 * 1, tags as one text and checklists as JSON. They also separate the odd values that are read
 * leniently from those that throw a FormatError.
 */
#include "core/format_error.h"
#include "data/note.h"
#include "data/task.h"
#include "data/vault_file.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// A valid row that the tests below spoil one column at a time. Integers are qint64, and the null
// columns are ones a task can be read without. Each call returns a fresh row.
Row storedTask()
{
    return Row{{QStringLiteral("id"), QStringLiteral("t1")},
               {QStringLiteral("title"), QStringLiteral("Pay rent")},
               {QStringLiteral("description"), QVariant()},
               {QStringLiteral("due"), QVariant()},
               {QStringLiteral("priority"), qint64(3)},
               {QStringLiteral("done"), qint64(1)},
               {QStringLiteral("repeat"), QStringLiteral("monthly")},
               {QStringLiteral("remind"), qint64(0)},
               {QStringLiteral("notified"), qint64(0)},
               {QStringLiteral("tags"), QVariant()},
               {QStringLiteral("checklist"), QVariant()},
               {QStringLiteral("created"), qint64(1767225600123)}};
}

} // namespace

TEST(Records, ANewTaskHasTheDefaults)
{
    const QDateTime before = QDateTime::currentDateTime();
    const Task task(QStringLiteral("t1"), QStringLiteral("Pay rent"));
    EXPECT_EQ(task.description, QString());
    EXPECT_FALSE(task.due.has_value());
    EXPECT_EQ(task.priority, 1);
    EXPECT_EQ(task.repeat, QStringLiteral("none"));
    EXPECT_FALSE(task.done || task.remind || task.notified);
    EXPECT_TRUE(task.tags.isEmpty() && task.checklist.isEmpty());
    EXPECT_GE(task.created, before);
    EXPECT_LE(task.created, QDateTime::currentDateTime());
}

TEST(Records, ATaskSurvivesItsRowToTheMillisecond)
{
    Task task(QStringLiteral("t1"), QStringLiteral("Pay rent"));
    task.description = QStringLiteral("Before the 5th");
    // The 999 milliseconds would be lost if the row kept whole seconds, and the comparison of
    // `due` below would fail.
    task.due = QDateTime(QDate(2026, 3, 29), QTime(3, 30, 15, 999));
    task.priority = Task::High;
    task.repeat = QStringLiteral("weekly");
    task.remind = true;
    task.notified = true;
    // The leading space is deliberate: tags are joined with a bare comma, so these two are stored
    // as "home, money", and reading must not trim the space away.
    task.tags = {QStringLiteral("home"), QStringLiteral(" money")};
    task.checklist = {ChecklistItem(QStringLiteral("Transfer"), true), ChecklistItem(QStringLiteral("Receipt"))};
    task.created = QDateTime::fromMSecsSinceEpoch(1767225600123);

    const Row row = task.toMap();
    // Checks the order as well as the names: a row lists its columns as they were inserted, not
    // sorted.
    EXPECT_EQ(row.keys(),
              (QStringList{QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("description"),
                           QStringLiteral("due"), QStringLiteral("priority"), QStringLiteral("done"),
                           QStringLiteral("repeat"), QStringLiteral("remind"), QStringLiteral("notified"),
                           QStringLiteral("tags"), QStringLiteral("checklist"), QStringLiteral("created")}));
    EXPECT_EQ(row.value(QStringLiteral("priority")), qint64(2));
    EXPECT_EQ(row.value(QStringLiteral("tags")), QStringLiteral("home, money"));
    // The items' flags are JSON booleans, unlike the task's own 0/1 flags.
    EXPECT_EQ(row.value(QStringLiteral("checklist")),
              QStringLiteral(R"([{"t":"Transfer","d":true},{"t":"Receipt","d":false}])"));

    const Task back = Task::fromMap(row);
    EXPECT_EQ(back.due, task.due);
    EXPECT_EQ(back.created, task.created);
    EXPECT_EQ(back.tags, task.tags);
    EXPECT_EQ(back.priority, Task::High);
    EXPECT_TRUE(back.remind && back.notified && !back.done);
    ASSERT_EQ(back.checklist.size(), 2);
    EXPECT_EQ(back.checklist[0].text, QStringLiteral("Transfer"));
    EXPECT_TRUE(back.checklist[0].done);
    EXPECT_FALSE(back.checklist[1].done);
}

TEST(Records, NullsReadAsEmptyAndFlagsAreTrueOnlyAtOne)
{
    Row row = storedTask();
    const Task task = Task::fromMap(row);
    // QString's == treats null and empty as equal, so this holds whichever of the two fromMap
    // gives.
    EXPECT_EQ(task.description, QString());
    EXPECT_FALSE(task.due.has_value());
    EXPECT_TRUE(task.checklist.isEmpty());
    EXPECT_TRUE(task.tags.isEmpty());
    EXPECT_TRUE(task.done);
    EXPECT_EQ(task.priority, Task::Medium);

    // Only the integer 1 means true. Other numbers, the text "1" and null all read as false
    // without an error, unlike a priority of the wrong type, which throws.
    for (const QVariant &value :
         {QVariant(qint64(2)), QVariant(qint64(-1)), QVariant(QStringLiteral("1")), QVariant()}) {
        row.insert(QStringLiteral("done"), value);
        EXPECT_FALSE(Task::fromMap(row).done) << value.toString().toStdString();
    }
}

TEST(Records, TagTextsKeepTheirNonEmptyPiecesUntrimmed)
{
    // Splitting ",,a,,b," at the commas gives six pieces, four of them empty, which leaves a and
    // b. Null and empty texts both give no tags.
    const struct {
        QVariant stored;
        QStringList tags;
    } cases[] = {
        {QVariant(), {}},
        {QStringLiteral(""), {}},
        {QStringLiteral(",,a,,b,"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("work, home"), {QStringLiteral("work"), QStringLiteral(" home")}},
    };
    for (const auto &c : cases) {
        Row row = storedTask();
        row.insert(QStringLiteral("tags"), c.stored);
        EXPECT_EQ(Task::fromMap(row).tags, c.tags) << c.stored.toString().toStdString();
    }
}

TEST(Records, RowsThatCannotBeReadFailWithAFormatError)
{
    // Each case spoils one column of a good row: a null or wrong type where a value is required,
    // or a checklist that isn't an array of objects with a text "t" and a boolean "d".
    const struct {
        const char *column;
        QVariant value;
    } cases[] = {
        {"id", QVariant()},
        {"title", qint64(3)},
        {"priority", QStringLiteral("High")},
        {"created", QVariant()},
        {"checklist", QStringLiteral("not json")},
        {"checklist", QStringLiteral(R"({"t":"x","d":true})")},
        {"checklist", QStringLiteral(R"([{"t":"x","d":1}])")},
        {"checklist", QStringLiteral(R"([{"d":false}])")},
        {"checklist", QStringLiteral("[3]")},
    };
    for (const auto &c : cases) {
        Row row = storedTask();
        row.insert(QLatin1String(c.column), c.value);
        EXPECT_THROW(Task::fromMap(row), FormatError) << c.column << " = " << c.value.toString().toStdString();
    }
    // A column that is absent altogether is an error too, not a reason to fall back on the default
    // "none".
    Row missing = storedTask();
    missing.remove(QStringLiteral("repeat"));
    EXPECT_THROW(Task::fromMap(missing), FormatError);
}

TEST(Records, PriorityCodesHaveTheirLabelsAndRanks)
{
    // The codes don't follow the ranks: from highest to lowest they run 2, 3, 0, 1. Sorting by the
    // stored number would put Med above High and None above Low, so comparisons need priorityRank.
    EXPECT_EQ(Task::priorityLabel(2), QStringLiteral("High"));
    EXPECT_EQ(Task::priorityLabel(3), QStringLiteral("Med"));
    EXPECT_EQ(Task::priorityLabel(0), QStringLiteral("Low"));
    EXPECT_EQ(Task::priorityLabel(1), QStringLiteral("None"));
    EXPECT_GT(Task::priorityRank(2), Task::priorityRank(3));
    EXPECT_GT(Task::priorityRank(3), Task::priorityRank(0));
    EXPECT_GT(Task::priorityRank(0), Task::priorityRank(1));
}

TEST(Records, NotesAndFilesRoundTrip)
{
    Note note(QStringLiteral("n1"));
    note.title = QStringLiteral("Ideas");
    note.body = QStringLiteral("Paint the door");
    note.color = 4;
    note.pinned = true;
    note.tags = {QStringLiteral("home")};
    const Note back = Note::fromMap(note.toMap());
    EXPECT_EQ(back.title, note.title);
    EXPECT_EQ(back.color, 4);
    EXPECT_TRUE(back.pinned);
    // The expected time is rebuilt from milliseconds since the epoch, so the note must come back
    // at the same instant to the millisecond.
    EXPECT_EQ(back.updated, QDateTime::fromMSecsSinceEpoch(note.updated.toMSecsSinceEpoch()));

    // A null body must not throw either, though only the title's value is compared.
    Row nullNote = note.toMap();
    nullNote.insert(QStringLiteral("title"), QVariant());
    nullNote.insert(QStringLiteral("body"), QVariant());
    EXPECT_EQ(Note::fromMap(nullNote).title, QString());

    VaultFile file(QStringLiteral("f1"), QStringLiteral("Scan.PDF"), QStringLiteral("/v/f1_Scan.PDF"), QString(), 2048);
    const Row row = file.toMap();
    EXPECT_EQ(row.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("path"),
                                       QStringLiteral("folder"), QStringLiteral("size"), QStringLiteral("tags"),
                                       QStringLiteral("created")}));
    Row nullFolder = row;
    nullFolder.insert(QStringLiteral("folder"), QVariant());
    EXPECT_EQ(VaultFile::fromMap(nullFolder).folder, QString());
    EXPECT_EQ(VaultFile::fromMap(row).size, 2048);
}

TEST(Records, AFileKnowsItsExtension)
{
    // The extension is what follows the last dot, in lower case: "archive.tar.gz" gives "gz" and
    // ".bashrc" gives "bashrc". Without a dot, or with nothing after it, the extension is empty.
    const struct {
        const char *name;
        const char *ext;
        bool image;
    } cases[] = {{"Photo.JPG", "jpg", true},      {"notes", "", false},     {".bashrc", "bashrc", false},
                 {"archive.tar.gz", "gz", false}, {"trailing.", "", false}, {"a.webp", "webp", true},
                 {"scan.pdf", "pdf", false}};
    for (const auto &c : cases) {
        const VaultFile file(QStringLiteral("f"), QLatin1String(c.name), QString(), QString(), 1);
        EXPECT_EQ(file.ext(), QLatin1String(c.ext)) << c.name;
        EXPECT_EQ(file.isImage(), c.image) << c.name;
    }
}

} // namespace zelmo
