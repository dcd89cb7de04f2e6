#include "core/app_error.h"
#include "core/format_error.h"
#include "core/state_error.h"
#include "services/preferences_store.h"
#include "support/diag_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zelmo {

namespace {

unsigned modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

struct PreferencesTest : testing::Test {
    DiagFile log;
    QTemporaryDir dir;
    QString folder = QDir(dir.path()).filePath(QStringLiteral("data"));
    PreferencesStore store;

    PreferencesTest() { store.open(folder); }

    QString file() const { return QDir(folder).filePath(QStringLiteral("preferences.json")); }

    void writeFile(const QByteArray &bytes) const
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

} // namespace

TEST_F(PreferencesTest, ValuesKeepTheirKindsAcrossAReopen)
{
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
    EXPECT_FALSE(store.contains(QStringLiteral("c")));
    store.reload();
    EXPECT_EQ(store.value(QStringLiteral("c")), QVariant(QStringLiteral("from elsewhere")));

    store.clear();
    PreferencesStore again;
    again.open(folder);
    EXPECT_TRUE(again.keys().isEmpty());
}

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
    EXPECT_FALSE(QFile::exists(file() + QStringLiteral(".tmp")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("preferences.json")});
}

TEST_F(PreferencesTest, OtherKindsAreRefusedAndNothingChanges)
{
    store.set(QStringLiteral("keep"), 1);
    EXPECT_THROW(store.set(QStringLiteral("x"), 2.5), FormatError);
    EXPECT_THROW(store.set(QStringLiteral("x"), QVariantMap{}), FormatError);
    EXPECT_THROW(store.set(QString(), 1), FormatError);
    EXPECT_THROW(store.apply({{QStringLiteral("y"), 1}, {QStringLiteral("x"), 2.5}}), FormatError);
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("keep")});
}

TEST_F(PreferencesTest, AWriteThatCannotBeSavedLeavesTheCopyAsItWas)
{
    store.set(QStringLiteral("a"), 1);
    // A folder where the file should be: the new file cannot replace it.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QDir().mkdir(file()));
    EXPECT_THROW(store.set(QStringLiteral("a"), 2), AppError);
    EXPECT_EQ(store.value(QStringLiteral("a")), QVariant(qint64(1)));
    EXPECT_THROW(store.clear(), AppError);
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("a")});
}

TEST_F(PreferencesTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty)
{
    writeFile("{\"pinHash\": \"abc\", ");
    PreferencesStore again;
    again.open(folder);
    EXPECT_TRUE(again.keys().isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    QFile aside(file() + QStringLiteral(".damaged"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"pinHash\": \"abc\", "));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled services/preferences_store:damaged")).size(), 1);
    // Nothing of the file's content reaches the log.
    EXPECT_FALSE(log.text().contains(QStringLiteral("abc")));
}

TEST_F(PreferencesTest, MembersOfKindsNotKeptAreSkipped)
{
    writeFile(R"({"ok": 3, "decimal": 2.5, "object": {}, "null": null, "mixed": ["a", 1], "list": []})");
    store.reload();
    EXPECT_EQ(store.keys(), (QStringList{QStringLiteral("list"), QStringLiteral("ok")}));
    EXPECT_EQ(store.value(QStringLiteral("list")), QVariant(QStringList()));
}

TEST(PreferencesStore, NothingWorksBeforeOpen)
{
    PreferencesStore store;
    EXPECT_FALSE(store.isOpen());
    EXPECT_THROW(store.value(QStringLiteral("a")), StateError);
    EXPECT_THROW(store.set(QStringLiteral("a"), 1), StateError);
    EXPECT_THROW(store.keys(), StateError);
}

} // namespace zelmo
