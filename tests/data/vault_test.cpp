/*
 * Drives the vault side of DataStore against a temporary store: adding files, editing their
 * metadata, deleting with and without undo, journal media, permissions and a full wipe. Each test
 * calls the store, then compares what it shows in memory with the files on disk, the database rows
 * and the signals emitted. Reopening the store separates what was really saved from what was only
 * held in memory. Failures are provoked by removing files or by a database trigger, to see which
 * state survives them.
 */
#include "data/data_store.h"
#include "data/sql_error.h"
#include "support/diag_file.h"
#include "support/file_bytes.h"
#include "support/temp_store.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Gives each test its own log, store and folder of source files, so nothing carries over from one
// test to the next.
struct VaultTest : testing::Test {
    // Declared before the store, so it is constructed first and destroyed last, and covers the
    // store's whole life.
    DiagFile log;
    TempStore t;
    QTemporaryDir picked;

    VaultFilePtr addOne(const QString &name = QStringLiteral("receipt.pdf"),
                        const QString &folder = QStringLiteral("Receipts"))
    {
        runTask(t.store->addFiles({writeFile(picked.filePath(name), "%PDF bytes")}, folder));
        // Takes the last record as the new one, which relies on the store appending added files
        // and on no other add running meanwhile.
        return t.store->files().last();
    }
};

} // namespace

// The same source is passed twice in one call. That must give two records with their own ids and
// paths, since the id is what keeps equal names apart in the vault folder.
TEST_F(VaultTest, AddingCopiesEachFileUnderANewId)
{
    const QString source = writeFile(picked.filePath(QStringLiteral("scan.jpg")), "jpeg bytes");
    QSignalSpy changed(t.store.get(), &DataStore::changed);
    runTask(t.store->addFiles({source, source}, QStringLiteral("Receipts")));
    // One signal for the whole call, not one per file, so listeners refresh once.
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(t.store->files().size(), 2);
    const VaultFile &a = *t.store->files()[0];
    const VaultFile &b = *t.store->files()[1];
    EXPECT_NE(a.id, b.id);
    for (const VaultFile &file : {a, b}) {
        EXPECT_EQ(file.path, t.store->localPathFor(file.id, QStringLiteral("scan.jpg")));
        EXPECT_EQ(readFile(file.path), QByteArray("jpeg bytes"));
        // "jpeg bytes" is ten bytes long, so the recorded size is that of the copied content.
        EXPECT_EQ(file.size, 10);
        EXPECT_EQ(file.folder, QStringLiteral("Receipts"));
        // Exact equality works because the test clock stands still unless a test sets it.
        EXPECT_EQ(file.created, t.clock.now());
    }
    t.reopen();
    EXPECT_EQ(t.store->files().size(), 2);
    EXPECT_TRUE(t.store->hasLocalFile(*t.store->files()[0]));
}

TEST_F(VaultTest, AddingHandsBackTheRecordsOfItsOwnCopies)
{
    const QString a = writeFile(picked.filePath(QStringLiteral("a.pdf")), "a");
    const QString b = writeFile(picked.filePath(QStringLiteral("b.pdf")), "bb");
    const QString c = writeFile(picked.filePath(QStringLiteral("c.pdf")), "ccc");
    // Two adds at once: each gets its own records, whichever lands last.
    QCoro::Task<QList<VaultFilePtr>> first = t.store->addFiles({a, b}, QStringLiteral("Receipts"));
    // A QCoro task starts running when it is called, so this add begins before the first one has
    // been awaited.
    QCoro::Task<QList<VaultFilePtr>> second = t.store->addFiles({c}, QString());
    const QList<VaultFilePtr> mine = runTask(std::move(first));
    const QList<VaultFilePtr> theirs = runTask(std::move(second));
    ASSERT_EQ(mine.size(), 2);
    ASSERT_EQ(theirs.size(), 1);
    EXPECT_EQ(mine[0]->name, QStringLiteral("a.pdf"));
    EXPECT_EQ(mine[1]->name, QStringLiteral("b.pdf"));
    EXPECT_EQ(theirs[0]->name, QStringLiteral("c.pdf"));
    EXPECT_EQ(t.store->files().size(), 3);
    // The pointers are compared, so the returned records must be the very objects in the store's
    // list and not equal copies.
    for (const VaultFilePtr &file : mine + theirs)
        EXPECT_TRUE(t.store->files().contains(file));
}

TEST_F(VaultTest, AFailingCopyFailsTheCallAndKeepsWhatWasAdded)
{
    const QString good = writeFile(picked.filePath(QStringLiteral("a.txt")), "a");
    QSignalSpy changed(t.store.get(), &DataStore::changed);
    EXPECT_THROW(runTask(t.store->addFiles({good, picked.filePath(QStringLiteral("missing.txt"))}, QString())),
                 AppError);
    EXPECT_EQ(t.store->files().size(), 1);
    // No signal goes out for a call that fails part-way, even though files() has grown by one.
    EXPECT_EQ(changed.count(), 0);
}

// Only the last component of a stored path counts, with both slash and backslash taken as
// separators whatever the platform. Paths that leave no usable name, such as "..", "folder/" or an
// empty one, become "file", and control characters turn into underscores.
TEST_F(VaultTest, StoredPathsFromAnyDeviceMapIntoThisVault)
{
    const struct {
        const char *stored;
        const char *name;
    } cases[] = {
        {"/storage/emulated/0/Android/data/vault/abc_photo.jpg", "abc_photo.jpg"},
        {"C:\\Users\\asha\\AppData\\vault\\abc_scan.pdf", "abc_scan.pdf"},
        {"..", "file"},
        {"folder/", "file"},
        {"", "file"},
        {"../../etc/passwd", "passwd"},
        {"bad\x01name\x1f.txt", "bad_name_.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.store->vaultPathOf(QString::fromUtf8(c.stored)),
                  t.store->vaultDir() + QLatin1Char('/') + QLatin1String(c.name))
            << c.stored;
    // A NUL is replaced like any other control character; the name is not cut short at it.
    EXPECT_EQ(DataStore::safeName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QStringLiteral("a_b"));
}

// The limit is in bytes: 300 two-byte letters and ".jpeg" make 605, which must come down to 200 or
// less with the extension whole.
TEST_F(VaultTest, LongNamesAreCutToTheFileSystemsLimitKeepingTheExtension)
{
    const QString longName = QString(300, QChar(0x00e9)) + QStringLiteral(".jpeg");
    const QString safe = DataStore::safeName(longName);
    EXPECT_LE(safe.toUtf8().size(), 200);
    EXPECT_TRUE(safe.endsWith(QLatin1String(".jpeg")));
    const QString path = writeFile(picked.filePath(QStringLiteral("x")), "x");
    runTask(t.store->addFiles({path}, QString()));
    VaultFilePtr file = t.store->files().last();
    // A real copy shows that the file system accepts the name. QFile::copy refuses an existing
    // target, but the record's own bytes lie under the name "x", so the two do not collide.
    EXPECT_TRUE(QFile::copy(path, t.store->localPathFor(file->id, longName)));
}

TEST_F(VaultTest, EditedNamesFoldersAndTagsAreStored)
{
    // Dereferencing makes a copy, so the edits below stay private until saveFileMeta is called.
    VaultFile file = *addOne();
    file.name = QStringLiteral("Rent receipt.pdf");
    file.folder = QStringLiteral("Home");
    file.tags = {QStringLiteral("rent"), QStringLiteral("2026")};
    runTask(t.store->saveFileMeta(file));
    EXPECT_EQ(t.store->files().first()->name, QStringLiteral("Rent receipt.pdf"));
    t.reopen();
    const VaultFile &stored = *t.store->files().first();
    EXPECT_EQ(stored.name, QStringLiteral("Rent receipt.pdf"));
    EXPECT_EQ(stored.folder, QStringLiteral("Home"));
    EXPECT_EQ(stored.tags, (QStringList{QStringLiteral("rent"), QStringLiteral("2026")}));
    // The bytes stay where they were stored.
    EXPECT_TRUE(t.store->hasLocalFile(stored));
}

TEST_F(VaultTest, SavedMetadataReplacesThePublishedRecordWithAStoredCopy)
{
    // A second record is added first so that the edited one is last; this shows that the
    // replacement keeps its position and leaves its neighbour alone.
    addOne(QStringLiteral("lease.pdf"));
    VaultFilePtr published = addOne();
    VaultFile edited = *published;
    edited.name = QStringLiteral("Rent receipt.pdf");
    edited.tags = {QStringLiteral("rent")};
    QSignalSpy changed(t.store.get(), &DataStore::changed);
    runTask(t.store->saveFileMeta(edited));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(t.store->files().size(), 2);
    const VaultFilePtr shown = t.store->files().last();
    EXPECT_EQ(shown->name, QStringLiteral("Rent receipt.pdf"));
    EXPECT_EQ(shown->tags, QStringList{QStringLiteral("rent")});
    EXPECT_EQ(t.store->visibleFiles().last()->name, QStringLiteral("Rent receipt.pdf"));
    EXPECT_EQ(t.store->files().first()->name, QStringLiteral("lease.pdf"));
    // What the list shows is what was written, not the caller's object.
    edited.name = QStringLiteral("changed later.pdf");
    EXPECT_EQ(shown->name, QStringLiteral("Rent receipt.pdf"));
    // Anyone still holding the old pointer keeps seeing the old values, because the store swaps in
    // a new object instead of changing the published one.
    EXPECT_EQ(published->name, QStringLiteral("receipt.pdf"));
}

TEST_F(VaultTest, AFailedMetadataWriteLeavesThePublishedRecordAsItWas)
{
    // The record has to be added before the trigger exists, since the trigger refuses every insert
    // into the files table.
    VaultFilePtr published = addOne();
    VaultFile edited = *published;
    edited.name = QStringLiteral("Rent receipt.pdf");
    edited.folder = QStringLiteral("Home");
    edited.tags = {QStringLiteral("rent")};
    // The row's write fails, as on a full disk.
    runTask(t.store->db().execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON files BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    QSignalSpy changed(t.store.get(), &DataStore::changed);
    EXPECT_THROW(runTask(t.store->saveFileMeta(edited)), SqlError);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(t.store->files().size(), 1);
    // Compares pointers: after a failed write the list must still hold the same object, not a
    // rebuilt one with equal values.
    EXPECT_EQ(t.store->files().first(), published);
    EXPECT_EQ(published->name, QStringLiteral("receipt.pdf"));
    EXPECT_EQ(published->folder, QStringLiteral("Receipts"));
    EXPECT_TRUE(published->tags.isEmpty());
    // Loading again from the table shows that the row kept its old values too, not just the copy
    // in memory.
    t.reopen();
    ASSERT_EQ(t.store->files().size(), 1);
    EXPECT_EQ(t.store->files().first()->name, QStringLiteral("receipt.pdf"));
}

TEST_F(VaultTest, DeleteWithUndoCopyComesBackWhole)
{
    VaultFilePtr file = addOne();
    const QString path = file->path;
    DeletionPtr deletion = runTask(t.store->deleteFile(file, true));
    EXPECT_TRUE(t.store->files().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    // The kept copy has the same file name as in the vault and only the folder differs, so the
    // name alone is enough to find it.
    EXPECT_TRUE(QFile::exists(t.path(QStringLiteral("undo/")) + QFileInfo(path).fileName()));
    runTask(deletion->undo());
    ASSERT_EQ(t.store->files().size(), 1);
    EXPECT_EQ(readFile(t.store->files().first()->path), QByteArray("%PDF bytes"));
}

TEST_F(VaultTest, AnUndoThatCannotBringTheBytesBackFailsAndTheRecordStaysDeleted)
{
    VaultFilePtr file = addOne();
    DeletionPtr deletion = runTask(t.store->deleteFile(file, true));
    // Removing the kept copy leaves the undo with nothing to restore from.
    QFile::remove(t.path(QStringLiteral("undo/")) + QFileInfo(file->path).fileName());
    EXPECT_ANY_THROW(runTask(deletion->undo()));
    EXPECT_TRUE(t.store->files().isEmpty());
    // The row must remain marked as deleted. A live row without its bytes would come back as a
    // broken record at the next load.
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM files WHERE del=0")).size(), 0);
    t.reopen();
    EXPECT_TRUE(t.store->files().isEmpty());
}

TEST_F(VaultTest, CopiesAreTheOwnersOnlyAndNeverExecutable)
{
    constexpr auto owner = QFile::ReadOwner | QFile::WriteOwner;
    // A folder needs the execute bit before its owner can enter it, so folders get one more bit
    // than the files inside.
    constexpr auto ownerFolder = owner | QFile::ExeOwner;
    const QString script = writeFile(picked.filePath(QStringLiteral("run.sh")), "#!/bin/sh\n");
    // In Qt's flags the four digits stand for owner, user, group and other, so this is full access
    // for the owner plus read and execute for everyone else. A copy that inherited the source's
    // permissions would fail the checks below.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::Permissions(0x7755)));
    runTask(t.store->addFiles({script}, QString()));
    VaultFilePtr media = runTask(t.store->addJournalFile(script, QStringLiteral("Voice.m4a")));
    // The owner, group and other bits; the "user" ones repeat the owner.
    for (const VaultFilePtr &file : {t.store->files().first(), media})
        EXPECT_EQ(QFileInfo(file->path).permissions() & 0x70ff, owner) << file->name.toStdString();
    EXPECT_EQ(QFileInfo(t.store->vaultDir()).permissions() & 0x70ff, ownerFolder);
    // A delete with an undo copy puts a file into the undo folder, so that there is a folder whose
    // permissions can be checked.
    runTask(t.store->deleteFile(media, true));
    EXPECT_EQ(QFileInfo(t.path(QStringLiteral("undo"))).permissions() & 0x70ff, ownerFolder);

    // A vault folder left open by an older version is closed at open.
    ASSERT_TRUE(QFile::setPermissions(t.store->vaultDir(), QFile::Permissions(0x7755)));
    t.reopen();
    EXPECT_EQ(QFileInfo(t.store->vaultDir()).permissions() & 0x70ff, ownerFolder);
}

TEST_F(VaultTest, FinishingADeleteFreesTheKeptCopyAndUndoThenDoesNothing)
{
    VaultFilePtr file = addOne();
    DeletionPtr deletion = runTask(t.store->deleteFile(file, true));
    runTask(deletion->finish());
    EXPECT_TRUE(QDir(t.path(QStringLiteral("undo"))).isEmpty());
    // The undo must return quietly: finishing has given up the kept copy, and the record stays
    // deleted without an error.
    runTask(deletion->undo());
    EXPECT_TRUE(t.store->files().isEmpty());
}

TEST_F(VaultTest, ADeleteWhoseBytesAreElsewhereStillDeletesTheRecord)
{
    VaultFilePtr file = addOne();
    QFile::remove(file->path);
    DeletionPtr deletion = runTask(t.store->deleteFile(file, true));
    // The missing bytes are noted once in the log as a handled error and do not reach the caller
    // as an exception.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled data/data_store:424")).size(), 1);
    // There were no bytes to keep at the time of the delete, so the undo succeeds with the record
    // alone. That differs from a kept copy that is lost later, where the undo fails.
    runTask(deletion->undo());
    ASSERT_EQ(t.store->files().size(), 1);
    EXPECT_FALSE(t.store->hasLocalFile(*t.store->files().first()));
}

TEST_F(VaultTest, JournalMediaStaysOutOfTheVaultScreen)
{
    addOne();
    QSignalSpy changed(t.store.get(), &DataStore::changed);
    VaultFilePtr media = runTask(t.store->addJournalFile(writeFile(picked.filePath(QStringLiteral("rec.m4a")), "audio"),
                                                         QStringLiteral("Voice note.m4a")));
    // The signal stays silent because nothing in the visible list has changed.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(media->folder, QStringLiteral(".journal"));
    EXPECT_EQ(media->name, QStringLiteral("Voice note.m4a"));
    // files() counts the journal recording too; visibleFiles() is the list that leaves it out.
    EXPECT_EQ(t.store->files().size(), 2);
    ASSERT_EQ(t.store->visibleFiles().size(), 1);
    EXPECT_EQ(t.store->visibleFiles().first()->name, QStringLiteral("receipt.pdf"));
}

TEST_F(VaultTest, RemovingLocalBytesKeepsTheRecord)
{
    VaultFilePtr file = addOne();
    t.store->removeLocalBytes(*file);
    EXPECT_FALSE(QFile::exists(file->path));
    // The second call finds nothing to remove. It must not throw, and it accounts for the single
    // log line expected below.
    t.store->removeLocalBytes(*file);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled data/data_store:383")).size(), 1);
    EXPECT_EQ(t.store->files().size(), 1);
}

TEST_F(VaultTest, WipeAllLeavesAFreshStoreAndTheLog)
{
    VaultFilePtr file = addOne();
    runTask(t.store->saveTask(Task(QStringLiteral("a"), QStringLiteral("x"))));
    // Kept across the wipe to check that its undo cannot bring the old record back.
    DeletionPtr early = runTask(t.store->deleteFile(file, true));
    writeFile(t.path(QStringLiteral("quenby.db.bak-v3")), "old");
    // A file that is not the store's own, to show that the wipe removes selected files and does
    // not empty the folder.
    writeFile(t.path(QStringLiteral("other.dat")), "kept");
    QSignalSpy changes(t.store.get(), &DataStore::localChanges);

    runTask(t.store->wipeAll());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(t.store->seq(), 0);
    EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("quenby.db.bak-v3"))));
    EXPECT_TRUE(QFile::exists(t.path(QStringLiteral("other.dat"))));
    EXPECT_TRUE(QFile::exists(log.path()));
    EXPECT_TRUE(t.store->tasks().isEmpty() && t.store->files().isEmpty());
    // The ten default categories are there again, so the wipe ends with a newly set up database
    // and not just empty tables.
    EXPECT_EQ(t.query(QStringLiteral("SELECT COUNT(*) AS n FROM expense_cats")).value(0).value(QStringLiteral("n")),
              qint64(10));
    EXPECT_EQ(t.query(QStringLiteral("SELECT COUNT(*) AS n FROM tasks")).value(0).value(QStringLiteral("n")),
              qint64(0));

    // An undo handle from before the wipe has nothing to bring back.
    runTask(early->undo());
    EXPECT_TRUE(t.store->files().isEmpty());
    EXPECT_TRUE(QDir(t.store->vaultDir()).isEmpty());
}

} // namespace zelmo
