#include "core/file_ops.h"
#include "core/zip_writer.h"
#include "data/backup_reader.h"
#include "data/data_store.h"
#include "data/vault_swap.h"
#include "support/file_bytes.h"
#include "support/temp_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <optional>
#include <ostream>

namespace zelmo {

namespace {

using Step = VaultSwap::Step;

// The files of a folder by name with their bytes.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        out.insert(name, readFile(QDir(folder).filePath(name)));
    return out;
}

// A backup of tasks and files, each file's bytes in the archive.
QString makeBackup(const QString &path, const QStringList &tasks, const QMap<QString, QByteArray> &files)
{
    QByteArray taskRows, fileRows;
    for (const QString &id : tasks)
        taskRows += QStringLiteral(R"(%1{"id":"%2","title":"%2","priority":1,"repeat":"none","created":1})")
                        .arg(taskRows.isEmpty() ? "" : ",", id)
                        .toUtf8();
    ZipWriter zip(path);
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString id = it.key().section(QLatin1Char('_'), 0, 0);
        const QString name = it.key().section(QLatin1Char('_'), 1);
        fileRows += QStringLiteral(
                        R"(%1{"id":"%2","name":"%3","path":"/phone/vault/%4","folder":"","size":1,"created":1})")
                        .arg(fileRows.isEmpty() ? "" : ",", id, name, it.key())
                        .toUtf8();
    }
    zip.addBytes(QStringLiteral("data.json"),
                 R"({"version":2,"settings":{},"tables":{"tasks":[)" + taskRows + R"(],"files":[)" + fileRows + "]}}");
    for (auto it = files.begin(); it != files.end(); ++it)
        zip.addBytes(QStringLiteral("vault/") + it.key(), it.value());
    zip.close();
    return path;
}

// What a user would see after the next start: the live records, the vault's
// bytes, the records whose bytes are missing, and what was left beside the
// vault.
struct Seen {
    QStringList tasks;
    QMap<QString, QByteArray> vault;
    QStringList missing;
    QStringList leftOvers;
    bool operator==(const Seen &) const = default;
    friend void PrintTo(const Seen &seen, std::ostream *out)
    {
        *out << "tasks " << seen.tasks.join(QLatin1Char(' ')).toStdString() << ", vault";
        for (auto it = seen.vault.begin(); it != seen.vault.end(); ++it)
            *out << ' ' << it.key().toStdString() << '=' << it.value().toStdString();
        *out << ", missing " << seen.missing.join(QLatin1Char(' ')).toStdString() << ", left over "
             << seen.leftOvers.join(QLatin1Char(' ')).toStdString();
    }
};

Seen openAndLook(const QString &folder)
{
    TempStore t(folder);
    Seen seen;
    for (const TaskPtr &task : t.store->tasks())
        seen.tasks << task->id;
    seen.tasks.sort();
    seen.vault = filesIn(t.store->vaultDir());
    for (const VaultFilePtr &file : t.store->files())
        if (!t.store->hasLocalFile(*file))
            seen.missing << file->id;
    const QString vault = t.store->vaultDir();
    for (const QString &left : {VaultSwap::stagingOf(vault), VaultSwap::asideOf(vault), VaultSwap::journalOf(vault)})
        if (QFileInfo::exists(left))
            seen.leftOvers << QFileInfo(left).fileName();
    return seen;
}

const QMap<QString, QByteArray> kOldFiles{{QStringLiteral("fo1_x.txt"), "old x"},
                                          {QStringLiteral("fo2_y.txt"), "old y"}};
const QMap<QString, QByteArray> kNewFiles{{QStringLiteral("fn1_a.txt"), "new a"},
                                          {QStringLiteral("fn2_b.txt"), "new b"},
                                          {QStringLiteral("fn3_c.txt"), "new c"}};
const Seen kOld{{QStringLiteral("to1")}, kOldFiles, {}, {}};
const Seen kNew{{QStringLiteral("tn1"), QStringLiteral("tn2")}, kNewFiles, {}, {}};

// The child: a fresh run of this program (no fork of a process whose other
// threads may hold locks) that restores the backup and dies at the step.
constexpr char kChildFolder[] = "ZELMO_CRASH_FOLDER";
constexpr char kChildArchive[] = "ZELMO_CRASH_ARCHIVE";
constexpr char kChildStep[] = "ZELMO_CRASH_STEP";

// Runs the child; true when it ended as the step says (killed, or at its
// end without a step).
bool restoreInAChildDyingAt(const QString &folder, const QString &archive, std::optional<Step> step)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFolder), folder);
    env.insert(QString::fromLatin1(kChildArchive), archive);
    env.insert(QString::fromLatin1(kChildStep), step ? QString::number(int(*step)) : QStringLiteral("none"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RestoreCrashChild.RestoresAndDiesAtTheStep")});
    if (!child.waitForFinished(60000))
        return false;
    return step ? child.exitStatus() == QProcess::CrashExit
                : child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

struct CrashCase {
    const char *name;
    std::optional<Step> killedAt;
    const Seen &expected;
};

} // namespace

// A restore killed at any step leaves, after the next open, either the old
// records with the old vault or the new records with the new vault, with
// every file's bytes in place and nothing left beside the vault.
TEST(RestoreCrash, AKillAtAnyStepLeavesWhollyTheOldOrWhollyTheNew)
{
    const CrashCase cases[] = {
        {"flushing the staged files", Step::SyncStaged, kOld},
        {"writing the journal", Step::WriteJournal, kOld},
        {"committing", Step::Commit, kOld},
        {"setting the vault aside", Step::SetAside, kNew},
        {"moving the staged folder in", Step::MoveIn, kNew},
        {"flushing the renames", Step::SyncFolder, kNew},
        {"removing the old vault", Step::RemoveAside, kNew},
        {"removing the journal", Step::RemoveJournal, kNew},
        {"not killed", std::nullopt, kNew},
    };
    QTemporaryDir dir;
    const QString oldBackup = makeBackup(dir.filePath(QStringLiteral("old.zip")), {QStringLiteral("to1")}, kOldFiles);
    const QString newBackup = makeBackup(dir.filePath(QStringLiteral("new.zip")),
                                         {QStringLiteral("tn1"), QStringLiteral("tn2")}, kNewFiles);
    int n = 0;
    for (const CrashCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QStringLiteral("store%1").arg(++n));
        {
            TempStore before(folder);
            runTask(before.store->importBackup(oldBackup));
            runTask(before.store->close());
        }
        ASSERT_EQ(openAndLook(folder), kOld);
        EXPECT_TRUE(restoreInAChildDyingAt(folder, newBackup, c.killedAt));
        EXPECT_EQ(openAndLook(folder), c.expected);
        // And the store opened after it works on as usual.
        EXPECT_EQ(openAndLook(folder), c.expected);
    }
}

// Only as the child of the test above.
TEST(RestoreCrashChild, RestoresAndDiesAtTheStep)
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "run by RestoreCrash.AKillAtAnyStepLeavesWhollyTheOldOrWhollyTheNew";
    const QString stepText = qEnvironmentVariable(kChildStep);
    const std::optional<Step> step = stepText == QLatin1String("none") ? std::nullopt
                                                                       : std::optional<Step>(Step(stepText.toInt()));
    DataStore store;
    runTask(store.init(folder));
    auto hook = [step](Step at) {
        if (at == step)
            std::raise(SIGKILL);
    };
    runTask(BackupReader::restore(&store, qEnvironmentVariable(kChildArchive), {}, hook));
    runTask(store.close());
}

namespace {

// The folders beside a vault as a crash may leave them.
struct LeftOver {
    const char *name;
    QMap<QString, QByteArray> vault, staging, aside;
    bool vaultExists, stagingExists, asideExists;
    // The journal: none, cut short, or committed naming the staged folder or
    // another one.
    enum Journal { None, CutShort, CommittedStaged, CommittedOther, NotCommitted } journal;
    QMap<QString, QByteArray> expected;
};

} // namespace

TEST(RestoreCrash, WhatIsLeftBesideTheVaultIsResolvedWithoutLosingAFile)
{
    const QMap<QString, QByteArray> a{{QStringLiteral("a"), "1"}}, b{{QStringLiteral("b"), "2"}},
        ab{{QStringLiteral("a"), "1"}, {QStringLiteral("b"), "2"}};
    const LeftOver cases[] = {
        // An older edition's swap, cut between its renames, before its commit.
        {"an old vault aside and no vault", {}, {}, a, false, false, true, LeftOver::None, a},
        {"an old vault aside, a staged folder and an empty vault", {}, b, a, true, true, true, LeftOver::None, a},
        {"an old vault aside beside a vault", b, {}, ab, true, false, true, LeftOver::None, ab},
        {"a staged folder of a restore that never committed", a, b, {}, true, true, false, LeftOver::NotCommitted, a},
        {"a staged folder and a journal cut short", a, b, {}, true, true, false, LeftOver::CutShort, a},
        {"a staged folder without a journal", a, b, {}, true, true, false, LeftOver::None, a},
        {"a committed swap before its first rename", a, b, {}, true, true, false, LeftOver::CommittedStaged, b},
        {"a committed swap between its renames", {}, b, a, false, true, true, LeftOver::CommittedStaged, b},
        {"the same with an empty vault made since", {}, b, a, true, true, true, LeftOver::CommittedStaged, b},
        {"a committed swap whose old vault was half removed",
         b,
         {},
         a,
         true,
         false,
         true,
         LeftOver::CommittedStaged,
         b},
        {"a journal left by a finished swap and a later staged folder",
         a,
         b,
         {},
         true,
         true,
         false,
         LeftOver::CommittedOther,
         a},
    };
    for (const LeftOver &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString vault = dir.filePath(QStringLiteral("vault"));
        auto make = [](const QString &folder, bool exists, const QMap<QString, QByteArray> &files) {
            if (!exists)
                return;
            QDir().mkpath(folder);
            for (auto it = files.begin(); it != files.end(); ++it)
                writeFile(QDir(folder).filePath(it.key()), it.value());
        };
        make(vault, c.vaultExists, c.vault);
        make(VaultSwap::stagingOf(vault), c.stagingExists, c.staging);
        make(VaultSwap::asideOf(vault), c.asideExists, c.aside);
        // In a committed swap between its renames, the staged folder was
        // already named in the journal; in the half-removed case the vault is.
        const QString named = FileOps::identity(c.stagingExists ? VaultSwap::stagingOf(vault) : vault);
        const QString journal = VaultSwap::journalOf(vault);
        switch (c.journal) {
        case LeftOver::None:
            break;
        case LeftOver::CutShort:
            writeFile(journal, R"({"firstNumber":)");
            break;
        case LeftOver::CommittedStaged:
        case LeftOver::NotCommitted:
            writeFile(journal, QStringLiteral(R"({"firstNumber":5,"staged":"%1"})").arg(named).toUtf8());
            break;
        case LeftOver::CommittedOther:
            writeFile(journal, R"({"firstNumber":5,"staged":"1:2"})");
            break;
        }
        VaultSwap(vault).recover(c.journal == LeftOver::NotCommitted ? 4 : 9);
        EXPECT_EQ(filesIn(vault), c.expected);
        EXPECT_FALSE(QFileInfo::exists(VaultSwap::stagingOf(vault)));
        EXPECT_FALSE(QFileInfo::exists(VaultSwap::asideOf(vault)));
        EXPECT_FALSE(QFileInfo::exists(journal));
    }
}

// Just before the commit, everything the next open needs is on the disk:
// the staged files and the journal, which only the owner can read.
TEST(RestoreCrash, BeforeTheCommitTheJournalNamesTheStagedFolder)
{
    QTemporaryDir dir;
    const QString archive = makeBackup(dir.filePath(QStringLiteral("new.zip")), {QStringLiteral("tn1")}, kNewFiles);
    TempStore t;
    const QString vault = t.store->vaultDir();
    QFileDevice::Permissions mode;
    QByteArray journal;
    QMap<QString, QByteArray> staged;
    auto hook = [&](Step at) {
        if (at != Step::Commit)
            return;
        mode = QFileInfo(VaultSwap::journalOf(vault)).permissions();
        journal = readFile(VaultSwap::journalOf(vault));
        staged = filesIn(VaultSwap::stagingOf(vault));
    };
    runTask(BackupReader::restore(t.store.get(), archive, {}, hook));
    EXPECT_EQ(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_TRUE(journal.contains(FileOps::identity(vault).toUtf8())) << journal.toStdString();
    EXPECT_EQ(staged, kNewFiles);
    EXPECT_FALSE(QFileInfo::exists(VaultSwap::journalOf(vault)));
}

} // namespace zelmo
