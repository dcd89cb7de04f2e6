/*
 * Tests the engine that merges rows received from another device into the local data store and
 * reads out the rows to send on. A typical test builds a RowSet with sent(), passes it through
 * merge() with a clock offset and a sender id, then reads the tables with stored() or plain SQL.
 * Merged rows are in the database as soon as merge() returns, but the stores' lists and signals
 * follow only when publish() is given the ApplyResult, so the two must run in that order. Settings
 * differ: the merge itself applies them. Other tests read with rowsSince(), which goes by the
 * change number in "sq", seed settings rows, or make a merge fail and check that it left nothing
 * behind.
 */
#include "core/format_error.h"
#include "core/state_error.h"
#include "data/budget.h"
#include "data/expense.h"
#include "data/expense_category.h"
#include "data/habit.h"
#include "data/journal_entry.h"
#include "data/note.h"
#include "data/recurring.h"
#include "data/tables.h"
#include "data/task.h"
#include "data/vault_file.h"
#include "support/file_bytes.h"
#include "sync/sync_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

constexpr qint64 kT = 1000000000000; // a time well before the test clock's

// Goes through Task so the row has the record's own columns; it still needs sent() to get the time
// and deletion mark of a received row.
Row taskRow(const QString &id, const QString &title = QStringLiteral("Pay rent"))
{
    return Task(id, title).toMap();
}

Row kvRow(const QString &key, const QString &value)
{
    return Row{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
}

// A UUID without braces, the form the vault's rule accepts as a file id. The same UUID in braces
// is among the ids left out further down.
const QString kId = QStringLiteral("2b1f7c1e-5a0c-4d6e-9f3a-0c1d2e3f4a5b");

} // namespace

// --- newer wins -------------------------------------------------------------------

struct MergeCase {
    // Doubles as the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char *name;
    std::optional<qint64> local; // the local row's "ts", none when there is no local row
    // In the sender's time, before any correction.
    qint64 incoming;
    // How many milliseconds the sender's clock is ahead of ours, negative when it is behind. It is
    // taken off the incoming time before the two are compared.
    qint64 offset;
    // Whether the incoming row ends up stored.
    bool written;
    // Whether ours was counted as kept, which needs it to be strictly newer. A tie has both this
    // and "written" false: nothing is stored and nothing is counted.
    bool kept;
    // Always in this device's time, so a written row is stored with the corrected time and not the
    // one it was sent with.
    qint64 storedTs;
};

// Each case runs on a new fixture, so no row of one case can decide the outcome of another.
class MergeCases : public SyncTest, public testing::WithParamInterface<MergeCase> {};

TEST_P(MergeCases, NewerTimeWinsOnceTheClockIsCorrected)
{
    const MergeCase c = GetParam();
    if (c.local) {
        // Plain SQL sets an exact "ts" and an empty "src", which a save through the store would
        // not let the case choose.
        runTask(t.store->db()
                    .execute(QStringLiteral(
                                 "INSERT INTO tasks (id, title, ts, del, sq, src) VALUES (?, 'ours', ?, 0, 1, '')"),
                             {kId, *c.local}));
    }
    const ApplyResult result = merge(one(Tables::tasks, sent(Tables::tasks, taskRow(kId), c.incoming)), c.offset);

    EXPECT_EQ(result.count, c.written ? 1 : 0);
    EXPECT_EQ(result.kept, c.kept ? 1 : 0);
    const Row row = stored(Tables::tasks, kId);
    EXPECT_EQ(row.value(QStringLiteral("ts")).toLongLong(), c.storedTs);
    // The two titles differ, so this shows which side's row is stored even when the times are
    // equal.
    EXPECT_EQ(row.value(QStringLiteral("title")).toString(),
              c.written ? QStringLiteral("Pay rent") : QStringLiteral("ours"));
    EXPECT_EQ(row.value(QStringLiteral("src")).toString(), c.written ? QStringLiteral("A1") : QString());
}

// For "aheadOlder" the corrected time is kT + 4000 - 5000 = kT - 1000, so ours stays although the
// raw time looks newer. For "behindNewer" it is kT - 4000 + 5000 = kT + 1000, so the row is
// written although its raw time looks older.
INSTANTIATE_TEST_SUITE_P(
    Engine, MergeCases,
    testing::Values(MergeCase{"newer", kT, kT + 1, 0, true, false, kT + 1},
                    MergeCase{"older", kT, kT - 1, 0, false, true, kT}, MergeCase{"tie", kT, kT, 0, false, false, kT},
                    MergeCase{"newRow", std::nullopt, kT, 0, true, false, kT},
                    // The sender's clock runs 5 s ahead: its time is ours plus 5 s.
                    MergeCase{"aheadTie", kT, kT + 5000, 5000, false, false, kT},
                    MergeCase{"aheadStoredCorrected", std::nullopt, kT + 5000, 5000, true, false, kT},
                    MergeCase{"aheadOlder", kT, kT + 4000, 5000, false, true, kT},
                    // The sender's clock runs 5 s behind.
                    MergeCase{"behindNewer", kT, kT - 4000, -5000, true, false, kT + 1000},
                    MergeCase{"behindTie", kT, kT - 5000, -5000, false, false, kT}),
    [](const testing::TestParamInfo<MergeCase> &info) { return info.param.name; });

// "sq" and "src" describe this device's own history of a row. If a sender's values got through,
// rowsSince() would skip rows or send them back to where they came from.
TEST_F(SyncTest, ChangeColumnsAreAlwaysThisDevicesOwn)
{
    Row row = sent(Tables::tasks, taskRow(kId), kT);
    // Put in after sent(), which strips a table's local-only columns, so the merge really does
    // receive these values.
    row.insert(QStringLiteral("sq"), qint64(999999));
    row.insert(QStringLiteral("src"), QString());
    const qint64 before = t.store->seq();
    merge(one(Tables::tasks, row));

    const Row back = stored(Tables::tasks, kId);
    EXPECT_EQ(back.value(QStringLiteral("src")).toString(), QStringLiteral("A1"));
    // The number must come from our own counter: above its value before the merge and not above
    // its value now, which rules out the 999999 that was sent.
    EXPECT_GT(back.value(QStringLiteral("sq")).toLongLong(), before);
    EXPECT_LE(back.value(QStringLiteral("sq")).toLongLong(), t.store->seq());
    // Taken in from elsewhere, so not a change of ours.
    EXPECT_EQ(runTask(t.store->localChangeSeq()), 0);
}

TEST_F(SyncTest, AMergeFiresNoChangeEventUntilItIsPublished)
{
    QSignalSpy local(t.store.get(), &DataStore::localChanges);
    QSignalSpy changed(t.store.get(), &DataStore::tasksChanged);
    RowSet rows;
    for (int i = 0; i < 3; ++i)
        rows.append(Tables::tasks, sent(Tables::tasks, taskRow(QStringLiteral("task-%1").arg(i)), kT));
    const ApplyResult result = merge(rows);
    EXPECT_EQ(local.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    // The rows are in the database by now, but the store's list is not touched until publish().
    EXPECT_TRUE(t.store->tasks().isEmpty());

    runTask(engine.publish(result));
    // Still none after publishing: localChanges is for changes made here, and reporting received
    // rows through it would make them look like something new to send.
    EXPECT_EQ(local.count(), 0);
    // One signal for the three rows together, not one for each.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(t.store->tasks().size(), 3);
}

TEST_F(SyncTest, ManyRowsArePublishedWithOneReload)
{
    RowSet rows;
    // The "<=" makes one row more than kReadBackRows, the smallest number that gives up reading
    // rows back singly and reloads instead.
    for (qsizetype i = 0; i <= SyncEngine::kReadBackRows; ++i)
        rows.append(Tables::notes, sent(Tables::notes, Note(QStringLiteral("note-%1").arg(i)).toMap(), kT));
    const ApplyResult result = merge(rows);
    // The spies are attached after the merge, so they count only what publish() causes.
    QSignalSpy reloads(t.store.get(), &DataStore::reloadEnded);
    QSignalSpy changed(t.store.get(), &DataStore::notesChanged);
    runTask(engine.publish(result));
    EXPECT_EQ(reloads.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    // After a reload there is no list of single changes, so listeners are told to treat everything
    // as changed.
    EXPECT_TRUE(changed.at(0).at(0).value<ChangeSet>().everything);
    EXPECT_EQ(t.store->notes().size(), SyncEngine::kReadBackRows + 1);
}

TEST_F(SyncTest, DeletedRowsTravelAndLeaveTheLists)
{
    runTask(t.store->saveTask(Task(kId, QStringLiteral("Ours"))));
    // One millisecond past the clock that stamped our task. With the same time it would be a tie,
    // and the deletion would not be written.
    const qint64 later = t.clock.nowMs() + 1;
    const ApplyResult result = merge(one(Tables::tasks, sent(Tables::tasks, taskRow(kId), later, true)));
    ASSERT_EQ(result.count, 1);
    // The row stays in the table with its mark set instead of being removed, so the deletion can
    // be passed on to further devices.
    EXPECT_EQ(stored(Tables::tasks, kId).value(QStringLiteral("del")).toLongLong(), 1);
    runTask(engine.publish(result));
    EXPECT_TRUE(t.store->tasks().isEmpty());
}

// --- every synced table -------------------------------------------------------------

TEST_F(SyncTest, EveryTableIsMergedAndReadBackIntoItsStore)
{
    // Shared by the habit and its log entry below, so that valueOn() can find the entry once both
    // are read back.
    const QString habitId = QStringLiteral("h-1");
    RowSet rows;
    rows.append(Tables::tasks, sent(Tables::tasks, taskRow(QStringLiteral("t-1")), kT));
    rows.append(Tables::notes, sent(Tables::notes, Note(QStringLiteral("n-1")).toMap(), kT));
    // The only record here that needs a UUID: a file row with an id such as "f-1" would be left
    // out.
    rows.append(Tables::files, sent(Tables::files, VaultFile(kId, QStringLiteral("a.txt"), {}, {}, 3).toMap(), kT));
    rows.append(Tables::habits, sent(Tables::habits, Habit(habitId, QStringLiteral("Walk")).toMap(), kT));
    rows.append(Tables::habitLogs, sent(Tables::habitLogs,
                                        Row{{QStringLiteral("habit_id"), habitId},
                                            {QStringLiteral("day"), QStringLiteral("2026-03-13")},
                                            {QStringLiteral("value"), qint64(1)}},
                                        kT));
    // The expense and the budget below both refer to this category by its id "c-1".
    rows.append(Tables::expenseCats,
                sent(Tables::expenseCats,
                     ExpenseCategory(QStringLiteral("c-1"), QStringLiteral("Books"), 11, 2, QStringLiteral("expense"))
                         .toMap(),
                     kT));
    rows.append(Tables::expenses,
                sent(Tables::expenses, Expense(QStringLiteral("e-1"), 12.5, QStringLiteral("c-1")).toMap(), kT));
    rows.append(Tables::budgets,
                sent(Tables::budgets,
                     Row{{QStringLiteral("category"), QStringLiteral("c-1")}, {QStringLiteral("amount"), 300.0}}, kT));
    rows.append(Tables::recurring,
                sent(Tables::recurring,
                     Recurring(QStringLiteral("r-1"), 99.0, QStringLiteral("bills"), t.clock.now().addDays(3)).toMap(),
                     kT));
    rows.append(Tables::journalEntries, sent(Tables::journalEntries, JournalEntry(QStringLiteral("j-1")).toMap(), kT));
    rows.append(Tables::kv, sent(Tables::kv, kvRow(QStringLiteral("currency"), QStringLiteral("$")), kT));

    const ApplyResult result = merge(rows);
    EXPECT_EQ(result.count, 11);
    // The expected names come from SyncTable::all(), so a table added there fails this test until
    // a row for it is added above and the two counts of 11 are raised.
    QStringList all;
    for (const SyncTable &table : SyncTable::all())
        all << table.name;
    EXPECT_EQ(result.tables, all);
    // Checked before publish() on purpose: settings take effect with the merge, while the stores
    // below wait for publishing.
    EXPECT_EQ(settings.currency(), QStringLiteral("$"));

    runTask(engine.publish(result));
    EXPECT_EQ(t.store->tasks().size(), 1);
    EXPECT_EQ(t.store->notes().size(), 1);
    EXPECT_EQ(t.store->files().size(), 1);
    EXPECT_EQ(habits.habits().size(), 1);
    EXPECT_EQ(habits.valueOn(*habits.habits().first(), QDate(2026, 3, 13)), 1);
    EXPECT_TRUE(money.cat(QStringLiteral("c-1")));
    EXPECT_EQ(money.expenses().size(), 1);
    EXPECT_EQ(money.budget(QStringLiteral("c-1")), std::optional<double>(300.0));
    EXPECT_EQ(money.recurring().size(), 1);
    EXPECT_EQ(journal.entries().size(), 1);

    // Every one of them came from A1: none goes back to it, all go elsewhere.
    EXPECT_TRUE(runTask(engine.rowsSince(0, QStringLiteral("A1"))).isEmpty());
    const RowSet out = runTask(engine.rowsSince(0, QStringLiteral("B2")));
    EXPECT_EQ(out.rowCount(), 11);
}

// Local-only columns are worked out from what this device holds or knows, whatever the sender puts
// in them. The local rows have "ts" 1, so each incoming row at kT wins and the rest of it is
// written.
TEST_F(SyncTest, LocalOnlyColumnsKeepWhatThisDeviceKnows)
{
    const qint64 now = t.clock.nowMs();
    // A task due at the same time keeps our "notified"; a new due time in
    // the past counts as notified, one in the future as not.
    runTask(t.store->db().execute(QStringLiteral("INSERT INTO tasks (id, title, due, notified, ts) VALUES "
                                                 "('same', 'x', ?, 1, 1), ('moved', 'x', ?, 0, 1)"),
                                  {now + 3600000, now + 3600000}));
    runTask(t.store->db().execute(
        QStringLiteral("INSERT INTO habits (id, name, lastNotified, ts) VALUES ('h', 'Walk', '2026-03-13', 1)")));
    RowSet rows;
    // Builds a received task with a due time. "notified" goes in after sent() has stripped it, so
    // the merge gets a 0 that it has to ignore.
    auto due = [&](const QString &id, qint64 at) {
        Row row = sent(Tables::tasks, taskRow(id), kT);
        row.insert(QStringLiteral("due"), at);
        row.insert(QStringLiteral("notified"), qint64(0));
        rows.append(Tables::tasks, row);
    };
    // Same due time as the local row, so its "notified" of 1 survives.
    due(QStringLiteral("same"), now + 3600000);
    // Moved from an hour ahead to a minute ago. It counts as notified, otherwise a reminder that
    // is already past would fire on arrival.
    due(QStringLiteral("moved"), now - 60000);
    // There is no local row for this one; it is due in a minute, so its reminder is still to come.
    due(QStringLiteral("future"), now + 60000);
    Row habit = sent(Tables::habits, Habit(QStringLiteral("h"), QStringLiteral("Walk")).toMap(), kT);
    habit.insert(QStringLiteral("lastNotified"), QStringLiteral("1999-01-01"));
    rows.append(Tables::habits, habit);
    // Both the name and the path try to point outside the vault folder.
    Row file = sent(Tables::files, VaultFile(kId, QStringLiteral("../../x.txt"), {}, {}, 3).toMap(), kT);
    file.insert(QStringLiteral("path"), QStringLiteral("/etc/passwd"));
    rows.append(Tables::files, file);
    merge(rows);

    EXPECT_EQ(stored(Tables::tasks, QStringLiteral("same")).value(QStringLiteral("notified")).toLongLong(), 1);
    EXPECT_EQ(stored(Tables::tasks, QStringLiteral("moved")).value(QStringLiteral("notified")).toLongLong(), 1);
    EXPECT_EQ(stored(Tables::tasks, QStringLiteral("future")).value(QStringLiteral("notified")).toLongLong(), 0);
    EXPECT_EQ(stored(Tables::habits, QStringLiteral("h")).value(QStringLiteral("lastNotified")).toString(),
              QStringLiteral("2026-03-13"));
    const QString path = stored(Tables::files, kId).value(QStringLiteral("path")).toString();
    // The path is made anew from our vault folder, the id and the last part of the name:
    // "../../x.txt" gives the id followed by "_x.txt". The path that was sent plays no part.
    EXPECT_EQ(path, QDir(t.store->vaultDir()).filePath(kId + QStringLiteral("_x.txt")));
}

// --- settings -------------------------------------------------------------------------

TEST_F(SyncTest, SettingsAreAppliedAfterTheMergeWithSetupLast)
{
    QStringList order;
    QObject::connect(&settings, &SettingsService::keyChanged, [&order](const QString &key) { order << key; });
    RowSet rows;
    // Sent first to show that setupDone is moved to the end whatever its place among the rows.
    rows.append(Tables::kv, sent(Tables::kv, kvRow(QStringLiteral("setupDone"), QStringLiteral("true")), kT));
    rows.append(Tables::kv, sent(Tables::kv, kvRow(QStringLiteral("name"), QStringLiteral("Asha")), kT));
    rows.append(Tables::kv, sent(Tables::kv, kvRow(QStringLiteral("snooze"), QStringLiteral("15")), kT));
    // A deleted row changes no setting; a key outside the synced set is
    // stored but changes nothing.
    rows.append(Tables::kv, sent(Tables::kv, kvRow(QStringLiteral("nickname"), QStringLiteral("A")), kT, true));
    rows.append(Tables::kv, sent(Tables::kv, kvRow(QStringLiteral("sync.peers"), QStringLiteral("[]")), kT));
    const ApplyResult result = merge(rows);

    // Counts rows stored, not settings changed: the deleted "nickname" and the unsynced
    // "sync.peers" are among the five, while only three keys are signalled.
    EXPECT_EQ(result.count, 5);
    EXPECT_EQ(order, (QStringList{QStringLiteral("name"), QStringLiteral("snooze"), QStringLiteral("setupDone")}));
    EXPECT_TRUE(settings.get(SettingKeys::setupDone));
    EXPECT_EQ(settings.get(SettingKeys::snooze), 15);
    EXPECT_EQ(settings.get(SettingKeys::nickname), QString());
    EXPECT_FALSE(settings.value(QStringLiteral("sync.peers")).isValid());
    // Nothing applied is mirrored back as a change of ours.
    EXPECT_EQ(runTask(t.store->localChangeSeq()), 0);
}

TEST_F(SyncTest, IdentityIsSeededAsFreshLocalChanges)
{
    runTask(settings.set(SettingKeys::name, QStringLiteral("Asha")));
    runTask(settings.set(SettingKeys::weekStart, 7));
    runTask(settings.set(SettingKeys::pinHash, QStringLiteral("hash")));
    runTask(settings.set(SettingKeys::sounds, false)); // synced, not identity
    // The mirror's own rows are older; seeding writes them again.
    const qint64 before = t.store->seq();
    // Moves time on so that seeded rows can be told from the mirrored ones by their "ts", which is
    // compared with the clock at the end.
    t.clock.advance(1000);
    runTask(engine.seedIdentity());

    const RowSet rows = runTask(engine.rowsSince(before));
    QStringList keys;
    for (const Row &row : rows.rows(Tables::kv))
        keys << row.value(QStringLiteral("key")).toString();
    // "sounds" is missing because it is not part of the identity. The list is compared in order,
    // so the order of seeding is fixed here too.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("name"), QStringLiteral("weekStart"), QStringLiteral("pinHash")}));
    EXPECT_EQ(stored(Tables::kv, QStringLiteral("weekStart")).value(QStringLiteral("value")).toString(),
              QStringLiteral("7"));
    EXPECT_EQ(stored(Tables::kv, QStringLiteral("name")).value(QStringLiteral("ts")).toLongLong(), t.clock.nowMs());
}

TEST_F(SyncTest, SeedingSettingsWritesOnlyMissingNonPrivateRows)
{
    runTask(settings.set(SettingKeys::accent, 3));
    runTask(settings.set(SettingKeys::themeMode, 2));
    runTask(settings.set(SettingKeys::pinHash, QStringLiteral("hash")));
    // A deleted row counts as present.
    putLocal(Tables::kv, kvRow(QStringLiteral("themeMode"), QStringLiteral("1")));
    // Leaves the row in place, marked as deleted. Seeding it again would bring back a setting that
    // was deleted.
    runTask(t.store->tombstone(Tables::kv, Row{{QStringLiteral("key"), QStringLiteral("themeMode")}}));
    // Takes the rows out altogether, so both keys are missing from the table while the settings
    // service still has their values.
    runTask(t.store->db().execute(QStringLiteral("DELETE FROM kv WHERE key IN ('accent', 'pinHash')")));
    const qint64 before = t.store->seq();
    runTask(engine.seedSettings());

    const RowSet rows = runTask(engine.rowsSince(before));
    QStringList keys;
    for (const Row &row : rows.rows(Tables::kv))
        keys << row.value(QStringLiteral("key")).toString();
    // "themeMode" is left alone because its deleted row is present, and "pinHash" because it is
    // private, although its row is missing.
    EXPECT_EQ(keys, QStringList{QStringLiteral("accent")});
    EXPECT_TRUE(SyncEngine::privateKeys().contains(QStringLiteral("pinHash")));
    // The size is fixed so that adding or dropping a private key cannot pass unnoticed.
    EXPECT_EQ(SyncEngine::privateKeys().size(), 12);
}

// --- reading ----------------------------------------------------------------------------

TEST_F(SyncTest, RowsSinceSendsChangedRowsWithoutTheLocalColumns)
{
    EXPECT_TRUE(runTask(engine.rowsSince(0)).isEmpty());
    // rowsSince(0) returns rows whose "sq" is above 0, so a row that never got a change number is
    // not sent.
    runTask(t.store->db().execute(QStringLiteral("INSERT INTO notes (id, ts, sq) VALUES ('never', 1, 0)")));
    runTask(t.store->saveTask(Task(QStringLiteral("a"), QStringLiteral("A"))));
    runTask(t.store->saveNote(Note(QStringLiteral("b"))));
    const DeletionPtr deletion = runTask(t.store->deleteTask(t.store->tasks().first()));
    deletion->finish();

    const RowSet rows = runTask(engine.rowsSince(0));
    ASSERT_EQ(rows.tables().size(), 2);
    EXPECT_EQ(rows.tables()[0].name, QStringLiteral("tasks"));
    EXPECT_EQ(rows.tables()[1].name, QStringLiteral("notes"));
    const Row task = rows.rows(Tables::tasks).value(0);
    // A deletion is sent as a row with its mark set; leaving the row out would never tell the
    // other device.
    EXPECT_EQ(task.value(QStringLiteral("del")).toLongLong(), 1);
    for (const char *column : {"sq", "src", "notified"})
        EXPECT_FALSE(task.contains(QLatin1String(column))) << column;
    EXPECT_EQ(task.keys().first(), QStringLiteral("id"));
    EXPECT_EQ(rows.rows(Tables::notes).size(), 1);
    // The number given is exclusive: asking from the latest change on returns nothing, so a peer
    // that is up to date gets no row twice.
    EXPECT_TRUE(runTask(engine.rowsSince(t.store->seq())).isEmpty());
}

// Pages are cut by row count across tables. With 250 to a page, 400 tasks and 200 notes give 250
// tasks, then 150 tasks with 100 notes, then the last 100 notes.
TEST_F(SyncTest, APullIsAnsweredInPagesOfTheRowsOrder)
{
    RowSet rows;
    for (int i = 0; i < 400; ++i)
        rows.append(Tables::tasks, sent(Tables::tasks, taskRow(QStringLiteral("t-%1").arg(i)), kT));
    for (int i = 0; i < 200; ++i)
        rows.append(Tables::notes, sent(Tables::notes, Note(QStringLiteral("n-%1").arg(i)).toMap(), kT));
    merge(rows);

    const QList<RowSet> pages = runTask(engine.rowsSince(0)).pages(SyncEngine::kPageRows);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].rowCount(), 250);
    EXPECT_EQ(pages[1].rowCount(), 250);
    EXPECT_EQ(pages[2].rowCount(), 100);
    EXPECT_EQ(pages[0].tables().size(), 1);
    ASSERT_EQ(pages[1].tables().size(), 2);
    EXPECT_EQ(pages[1].tables()[0].name, QStringLiteral("tasks"));
    EXPECT_EQ(pages[1].rows(Tables::tasks).size(), 150);
    EXPECT_EQ(pages[1].rows(Tables::notes).size(), 100);
    EXPECT_EQ(pages[2].tables()[0].name, QStringLiteral("notes"));
}

TEST_F(SyncTest, RowSetsTravelAsJsonInTheirOrder)
{
    RowSet rows;
    rows.append(Tables::notes, Row{{QStringLiteral("id"), QStringLiteral("n")}, {QStringLiteral("ts"), qint64(5)}});
    // "value" comes before "key" on purpose: a QJsonObject would sort them, so the text compared
    // below shows that the order of insertion is kept.
    rows.append(Tables::kv, Row{{QStringLiteral("value"), QVariant()}, {QStringLiteral("key"), QStringLiteral("k")}});
    EXPECT_EQ(rows.toJson(), QByteArray(R"({"notes":[{"id":"n","ts":5}],"kv":[{"value":null,"key":"k"}]})"));

    const RowSet back = RowSet::fromJson(QJsonDocument::fromJson(rows.toJson()).object());
    // The time must come back as a whole number, since a merge throws on a fractional type.
    EXPECT_EQ(back.rows(Tables::notes).value(0).value(QStringLiteral("ts")).typeId(), QMetaType::LongLong);
    // A JSON null becomes an invalid QVariant, not an empty text.
    EXPECT_FALSE(back.rows(Tables::kv).value(0).value(QStringLiteral("value")).isValid());
    // A table's value must be an array, and each entry in it an object.
    EXPECT_THROW(RowSet::fromJson(QJsonDocument::fromJson(R"({"notes":{}})").object()), FormatError);
    EXPECT_THROW(RowSet::fromJson(QJsonDocument::fromJson(R"({"notes":[1]})").object()), FormatError);
}

// --- the log --------------------------------------------------------------------------

TEST_F(SyncTest, TheMergeLineCountsTablesKeptRowsAndTheClocks)
{
    runTask(
        t.store->db().execute(QStringLiteral("INSERT INTO notes (id, ts, sq) VALUES ('mine', ?, 1)"), {kT + 100000}));
    RowSet rows;
    rows.append(Tables::tasks, sent(Tables::tasks, taskRow(QStringLiteral("t-1")), kT));
    rows.append(Tables::tasks, sent(Tables::tasks, taskRow(QStringLiteral("t-2")), kT));
    rows.append(Tables::notes, sent(Tables::notes, Note(QStringLiteral("mine")).toMap(), kT));
    rows.append(Tables::kv, sent(Tables::kv, kvRow(QStringLiteral("accent"), QStringLiteral("2")), kT));
    // The offset moves the received kT to kT + 75400. That is still older than our note at kT +
    // 100000, so the note is kept while two tasks and one setting go in.
    merge(rows, -75400);
    // Task "t-1" now has the corrected time kT + 75400, so the same row at kT with no offset is
    // older and gets kept out. With an offset of 0 the line says nothing about clocks.
    merge(one(Tables::tasks, sent(Tables::tasks, taskRow(QStringLiteral("t-1")), kT)), 0, QStringLiteral("B2"));

    // A merge that only kept ours still says so, with an empty tally.
    EXPECT_EQ(mergeLines(),
              (QStringList{QStringLiteral("merge: from A1: took in 3 {tasks: 2, kv: 1}, kept 1 of ours that were "
                                          "newer, clocks -75 s apart"),
                           QStringLiteral("merge: from B2: took in 0 , kept 1 of ours that were newer")}));
}

// --- what is left out -------------------------------------------------------------------

TEST_F(SyncTest, RowsThatCannotBeWrittenSafelyAreLeftOutAndTheRestTakenIn)
{
    RowSet rows;
    // Table names are matched against the synced tables, so this one and sqlite_master both count
    // as "not synced" and never become part of a statement.
    rows.append(QStringLiteral("tasks\"; DROP TABLE notes; --"), sent(Tables::tasks, taskRow(QStringLiteral("x")), kT));
    rows.append(QStringLiteral("sqlite_master"), Row{{QStringLiteral("ts"), kT}});
    Row noKey = sent(Tables::tasks, taskRow(QStringLiteral("x")), kT);
    noKey.remove(QStringLiteral("id"));
    rows.append(Tables::tasks, noKey);
    Row nullKey = sent(Tables::tasks, taskRow(QStringLiteral("x")), kT);
    nullKey.insert(QStringLiteral("id"), QVariant());
    rows.append(Tables::tasks, nullKey);
    // SQLite has no column value for a list, so the whole row is left out.
    Row listValue = sent(Tables::tasks, taskRow(QStringLiteral("listed")), kT);
    listValue.insert(QStringLiteral("title"), QVariantList{1, 2});
    rows.append(Tables::tasks, listValue);
    Row extra = sent(Tables::tasks, taskRow(QStringLiteral("extra")), kT);
    // Only the unknown column is dropped here. The row itself is written, and it is the one row
    // the merge counts.
    extra.insert(QStringLiteral("colour\") VALUES (1); --"), QStringLiteral("red"));
    rows.append(Tables::tasks, extra);
    for (const QString &id :
         {QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../vault"), QStringLiteral("a/b"), QString(),
          QStringLiteral("photo-1"), QStringLiteral("{2b1f7c1e-5a0c-4d6e-9f3a-0c1d2e3f4a5b}")}) {
        // Seven ids that break the vault's rule; the numeric id below makes the eighth in the log
        // line.
        rows.append(Tables::files, sent(Tables::files, VaultFile(id, QStringLiteral("f"), {}, {}, 1).toMap(), kT));
    }
    Row numericId = sent(Tables::files, VaultFile(kId, QStringLiteral("f"), {}, {}, 1).toMap(), kT);
    numericId.insert(QStringLiteral("id"), qint64(7));
    rows.append(Tables::files, numericId);
    // A habit log's key is the habit and the day together, so a null day counts as a missing key
    // although the habit is named.
    rows.append(Tables::habitLogs, sent(Tables::habitLogs,
                                        Row{{QStringLiteral("habit_id"), QStringLiteral("h")},
                                            {QStringLiteral("day"), QVariant()},
                                            {QStringLiteral("value"), qint64(1)}},
                                        kT));

    const ApplyResult result = merge(rows);
    EXPECT_EQ(result.count, 1);
    const Row written = stored(Tables::tasks, QStringLiteral("extra"));
    EXPECT_EQ(written.value(QStringLiteral("title")).toString(), QStringLiteral("Pay rent"));
    EXPECT_TRUE(t.query(QStringLiteral("SELECT * FROM files")).isEmpty());
    EXPECT_TRUE(t.query(QStringLiteral("SELECT * FROM habit_logs")).isEmpty());
    EXPECT_TRUE(stored(Tables::tasks, QStringLiteral("listed")).isEmpty());
    EXPECT_EQ(t.query(QStringLiteral("SELECT COUNT(*) AS n FROM tasks")).value(0).value(QStringLiteral("n")), 1);
    // Nothing of the rows reaches the log: only what was left out, counted.
    const QStringList lines = mergeLines();
    ASSERT_EQ(lines.size(), 2);
    // The reasons are grouped by table and only counted. Ids, values and the unknown names that
    // were sent do not appear.
    EXPECT_EQ(lines[1], QStringLiteral("merge: from A1: left out 2 of \"tasks\" without their key; 1 of \"tasks\" "
                                       "with a list or an object for a value; 8 of \"files\" with an id outside the "
                                       "vault's rule; 1 of \"habit_logs\" without their key; 2 of a table that is "
                                       "not synced; 1 values of columns \"tasks\" does not have"));
    EXPECT_FALSE(log.text().contains(QStringLiteral("Pay rent")));
}

TEST_F(SyncTest, RowsNamingTheirColumnsInEveryOrderAndSubsetAreAllTakenIn)
{
    // More distinct layouts than the connection keeps statements for.
    const QStringList optional = {QStringLiteral("title"),   QStringLiteral("body"),  QStringLiteral("color"),
                                  QStringLiteral("pinned"),  QStringLiteral("tags"),  QStringLiteral("created"),
                                  QStringLiteral("updated"), QStringLiteral("colour")};
    RowSet rows;
    // The lowest bit of i puts the id first or last, the next eight choose which optional columns
    // are there, and i also rotates their order. For i = 5 the id comes first, i >> 1 is 2, so
    // only bit 1 is set, and the column is optional[(1 + 5) % 8], "updated".
    for (int i = 0; i < 512; ++i) {
        const Row full = Note(QStringLiteral("n-%1").arg(i)).toMap();
        Row row;
        if (i % 2)
            row.insert(QStringLiteral("id"), full.value(QStringLiteral("id")));
        for (int bit = 0; bit < optional.size(); ++bit) {
            const QString &column = optional[(bit + i) % optional.size()];
            // The shift binds tighter than "&", so this tests one bit of i >> 1. A column that the
            // note's map does not have gets the filler "x".
            if (i >> 1 & (1 << bit))
                row.insert(column, full.value(column, QStringLiteral("x")));
        }
        if (i % 2 == 0)
            row.insert(QStringLiteral("id"), full.value(QStringLiteral("id")));
        rows.append(Tables::notes, sent(Tables::notes, row, kT));
    }
    EXPECT_EQ(merge(rows).count, 512);
    EXPECT_EQ(t.query(QStringLiteral("SELECT COUNT(*) AS n FROM notes")).value(0).value(QStringLiteral("n")), 512);
}

TEST_F(SyncTest, ARowWithoutAWholeTimeRollsTheWholeMergeBack)
{
    // None, a fraction and a text that looks like a number: each is refused rather than converted,
    // because the time decides which row wins.
    for (const QVariant &ts : {QVariant(), QVariant(1.5), QVariant(QStringLiteral("1000"))}) {
        SCOPED_TRACE(ts.toString().toStdString());
        RowSet rows;
        // Valid rows come before the bad one, so the test would notice if they stayed behind after
        // the throw.
        rows.append(Tables::tasks, sent(Tables::tasks, taskRow(QStringLiteral("good")), kT));
        rows.append(Tables::kv, sent(Tables::kv, kvRow(QStringLiteral("currency"), QStringLiteral("$")), kT));
        Row bad = sent(Tables::kv, kvRow(QStringLiteral("accent"), QStringLiteral("4")), kT);
        bad.insert(QStringLiteral("ts"), ts);
        rows.append(Tables::kv, bad);
        EXPECT_THROW(merge(rows), FormatError);
        EXPECT_TRUE(stored(Tables::tasks, QStringLiteral("good")).isEmpty());
        // Settings are applied only after the merge has gone through, so a currency from a merge
        // that was rolled back must not show.
        EXPECT_NE(settings.currency(), QStringLiteral("$"));
    }
    EXPECT_TRUE(mergeLines().isEmpty());
    // The sender's id is required even when there are no rows, since "src" is filled from it.
    EXPECT_THROW(runTask(engine.applyRows(RowSet(), 0, QString())), StateError);
}

TEST_F(SyncTest, AFailedWriteMidMergeKeepsTheRecordAndItsBytes)
{
    const QString source = t.path(QStringLiteral("photo.jpg"));
    writeFile(source, QByteArray("jpeg bytes"));
    const VaultFilePtr file = runTask(t.store->addFiles({source}, QString())).first();
    ASSERT_TRUE(QFileInfo::exists(file->path));
    // Makes the expense below fail inside the transaction, next to a file deletion that would be
    // valid by itself.
    failWrites(Tables::expenses);

    const qint64 later = t.clock.nowMs() + 1;
    RowSet rows;
    rows.append(Tables::files, sent(Tables::files, file->toMap(), later, true));
    rows.append(Tables::expenses,
                sent(Tables::expenses, Expense(QStringLiteral("e"), 5.0, QStringLiteral("food")).toMap(), later));
    rows.append(Tables::kv, sent(Tables::kv, kvRow(QStringLiteral("currency"), QStringLiteral("$")), later));
    const qint64 before = t.store->seq();
    EXPECT_ANY_THROW(merge(rows));

    // The bytes can't be rolled back like a row, so they may be removed only after the commit.
    // Removing them earlier would leave a live record without its file.
    EXPECT_TRUE(QFileInfo::exists(file->path));
    EXPECT_EQ(stored(Tables::files, file->id).value(QStringLiteral("del")).toLongLong(), 0);
    EXPECT_NE(settings.currency(), QStringLiteral("$"));
    // Numbers the merge took are not given out again.
    EXPECT_GT(t.store->seq(), before);
}

TEST_F(SyncTest, AFileReceivedAsDeletedLosesItsBytesOnceCommitted)
{
    const QString source = t.path(QStringLiteral("photo.jpg"));
    writeFile(source, QByteArray("jpeg bytes"));
    const VaultFilePtr file = runTask(t.store->addFiles({source}, QString())).first();
    // Renamed and deleted on the phone: the bytes under our name go too.
    VaultFile renamed = *file;
    // Only the copy is renamed. The bytes have to be found through the path of our own record,
    // because nothing is stored here under the new name.
    renamed.name = QStringLiteral("holiday.jpg");
    const ApplyResult result = merge(
        one(Tables::files, sent(Tables::files, renamed.toMap(), t.clock.nowMs() + 1, true)));

    // The bytes are gone once merge() returns; publish() is only needed to take the file off the
    // store's list.
    EXPECT_FALSE(QFileInfo::exists(file->path));
    EXPECT_EQ(stored(Tables::files, file->id).value(QStringLiteral("del")).toLongLong(), 1);
    runTask(engine.publish(result));
    EXPECT_TRUE(t.store->files().isEmpty());
}

} // namespace zelmo
