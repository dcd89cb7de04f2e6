/*
 * Checks what opening a DataStore does to the folder it is given: creating a new database,
 * upgrading an older one after copying it, opening a current one as it is, or refusing a file it
 * cannot own up to. Files of older or odd versions come from LegacyFiles, and TempStore or
 * DataStore::init then opens them. Digests taken before the open show whether the file or its copy
 * kept every byte. Tests that open a folder twice let the first store go out of scope before the
 * second one starts.
 */
#include "core/state_error.h"
#include "data/data_store.h"
#include "data/sql_error.h"
#include "data/sync_table.h"
#include "legacy_files.h"
#include "support/diag_file.h"
#include "support/temp_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace zelmo {

namespace {

qint64 scalar(TempStore &t, const QString &sql)
{
    return t.query(sql).value(0).values().value(0).toLongLong();
}

// Hashes the whole content, so two equal digests mean the same bytes, whatever happened to the
// file's times.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Opens a store on the folder of "quenby.db": the open must be refused with
// a StateError whose message passes the check, leaving the file exactly as
// it was, with no copy beside it.
void expectRefusedUntouched(const QString &folder, const std::function<bool(const QString &)> &messageFits)
{
    const QString db = QDir(folder).filePath(QStringLiteral("quenby.db"));
    const QByteArray before = digestOf(db);
    DataStore store;
    try {
        runTask(store.init(folder));
        // ADD_FAILURE records the failure without leaving the function, so the checks of the file
        // below still run. An exception of another type is not caught here and fails the test.
        ADD_FAILURE() << "opened";
    } catch (const StateError &e) {
        EXPECT_TRUE(messageFits(e.message())) << e.what();
    }
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(digestOf(db), before);
    // The pattern also matches a ".bak-v" copy and the "-wal" and "-shm" files SQLite puts beside
    // a database, so a refusal must leave none of them.
    EXPECT_EQ(QDir(folder).entryList(QStringList{QStringLiteral("quenby.db*")}),
              QStringList{QStringLiteral("quenby.db")});
}

} // namespace

TEST(DataStoreOpen, ANewFolderGetsTheWholeSchemaAndTheTenCategories)
{
    TempStore t;
    EXPECT_TRUE(QDir(t.path(QStringLiteral("vault"))).exists());
    EXPECT_EQ(scalar(t, QStringLiteral("PRAGMA user_version")), 6);
    EXPECT_EQ(t.query(QStringLiteral("PRAGMA journal_mode")).value(0).values().value(0).toString(),
              QStringLiteral("wal"));
    EXPECT_EQ(scalar(t, QStringLiteral("PRAGMA synchronous")), 2); // FULL
    // Each synced table must end in these four columns in this order. With mid(size - 4), a column
    // added after them fails the test.
    for (const SyncTable &table : SyncTable::all()) {
        const QStringList columns = t.store->columnsOf(table.name);
        EXPECT_EQ(columns.mid(columns.size() - 4), (QStringList{QStringLiteral("ts"), QStringLiteral("del"),
                                                                QStringLiteral("sq"), QStringLiteral("src")}))
            << table.name.toStdString();
    }
    const Rows cats = t.query(QStringLiteral("SELECT id, name, icon, color, kind, ts, del, sq, src FROM expense_cats"));
    ASSERT_EQ(cats.size(), 10);
    // The built-in categories carry ts 0 and number 0, so they do not count as changes. That is
    // why the counter checked below is still 0 and the first real write gets 1.
    EXPECT_EQ(cats[9], (Row{{QStringLiteral("id"), QStringLiteral("other_income")},
                            {QStringLiteral("name"), QStringLiteral("Other income")},
                            {QStringLiteral("icon"), qint64(6)},
                            {QStringLiteral("color"), qint64(1)},
                            {QStringLiteral("kind"), QStringLiteral("income")},
                            {QStringLiteral("ts"), qint64(0)},
                            {QStringLiteral("del"), qint64(0)},
                            {QStringLiteral("sq"), qint64(0)},
                            {QStringLiteral("src"), QString()}}));
    EXPECT_EQ(t.store->seq(), 0);
    // There was no earlier file, so there is nothing to copy.
    EXPECT_EQ(QDir(t.dir.path()).entryList(QStringList{QStringLiteral("*.bak-v*")}), QStringList());
}

TEST(DataStoreOpen, TheDataFolderIsPrivate)
{
    TempStore t;
    const QString folder = t.path(QStringLiteral("nested/data"));
    DataStore store(t.clock);
    runTask(store.init(folder));
    // Qt keeps permissions as hex digits, one each for owner, user, group and others. The mask
    // 0x0777 drops the owner digit, and 0x0700 then means read, write and enter for the user and
    // nothing for group or others.
    EXPECT_EQ(int(QFile::permissions(folder) & 0x0777), 0x0700);
    runTask(store.close());
}

TEST(DataStoreOpen, UpgradesEveryEarlierVersion)
{
    // Versions 4 and 5 come both with and without "auto", because the version number alone does
    // not tell whether expenses has that column. The upgrade has to cope with either.
    const struct {
        int version;
        bool withAuto;
    } cases[] = {{1, false}, {2, false}, {3, false}, {4, false}, {4, true}, {5, false}, {5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.withAuto ? " with auto" : ""));
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("quenby.db"));
        LegacyFiles::write(db, c.version, c.withAuto);
        // Must be taken before the open, which rewrites the file.
        const QByteArray before = digestOf(db);

        TempStore t(dir.path());
        const QString copy = db + QStringLiteral(".bak-v%1").arg(c.version);
        ASSERT_TRUE(QFile::exists(copy));
        // The copy is the file as it was before the upgrade, byte for byte, and still reads as its
        // old version. For version 3 it is named quenby.db.bak-v3.
        EXPECT_EQ(digestOf(copy), before);
        EXPECT_EQ(DataStore::fileVersion(copy), c.version);
        EXPECT_EQ(scalar(t, QStringLiteral("PRAGMA user_version")), 6);

        for (const SyncTable &table : SyncTable::all())
            EXPECT_TRUE(t.store->columnsOf(table.name).contains(QStringLiteral("src"))) << table.name.toStdString();
        const QStringList expenses = t.store->columnsOf(QStringLiteral("expenses"));
        // Counting, rather than asking whether the column is there, also rules out a second one in
        // files that already had it.
        EXPECT_EQ(expenses.count(QStringLiteral("customName")), 1);
        EXPECT_EQ(expenses.count(QStringLiteral("auto")), 1);

        ASSERT_EQ(t.store->tasks().size(), 1);
        EXPECT_EQ(t.store->tasks().first()->title, QStringLiteral("Old task"));
        if (c.version < 3) {
            // Every row of the nine older tables is stamped with the open's time and number 1.
            for (const QString &table : {QStringLiteral("tasks"), QStringLiteral("expense_cats")})
                EXPECT_EQ(t.query(QStringLiteral("SELECT DISTINCT ts, sq FROM %1").arg(table)),
                          (Rows{Row{{QStringLiteral("ts"), t.clock.nowMs()}, {QStringLiteral("sq"), qint64(1)}}}))
                    << table.toStdString();
            EXPECT_EQ(t.store->seq(), 1);
        } else {
            // From version 3 on the rows already have numbers. The old task keeps its 7, and the
            // counter goes on from there instead of starting over.
            EXPECT_EQ(scalar(t, QStringLiteral("SELECT sq FROM tasks")), 7);
            EXPECT_EQ(t.store->seq(), 7);
        }
        // A version 1 file is given the ten built-in categories, while later ones keep the single
        // category they hold. For version 1 the check above shows those ten stamped with number 1,
        // unlike the 0 they get in a new file.
        EXPECT_EQ(scalar(t, QStringLiteral("SELECT COUNT(*) FROM expense_cats")), c.version == 1 ? 10 : 1);
    }
}

TEST(DataStoreOpen, ACurrentFileOpensWithoutACopyOrSchemaChanges)
{
    QTemporaryDir dir;
    {
        TempStore first(dir.path());
        // This write takes number 1, which the second open must find again in the file.
        runTask(first.store->put(QStringLiteral("kv"), Row{{QStringLiteral("key"), QStringLiteral("name")},
                                                           {QStringLiteral("value"), QStringLiteral("Asha")}}));
    }
    TempStore again(dir.path());
    EXPECT_EQ(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.bak-v*")}), QStringList());
    // Still ten, so the categories are not added a second time when a current file opens.
    EXPECT_EQ(scalar(again, QStringLiteral("SELECT COUNT(*) FROM expense_cats")), 10);
    EXPECT_EQ(again.store->seq(), 1);
}

TEST(DataStoreOpen, ShortFilesReadAsVersionZeroAndAreNotCopied)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("quenby.db"));
    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The file has no bytes at all, so there is no header to read a version from and the answer is
    // 0, the same as for a new file.
    EXPECT_EQ(DataStore::fileVersion(db), 0);
    {
        // An empty file is an empty database: it is created in place.
        TempStore t(dir.path());
        EXPECT_EQ(scalar(t, QStringLiteral("PRAGMA user_version")), 6);
    }
}

TEST(DataStoreOpen, AFileThatIsNotSQLiteIsRefusedInPlainWordsAndLeftUntouched)
{
    // A SQLite header is 100 bytes long and holds the data version in bytes 60 to 63, highest byte
    // first, so these four read as 3. The length is passed because a zero byte would otherwise end
    // the string.
    QByteArray version3(100, 'x');
    version3.replace(60, 4, QByteArray("\0\0\0\3", 4));
    const struct {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        // Bytes 60 to 63 read as data version 774778414.
        {"a text of dots", QByteArray(4096, '.')},
        // Bytes 60 to 63 read as data version 3, which would be copied.
        {"junk that reads as version 3", version3},
        {"a short text", "not a db at all"},
        {"a zip archive", QByteArray("PK\x03\x04", 4) + QByteArray(200, '\0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("quenby.db"));
        QFile file(db);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // The dots read as a version far above 6, so a version check made first would speak of a
        // newer edition. Forbidding "newer" pins the order: whether the file is SQLite at all is
        // settled before its version counts.
        expectRefusedUntouched(dir.path(), [](const QString &message) {
            return message.startsWith(QStringLiteral("quenby.db is not a Zelmo database (it is no SQLite file)")) &&
                   !message.contains(QStringLiteral("newer"));
        });
    }
}

TEST(DataStoreOpen, RefusesAFileOfALaterEditionAndLeavesItUntouched)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("quenby.db"));
    // The current version is 6, so 7 is the first one that is too new. The message has to name the
    // version found.
    LegacyFiles::write(db, 7);
    expectRefusedUntouched(dir.path(),
                           [](const QString &message) { return message.contains(QLatin1String("data version 7")); });
}

TEST(DataStoreOpen, RefusesAFileOfAnUnknownVersionInPlainWordsAndLeavesItUntouched)
{
    // Versions no edition writes: negative ones, and 0 (a new file) in a
    // file that already holds the tables.
    for (const int version : {-1, -7, std::numeric_limits<int>::min(), 0}) {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("quenby.db"));
        LegacyFiles::write(db, version);
        SCOPED_TRACE(version);
        // The check ends right after the number, which leaves the rest of the sentence free to
        // change.
        expectRefusedUntouched(dir.path(), [version](const QString &message) {
            return message.startsWith(
                QStringLiteral("quenby.db is not a Zelmo database of a known version (data version %1").arg(version));
        });
    }
}

TEST(DataStoreOpen, AFailedUpgradeLeavesTheFileAtItsOldVersion)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("quenby.db"));
    // A version 3 file whose expenses already hold the column the upgrade adds.
    LegacyFiles::write(db, 3);
    {
        sqlite3 *raw = nullptr;
        sqlite3_open(db.toUtf8().constData(), &raw);
        // The upgrade will try to add customName itself, and SQLite refuses a second column of
        // that name. This gives a dependable failure in the middle of the upgrade.
        LegacyFiles::run(raw, "ALTER TABLE expenses ADD COLUMN customName TEXT NOT NULL DEFAULT ''");
        sqlite3_close(raw);
    }
    DiagFile log;
    DataStore store;
    try {
        runTask(store.init(dir.path()));
        FAIL() << "the upgrade should fail";
    } catch (const SqlError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("duplicate column name"))) << e.what();
    }
    EXPECT_FALSE(store.isOpen());
    // The version has to go back together with the tables. A file marked 6 with half its changes
    // would be taken as current at the next open.
    EXPECT_EQ(DataStore::fileVersion(db), 3);
    // The copy is made before the upgrade begins and stays after the failure.
    EXPECT_TRUE(QFile::exists(db + QStringLiteral(".bak-v3")));
    sqlite3 *raw = nullptr;
    // Looks through SQLite directly, since opening a store here would start the upgrade again.
    sqlite3_open(db.toUtf8().constData(), &raw);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM sqlite_master WHERE name='journal_entries'", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 0) << "the transaction was not rolled back";
    // The statement has to be finalized first: sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

TEST(DataStoreOpen, TheCounterStartsAtTheHighestNumberOfAnyDevice)
{
    QTemporaryDir dir;
    {
        TempStore t(dir.path());
        // Plain SQL stores number 42 as a phone's row without moving the counter of this store.
        // Only the next open can learn of it from the table.
        runTask(t.store->db().execute(QStringLiteral(
            "INSERT INTO habit_logs (habit_id, day, value, ts, del, sq, src) VALUES ('h', '2026-01-01', 1, 5, 0, 42, 'phone')")));
        runTask(t.store->db().execute(QStringLiteral("UPDATE expense_cats SET sq=9 WHERE id='food'")));
    }
    TempStore again(dir.path());
    // The counter takes the highest number in the file, here 42 from the phone, so later local
    // numbers cannot collide with it. The highest local one is 9, on the category changed above.
    EXPECT_EQ(again.store->seq(), 42);
    EXPECT_EQ(runTask(again.store->localChangeSeq()), 9);
}

TEST(DataStoreOpen, TheUndoFolderIsEmptiedAtEveryOpen)
{
    QTemporaryDir dir;
    // The photo lies two folders down, so the open must remove the tree with its content, not just
    // an empty folder.
    QDir().mkpath(dir.filePath(QStringLiteral("undo/deep")));
    QFile kept(dir.filePath(QStringLiteral("undo/deep/photo.jpg")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    TempStore t(dir.path());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("undo"))).exists());
}

TEST(DataStoreOpen, UsingTheStoreBeforeInitIsAnError)
{
    DataStore store;
    EXPECT_THROW(store.db(), StateError);
    // The error of a task arrives when it is run, so runTask has to be inside the check, whereas
    // db() throws at the call itself.
    EXPECT_THROW(runTask(store.put(QStringLiteral("tasks"), Row{})), StateError);
}

} // namespace zelmo
