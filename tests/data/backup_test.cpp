/*
 * Takes a backup out of one temporary store and into another, and checks what comes back, what is
 * refused and what stays untouched. Most tests seed a store with fill, write a zip with
 * exportBackup, read it with importBackup and compare liveRows from before and after. Inputs the
 * exporter would not write are built by makeArchive or by patching bytes. Store operations are
 * coroutines: runTask waits for one and passes on its result or exception, while the last tests
 * hold a restore unawaited so that other writes overlap it.
 */
#include "core/format_error.h"
#include "core/state_error.h"
#include "core/zip_reader.h"
#include "core/zip_writer.h"
#include "data/data_store.h"
#include "data/sql_connection.h"
#include "data/sql_error.h"
#include "data/sync_table.h"
#include "support/diag_file.h"
#include "support/file_bytes.h"
#include "support/temp_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Live rows of every backup table without the columns a restore renews.
QMap<QString, Rows> liveRows(TempStore &t)
{
    // Keyed by table name, so a comparison of two results covers the same tables and a mismatch
    // names the table it is in.
    QMap<QString, Rows> out;
    for (const SyncTable &table : SyncTable::backup()) {
        // Rows marked deleted stay in the tables with del set, so they are filtered out here.
        // Sorting by the first column gives two stores the same row order, which the list
        // comparison depends on.
        Rows rows = t.query(QStringLiteral("SELECT * FROM %1 WHERE del=0 ORDER BY 1").arg(table.name));
        for (Row &row : rows)
            for (const char *column : {"ts", "sq", "src", "path"})
                row.remove(QLatin1String(column));
        // By now the rows have lost their stamps and their path. The path holds the vault folder
        // of its own store, so it would differ between source and target even after a perfect
        // restore.
        out.insert(table.name, rows);
    }
    return out;
}

// Seeds one record of several kinds, a vault file with known bytes and one kv row. The tests rely
// on these exact values: task t1 "Renew passport", the text "lease bytes" and the amount 1234.5.
void fill(TempStore &t, QTemporaryDir &picked)
{
    Task task(QStringLiteral("t1"), QStringLiteral("Renew passport"));
    task.tags = {QStringLiteral("papers")};
    task.checklist = {ChecklistItem(QStringLiteral("Photo"), true)};
    runTask(t.store->saveTask(task));
    runTask(t.store->saveNote(Note(QStringLiteral("n1"))));
    // The file is written to the picked folder first because addFiles takes paths of existing
    // files; the store then has its own copy in the vault.
    writeFile(picked.filePath(QStringLiteral("lease.pdf")), "lease bytes");
    runTask(t.store->addFiles({picked.filePath(QStringLiteral("lease.pdf"))}, QStringLiteral("Home")));
    // The amount has a fraction on purpose, so a number cut to an integer or turned into text on
    // the way through JSON would show.
    runTask(t.store->put(QStringLiteral("expenses"), Row{{QStringLiteral("id"), QStringLiteral("e1")},
                                                         {QStringLiteral("amount"), 1234.5},
                                                         {QStringLiteral("kind"), QStringLiteral("expense")},
                                                         {QStringLiteral("category"), QStringLiteral("food")},
                                                         {QStringLiteral("method"), QStringLiteral("Cash")},
                                                         {QStringLiteral("date"), qint64(1773477000000)}}));
    runTask(t.store->put(QStringLiteral("journal_entries"), Row{{QStringLiteral("id"), QStringLiteral("j1")},
                                                                {QStringLiteral("title"), QStringLiteral("Rain")},
                                                                {QStringLiteral("date"), qint64(1773477000000)},
                                                                {QStringLiteral("lat"), 52.52},
                                                                {QStringLiteral("created"), qint64(5)}}));
    // This row must not travel: the tests expect the archive to have no kv table and a restored
    // store to have no kv rows.
    runTask(t.store->put(QStringLiteral("kv"), Row{{QStringLiteral("key"), QStringLiteral("name")},
                                                   {QStringLiteral("value"), QStringLiteral("Asha")}}));
}

// Holds one string and one number, so comparing the object returned by importBackup with this one
// also checks that value types survive.
QJsonObject settings()
{
    return QJsonObject{{QStringLiteral("name"), QStringLiteral("Asha")}, {QStringLiteral("weekStart"), 1}};
}

// A backup archive with the given data.json and vault entries.
QString makeArchive(const QString &path, const QByteArray &json,
                    const QList<std::pair<QString, QByteArray>> &entries = {})
{
    // A null json leaves data.json out altogether, while an empty but non-null one would still be
    // added as an entry. The test for archives without data uses the null case.
    ZipWriter zip(path);
    if (!json.isNull())
        zip.addBytes(QStringLiteral("data.json"), json);
    for (const auto &[name, bytes] : entries)
        zip.addBytes(name, bytes);
    // A zip's central directory is written at its end, so the archive has to be closed before the
    // returned path can be read.
    zip.close();
    return path;
}

} // namespace

// Exports from one store and imports into another that has never seen the records, then compares
// rows, file bytes, file location and settings.
TEST(Backup, ARoundTripIntoAFreshFolderGivesTheSameRecordsFilesAndSettings)
{
    TempStore source;
    QTemporaryDir picked;
    fill(source, picked);
    const QString archive = picked.filePath(QStringLiteral("backup.zip"));
    runTask(source.store->exportBackup(archive, settings()));

    TempStore target;
    // Puts the target's clock an hour ahead (3600000 ms), so the check on ts below can tell a
    // stamp made at restore time from one carried over from the source.
    target.clock.advance(3600000);
    const QJsonObject restored = runTask(target.store->importBackup(archive));
    EXPECT_EQ(restored, settings());
    EXPECT_EQ(liveRows(target), liveRows(source));
    // An assertion rather than an expectation, because the next lines dereference the first file.
    ASSERT_EQ(target.store->files().size(), 1);
    EXPECT_EQ(readFile(target.store->files().first()->path), QByteArray("lease bytes"));
    // The stored path must point into the target's own vault, not at the source's folder that was
    // current when the backup was made.
    EXPECT_TRUE(target.store->files().first()->path.startsWith(target.store->vaultDir()));
    EXPECT_EQ(target.store->tasks().first()->checklist.first().text, QStringLiteral("Photo"));
    // Restored rows are ordinary local changes, newer than their deletion marks.
    EXPECT_EQ(target.query(QStringLiteral("SELECT DISTINCT ts, src FROM tasks WHERE del=0")),
              (Rows{Row{{QStringLiteral("ts"), target.clock.nowMs() + 1}, {QStringLiteral("src"), QString()}}}));
    EXPECT_EQ(target.query(QStringLiteral("SELECT COUNT(*) AS n FROM kv")).value(0).value(QStringLiteral("n")),
              qint64(0));
    // The restore works in a folder beside the vault, named with the suffix .restore, which must
    // be gone once it has succeeded.
    EXPECT_FALSE(QDir(target.store->vaultDir() + QStringLiteral(".restore")).exists());
}

// Modes are checked straight after the import: 0700 on the vault folder and 0600 on its files, so
// group and others have no access.
TEST(Backup, RestoredFilesAndTheVaultAreTheUsersAloneAtOnce)
{
    TempStore source;
    QTemporaryDir picked;
    fill(source, picked);
    writeFile(picked.filePath(QStringLiteral("scan.png")), "scan bytes");
    runTask(source.store->addFiles({picked.filePath(QStringLiteral("scan.png"))}, QString()));
    const QString archive = picked.filePath(QStringLiteral("backup.zip"));
    runTask(source.store->exportBackup(archive, settings()));

    // Restored over a vault that exists and into a fresh one: without a
    // reopen in between, which would mend the modes.
    TempStore target;
    TempStore same;
    for (TempStore *t : {&target, &same}) {
        // Only this store has records and a vault file of its own before the import; the other
        // starts empty. Both must end with the two files of the backup, lease.pdf and scan.png,
        // and no third one.
        if (t == &same) {
            fill(*t, picked);
        }
        runTask(t->store->importBackup(archive));
        ASSERT_EQ(t->store->files().size(), 2);
        EXPECT_EQ(modeOf(t->store->vaultDir()), 0700u);
        for (const VaultFilePtr &file : t->store->files()) {
            EXPECT_TRUE(t->store->hasLocalFile(*file));
            EXPECT_EQ(modeOf(file->path), 0600u) << file->name.toStdString();
        }
    }
}

TEST(Backup, TheArchiveStartsWithDataJsonOfVersionTwo)
{
    TempStore t;
    QTemporaryDir picked;
    fill(t, picked);
    const QString archive = picked.filePath(QStringLiteral("backup.zip"));
    runTask(t.store->exportBackup(archive, settings()));
    const QByteArray bytes = readFile(archive);
    // The first local header names data.json.
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    // The fixed part of a zip local header is 30 bytes long and the entry name follows it
    // directly, so the 9 bytes from offset 30 are the name of the first entry.
    EXPECT_EQ(bytes.mid(30, 9), QByteArray("data.json"));
    const QByteArray json = ZipReader(archive).read(QStringLiteral("data.json"));
    // Compares raw text because the order of keys matters here. A QJsonObject keeps its keys
    // sorted and would put settings before version, so parsing first would hide the order.
    EXPECT_TRUE(json.startsWith(R"({"version":2,"settings":{)"));
    const QJsonObject tables = QJsonDocument::fromJson(json).object().value(QStringLiteral("tables")).toObject();
    EXPECT_EQ(tables.keys().size(), 10);
    EXPECT_FALSE(tables.contains(QStringLiteral("kv")));
    const QJsonObject file = tables.value(QStringLiteral("files")).toArray().first().toObject();
    // A vault file's entry is named vault/ plus the last part of the path in its row. A restore
    // has to find the bytes by the same rule, so the two must change together.
    EXPECT_TRUE(ZipReader(archive).contains(QStringLiteral("vault/") +
                                            QFileInfo(file.value(QStringLiteral("path")).toString()).fileName()));
    EXPECT_EQ(tables.value(QStringLiteral("expenses"))
                  .toArray()
                  .first()
                  .toObject()
                  .value(QStringLiteral("amount"))
                  .toDouble(),
              1234.5);
}

// Thousands of rows and a vault file of several copy steps: every row and
// byte comes back, and the restore hears its progress to the end.
TEST(Backup, ALargeStoreRoundTripsWhole)
{
    TempStore source;
    QTemporaryDir picked;
    fill(source, picked);
    // Inserts straight through SQL in one transaction, which is far quicker than 4000 saves but
    // skips what saveTask does, so each row is stamped by hand. The quotes, newline and accented
    // letter in the titles test the JSON escaping.
    auto many = [](SqlConnection &tx) {
        for (int i = 0; i < 4000; ++i) {
            Task task(QStringLiteral("bulk%1").arg(i), QStringLiteral("Bulk \"%1\"\n\u00e9").arg(i));
            task.tags = {QStringLiteral("t%1").arg(i % 7)};
            Row row = task.toMap();
            DataStore::stamp(row, 1, 1000 + i);
            tx.execute(DataStore::insertSql(QStringLiteral("tasks"), row.keys()), row.values());
        }
    };
    runTask(source.store->db().transaction(many));
    // The inserts went past the store's list in memory; reopening loads them, so the store and its
    // database agree before the export.
    source.reopen();
    // 5 * 1048576 + 3 = 5242883 bytes. The size is odd, so copying in steps of any even size ends
    // with a short step, which must not be lost or padded. The buffer is uninitialized until the
    // loop below fills it.
    QByteArray bytes(5 * (1 << 20) + 3, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
    // Overwrites the vault file directly without touching its row. The export therefore has to go
    // by the bytes on disk rather than by what was recorded when the file was added.
    writeFile(source.store->files().first()->path, bytes);
    const QString archive = picked.filePath(QStringLiteral("backup.zip"));
    runTask(source.store->exportBackup(archive, settings()));

    TempStore target;
    // Starts with a total that no real report has, so the check on the total below fails if
    // nothing was heard.
    std::pair<qint64, qint64> last{-1, -1};
    runTask(target.store->importBackup(archive, [&last](qint64 done, qint64 total) { last = {done, total}; }));
    QElapsedTimer waited;
    waited.start();
    // Reports arrive through the event queue and the last may come after the import has finished.
    // Events are pumped until done equals total, for five seconds at most, so a missing report
    // fails the test instead of hanging it.
    while (last.first != last.second && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The file's bytes and the rows' text.
    EXPECT_EQ(last.first, last.second);
    // The total counts file bytes and row text together. With at least 60 bytes for each of the
    // 4000 rows it must exceed 5242883 + 240000 = 5482883.
    EXPECT_GT(last.second, qint64(bytes.size()) + 4000 * 60);
    // The 4000 bulk rows and the one task from fill.
    EXPECT_EQ(target.store->tasks().size(), 4001);
    EXPECT_EQ(liveRows(target), liveRows(source));
    EXPECT_EQ(readFile(target.store->files().first()->path), bytes);
}

TEST(Backup, RestoringOnTheSameDeviceKeepsOnlyTheBackupsRecords)
{
    TempStore t;
    QTemporaryDir picked;
    fill(t, picked);
    const QString archive = picked.filePath(QStringLiteral("backup.zip"));
    runTask(t.store->exportBackup(archive, settings()));
    // Taken after the export and before the extra task is saved, so it describes exactly what the
    // archive holds.
    const auto before = liveRows(t);
    runTask(t.store->saveTask(Task(QStringLiteral("later"), QStringLiteral("Made after the backup"))));
    runTask(t.store->importBackup(archive));
    EXPECT_EQ(liveRows(t), before);
    // A record missing from the backup is not erased from the table: its row stays with del set to
    // 1.
    EXPECT_EQ(t.query(QStringLiteral("SELECT del FROM tasks WHERE id='later'")).value(0).value(QStringLiteral("del")),
              qint64(1));
    EXPECT_EQ(readFile(t.store->files().first()->path), QByteArray("lease bytes"));
}

TEST(Backup, TheOlderLayoutAndMissingCategoriesRestore)
{
    QTemporaryDir dir;
    // This layout has no version, keeps tasks and files at the top level and puts the other tables
    // under extra. It also carries an unknown column, a path from another system and a kv table,
    // which the restore must cope with.
    const QByteArray json = R"({"settings":{"name":"Ravi"},
        "tasks":[{"id":"t1","title":"Old","priority":1,"repeat":"none","created":7,"done":0,"future":"x"}],
        "files":[{"id":"f1","name":"a.jpg","path":"/sdcard/vault/f1_a.jpg","folder":"","size":3,"created":1}],
        "extra":{"habits":[{"id":"h1","name":"Walk","icon":0,"color":0,"type":"check","target":1,"freq":"daily",
                             "weekdays":127,"times":3,"created":9}],
                 "kv":[{"key":"pin","value":"x"}]}})";
    const QString archive = makeArchive(dir.filePath(QStringLiteral("old.zip")), json);
    TempStore t;
    EXPECT_EQ(runTask(t.store->importBackup(archive)).value(QStringLiteral("name")).toString(), QStringLiteral("Ravi"));
    EXPECT_EQ(t.store->tasks().size(), 1);
    EXPECT_EQ(t.query(QStringLiteral("SELECT name FROM habits WHERE del=0")).size(), 1);
    // The JSON names no categories at all, yet ten live ones must be there afterwards, so a
    // missing table does not leave the store without any.
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM expense_cats WHERE del=0")).size(), 10);
    EXPECT_EQ(t.query(QStringLiteral("SELECT key FROM kv")).size(), 0);
    ASSERT_EQ(t.store->files().size(), 1);
    // Only the last part of the foreign path, f1_a.jpg, is kept; the folder becomes this store's
    // vault.
    EXPECT_EQ(t.store->files().first()->path, t.store->vaultDir() + QStringLiteral("/f1_a.jpg"));
    // The archive has no entry for this file. Its record is restored all the same and reports that
    // the bytes are not here.
    EXPECT_FALSE(t.store->hasLocalFile(*t.store->files().first()));
}

TEST(Backup, WhatIsNotABackupChangesNothing)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("plain.txt")), "hello");
    // The null byte array leaves out data.json, giving a valid zip with nothing in it to restore.
    const QString noData = makeArchive(dir.filePath(QStringLiteral("nodata.zip")), QByteArray(),
                                       {{QStringLiteral("x.txt"), "x"}});
    const QString array = makeArchive(dir.filePath(QStringLiteral("array.zip")), "[1,2]");
    const QString noSettings = makeArchive(dir.filePath(QStringLiteral("nosettings.zip")), R"({"tables":{}})");
    const QString broken = makeArchive(dir.filePath(QStringLiteral("broken.zip")), "{not json");

    TempStore t;
    QTemporaryDir picked;
    fill(t, picked);
    const auto before = liveRows(t);
    // In turn: not a zip, a zip without data.json, a JSON array at the root, no settings,
    // malformed JSON and no file at all. Each has to end in the same FormatError, whatever layer
    // noticed the problem first.
    for (const QString &path : {dir.filePath(QStringLiteral("plain.txt")), noData, array, noSettings, broken,
                                dir.filePath(QStringLiteral("absent.zip"))}) {
        try {
            runTask(t.store->importBackup(path));
            ADD_FAILURE() << "restored " << path.toStdString();
        } catch (const FormatError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Not a Zelmo backup")) << path.toStdString();
        }
    }
    // Checked once after the six attempts, so a change made by any one of them would show here.
    EXPECT_EQ(liveRows(t), before);
    EXPECT_EQ(readFile(t.store->files().first()->path), QByteArray("lease bytes"));
}

TEST(Backup, ARestoreThatFailsPartWayLeavesEverythingAsItWas)
{
    QTemporaryDir dir;
    // The ids t9, f9 and e9 are not used by fill, so a row or file left over from the failed
    // restore cannot be mistaken for one of the store's own.
    const QByteArray json = R"({"version":2,"settings":{},"tables":{
        "tasks":[{"id":"t9","title":"From backup","priority":1,"repeat":"none","created":7}],
        "files":[{"id":"f9","name":"b.txt","path":"x/f9_b.txt","folder":"","size":1,"created":1}],
        "expenses":[{"id":"e9","amount":5,"kind":"expense","category":"food","method":"Cash","date":1}]}})";
    const QString archive = makeArchive(dir.filePath(QStringLiteral("bad.zip")), json,
                                        {{QStringLiteral("vault/f9_b.txt"), "b"}});
    DiagFile log;
    TempStore t;
    QTemporaryDir picked;
    fill(t, picked);
    const auto before = liveRows(t);
    // Noted before the restore, so the later check reads the file at its original place whatever
    // the store's list says by then.
    const QString ownFile = t.store->files().first()->path;
    // The write of one row fails (as on a full disk) after others went in.
    runTask(t.store->db().execute(QStringLiteral(
        "CREATE TRIGGER fail BEFORE INSERT ON expenses WHEN NEW.id='e9' BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    // RAISE(ABORT) undoes only the statement that failed. Rows inserted before it disappear only
    // if the restore rolls back its whole transaction, which the comparison below checks.
    EXPECT_THROW(runTask(t.store->importBackup(archive)), SqlError);
    EXPECT_EQ(liveRows(t), before);
    EXPECT_EQ(readFile(ownFile), QByteArray("lease bytes"));
    EXPECT_FALSE(QFile::exists(t.store->vaultDir() + QStringLiteral("/f9_b.txt")));
    // Neither working folder beside the vault, .restore nor .old, may outlive the failure; the
    // vault itself must hold the original file again.
    EXPECT_FALSE(QDir(t.store->vaultDir() + QStringLiteral(".restore")).exists());
    EXPECT_FALSE(QDir(t.store->vaultDir() + QStringLiteral(".old")).exists());
    // The failure is logged exactly once. The prefix is matched literally with its number, so this
    // line has to follow when the logged position changes.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled data/data_store:515")).size(), 1);
}

TEST(Backup, EntriesAreReadOnlyUnderTheNamesTheAppMade)
{
    QTemporaryDir dir;
    // The path of f1 climbs out of its folder. The path of f2 uses backslashes, and its last part
    // f2_y.txt is the id, an underscore and the name, the form the vault uses.
    const QByteArray json = R"({"settings":{},"tables":{"files":[
        {"id":"f1","name":"x","path":"../../escape.txt","folder":"","size":1,"created":1},
        {"id":"f2","name":"y.txt","path":"C:\\evil\\f2_y.txt","folder":"","size":1,"created":1}]}})";
    const QString archive = makeArchive(dir.filePath(QStringLiteral("names.zip")), json,
                                        {{QStringLiteral("vault/../../escape.txt"), "bad"},
                                         {QStringLiteral("../outside.txt"), "bad"},
                                         {QStringLiteral("vault/f2_y.txt"), "good"}});
    TempStore t;
    runTask(t.store->importBackup(archive));
    EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("escape.txt"))));
    EXPECT_FALSE(QFile::exists(QDir(t.folder).filePath(QStringLiteral("../outside.txt"))));
    EXPECT_FALSE(QFile::exists(t.store->vaultDir() + QStringLiteral("/escape.txt")));
    // The entry is found although the row's folder is foreign, because only the last part of the
    // path counts, also when backslashes separate the parts.
    EXPECT_EQ(readFile(t.store->localPathFor(QStringLiteral("f2"), QStringLiteral("y.txt"))), QByteArray("good"));
}

TEST(Backup, AnEntryLargerThanTheArchiveCouldHoldIsRefused)
{
    QTemporaryDir dir;
    const QString archive = makeArchive(dir.filePath(QStringLiteral("bomb.zip")), R"({"settings":{}})");
    // Claim 2 GB for data.json in both of its headers.
    QByteArray bytes = readFile(archive);
    // Little-endian bytes of 0x7fffffff, or 2147483647, one less than 2 GiB. The length is given
    // so that exactly these four bytes are taken.
    const QByteArray huge("\xff\xff\xff\x7f", 4);
    const qsizetype local = bytes.indexOf("PK\x03\x04");
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    ASSERT_GE(local, 0);
    ASSERT_GE(central, 0);
    // The uncompressed size is at offset 22 of a local header and at offset 24 of a central one.
    // Four bytes replace four, so the offset found for the central header stays valid after the
    // first change.
    bytes.replace(local + 22, 4, huge);
    bytes.replace(central + 24, 4, huge);
    writeFile(archive, bytes);
    TempStore t;
    try {
        runTask(t.store->importBackup(archive));
        FAIL();
    } catch (const FormatError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Not a Zelmo backup"));
    }
}

} // namespace zelmo

namespace zelmo {

TEST(Backup, TheArchiveIsPrivateReplacesAnOlderFileWholeAndReportsItsBytes)
{
    TempStore source;
    QTemporaryDir picked;
    fill(source, picked);
    const QString archive = picked.filePath(QStringLiteral("backup.zip"));
    writeFile(archive, "an older file");
    // Lets others read the older file, so the check further down shows that the new archive does
    // not inherit the mode of the file it replaces.
    QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QList<std::pair<qint64, qint64>> reports;
    auto progress = [&reports](qint64 done, qint64 total) { reports.append({done, total}); };
    runTask(source.store->exportBackup(archive, settings(), progress));
    // The reports come through the event queue; the last may still be on
    // its way.
    QElapsedTimer waited;
    waited.start();
    // Waits also while no report has come at all, since last() needs a list that is not empty.
    while ((reports.isEmpty() || reports.last().first != reports.last().second) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().first, reports.last().second);
    // Progress may repeat a value but must not go backwards.
    for (qsizetype i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].first, reports[i - 1].first);
    EXPECT_GT(reports.last().second, qint64(QByteArray("lease bytes").size()));
    // Qt may report the rights of the current user beside those of the owner. The user bits are
    // masked out, so only owner, group and others are compared.
    EXPECT_EQ(QFileInfo(archive).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    // The .part file beside the archive must not remain once the archive stands under its final
    // name.
    EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral(".part")));
    TempStore target;
    runTask(target.store->importBackup(archive));
    EXPECT_EQ(target.store->tasks().size(), 1);
}

TEST(Backup, AFailedWriteKeepsTheOlderFileUnderTheName)
{
    TempStore source;
    QTemporaryDir picked;
    fill(source, picked);
    const QString archive = picked.filePath(QStringLiteral("backup.zip"));
    writeFile(archive, "an older file");
    // A vault file that cannot be read makes the archive fail as it closes.
    const QString vaultFile = source.store->files().first()->path;
    // A folder under the file's name still exists as a path but cannot be read as a file, which
    // makes the export fail without relying on permissions.
    QFile::remove(vaultFile);
    ASSERT_TRUE(QDir().mkdir(vaultFile));
    EXPECT_ANY_THROW(runTask(source.store->exportBackup(archive, settings())));
    EXPECT_EQ(readFile(archive), QByteArray("an older file"));
    EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral(".part")));
}

TEST(Backup, WritesAskedForWhileARestoreRunsFailAndNeverReachTheRestoredData)
{
    TempStore source;
    QTemporaryDir picked;
    fill(source, picked);
    const QString archive = picked.filePath(QStringLiteral("backup.zip"));
    runTask(source.store->exportBackup(archive, settings()));

    TempStore target;
    runTask(target.store->saveTask(Task(QStringLiteral("old"), QStringLiteral("Kept before"))));
    const TaskPtr old = target.store->tasks().first();
    // A QCoro task starts running when it is called, so the restore is under way from here
    // although its result is awaited only further down.
    auto restore = target.store->importBackup(archive);
    // Asked for once the restore has begun, on what the store showed before
    // it: saving the old task again would bring it back beside the new set.
    Task edited = *old;
    edited.title = QStringLiteral("Edited meanwhile");
    // The three calls are started, not awaited, so they overlap the restore. Their exceptions are
    // kept in the tasks and surface in refused below.
    QCoro::Task<> saveOld = target.store->saveTask(edited);
    QCoro::Task<> saveNew = target.store->saveTask(Task(QStringLiteral("new"), QStringLiteral("New")));
    QCoro::Task<DeletionPtr> deleteOld = target.store->deleteTask(old);
    const Rows during = target.query(QStringLiteral("SELECT id FROM tasks WHERE del=0"));
    // Generic because saving and deleting return different task types. The task is moved in, since
    // it can be awaited only by its owner.
    auto refused = [](auto task) {
        try {
            runTask(std::move(task));
            ADD_FAILURE() << "written during the restore";
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("A restore replaced the data"));
        }
    };
    refused(std::move(saveOld));
    refused(std::move(saveNew));
    refused(std::move(deleteOld));
    runTask(std::move(restore));
    // A read asked for meanwhile worked, on the restored data.
    EXPECT_EQ(during, (Rows{Row{{QStringLiteral("id"), QStringLiteral("t1")}}}));
    QStringList titles;
    for (const Row &row : target.query(QStringLiteral("SELECT title FROM tasks WHERE del=0 ORDER BY title")))
        titles << row.text(QStringLiteral("title"));
    // The table is checked as well as the store's list below, because a late write could reach one
    // without the other.
    EXPECT_EQ(titles, QStringList{QStringLiteral("Renew passport")});
    ASSERT_EQ(target.store->tasks().size(), 1);
    EXPECT_EQ(target.store->tasks().first()->id, QStringLiteral("t1"));
    // Once it has ended, writes go through again.
    runTask(target.store->saveTask(Task(QStringLiteral("after"), QStringLiteral("Written after"))));
    // The restored task t1 and the one just saved.
    EXPECT_EQ(target.store->tasks().size(), 2);
}

TEST(Backup, AWriteAskedForWhileARefusedRestoreRunsGoesThrough)
{
    QTemporaryDir dir;
    const QString broken = makeArchive(dir.filePath(QStringLiteral("broken.zip")), "{not json");
    TempStore t;
    // Started but not awaited, so the save below is asked for before the refusal is known. Since
    // nothing gets replaced, that save must succeed, unlike the writes in the test above.
    auto restore = t.store->importBackup(broken);
    runTask(t.store->saveTask(Task(QStringLiteral("late"), QStringLiteral("Written meanwhile"))));
    EXPECT_THROW(runTask(std::move(restore)), FormatError);
    // The task has to be both in the list in memory and in the table.
    ASSERT_EQ(t.store->tasks().size(), 1);
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM tasks WHERE del=0")).size(), 1);
}

} // namespace zelmo
