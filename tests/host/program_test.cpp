/*
 * Starts the built program as a child process, with a temporary data home and Qt's offscreen
 * platform, and judges it from outside by its database, its diagnostics log and its exit code.
 * Where a normal start is expected, a test polls the database until its user_version is 6 and only
 * then sends a signal or starts a second copy. The waits are bounded, so a program that hangs
 * fails the test and does not block the run.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>

namespace zelmo {

namespace {

// Gives -1 while the file is missing or cannot be read, which the polling loops take as "not ready
// yet". Opening read-only matters: the default mode would create an empty database in the
// program's place.
int userVersion(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, and it still has to be
        // closed; closing null does nothing.
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt *stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    // Finalized before the close, because sqlite3_close refuses while a statement is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return version;
}

} // namespace

TEST(Program, StartsHeadlessCreatesItsDataAndStopsCleanlyOnASignal)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZELMO_BINARY), {});
        ASSERT_TRUE(program.waitForStarted());

        const QString folder = home.filePath(QStringLiteral("com.pelko/quenby"));
        const QString db = folder + QStringLiteral("/quenby.db");
        // Up to 200 tries 50 ms apart, so about ten seconds for the first start to create and set
        // up its database.
        for (int i = 0; i < 200 && userVersion(db) != 6; ++i)
            QThread::msleep(50);
        ASSERT_EQ(userVersion(db), 6);

        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(10000));
        // Left to its default action, either signal would end the process as a crash, so a normal
        // exit with code 0 shows that the program handled it.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        QFile log(folder + QStringLiteral("/diagnostics.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(log.readLine().mid(24).trimmed(), QByteArray("app: started Zelmo 1.9.6 (49) release"));
        // Qt keeps user, group and other rights in one hex digit each; the mask drops the separate
        // owner digit. 0x0700 means full rights for the user and none for anyone else, as the
        // folder holds private data.
        EXPECT_EQ(int(QFile::permissions(folder) & 0x0777), 0x0700);
        // Closed cleanly: the last connection folded the WAL back into the file.
        EXPECT_FALSE(QFile::exists(db + QStringLiteral("-wal")));
    }
}

TEST(Program, ArgumentsAfterQtsOwnOptionsReachTheApp)
{
    // "-session" takes the next argument as its value for Qt; the app still
    // sees "--hidden".
    const struct {
        QStringList arguments;
        bool hidden;
    } cases[] = {{{QStringLiteral("-session"), QStringLiteral("--hidden")}, true},
                 {{QStringLiteral("-session"), QStringLiteral("x"), QStringLiteral("--hidden")}, true},
                 {{QStringLiteral("-session"), QStringLiteral("x")}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZELMO_BINARY), c.arguments);
        ASSERT_TRUE(program.waitForStarted());
        const QString folder = home.filePath(QStringLiteral("com.pelko/quenby"));
        // Waits until startup has got this far, since a signal sent too early could end the
        // program before it logged how it was started.
        for (int i = 0; i < 200 && userVersion(folder + QStringLiteral("/quenby.db")) != 6; ++i)
            QThread::msleep(50);
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), 0);
        // Read after the program has ended, so a missing line means that it was not written, not
        // that it is still to come.
        QFile log(folder + QStringLiteral("/diagnostics.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(log.readAll().contains("app: asked to start hidden"), c.hidden);
    }
}

TEST(Program, ASecondStartBringsTheFirstToTheFrontAndExits)
{
    // Both processes share this data home, so the first one's log is where the effect of the
    // second start shows.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first, second;
    first.setProcessEnvironment(env);
    second.setProcessEnvironment(env);
    first.start(QStringLiteral(ZELMO_BINARY), {});
    const QString folder = home.filePath(QStringLiteral("com.pelko/quenby"));
    // The first must be up before the second starts, or the two would race and either could end up
    // as the one that stays.
    for (int i = 0; i < 200 && userVersion(folder + QStringLiteral("/quenby.db")) != 6; ++i)
        QThread::msleep(50);

    second.start(QStringLiteral(ZELMO_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    QFile log(folder + QStringLiteral("/diagnostics.log"));
    bool shown = false;
    // The line is written by the first process and may come after the second has exited, so it is
    // polled for up to five seconds. Opening the log anew each time reads it from the beginning.
    for (int i = 0; i < 100 && !shown; ++i) {
        QThread::msleep(50);
        log.open(QIODevice::ReadOnly);
        shown = log.readAll().contains("app: shown for a second start");
        log.close();
    }
    EXPECT_TRUE(shown);
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(Program, AStartThatCannotOpenItsDataSaysSoAndEndsWithAFailureCode)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("com.pelko/quenby"));
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(folder);
    sqlite3 *db = nullptr;
    sqlite3_open((folder + QStringLiteral("/quenby.db")).toUtf8().constData(), &db);
    // Version 9 is above the 6 that this program sets, so the database looks like the work of a
    // newer release and must be refused.
    sqlite3_exec(db, "CREATE TABLE t (x); PRAGMA user_version = 9;", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZELMO_BINARY), {QStringLiteral("--hidden")});
    ASSERT_TRUE(program.waitForStarted());
    QFile log(folder + QStringLiteral("/diagnostics.log"));
    bool reported = false;
    for (int i = 0; i < 200 && !reported; ++i) {
        QThread::msleep(50);
        // The log may not exist yet, in which case this round just counts as not reported.
        if (log.open(QIODevice::ReadOnly)) {
            reported = log.readAll().contains("data version 9");
            log.close();
        }
    }
    EXPECT_TRUE(reported);
    // Holds even though the program was started with "--hidden": a failed start must not end
    // unseen.
    EXPECT_EQ(program.state(), QProcess::Running) << "it waits for the user to read the message";
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    // Ending it by signal still gives 1, unlike the 0 of a normal run, so whoever started the
    // program can tell that the start failed.
    EXPECT_EQ(program.exitCode(), 1);
}

} // namespace zelmo
