// When lines reach the file now that a writer thread puts them there.
#include "core/diag.h"
#include "core/state_error.h"
#include "support/diag_file.h"

#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace zelmo {

namespace {

// What is in the file now, without asking the log to write first.
QString onDisk(const QString &path)
{
    // A file that cannot be opened reads as an empty string, so to the callers it looks like a
    // line that has not arrived.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits for the file to change until it holds the text or the time is up.
bool waitForText(const QString &path, const QString &text, int withinMs)
{
    // The watcher is set up before the first look at the file, so a write between that look and
    // exec still wakes the loop.
    QFileSystemWatcher watcher({path});
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, [&] {
        if (onDisk(path).contains(text))
            loop.quit();
    });
    QTimer::singleShot(withinMs, &loop, &QEventLoop::quit);
    if (!onDisk(path).contains(text))
        loop.exec();
    // Read once more, since the loop also ends when the time is up.
    return onDisk(path).contains(text);
}

} // namespace

TEST(DiagWriter, EventLinesReachTheFileWithinASecondUnasked)
{
    DiagFile log;
    for (int i = 0; i < 3; ++i) {
        const QString line = QStringLiteral("edit: saved tasks #%1").arg(i);
        Diag::event(QStringLiteral("edit"), QStringLiteral("saved tasks #%1").arg(i));
        // Each line is waited for before the next is sent, so the writer has to wake again after
        // going idle, not just empty one batch.
        EXPECT_TRUE(waitForText(log.path(), line, 1000)) << i;
    }
    EXPECT_TRUE(onDisk(log.path()).contains(QLatin1String("app: started Zelmo test")));
}

TEST(DiagWriter, AnErrorLineAndEverythingBeforeItAreOnDiskWhenTheCallReturns)
{
    const struct {
        const char *name;
        void (*write)();
        const char *line;
    } cases[] = {
        {"error", [] { Diag::error(QStringLiteral("engine"), StateError(QStringLiteral("not open"))); },
         "ERROR engine: StateError: not open"},
        {"error_ptr",
         [] { Diag::error(QStringLiteral("sync"), std::make_exception_ptr(std::runtime_error("refused"))); },
         "ERROR sync: std::runtime_error: refused"},
        {"report", [] { Diag::report(QStringLiteral("engine"), QStringLiteral("QtCritical"), QStringLiteral("x")); },
         "ERROR engine: QtCritical: x"},
    };
    for (const auto &c : cases) {
        DiagFile log;
        // These events may still be waiting when the error comes; it must take them along to the
        // file, and ahead of itself.
        for (int i = 0; i < 100; ++i)
            Diag::event(QStringLiteral("edit"), QStringLiteral("line %1").arg(i));
        c.write();
        // Read at once, with no flush, or the test would not show that the call itself waited for
        // the write.
        const QString text = onDisk(log.path());
        EXPECT_TRUE(text.contains(QLatin1String(c.line))) << c.name;
        EXPECT_TRUE(text.contains(QLatin1String("edit: line 99\n"))) << c.name;
        EXPECT_LT(text.indexOf(QLatin1String("edit: line 99\n")), text.indexOf(QLatin1String(c.line))) << c.name;
    }
}

TEST(DiagWriter, CloseWritesEveryLineStillWaitingInOrder)
{
    DiagFile log;
    for (int i = 0; i < 5000; ++i)
        Diag::event(QStringLiteral("edit"), QStringLiteral("line %1").arg(i));
    Diag::close();

    const QStringList lines = onDisk(log.path()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 5000);
    // mid(24) skips the time stamp: 23 characters from the year to the milliseconds, and a space.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(lines[i + 1].mid(24), QStringLiteral("edit: line %1").arg(i));
    // Closed: nothing more arrives, and the next open starts writing again.
    Diag::event(QStringLiteral("edit"), QStringLiteral("after close"));
    Diag::init(QStringLiteral("again"), log.dir.path());
    Diag::event(QStringLiteral("edit"), QStringLiteral("reopened"));
    Diag::close();
    const QString text = onDisk(log.path());
    EXPECT_FALSE(text.contains(QLatin1String("after close")));
    EXPECT_TRUE(text.endsWith(QLatin1String("edit: reopened\n")));
}

TEST(DiagWriter, FlushPutsEveryLineInTheFileBeforeReturning)
{
    DiagFile log;
    for (int i = 0; i < 1000; ++i)
        Diag::event(QStringLiteral("edit"), QStringLiteral("line %1").arg(i));
    Diag::flush();
    EXPECT_TRUE(onDisk(log.path()).endsWith(QLatin1String("edit: line 999\n")));
}

TEST(DiagWriter, AProcessKilledAfterWritingALineKeepsIt)
{
    // The log stays shut in the parent: fork copies only the calling thread, so a writer thread
    // started here would not exist in the child.
    DiagFile log(false);
    const QString folder = log.dir.path();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        Diag::init(QStringLiteral("child"), folder);
        Diag::event(QStringLiteral("edit"), QStringLiteral("written before the kill"));
        const char byte = 1;
        // _exit ends the child at once, so it never runs on into the rest of the test or the exit
        // handlers it shares with the parent.
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(2);
        // The child stays here until it is killed, so it gets no chance to close the log itself.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child has handed its line over. The parent has closed its own write end, so
    // a child that died early gives 0 here instead of a wait without end.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // The line was handed over; the kill comes after the log's one-second bound.
    QThread::msleep(1500);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit of the child by itself, such as _exit(2), would mean the kill was not what ended it.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    const QString text = onDisk(log.path());
    EXPECT_TRUE(text.contains(QLatin1String("app: started child\n")));
    EXPECT_TRUE(text.contains(QLatin1String("edit: written before the kill\n")));
}

} // namespace zelmo
