/*
 * Feeds damaged, contradictory and oversized backup archives to the data store's import and checks
 * that a refusal leaves the records and files as they were. The archives are built byte by byte:
 * deflateRepeated makes the compressed data, writeRawZip lays out the zip, and withJson and
 * withFiles wrap both into functions that write one archive into a folder. That gives entries with
 * repeated names, wrong sizes or enormous contents. stateOf takes a picture of the store before
 * and after each attempt. The last two tests restore good backups and follow the progress reports.
 */
#include "core/app_error.h"
#include "core/format_error.h"
#include "data/data_store.h"
#include "data/sync_table.h"
#include "support/file_bytes.h"
#include "support/temp_store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

namespace zelmo {

namespace {

// Writes a row as name=type:value parts, so a text id of t1 becomes "id=QString:t1;". With the
// type included, a value that turns from a number into the same digits as text still shows as a
// change.
QByteArray dump(const Row &row)
{
    QByteArray out;
    for (const Row::Entry &entry : row)
        out += entry.first.toUtf8() + '=' + entry.second.typeName() + ':' + entry.second.toString().toUtf8() + ';';
    return out;
}

// Every file and folder under the data folder with the hash of its bytes,
// and every row of every table with its change columns: what a refused
// restore must leave exactly as it was. The -wal and -shm files and logs
// may change without a write, so they are left out.
QMap<QString, QByteArray> stateOf(TempStore &t)
{
    QMap<QString, QByteArray> state;
    // Hidden and system entries are included, so a leftover of a failed restore shows up even
    // under a name that a plain listing would skip.
    QDirIterator it(t.folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = info.fileName();
        if (name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")) ||
            name.endsWith(QLatin1String(".log")))
            continue;
        // Folders get a fixed word in place of a hash, so an empty folder that appears or vanishes
        // also changes the result.
        state.insert(QDir(t.folder).relativeFilePath(info.filePath()),
                     info.isDir() ? QByteArray("folder")
                                  : QCryptographicHash::hash(readFile(info.filePath()), QCryptographicHash::Sha256));
    }
    for (const SyncTable &table : SyncTable::all()) {
        // There is no condition on the deleted mark, so a row that a restore had only marked would
        // differ here. The rows are numbered in the order of their first column.
        const Rows rows = t.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table.name));
        for (qsizetype i = 0; i < rows.size(); ++i)
            state.insert(table.name + QLatin1Char('/') + QString::number(i), dump(rows.at(i)));
    }
    return state;
}

// Gives the store one task, one note and one vault file to lose. The picked folder is separate
// from the store's own, so neither the source file nor an archive written there later enters
// stateOf.
void fill(TempStore &t, QTemporaryDir &picked)
{
    runTask(t.store->saveTask(Task(QStringLiteral("t1"), QStringLiteral("Renew passport"))));
    runTask(t.store->saveNote(Note(QStringLiteral("n1"))));
    writeFile(picked.filePath(QStringLiteral("lease.pdf")), "lease bytes");
    runTask(t.store->addFiles({picked.filePath(QStringLiteral("lease.pdf"))}, QStringLiteral("Home")));
}

// --- archives written byte by byte --------------------------------------------

// A raw deflate stream of the prefix followed by many mebibytes of one
// byte, made without deflating them all: after a full flush the encoder
// forgets what came before, so every mebibyte deflates to the same bytes.
struct Deflated {
    QByteArray bytes;
    // The checksum and the size describe the data before compression, and both headers copy them
    // as they stand. A case can change either one to make an entry lie about its contents.
    quint32 crc = 0;
    qint64 size = 0;
};

// Compresses the prefix and at most two blocks, then repeats the packed block. For 4 mebibytes,
// blocks 0 and 1 go through the encoder and blocks 2 and 3 are copies. With 0 mebibytes the stream
// holds the prefix alone, which is how plain uses it.
Deflated deflateRepeated(const QByteArray &prefix, char fill, int mebibytes)
{
    z_stream z{};
    // Negative window bits make a raw stream without the zlib header and trailer, which is the
    // form a zip entry holds.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    auto run = [&z](const QByteArray &in, int flush) {
        // Each call has to fit its whole output into one buffer, since there is no loop to fetch
        // the rest. The 64 bytes on top of the bound leave room for the flush marker.
        QByteArray out(int(deflateBound(&z, uLong(in.size()))) + 64, Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        out.truncate(out.size() - qsizetype(z.avail_out));
        return out;
    };
    const QByteArray block(1 << 20, fill);
    Deflated d;
    // The full flush ends the prefix on a byte boundary and clears the window, so the first block
    // cannot refer back to the prefix.
    d.bytes = run(prefix, Z_FULL_FLUSH);
    QByteArray packed;
    for (int i = 0; i < mebibytes; ++i) {
        // The second block is compressed only to prove that it comes out the same as the first.
        // The copies that follow rest on that being true.
        if (i < 2) {
            const QByteArray once = run(block, Z_FULL_FLUSH);
            if (i == 1) {
                EXPECT_EQ(once, packed);
            }
            packed = once;
            // Makes room for all the copies at once, so that the stream does not have to be moved
            // again and again as it grows.
            d.bytes.reserve(d.bytes.size() + packed.size() * mebibytes);
        }
        d.bytes += packed;
    }
    // Without this closing block the stream would have no end, and an inflater would wait for more
    // data.
    d.bytes += run(QByteArray(), Z_FINISH);
    deflateEnd(&z);

    const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef *>(block.constData()), uInt(block.size()));
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(prefix.constData()), uInt(prefix.size()));
    // crc32_combine joins two checksums knowing only the length of the second part, so hundreds of
    // mebibytes need not exist in memory to be summed.
    for (int i = 0; i < mebibytes; ++i)
        crc = crc32_combine(crc, blockCrc, block.size());
    d.crc = quint32(crc);
    // Widened before the multiplication: 4095 blocks come to 4293918720 bytes, more than a 32-bit
    // int can hold.
    d.size = prefix.size() + qint64(block.size()) * mebibytes;
    return d;
}

// One zip entry as it will be written. The name is taken as raw bytes and is not checked, so
// slashes, control characters and repeats all pass.
struct RawEntry {
    QByteArray name;
    Deflated data;
};

template<typename T>
void put(QByteArray &out, T value)
{
    // Zip fields are little-endian whatever the machine's own order is. Callers name the type
    // explicitly because it sets the width: put<quint16> of 20 writes the two bytes 14 00 in hex,
    // where a bare 20 would be an int and take four.
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), sizeof(T));
}

// The fields both headers share, from "version needed" to the name's length.
void putCommon(QByteArray &out, const RawEntry &e)
{
    // These ten fields take 26 bytes. With its signature the local header comes to 30 bytes; with
    // the signature, the "made by" field and the fields after the shared part, the central one
    // comes to 46. A field added or widened here would shift everything behind it in both.
    put<quint16>(out, 20);
    put<quint16>(out, 0);    // flags
    put<quint16>(out, 8);    // deflate
    put<quint16>(out, 0);    // time
    put<quint16>(out, 0x21); // 1 January 1980
    put<quint32>(out, e.data.crc);
    // The packed size comes from the real bytes, so a reader still finds the next entry even when
    // the unpacked size after it is untrue.
    put<quint32>(out, quint32(e.data.bytes.size()));
    put<quint32>(out, quint32(e.data.size));
    put<quint16>(out, quint16(e.name.size()));
    put<quint16>(out, 0); // extra field
}

// Writes the entries, then the central directory that lists them again, then the end record that
// says where the directory lies. The positions are 32-bit, so the archive itself must stay below 4
// GiB, although its contents may unpack to far more.
QString writeRawZip(const QString &path, const QList<RawEntry> &entries)
{
    QByteArray out;
    QList<quint32> offsets;
    for (const RawEntry &e : entries) {
        // Noted before the header is written, because the directory must point to the start of the
        // local header and not to the data.
        offsets << quint32(out.size());
        put<quint32>(out, 0x04034b50);
        putCommon(out, e);
        out += e.name + e.data.bytes;
    }
    const quint32 central = quint32(out.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        put<quint32>(out, 0x02014b50);
        put<quint16>(out, 20); // made by
        putCommon(out, entries.at(i));
        for (int field = 0; field < 3; ++field) // comment, disk, internal attributes
            put<quint16>(out, 0);
        // External attributes, left at zero.
        put<quint32>(out, 0);
        put<quint32>(out, offsets.at(i));
        out += entries.at(i).name;
    }
    const quint32 end = quint32(out.size());
    put<quint32>(out, 0x06054b50);
    // Two 16-bit disk numbers in one write, both zero for an archive in a single piece.
    put<quint32>(out, 0);
    // The count is written twice: the entries on this disk and the entries in all.
    put<quint16>(out, quint16(entries.size()));
    put<quint16>(out, quint16(entries.size()));
    // The directory's length, followed by its position. A reader starts from this record, so a
    // wrong value here would hide every entry.
    put<quint32>(out, end - central);
    put<quint32>(out, central);
    // The length of the archive comment; zero ends the file here.
    put<quint16>(out, 0);
    writeFile(path, out);
    return path;
}

Deflated plain(const QByteArray &text)
{
    return deflateRepeated(text, ' ', 0);
}

// Makes the whole data.json for a number of vault rows that differ only in their ids f0, f1 and so
// on. All of them share the one path, so a count above 1 gives several records for a single file.
QByteArray fileRows(int count, const QByteArray &path)
{
    QByteArray rows;
    for (int i = 0; i < count; ++i)
        rows += QByteArray(i ? "," : "") + R"({"id":"f)" + QByteArray::number(i) + R"(","name":"big.bin","path":")" +
                path + R"(","folder":"","size":1,"created":1})";
    return R"({"settings":{},"tables":{"files":[)" + rows + "]}}";
}

// --- the cases ------------------------------------------------------------------

struct HostileCase {
    // Shown with any failure, since all the cases run inside one test.
    const char *label;
    // Writes the archive into the folder and returns its path.
    std::function<QString(const QTemporaryDir &)> make;
    // The message of the refusal; empty when any error will do.
    QString message;
};

// Returns a function that writes the archive later, once the test has a folder for it. It keeps
// its own copies of the text and entries, because the arguments are gone by the time it runs.
// data.json comes first, and an entry passed in under that same name would be a second one.
std::function<QString(const QTemporaryDir &)> withJson(QByteArray json, QList<RawEntry> entries = {})
{
    return [json, entries](const QTemporaryDir &dir) {
        QList<RawEntry> all{{"data.json", plain(json)}};
        all += entries;
        return writeRawZip(dir.filePath(QStringLiteral("backup.zip")), all);
    };
}

const QString notABackup = QStringLiteral("Not a Zelmo backup");

// Builds the exact refusal text. Rows count from 1 within their own table, so the second task
// gives: row 2 of "tasks" cannot be read. The two texts go in with a single arg call, so a percent
// sign in one would not be taken for a place to fill.
QString unreadable(int row, const char *table, const char *why)
{
    return QStringLiteral("The backup cannot be restored: row %1 of \"%2\" cannot be read (%3)")
        .arg(row)
        .arg(QLatin1String(table), QLatin1String(why));
}

// Dots, slashes, underscores and control characters all fall outside this rule, which is what the
// cases on vault ids rely on.
const char *const badFileId = "A file's id must be 1 to 100 letters, digits or dashes";

// A backup of vault files, each row with its bytes under the name its path
// gives, as a phone writes them.
std::function<QString(const QTemporaryDir &)> withFiles(const QList<std::pair<QString, QString>> &idsAndNames)
{
    QJsonArray rows;
    QList<RawEntry> entries;
    for (const auto &[id, name] : idsAndNames) {
        // Numbered, so that no two entries share a name.
        const QString disk = QString::number(rows.size()) + QLatin1Char('-') + id + QLatin1Char('_') + name;
        rows.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("path"), QStringLiteral("/sdcard/vault/") + disk},
                                {QStringLiteral("folder"), QString()},
                                {QStringLiteral("size"), 5},
                                {QStringLiteral("created"), 1}});
        entries.append({"vault/" + disk.toUtf8(), plain("bytes")});
    }
    const QJsonObject root{{QStringLiteral("settings"), QJsonObject()},
                           {QStringLiteral("tables"), QJsonObject{{QStringLiteral("files"), rows}}}};
    return withJson(QJsonDocument(root).toJson(QJsonDocument::Compact), entries);
}

// Each case pairs a way to write an archive with the message its refusal must carry. Nothing is
// written here; the archives are made one at a time by the test.
QList<HostileCase> hostileCases()
{
    // A complete task that can be read, placed before bad rows to show that a good start does not
    // let the rest through.
    const QByteArray task = R"({"id":"t9","title":"From backup","priority":1,"repeat":"none","created":7})";
    // The message tells which check has to catch the case. A wrong shape, such as tables being a
    // list, is not a backup at all; a row of the right shape with a bad value is named by table
    // and number. Where both ids of a pair break the rule, row 1 is named. With q and p/q, or a
    // and a_b, the first id is good and row 2 is named. The ids a and a_b matter because a_b_c
    // could come from either, once id and name are joined by an underscore.
    return {
        {"tables is null", withJson(R"({"settings":{},"tables":null})"), notABackup},
        {"tables is a list", withJson(R"({"settings":{},"tables":[]})"), notABackup},
        {"tables is a text", withJson(R"({"settings":{},"tables":"tasks"})"), notABackup},
        {"a table is an object", withJson(R"({"settings":{},"tables":{"tasks":{}}})"), notABackup},
        {"a table is null", withJson(R"({"settings":{},"tables":{"tasks":null}})"), notABackup},
        {"a row is a number", withJson(R"({"settings":{},"tables":{"tasks":[)" + task + ",1]}}"), notABackup},
        {"an unknown table is a text", withJson(R"({"settings":{},"tables":{"kv":"x"}})"), notABackup},
        {"a row lacks its key", withJson(R"({"settings":{},"tables":{"tasks":[{"title":"x"}]}})"), notABackup},
        {"a row's key is null", withJson(R"({"settings":{},"tables":{"notes":[{"id":null}]}})"), notABackup},
        {"a row lacks one of two keys", withJson(R"({"settings":{},"tables":{"habit_logs":[{"habit_id":"h1"}]}})"),
         notABackup},
        {"an old list is a text", withJson(R"({"settings":{},"tasks":"x"})"), notABackup},
        {"old extras are a list", withJson(R"({"settings":{},"extra":[]})"), notABackup},
        {"an old extra is a number", withJson(R"({"settings":{},"extra":{"habits":5}})"), notABackup},
        {"a vault path is empty", withJson(R"({"settings":{},"tables":{"files":[{"id":"f1","name":"a","path":""}]}})"),
         notABackup},
        {"a vault path is a dot", withJson(R"({"settings":{},"tables":{"files":[{"id":"f1","name":"a","path":"."}]}})"),
         notABackup},
        {"a vault path ends in two dots",
         withJson(R"({"settings":{},"tables":{"files":[{"id":"f1","name":"a","path":"vault/.."}]}})"), notABackup},
        {"a vault path ends in a slash",
         withJson(R"({"settings":{},"tables":{"files":[{"id":"f1","name":"a","path":"vault/"}]}})"), notABackup},
        {"a vault path is null", withJson(R"({"settings":{},"tables":{"files":[{"id":"f1","name":"a","path":null}]}})"),
         notABackup},
        {"a vault id is null", withJson(R"({"settings":{},"tables":{"files":[{"id":null,"name":"a","path":"f_a"}]}})"),
         notABackup},
        {"a vault id is a number", withJson(R"({"settings":{},"tables":{"files":[{"id":7,"name":"a","path":"7_a"}]}})"),
         notABackup},
        {"a vault id is empty", withJson(R"({"settings":{},"tables":{"files":[{"id":"","name":"a","path":"_a"}]}})"),
         notABackup},
        {"data.json inflates past its cap",
         [](const QTemporaryDir &dir) {
             // Valid JSON: the object, then 520 MiB of spaces.
             return writeRawZip(dir.filePath(QStringLiteral("bomb.zip")),
                                {{"data.json", deflateRepeated(R"({"settings":{}})", ' ', 520)}});
         },
         notABackup},
        {"a row lacks its key after good rows, with a vault file laid out",
         [task](const QTemporaryDir &dir) {
             QByteArray json = fileRows(1, "big.bin");
             // Takes off the two braces that close the tables and the root, so that the tasks can
             // follow the files list inside the same tables object. The line after puts both back.
             json.chop(2);
             json += R"(,"tasks":[)" + task + R"(,{"title":"x"}]}})";
             return withJson(json, {{"vault/big.bin", plain("bytes")}})(dir);
         },
         notABackup},
        // Rows the loads could not read would stay live and unseen, in
        // place of every record the restore marks deleted.
        {"a task's id is a number",
         withJson(
             R"({"settings":{},"tables":{"tasks":[{"id":5,"title":"x","priority":1,"repeat":"none","created":1}]}})"),
         unreadable(1, "tasks", "Column \"id\" is not a text")},
        {"a task holds only its id and title, after a good one",
         withJson(R"({"settings":{},"tables":{"tasks":[)" + task + R"(,{"id":"t2","title":"x"}]}})"),
         unreadable(2, "tasks", "Column \"repeat\" is missing")},
        {"a priority is a text",
         withJson(
             R"({"settings":{},"tables":{"tasks":[{"id":"t2","title":"x","priority":"high","repeat":"none","created":1}]}})"),
         unreadable(1, "tasks", "Column \"priority\" is not an integer")},
        {"a due time lies beyond the year 9999",
         withJson(
             R"({"settings":{},"tables":{"tasks":[{"id":"t2","title":"x","priority":1,"repeat":"none","created":1,"due":400000000000000000}]}})"),
         unreadable(1, "tasks", "A due time must lie in the years 1 to 9999")},
        {"an entry's date lies beyond the year 9999, in a later table",
         withJson(
             R"({"settings":{},"tables":{"tasks":[)" + task +
             R"(],"expenses":[{"id":"e1","amount":5,"kind":"expense","category":"food","method":"Cash","date":400000000000000000}]}})"),
         unreadable(1, "expenses", "An entry's date must lie in the years 1 to 9999")},
        {"a habit's day is not a day key",
         withJson(R"({"settings":{},"tables":{"habit_logs":[{"habit_id":"h1","day":"yesterday","value":1}]}})"),
         unreadable(1, "habit_logs", "\"yesterday\" is not a day key")},
        {"a budget is a text",
         withJson(R"({"settings":{},"tables":{"budgets":[{"category":"food","amount":"lots"}]}})"),
         unreadable(1, "budgets", "Column \"amount\" is not a number")},
        // Ids that would share one file in the vault.
        {"the ids . and ..",
         withFiles({{QStringLiteral("."), QStringLiteral("a")}, {QStringLiteral(".."), QStringLiteral("a")}}),
         unreadable(1, "files", badFileId)},
        {"the ids q and p/q",
         withFiles({{QStringLiteral("q"), QStringLiteral("a")}, {QStringLiteral("p/q"), QStringLiteral("a")}}),
         unreadable(2, "files", badFileId)},
        {"ids alike in their first 100 bytes",
         withFiles({{QString(100, QLatin1Char('a')) + QLatin1Char('1'), QStringLiteral("a")},
                    {QString(100, QLatin1Char('a')) + QLatin1Char('2'), QStringLiteral("a")}}),
         unreadable(1, "files", badFileId)},
        {"ids that differ in control characters only",
         withFiles({{QStringLiteral("a\x01"), QStringLiteral("a")}, {QStringLiteral("a\x02"), QStringLiteral("a")}}),
         unreadable(1, "files", badFileId)},
        {"an id and name that end as another's",
         withFiles({{QStringLiteral("a"), QStringLiteral("b_c")}, {QStringLiteral("a_b"), QStringLiteral("c")}}),
         unreadable(2, "files", badFileId)},
        // Files and their records are one to one.
        {"three rows name one vault entry", withJson(fileRows(3, "big.bin"), {{"vault/big.bin", plain("bytes")}}),
         QStringLiteral("The backup cannot be restored: row 2 of \"files\" names the same file as row 1")},
        {"two rows have one id",
         withFiles({{QStringLiteral("f1"), QStringLiteral("a")}, {QStringLiteral("f1"), QStringLiteral("b")}}),
         QStringLiteral("The backup cannot be restored: row 2 of \"files\" has the same id as row 1")},
        {"two entries are named data.json",
         [](const QTemporaryDir &dir) {
             // Each of the two would be a valid backup alone, so the refusal can only come from
             // there being two.
             return writeRawZip(dir.filePath(QStringLiteral("twice.zip")),
                                {{"data.json", plain(R"({"settings":{}})")},
                                 {"data.json", plain(R"({"settings":{},"tables":{"tasks":[]}})")}});
         },
         notABackup},
        {"two entries are named alike in the vault",
         withJson(fileRows(1, "big.bin"), {{"vault/big.bin", plain("bytes")}, {"vault/big.bin", plain("other")}}),
         notABackup},
        {"a vault entry holds more than it declares",
         [](const QTemporaryDir &dir) {
             // The entry unpacks to 4194305 bytes, the prefix and four mebibytes, while its
             // headers declare 1. No message is set, so any error will do as long as nothing has
             // changed.
             Deflated lying = deflateRepeated("x", 'x', 4);
             lying.size = 1;
             return withJson(fileRows(1, "big.bin"), {{"vault/big.bin", lying}})(dir);
         },
         QString()},
        {"a vault entry's bytes do not match its checksum",
         [](const QTemporaryDir &dir) {
             Deflated damaged = deflateRepeated("x", 'x', 4);
             damaged.crc ^= 1;
             return withJson(fileRows(2, "big.bin"), {{"vault/big.bin", damaged}})(dir);
         },
         QString()},
    };
}

} // namespace

TEST(HostileBackup, EveryMalformedOrHostileBackupLeavesRecordsAndFilesAsTheyWere)
{
    for (const HostileCase &c : hostileCases()) {
        SCOPED_TRACE(c.label);
        // A new store for each case, so nothing left by one archive can hide or cause a failure in
        // the next.
        TempStore t;
        QTemporaryDir picked;
        fill(t, picked);
        // Taken after the fill and before the import, so it holds exactly what the refusal must
        // preserve.
        const auto before = stateOf(t);
        const QString archive = c.make(picked);
        try {
            runTask(t.store->importBackup(archive));
            ADD_FAILURE() << "restored";
        } catch (const AppError &e) {
            // A case with a message must fail with an AppError of exactly that text. Other
            // exceptions are accepted only where the case names no message.
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.message(), c.message);
            }
        } catch (const std::exception &e) {
            EXPECT_TRUE(c.message.isEmpty()) << e.what();
        }
        // The first check covers the disk and the database, the next two the lists in memory. An
        // import that cleared its lists before failing would pass the first and be caught by the
        // others.
        EXPECT_EQ(stateOf(t), before);
        EXPECT_EQ(t.store->files().size(), 1);
        EXPECT_EQ(t.store->tasks().size(), 1);
    }
}

TEST(HostileBackup, FilesThatWouldNotFitOnTheDiskAreRefusedBeforeAnyIsWritten)
{
    TempStore t;
    QTemporaryDir picked;
    fill(t, picked);
    const auto before = stateOf(t);
    // Entries of 4095 MiB each, more of them than the disk has room for.
    const Deflated big = deflateRepeated(QByteArray(), '\0', 4095);
    const qint64 room = QStorageInfo(t.folder).bytesAvailable();
    // The division rounds down, so one more entry would already be too much and the second is to
    // spare. With 10 GiB free it gives 2 + 2 = 4 entries, which need almost 16 GiB.
    const int count = int(room / big.size) + 2;
    QByteArray rows;
    QList<RawEntry> entries;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "f" + QByteArray::number(i) + "_big.bin";
        // Every row has its own id and path, unlike those of fileRows, so the backup is not
        // refused for repeats. The row's size says 1, which leaves the archive's entries as the
        // only sign of how much room is needed.
        rows += QByteArray(i ? "," : "") + R"({"id":"f)" + QByteArray::number(i) +
                R"(","name":"big.bin","path":"/sdcard/vault/)" + name + R"(","folder":"","size":1,"created":1})";
        entries.append({"vault/" + name, big});
    }
    const QString archive = withJson(R"({"settings":{},"tables":{"files":[)" + rows + "]}}", entries)(picked);
    try {
        runTask(t.store->importBackup(archive));
        ADD_FAILURE() << "restored";
    } catch (const AppError &e) {
        // The word ties the refusal to the room on the disk; another error would leave the state
        // unchanged too and prove nothing about it.
        EXPECT_TRUE(e.message().contains(QStringLiteral("free"))) << e.message().toStdString();
    }
    EXPECT_EQ(stateOf(t), before);
    EXPECT_FALSE(QDir(t.store->vaultDir() + QStringLiteral(".restore")).exists());
}

TEST(HostileBackup, ABackupFromAnotherDeviceRestoresAllItsFilesWithProgress)
{
    struct Written {
        QString id;
        QString name;
        QString path;
        QByteArray bytes;
    };
    const QString longName = QString(120, QChar(0x00fc)) + QStringLiteral(".txt"); // 244 bytes
    // Three names that are awkward in different ways: control characters, a long name of two-byte
    // letters, and a path with backslashes and a drive letter. The paths belong to other devices
    // and cannot be used here as they are.
    const QList<Written> written{
        {QStringLiteral("f1"), QStringLiteral("scan\x01\t.pdf"),
         QStringLiteral("/storage/emulated/0/Android/data/app/files/vault/f1_scan\x01\t.pdf"), "scan"},
        {QStringLiteral("f2"), longName, QStringLiteral("/sdcard/vault/f2_") + longName, "long"},
        {QStringLiteral("0f9c3e1a-7b2d-4c55-9e8f-1a2b3c4d5e6f"), QString(200, QLatin1Char('a')) + QStringLiteral(".md"),
         QStringLiteral("C:\\Users\\r\\vault\\0f9c3e1a-7b2d-4c55-9e8f-1a2b3c4d5e6f_") + QString(200, QLatin1Char('a')) +
             QStringLiteral(".md"),
         "uuid"},
    };
    QJsonArray rows;
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("other.zip"));
    for (const Written &w : written)
        rows.append(QJsonObject{{QStringLiteral("id"), w.id},
                                {QStringLiteral("name"), w.name},
                                {QStringLiteral("path"), w.path},
                                {QStringLiteral("folder"), QString()},
                                {QStringLiteral("size"), w.bytes.size()},
                                {QStringLiteral("created"), 1}});
    const QJsonObject root{{QStringLiteral("version"), 2},
                           {QStringLiteral("settings"), QJsonObject()},
                           {QStringLiteral("tables"), QJsonObject{{QStringLiteral("files"), rows}}}};
    // That device's writer takes any name, control characters included.
    QList<RawEntry> entries{{"data.json", plain(QJsonDocument(root).toJson())}};
    // Splits on both kinds of slash, so that the Windows path also gives its last part alone as
    // the entry's name.
    for (const Written &w : written)
        entries.append(
            {"vault/" + w.path.split(QRegularExpression(QStringLiteral("[/\\\\]"))).last().toUtf8(), plain(w.bytes)});
    writeRawZip(archive, entries);

    TempStore t;
    QList<std::pair<qint64, qint64>> reports;
    bool onThisThread = true;
    auto progress = [&reports, &onThisThread](qint64 done, qint64 total) {
        reports.append({done, total});
        // Once false it stays false, so a single report from another thread is enough to fail the
        // check at the end.
        onThisThread = onThisThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    runTask(t.store->importBackup(archive, progress));
    ASSERT_EQ(t.store->files().size(), written.size());
    for (const Written &w : written) {
        SCOPED_TRACE(w.id.toStdString());
        // The expected place is worked out from the id and name alone. The bytes must be there,
        // and the path column must hold this local path in place of the other device's.
        const QString local = t.store->localPathFor(w.id, w.name);
        EXPECT_EQ(readFile(local), w.bytes);
        EXPECT_EQ(t.query(QStringLiteral("SELECT path FROM files WHERE id=?"), {w.id})
                      .value(0)
                      .value(QStringLiteral("path"))
                      .toString(),
                  local);
        // The file lies directly in the vault folder; nothing in its name has led it into a folder
        // below or outside.
        EXPECT_EQ(QFileInfo(local).dir().absolutePath(), QDir(t.store->vaultDir()).absolutePath());
    }
    EXPECT_TRUE(onThisThread);
    // The files' 12 bytes and the text of the rows, in order, to the end.
    ASSERT_FALSE(reports.isEmpty());
    const qint64 total = reports.first().second;
    // The three files hold 4 bytes each, and the rows come on top of those 12. The indented text
    // of the whole document is longer than the rows alone, which gives the upper limit.
    EXPECT_GT(total, 12);
    EXPECT_LT(total, 12 + QJsonDocument(root).toJson().size());
    EXPECT_EQ(reports.first().first, 0);
    EXPECT_EQ(reports.last(), (std::pair<qint64, qint64>(total, total)));
    // The progress must not go backwards, and the total must stay as first reported, or a progress
    // bar fed by it would jump.
    for (qsizetype i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].first, reports[i - 1].first);
        EXPECT_EQ(reports[i].second, total);
    }
}

TEST(HostileBackup, ABackupWithoutFilesReportsItsRowsAsTheyAreWritten)
{
    QByteArray tasks;
    // Enough rows for the import to report at least once between the start and the end.
    for (int i = 0; i < 2000; ++i)
        tasks += QByteArray(i ? "," : "") + R"({"id":"t)" + QByteArray::number(i) +
                 R"(","title":"A task","priority":1,"repeat":"none","created":7})";
    QTemporaryDir dir;
    const QString archive = withJson(R"({"settings":{},"tables":{"tasks":[)" + tasks + "]}}")(dir);
    TempStore t;
    QList<std::pair<qint64, qint64>> reports;
    runTask(t.store->importBackup(archive, [&reports](qint64 done, qint64 total) { reports.append({done, total}); }));
    EXPECT_EQ(t.store->tasks().size(), 2000);
    ASSERT_GE(reports.size(), 3);
    const qint64 total = reports.first().second;
    // Taking off 2000 more than covers the 1999 commas between the rows, so the total must count
    // about all of the rows' own text.
    EXPECT_GE(total, tasks.size() - 2000);
    EXPECT_EQ(reports.first().first, 0);
    EXPECT_EQ(reports.last(), (std::pair<qint64, qint64>(total, total)));
    // The second report has to lie strictly between the two ends. With no files in the backup,
    // only the rows can have moved it.
    EXPECT_GT(reports.at(1).first, 0);
    EXPECT_LT(reports.at(1).first, total) << "the rows count as they are written";
}

} // namespace zelmo
