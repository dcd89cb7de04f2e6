/*
 * Drives PreferencesStore against real files in a temporary folder, to see what survives a reopen,
 * a damaged file and a failed write. The fixture opens one store there; a test changes values
 * through it, alters the files directly with the write helpers, then opens a second store on the
 * same folder, as a new start of the program would. The stores share nothing but preferences.json
 * and its .bak copy, since each keeps its values in memory. Several tests also read the log, both
 * for the recovery lines and for stored content that must not appear in it.
 */
#include "core/app_error.h"
#include "core/format_error.h"
#include "core/state_error.h"
#include "services/preferences_store.h"
#include "support/diag_file.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// The order of the members matters: folder is built from dir.path(), so dir has to come before it.
// The open in the constructor also makes the data folder, which tests that begin with writeFile()
// depend on.
struct PreferencesTest : testing::Test {
    DiagFile log;
    QTemporaryDir dir;
    QString folder = QDir(dir.path()).filePath(QStringLiteral("data"));
    PreferencesStore store;

    PreferencesTest() { store.open(folder); }

    QString file() const { return QDir(folder).filePath(QStringLiteral("preferences.json")); }
    QString copy() const { return QDir(folder).filePath(QStringLiteral("preferences.json.bak")); }

    void writeFile(const QByteArray &bytes) const { writeTo(file(), bytes); }

    // Writes past any open store, which keeps its old values until reload(). ASSERT_TRUE needs a
    // function returning void and leaves just this helper on failure, not the calling test. The
    // file closes when f goes out of scope, so a store opened next reads all the bytes.
    static void writeTo(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The values a file holds as a store opened on a folder of its own
    // reads them.
    static QMap<QString, QVariant> valuesIn(const QString &path)
    {
        // The bytes go in under the main name in a folder without a .bak, so the reader has no
        // copy to fall back on and nothing in the tested folder is moved or repaired.
        QTemporaryDir other;
        writeTo(QDir(other.path()).filePath(QStringLiteral("preferences.json")), bytesOf(path));
        PreferencesStore reader;
        reader.open(other.path());
        return reader.values();
    }
};

// The ways a file is found damaged.
const QByteArray damagedForms[] = {
    "{\"pinHash\": \"abc\", ",
    "",
    "[\"pinHash\", \"abc\"]",
    QByteArray("\x00\x01\xfe\xff pinHash abc", 16),
};

} // namespace

// The second store has just the files to go by, so the kinds must be readable from them: whole
// numbers come back as 64-bit, even the int 0, and the text "10" stays text.
TEST_F(PreferencesTest, ValuesKeepTheirKindsAcrossAReopen)
{
    // The big value is 2 to the power 53 plus 1, which a double cannot hold: passed through one it
    // would come back as 9007199254740992.
    store.apply({{QStringLiteral("flag"), true},
                 {QStringLiteral("off"), false},
                 {QStringLiteral("count"), 0},
                 {QStringLiteral("big"), qint64(9007199254740993LL)},
                 {QStringLiteral("negative"), qint64(-5)},
                 {QStringLiteral("text"), QStringLiteral("10")},
                 {QStringLiteral("empty"), QString()},
                 {QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")}}});

    PreferencesStore again;
    again.open(folder);
    EXPECT_EQ(again.values(), store.values());
    EXPECT_EQ(again.value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_EQ(again.value(QStringLiteral("off")), QVariant(false));
    EXPECT_EQ(again.value(QStringLiteral("count")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(again.value(QStringLiteral("count")), QVariant(qint64(0)));
    EXPECT_EQ(again.value(QStringLiteral("big")), QVariant(qint64(9007199254740993LL)));
    EXPECT_EQ(again.value(QStringLiteral("negative")), QVariant(qint64(-5)));
    EXPECT_EQ(again.value(QStringLiteral("text")).typeId(), QMetaType::QString);
    EXPECT_EQ(again.value(QStringLiteral("text")), QVariant(QStringLiteral("10")));
    EXPECT_TRUE(again.contains(QStringLiteral("empty")));
    EXPECT_EQ(again.value(QStringLiteral("list")), QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(again.value(QStringLiteral("missing")).isValid());
}

TEST_F(PreferencesTest, RemoveClearAndReload)
{
    store.set(QStringLiteral("a"), 1);
    store.set(QStringLiteral("b"), 2);
    store.remove(QStringLiteral("a"));
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("b")});

    // Another process writes the file; reload() sees it.
    PreferencesStore other;
    other.open(folder);
    other.set(QStringLiteral("c"), QStringLiteral("from elsewhere"));
    // Each store answers from the values it has in memory, so c is not seen until reload() reads
    // the file again.
    EXPECT_FALSE(store.contains(QStringLiteral("c")));
    store.reload();
    EXPECT_EQ(store.value(QStringLiteral("c")), QVariant(QStringLiteral("from elsewhere")));

    store.clear();
    PreferencesStore again;
    again.open(folder);
    EXPECT_TRUE(again.keys().isEmpty());
}

// Modes are octal: 0600 lets just the owner read and write. The copy holds the same settings as
// the file, so it needs the same mode.
TEST_F(PreferencesTest, TheFileAndItsFolderAreTheUsersAlone)
{
    store.set(QStringLiteral("pinHash"), QStringLiteral("x"));
    EXPECT_EQ(modeOf(file()), 0600);
    EXPECT_EQ(modeOf(folder), 0700);

    // A file left readable by others is made private by the next write.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    ASSERT_EQ(modeOf(file()), 0644);
    store.set(QStringLiteral("pinHash"), QStringLiteral("y"));
    EXPECT_EQ(modeOf(file()), 0600);
    EXPECT_EQ(modeOf(copy()), 0600);
    EXPECT_FALSE(QFile::exists(file() + QStringLiteral(".tmp")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{QStringLiteral("preferences.json"), QStringLiteral("preferences.json.bak")}));
}

// The copy holds the state just written, not the one before it: after the first set() it already
// has h1. A copy one write behind would bring back cleared settings when the file is damaged
// later.
TEST_F(PreferencesTest, EveryWriteKeepsTheStateItWroteAsTheCopy)
{
    store.set(QStringLiteral("pinHash"), QStringLiteral("h1"));
    EXPECT_EQ(valuesIn(copy()), (QMap<QString, QVariant>{{QStringLiteral("pinHash"), QStringLiteral("h1")}}));
    store.set(QStringLiteral("name"), QStringLiteral("Asha"));
    EXPECT_EQ(valuesIn(copy()), store.values());
    EXPECT_EQ(valuesIn(file()), store.values());
    store.replaceAll({{QStringLiteral("restored"), true}});
    EXPECT_EQ(valuesIn(copy()), (QMap<QString, QVariant>{{QStringLiteral("restored"), true}}));
    // A deliberate clear leaves no old settings (nor PIN hashes) in the copy.
    store.clear();
    EXPECT_TRUE(valuesIn(copy()).isEmpty());
    EXPECT_TRUE(valuesIn(file()).isEmpty());
    store.set(QStringLiteral("a"), 1);
    EXPECT_EQ(valuesIn(copy()), (QMap<QString, QVariant>{{QStringLiteral("a"), qint64(1)}}));
}

TEST_F(PreferencesTest, ADamagedFileAfterOneWriteStillHasThatWrite)
{
    // The PIN is set in the first write ever: a file damaged after it must
    // not fall back to a state without the PIN (the app would open unlocked).
    store.apply({{QStringLiteral("pinHash"), QStringLiteral("h1")}, {QStringLiteral("pinSalt"), QStringLiteral("s1")}});
    writeFile("{\"pinHash\": ");
    PreferencesStore again;
    again.open(folder);
    EXPECT_EQ(again.recovery(), PreferencesStore::Recovery::FromCopy);
    EXPECT_EQ(again.value(QStringLiteral("pinHash")), QVariant(QStringLiteral("h1")));
    EXPECT_EQ(again.value(QStringLiteral("pinSalt")), QVariant(QStringLiteral("s1")));
}

// Each round writes the same two values, damages the main file, opens it twice as two starts
// would, then repairs it with a write. Opening must leave the damaged bytes in place and also keep
// them aside as .damaged.
TEST_F(PreferencesTest, ADamagedFileIsReadFromItsLastGoodCopy)
{
    // The forms are a cut-off object, an empty file, valid JSON that is an array and not an
    // object, and binary bytes whose length is given as 16 because a plain literal would end at
    // its leading zero byte.
    for (const QByteArray &damage : damagedForms) {
        store.clear();
        store.set(QStringLiteral("pinHash"), QStringLiteral("h1"));
        store.set(QStringLiteral("name"), QStringLiteral("Asha"));
        writeFile(damage);
        QFile::remove(file() + QStringLiteral(".damaged"));

        for (int start = 0; start < 2; ++start) {
            // Until a write replaces it the damaged file stays, and a second
            // start reads the copy again.
            PreferencesStore again;
            again.open(folder);
            EXPECT_EQ(again.recovery(), PreferencesStore::Recovery::FromCopy);
            EXPECT_EQ(again.values(), (QMap<QString, QVariant>{{QStringLiteral("pinHash"), QStringLiteral("h1")},
                                                               {QStringLiteral("name"), QStringLiteral("Asha")}}));
            EXPECT_EQ(bytesOf(file()), damage);
        }
        EXPECT_EQ(bytesOf(file() + QStringLiteral(".damaged")), damage);
        EXPECT_EQ(modeOf(file() + QStringLiteral(".damaged")), 0600);

        PreferencesStore again;
        again.open(folder);
        // Changes name alone, yet the repaired file must hold pinHash too: the recovered store
        // writes out its full set of values, not just the changed key.
        again.set(QStringLiteral("name"), QStringLiteral("Ravi"));
        PreferencesStore repaired;
        repaired.open(folder);
        EXPECT_EQ(repaired.recovery(), PreferencesStore::Recovery::None);
        EXPECT_EQ(repaired.value(QStringLiteral("pinHash")), QVariant(QStringLiteral("h1")));
        store.reload();
    }
    // Twelve recoveries leave a single line of this kind, while each leaves its own line about the
    // copy: 4 forms times 3 opens.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled services/preferences_store:damaged: FormatError: ")).size(),
              1);
    // Three opens of each form before the write repaired it.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("settings: read the last good copy preferences.json.bak")).size(),
              int(std::size(damagedForms)) * 3);
    EXPECT_FALSE(log.text().contains(QStringLiteral("abc")));
    EXPECT_FALSE(log.text().contains(QStringLiteral("h1")));
}

// Unreadable is treated apart from damaged: the copy is used where there is one, but without it
// the open throws instead of starting empty, so settings that merely cannot be reached are not
// taken for lost.
TEST_F(PreferencesTest, AFileThatCannotBeOpenedIsReadFromItsCopyOrStopsTheOpen)
{
    store.set(QStringLiteral("pinHash"), QStringLiteral("h1"));
    store.set(QStringLiteral("name"), QStringLiteral("Asha"));
    // A folder in the file's place: it exists but cannot be read.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QDir().mkdir(file()));
    PreferencesStore again;
    again.open(folder);
    EXPECT_EQ(again.recovery(), PreferencesStore::Recovery::FromCopy);
    EXPECT_EQ(again.value(QStringLiteral("pinHash")), QVariant(QStringLiteral("h1")));

    // Without a copy nothing is moved or emptied: the open fails.
    ASSERT_TRUE(QFile::remove(copy()));
    PreferencesStore none;
    EXPECT_THROW(none.open(folder), AppError);
    EXPECT_FALSE(none.isOpen());
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

// With neither file usable the store gives up the values but not the bytes: each file moves to its
// own .damaged name, so one cannot overwrite the other.
TEST_F(PreferencesTest, AFileAndCopyBothDamagedAreKeptAsideAndTheStoreStartsEmpty)
{
    store.set(QStringLiteral("pinHash"), QStringLiteral("h1"));
    store.set(QStringLiteral("name"), QStringLiteral("Asha"));
    writeFile("{\"pinHash\": \"abc\", ");
    writeTo(copy(), "{\"pinHash\": ");
    PreferencesStore again;
    again.open(folder);
    EXPECT_EQ(again.recovery(), PreferencesStore::Recovery::Reset);
    EXPECT_TRUE(again.keys().isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(QFile::exists(copy()));
    EXPECT_EQ(bytesOf(file() + QStringLiteral(".damaged")), QByteArray("{\"pinHash\": \"abc\", "));
    EXPECT_EQ(bytesOf(copy() + QStringLiteral(".damaged")), QByteArray("{\"pinHash\": "));
    EXPECT_EQ(modeOf(copy() + QStringLiteral(".damaged")), 0600);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("settings: started empty: preferences.json could not be read"))
                  .size(),
              1);

    // The next start finds no file: an empty store, nothing to recover.
    again.set(QStringLiteral("a"), 1);
    PreferencesStore next;
    next.open(folder);
    EXPECT_EQ(next.recovery(), PreferencesStore::Recovery::None);
}

// A leftover is recognised by its name: preferences.json or its copy, a dot and six letters or
// digits. The kept names just miss that, with a suffix of seven or three characters or another
// file's base name. All seven files hold the same valid content, so content cannot decide.
TEST_F(PreferencesTest, TheOpenRemovesWhatInterruptedWritesLeft)
{
    store.set(QStringLiteral("pinHash"), QStringLiteral("h1"));
    const QDir dir(folder);
    const QStringList leftOvers = {QStringLiteral("preferences.json.AbCdEf"),
                                   QStringLiteral("preferences.json.bak.XyZabc"),
                                   QStringLiteral("preferences.json.q1W2e3")};
    const QStringList kept = {QStringLiteral("preferences.json.damaged"), QStringLiteral("preferences.json.old"),
                              QStringLiteral("preferences.json.AbCdEfG"), QStringLiteral("quenby.db.AbCdEf")};
    for (const QString &name : leftOvers + kept)
        writeTo(dir.filePath(name), "{\"pinHash\": \"h1\"}");

    PreferencesStore again;
    again.open(folder);
    for (const QString &name : leftOvers)
        EXPECT_FALSE(dir.exists(name)) << qPrintable(name);
    for (const QString &name : kept)
        EXPECT_TRUE(dir.exists(name)) << qPrintable(name);
    EXPECT_EQ(again.value(QStringLiteral("pinHash")), QVariant(QStringLiteral("h1")));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("settings: removed the unfinished write preferences.json.")).size(),
              3);
}

// A double, a map and an empty key are refused. apply() is all or nothing: y would be fine alone,
// but it is not kept once x is refused.
TEST_F(PreferencesTest, OtherKindsAreRefusedAndNothingChanges)
{
    store.set(QStringLiteral("keep"), 1);
    EXPECT_THROW(store.set(QStringLiteral("x"), 2.5), FormatError);
    EXPECT_THROW(store.set(QStringLiteral("x"), QVariantMap{}), FormatError);
    EXPECT_THROW(store.set(QString(), 1), FormatError);
    EXPECT_THROW(store.apply({{QStringLiteral("y"), 1}, {QStringLiteral("x"), 2.5}}), FormatError);
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("keep")});
}

// Memory and copy change only when the main file could be replaced. Here it cannot, so set() and
// clear() throw, the value stays 1 and the copy keeps its bytes; otherwise a later recovery could
// bring back a state whose caller was told it had failed.
TEST_F(PreferencesTest, AWriteThatCannotBeSavedLeavesTheCopyAsItWas)
{
    store.set(QStringLiteral("a"), 1);
    // A folder where the file should be: the new file cannot replace it.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QDir().mkdir(file()));
    const QByteArray copyBefore = bytesOf(copy());
    EXPECT_THROW(store.set(QStringLiteral("a"), 2), AppError);
    EXPECT_EQ(store.value(QStringLiteral("a")), QVariant(qint64(1)));
    // A failed write is not taken for the last good state either.
    EXPECT_EQ(bytesOf(copy()), copyBefore);
    EXPECT_THROW(store.clear(), AppError);
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("a")});
}

// The fixture's store has opened but written nothing, so there is no copy. The damage costs the
// values and not the start: the open succeeds and reports Reset.
TEST_F(PreferencesTest, ADamagedFileWithoutACopyIsMovedAsideAndTheStoreStartsEmpty)
{
    writeFile("{\"pinHash\": \"abc\", ");
    PreferencesStore again;
    again.open(folder);
    EXPECT_EQ(again.recovery(), PreferencesStore::Recovery::Reset);
    EXPECT_TRUE(again.keys().isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    QFile aside(file() + QStringLiteral(".damaged"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"pinHash\": \"abc\", "));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled services/preferences_store:damaged")).size(), 1);
    // Nothing of the file's content reaches the log.
    EXPECT_FALSE(log.text().contains(QStringLiteral("abc")));
}

// An odd member costs itself and not the file: the decimal, the object, the null and the list with
// a number in it are left out without an error, while an empty list counts as a list of strings.
// Keys come back sorted, list before ok.
TEST_F(PreferencesTest, MembersOfKindsNotKeptAreSkipped)
{
    writeFile(R"({"ok": 3, "decimal": 2.5, "object": {}, "null": null, "mixed": ["a", 1], "list": []})");
    store.reload();
    EXPECT_EQ(store.keys(), (QStringList{QStringLiteral("list"), QStringLiteral("ok")}));
    EXPECT_EQ(store.value(QStringLiteral("list")), QVariant(QStringList()));
}

// Uses TEST and not the fixture, whose constructor would already have opened the store. Reads
// throw as writes do, so a forgotten open is not taken for empty settings.
TEST(PreferencesStore, NothingWorksBeforeOpen)
{
    PreferencesStore store;
    EXPECT_FALSE(store.isOpen());
    EXPECT_THROW(store.value(QStringLiteral("a")), StateError);
    EXPECT_THROW(store.set(QStringLiteral("a"), 1), StateError);
    EXPECT_THROW(store.keys(), StateError);
}

} // namespace zelmo
