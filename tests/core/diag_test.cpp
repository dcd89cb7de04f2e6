/*
 * Checks what the diagnostics log writes: stamped event lines, error lines with kind, context and
 * stack, thinned-out repeats of handled errors, masked addresses and secrets, and messages from
 * Qt. It also covers the log file itself, which is opened by init, trimmed when long and kept
 * readable by its owner alone. Diag is shared by the whole process, so the tests that write do so
 * through a DiagFile with a folder of its own; passing false leaves init to the test, for cases
 * that prepare the folder first.
 */
#include "core/diag.h"
#include "core/platform_error.h"
#include "core/state_error.h"
#include "support/diag_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <vector>

namespace zelmo {

TEST(Diag, WritesTimeStampedEventLinesAfterTheStartLine)
{
    DiagFile log;
    Diag::event(QStringLiteral("edit"), QStringLiteral("saved tasks #3"));

    const QStringList raw = log.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(raw.size(), 2);
    // The stamp has milliseconds and ends in one space; lines() gives the same entries without it,
    // as the comparison below shows.
    const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} )"));
    for (const QString &line : raw)
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    EXPECT_EQ(log.lines(),
              (QStringList{QStringLiteral("app: started Zelmo test"), QStringLiteral("edit: saved tasks #3")}));
}

TEST(Diag, EntriesBeforeInitGoNowhere)
{
    DiagFile log(false);
    Diag::event(QStringLiteral("app"), QStringLiteral("too early"));
    EXPECT_FALSE(QFile::exists(log.path()));
    Diag::init(QStringLiteral("v"), log.dir.path());
    // The early entry is dropped, not held back until init, so the start line stands alone.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("app: started v")});
}

TEST(Diag, ErrorLinesCarryKindContextPlatformDetailsAndFourteenStackLines)
{
    DiagFile log;
    QStringList stack;
    // Every third frame is blank, and blank lines are left out before the limit of 14 is applied.
    // Of frames 0 to 29 that leaves 1, 2, 4, 5 and so on, and the fourteenth is frame 20.
    for (int i = 0; i < 30; ++i)
        stack << (i % 3 == 0 ? QStringLiteral("   ") : QStringLiteral("frame %1").arg(i));
    Diag::error(QStringLiteral("engine"), StateError(QStringLiteral("not open")), stack.join(QLatin1Char('\n')),
                QStringLiteral("painting"));
    Diag::error(QStringLiteral("uncaught"),
                std::make_exception_ptr(
                    PlatformError(QStringLiteral("no tray"), QStringLiteral("7"), QStringLiteral("gone"))));

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1 + 1 + 14 + 1);
    EXPECT_EQ(lines[1], QStringLiteral("ERROR engine: StateError: not open (while painting)"));
    EXPECT_EQ(lines[2], QStringLiteral("    frame 1"));
    EXPECT_EQ(lines[15], QStringLiteral("    frame 20"));
    EXPECT_EQ(lines[16], QStringLiteral("ERROR uncaught: PlatformError: no tray [code=7 details=gone]"));
}

TEST(Diag, QuietWritesTheFirstAndThenTheTenthHundredthAndThousandthTime)
{
    DiagFile log;
    for (int i = 0; i < 1000; ++i)
        Diag::quiet(QStringLiteral("data/data_store:159"), StateError(QStringLiteral("copy failed")));
    // The count is kept for the kind as well as the place: the same place with another kind is
    // written in full as a first time.
    Diag::quiet(QStringLiteral("data/data_store:159"), std::runtime_error("other kind"));

    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled")),
              (QStringList{QStringLiteral("handled data/data_store:159: StateError: copy failed"),
                           QStringLiteral("handled data/data_store:159: StateError again (10 times so far)"),
                           QStringLiteral("handled data/data_store:159: StateError again (100 times so far)"),
                           QStringLiteral("handled data/data_store:159: StateError again (1000 times so far)"),
                           QStringLiteral("handled data/data_store:159: std::runtime_error: other kind")}));
}

TEST(Diag, QuietCutsLongMessagesAt200Characters)
{
    DiagFile log;
    // The limit is on the message alone: 250 letters become 200 and three dots, while the place
    // and kind come on top.
    Diag::quiet(QStringLiteral("x:1"), std::runtime_error(std::string(250, 'a')));
    EXPECT_EQ(log.lines().last(), QStringLiteral("handled x:1: std::runtime_error: ") + QString(200, QLatin1Char('a')) +
                                      QStringLiteral("..."));
}

TEST(Diag, MasksAddressesAndSecretsInEveryForm)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"mail jane.doe+x@mail-host.example.org now", "mail <email> now"},
        {"token ya29.a0AfB_byC-123 end", "token <token> end"},
        {"Authorization: Bearer abc.def-ghi", "Authorization: Bearer <token>"},
        {"refresh 1//0gAbCdEfGhIj-klmn", "refresh <token>"},
        {"code 4/0AeaYSHAbCdEfGh", "code <code>"},
        {"POST code=xyz123&code_verifier=v3r1f13r&grant_type=authorization_code",
         "POST code=<secret>&code_verifier=<secret>&grant_type=authorization_code"},
        {"/callback?state=s&code=abc", "/callback?state=s&code=<secret>"},
        {R"({"refresh_token": "r-123", "expires_in": 3599})", R"({"refresh_token": "<secret>", "expires_in": 3599})"},
        {R"({"refresh":"r-9","email":"<x>"})", R"({"refresh":"<secret>","email":"<x>"})"},
        {"refresh_token: abc123", "refresh_token: <secret>"},
        {"failed [code=7 details=gone]", "failed [code=7 details=gone]"},
        {R"({"error":{"code":401}})", R"({"error":{"code":401}})"},
        {"nothing to hide", "nothing to hide"},
    };
    // The name of a field stays and its value is masked, and neighbours such as state=s are
    // untouched. The same word is left alone where it is an error's number, as in code=7 within
    // brackets or 401 in the error object, so that failures remain readable.
    for (const auto &c : cases)
        EXPECT_EQ(Diag::clean(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Diag, MaskingAppliesToWhatReachesTheFile)
{
    DiagFile log;
    Diag::event(QStringLiteral("google"), QStringLiteral("signed in as jane@example.com with ya29.secret"));
    EXPECT_EQ(log.lines().last(), QStringLiteral("google: signed in as <email> with <token>"));
    EXPECT_FALSE(log.text().contains(QLatin1String("jane@")));
}

TEST(Diag, TrimsALongLogToItsSecondHalfAtStart)
{
    const struct {
        int lines;
        int lineLength;
        int expectLines;
    } cases[] = {
        {5001, 79, 2501}, // 400,080 bytes
        {3750, 79, 3750}, // 300,000 bytes: left alone
    };
    for (const auto &c : cases) {
        DiagFile log(false);
        QFile file(log.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each line opens with its own number and is padded with dots, the newline taking the last
        // place, so the first line left after a trim tells where the cut fell.
        for (int i = 0; i < c.lines; ++i)
            file.write(QByteArray::number(i).leftJustified(c.lineLength - 1, '.') + '\n');
        file.close();
        Diag::init(QStringLiteral("v"), log.dir.path());
        const QStringList raw = log.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(raw.size(), c.expectLines + 1) << c.lines;
        // With 5001 lines and 2501 kept, the first one left is number 2500; the dot after it makes
        // the whole number match. The untrimmed log still begins with 0.
        EXPECT_TRUE(raw.first().startsWith(QString::number(c.lines - c.expectLines) + QLatin1Char('.')));
        Diag::close();
    }
}

TEST(Diag, TheLogIsTheUsersAloneAndATrimsLeftOverCopyGoes)
{
    // Keeps the permission bits and drops the file type. When stat fails the result is 0, which
    // does not pass the comparison with 0600.
    const auto modeOf = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const bool existed : {false, true}) {
        DiagFile log(false);
        const QDir folder(log.dir.path());
        const QStringList leftOvers = {QStringLiteral("diagnostics.log.aBcDeF"),
                                       QStringLiteral("diagnostics.log.Zq09xY")};
        // Near misses that must survive: an ending shorter or longer than the six characters of a
        // left-over copy, and a copy of some other file.
        const QStringList kept = {QStringLiteral("diagnostics.log.old"), QStringLiteral("diagnostics.log.1234567"),
                                  QStringLiteral("notes.txt.aBcDeF")};
        for (const QString &name : leftOvers + kept) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        if (existed) {
            QFile file(log.path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("older line\n");
            file.close();
            // The older file starts out readable by group and others, so init has to narrow an
            // existing file and not just create new ones with the right mode.
            ASSERT_TRUE(QFile::setPermissions(log.path(), open));
        }
        Diag::init(QStringLiteral("v"), folder.path());
        EXPECT_EQ(modeOf(log.path()), 0600u) << existed;
        for (const QString &name : leftOvers)
            EXPECT_FALSE(folder.exists(name)) << qPrintable(name);
        for (const QString &name : kept)
            EXPECT_TRUE(folder.exists(name)) << qPrintable(name);
        EXPECT_EQ(log.lines().last(), QStringLiteral("app: started v"));
        Diag::close();
    }
}

TEST(Diag, LinesFromManyThreadsStayWhole)
{
    DiagFile log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                Diag::event(QStringLiteral("t%1").arg(t), QStringLiteral("line %1 of a thread").arg(i));
        });
    for (std::thread &thread : threads)
        thread.join();
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1 + 8 * 200);
    // Threads may interleave in any order, so only the shape of each line is checked; a line torn
    // or mixed with another would not match from start to end.
    const QRegularExpression shape(QStringLiteral(R"(^t\d: line \d+ of a thread$)"));
    for (qsizetype i = 1; i < lines.size(); ++i)
        ASSERT_TRUE(shape.match(lines[i]).hasMatch()) << lines[i].toStdString();
}

TEST(Diag, QtWarningsAndCriticalsReachTheLog)
{
    DiagFile log;
    qWarning("a warning from Qt");
    qCritical("something broke");
    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("qt: a warning from Qt")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ERROR engine: QtCritical: something broke")));
}

TEST(DiagDeathTest, AnUncaughtExceptionIsLoggedBeforeTheProgramEnds)
{
    DiagFile log(false);
    const QString folder = log.dir.path();
    // EXPECT_DEATH runs the block in a child process, so the log is opened there and not in this
    // one. The exception leaves the thread's function and ends the program through std::terminate;
    // the line must be on disk by then for the parent to read it.
    EXPECT_DEATH(
        {
            Diag::init(QStringLiteral("v"), folder);
            std::thread([] { throw StateError(QStringLiteral("lost")); }).join();
        },
        "");
    EXPECT_TRUE(log.text().contains(QLatin1String("ERROR uncaught: StateError: lost")));
}

} // namespace zelmo
