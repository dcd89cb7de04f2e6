/*
 * Checks how a record's id and name become one file name in the vault folder, and that the stored
 * bytes stay reachable through that name. The naming and id rules are tried directly on Vault and
 * VaultFile, then a temporary store is taken through loading, deletion, undo, backup and restore.
 * One table of long and short names feeds both the direct check and the full round trip, so a
 * shortened name has to work at every step. Tests that insert rows by SQL reopen the store
 * afterwards, so that files() comes from a fresh load of the table.
 */
#include "core/format_error.h"
#include "data/data_store.h"
#include "data/vault.h"
#include "support/file_bytes.h"
#include "support/temp_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// A name of the given UTF-8 length: "glyph" repeated, then the extension.
QString nameOf(const QString &glyph, qsizetype bytes, const QString &ext)
{
    QString name;
    // The whole candidate is measured in UTF-8, because QString::size() counts UTF-16 units. The
    // result can fall short of the target by less than one glyph: four-byte glyphs with ".png" and
    // a target of 250 stop at 61 glyphs, 4 + 244 = 248 bytes, since one more would make 252.
    while ((name + glyph + ext).toUtf8().size() <= bytes)
        name += glyph;
    return name + ext;
}

struct NameCase {
    // Labels must differ from each other and be valid in a file name: besides marking failures,
    // they form the stored bytes and the name of each case's backup archive.
    const char *label;
    QString name;
};

// "<36-byte id>_" leaves 163 bytes of the 200 a vault name may take.
const QList<NameCase> &nameCases()
{
    // Built once on first use and kept for the whole run, so the returned reference stays valid
    // for every caller.
    static const QList<NameCase> cases{
        {"163 bytes, fits whole", QString(159, QLatin1Char('a')) + QStringLiteral(".pdf")},
        {"164 bytes, one over", QString(160, QLatin1Char('b')) + QStringLiteral(".pdf")},
        {"234 bytes", QString(229, QLatin1Char('c')) + QStringLiteral(".jpeg")},
        {"two-byte letters cut between two", nameOf(QString(QChar(0x00e9)), 230, QStringLiteral(".txt"))},
        {"three-byte signs cut mid-way", nameOf(QString(QChar(0x20ac)), 250, QStringLiteral(".csv"))},
        {"four-byte emoji cut mid-way", nameOf(QString::fromUtf8("\xf0\x9f\x98\x80"), 250, QStringLiteral(".png"))},
        {"one-byte short of a two-byte letter",
         QString(158, QLatin1Char('d')) + QString(3, QChar(0x00e9)) + QStringLiteral(".md")},
    };
    return cases;
}

// The files in the vault folder and in the undo folder.
QStringList filesIn(const TempStore &t)
{
    QStringList found;
    // A folder that does not exist lists as empty, so this works before anything has been put in
    // the undo folder.
    for (const QString &folder : {t.store->vaultDir(), t.path(QStringLiteral("undo"))})
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            found << QDir(folder).filePath(name);
    return found;
}

} // namespace

// Runs each name through diskName and checks the limit in bytes, not characters. With a 36-byte id
// and the underscore, 37 bytes are spent before the name starts, so a 163-byte name lands exactly
// on 200 and a 164-byte one has to be cut.
TEST(VaultNames, EveryNameFitsTheFileSystemWholeCharactersAndTheExtensionKept)
{
    const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    for (const NameCase &c : nameCases()) {
        const QString disk = Vault::diskName(id, c.name);
        const QByteArray bytes = disk.toUtf8();
        EXPECT_LE(bytes.size(), 200) << c.label;
        EXPECT_TRUE(disk.startsWith(id + QLatin1Char('_'))) << c.label;
        // A character split in two would not come back from UTF-8 as it was.
        EXPECT_EQ(QString::fromUtf8(bytes), disk) << c.label;
        // Taken from the last dot of the original name, so the check covers ".jpeg" and ".md" as
        // well as three-letter extensions.
        const QString ext = c.name.mid(c.name.lastIndexOf(QLatin1Char('.')));
        EXPECT_TRUE(disk.endsWith(ext)) << c.label;
        // Short names stay whole; long ones use the room to its last whole character.
        if (c.name.toUtf8().size() <= 163)
            EXPECT_EQ(disk, id + QLatin1Char('_') + c.name) << c.label;
        else
            EXPECT_GT(bytes.size(), 196) << c.label;
    }
    // The id and the name are each reduced to their last path component before they are joined:
    // "a/b" gives "b" and the name gives "z.txt". Reducing the joined text instead would leave
    // only "z.txt" and lose the id.
    EXPECT_EQ(Vault::diskName(QStringLiteral("a/b"), QStringLiteral("x\x01y/z.txt")), QStringLiteral("b_z.txt"));
}

// An id is accepted only if diskName would carry it unchanged. "p/q" would reduce to "q" and share
// q_a.pdf with the id "q", while "a_b" with "a.pdf" gives the same text as "a" with "b_a.pdf".
TEST(VaultNames, OnlyIdsThatNameTheirBytesAloneAreRead)
{
    // The two UUIDs differ only in letter case and count as two ids. The last entry sits on the
    // length limit: 100 characters pass, and 101 are refused below.
    const QStringList kept = {QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"),
                              QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"), QStringLiteral("f1"),
                              QString(100, QLatin1Char('a'))};
    // Each reduces to a name that another id's file has, or could have.
    const QStringList refused = {QString(),
                                 QStringLiteral("."),
                                 QStringLiteral(".."),
                                 QStringLiteral("p/q"),
                                 QStringLiteral("p\\q"),
                                 QStringLiteral("a_b"),
                                 QStringLiteral("a\x01"),
                                 QStringLiteral("a b"),
                                 QStringLiteral("caf\u00e9"),
                                 QString(101, QLatin1Char('a'))};
    // Everything but the id is the same valid data in each row, so a FormatError from fromMap can
    // only come from the id.
    auto rowOf = [](const QString &id) {
        return Row{{QStringLiteral("id"), id},          {QStringLiteral("name"), QStringLiteral("a.pdf")},
                   {QStringLiteral("path"), QString()}, {QStringLiteral("folder"), QString()},
                   {QStringLiteral("size"), qint64(1)}, {QStringLiteral("created"), qint64(1)}};
    };
    QSet<QString> names;
    for (const QString &id : kept) {
        EXPECT_NO_THROW(VaultFile::fromMap(rowOf(id))) << id.toStdString();
        // The id stands as it is at the start of its name, up to the one
        // underscore no id holds: no two ids share a name.
        EXPECT_EQ(Vault::diskName(id, QStringLiteral("a.pdf")), id + QStringLiteral("_a.pdf"));
        names.insert(Vault::diskName(id, QStringLiteral("a.pdf")));
    }
    // A set drops duplicates, so equal sizes mean that no two of the accepted ids produced the
    // same file name.
    EXPECT_EQ(names.size(), kept.size());
    for (const QString &id : refused)
        EXPECT_THROW(VaultFile::fromMap(rowOf(id)), FormatError) << id.toStdString();

    // Rows stored under such an id are left in the table, unread; the others
    // keep finding their bytes under today's names.
    TempStore t;
    const QString uuid = kept.first();
    writeFile(t.store->localPathFor(uuid, QStringLiteral("a.pdf")), "kept");
    // This one file is claimed by two of the rows below, "p/q" and "q"; only "q" may end up owning
    // it.
    writeFile(t.store->vaultDir() + QStringLiteral("/q_a.pdf"), "shared");
    t.query(QStringLiteral(
                "INSERT INTO files (id, name, path, folder, size, created) "
                "VALUES (?, 'a.pdf', ?, '', 4, 1), ('p/q', 'a.pdf', ?, '', 6, 1), ('q', 'a.pdf', ?, '', 6, 1)"),
            {uuid, t.store->localPathFor(uuid, QStringLiteral("a.pdf")),
             t.store->vaultDir() + QStringLiteral("/q_a.pdf"), t.store->vaultDir() + QStringLiteral("/q_a.pdf")});
    t.reopen();
    QStringList ids;
    for (const VaultFilePtr &file : t.store->files())
        ids << file->id;
    // Sorted because the load order is not what is being checked; the UUID begins with a digit and
    // so comes before "q".
    ids.sort();
    EXPECT_EQ(ids, (QStringList{uuid, QStringLiteral("q")}));
    EXPECT_EQ(readFile(t.store->localPathFor(uuid, QStringLiteral("a.pdf"))), QByteArray("kept"));
    // All three rows are still live in the table, which shows that the refused one was skipped at
    // load and not marked as deleted.
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM files WHERE del=0")).size(), 3);
}

TEST(VaultNames, AFileKeepsItsBytesThroughReloadDeleteUndoBackupAndRestore)
{
    // Both folders are declared outside the loop so that they outlive each case's store; the
    // archive has to be there after the record it describes is deleted.
    QTemporaryDir picked;
    QTemporaryDir saved;
    for (const NameCase &c : nameCases()) {
        SCOPED_TRACE(c.label);
        TempStore t;
        const QByteArray bytes = QByteArray("bytes of ") + c.label;
        // The source file carries the full long name on disk. The longest case is 250 bytes,
        // within the 255 that common file systems allow for one name.
        ASSERT_FALSE(writeFile(picked.filePath(c.name), bytes).isEmpty());
        runTask(t.store->addFiles({picked.filePath(c.name)}, QStringLiteral("Docs")));
        ASSERT_EQ(t.store->files().size(), 1);
        const VaultFilePtr added = t.store->files().first();
        EXPECT_EQ(added->name, c.name);
        EXPECT_EQ(added->path, t.store->localPathFor(added->id, c.name));

        t.reopen();
        ASSERT_EQ(t.store->files().size(), 1);
        const VaultFilePtr loaded = t.store->files().first();
        EXPECT_EQ(loaded->name, c.name);
        EXPECT_EQ(loaded->path, added->path);
        EXPECT_TRUE(t.store->hasLocalFile(*loaded));
        EXPECT_EQ(readFile(loaded->path), bytes);

        const QString archive = saved.filePath(QString::fromLatin1(c.label) + QStringLiteral(".zip"));
        // The backup is taken while the record is live, because the import further down has to
        // restore it after a permanent delete.
        runTask(t.store->exportBackup(archive, {}));

        DeletionPtr undoable = runTask(t.store->deleteFile(loaded, true));
        // Exactly one file across both folders means the bytes moved to the undo folder: two would
        // be a leftover copy, none would be a loss.
        EXPECT_EQ(filesIn(t).size(), 1);
        EXPECT_FALSE(QFile::exists(loaded->path));
        runTask(undoable->undo());
        ASSERT_EQ(t.store->files().size(), 1);
        EXPECT_EQ(readFile(t.store->files().first()->path), bytes);

        runTask(t.store->deleteFile(t.store->files().first()));
        EXPECT_TRUE(t.store->files().isEmpty());
        // Deleting without an undo copy must leave both folders empty, which also shows that the
        // earlier undo left nothing behind.
        EXPECT_EQ(filesIn(t), QStringList());

        // The import has to bring back a record this same store has deleted, with bytes that now
        // exist only in the archive.
        runTask(t.store->importBackup(archive));
        ASSERT_EQ(t.store->files().size(), 1);
        const VaultFilePtr restored = t.store->files().first();
        EXPECT_EQ(restored->name, c.name);
        EXPECT_EQ(restored->path, t.store->localPathFor(restored->id, c.name));
        EXPECT_EQ(readFile(restored->path), bytes);
        t.reopen();
        ASSERT_EQ(t.store->files().size(), 1);
        EXPECT_EQ(readFile(t.store->files().first()->path), bytes);
    }
}

TEST(VaultNames, BytesStoredUnderAnotherNameOfTheirIdAreFoundAtLoad)
{
    TempStore t;
    // 190 letters and ".pdf" make 194 bytes; with the 37-byte prefix that is 231, so the path
    // expected for this id uses a shortened name.
    const QString name = QString(190, QLatin1Char('e')) + QStringLiteral(".pdf");
    const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    // Bytes kept under a name the record no longer has: the name it had
    // before the user renamed it, or one a backup of another device wrote.
    const QString older = t.store->vaultDir() + QLatin1Char('/') + id + QStringLiteral("_Scan 3.pdf");
    writeFile(older, "kept bytes");
    writeFile(t.store->vaultDir() + QStringLiteral("/other_") + name, "another record's bytes");
    // The second row, "thief", points at a file whose name starts with another id. Its stored path
    // alone must not be enough to claim those bytes.
    t.query(QStringLiteral("INSERT INTO files (id, name, path, folder, size, created) "
                           "VALUES (?, ?, ?, '', 10, 1), (?, ?, ?, '', 10, 1)"),
            {id, name, older, QStringLiteral("thief"), name, t.store->vaultDir() + QStringLiteral("/other_") + name});
    t.reopen();
    ASSERT_EQ(t.store->files().size(), 2);
    for (const VaultFilePtr &file : t.store->files())
        EXPECT_EQ(file->path, t.store->localPathFor(file->id, name));
    EXPECT_EQ(readFile(t.store->localPathFor(id, name)), QByteArray("kept bytes"));
    // The bytes were moved to the expected name, not copied, so the older file is gone after the
    // load.
    EXPECT_FALSE(QFile::exists(older));
    // Bytes named for another id are never taken.
    for (const VaultFilePtr &file : t.store->files()) {
        // The record itself still loads; it just has no local bytes, and the file it pointed at
        // stays where it was.
        if (file->id == QStringLiteral("thief")) {
            EXPECT_FALSE(t.store->hasLocalFile(*file));
        }
    }
    EXPECT_TRUE(QFile::exists(t.store->vaultDir() + QStringLiteral("/other_") + name));

    // The row still holds the older path; a backup names the bytes as they lie now.
    QTemporaryDir saved;
    const QString archive = saved.filePath(QStringLiteral("older.zip"));
    runTask(t.store->exportBackup(archive, {}));
    // A second, empty store proves that the archive alone is enough to find the bytes under the
    // current name.
    TempStore other;
    runTask(other.store->importBackup(archive));
    EXPECT_EQ(readFile(other.store->localPathFor(id, name)), QByteArray("kept bytes"));
}

} // namespace zelmo
