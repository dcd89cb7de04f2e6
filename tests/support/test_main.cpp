#include "core/drain_events.h"
#include "widgets/paint_warnings.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace zelmo;

namespace {

// What a test leaves queued (an overlay's result, a database job's answer)
// is delivered before the next test starts, and before the program ends, so
// no coroutine of it stays suspended.
class DrainAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override { drainEvents(); }
};

QtMessageHandler g_previousHandler = nullptr;

// A paint that went wrong draws nothing offscreen that a test would see, yet
// leaves the window undrawn on a real display: the test it happens in fails
// with Qt's message.
void trapPaintWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && isPaintWarning(message))
        ADD_FAILURE() << "Qt painting warning: " << message.toStdString();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

// The leak checker's own suppressions, for the sanitizer build: CTest hands
// discovered tests only part of their environment, so tests/lsan.supp may
// not reach them; these are its lines (see there why each is there).
extern "C" const char *__lsan_default_suppressions() // NOLINT(bugprone-reserved-identifier)
{
    return "leak:libpulse.so\n"
           "leak:g_malloc\n";
}

int main(int argc, char **argv)
{
    // The same settings CTest gives, for a test program started by hand.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    // Nothing a test does may touch the user's own data.
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
        qputenv("XDG_DATA_HOME", (QDir::tempPath() + QStringLiteral("/zelmo-tests-data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", (QDir::tempPath() + QStringLiteral("/zelmo-tests-config")).toUtf8());
    g_previousHandler = qInstallMessageHandler(trapPaintWarnings);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("com.pelko"));
    QCoreApplication::setApplicationName(QStringLiteral("quenby-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainAfterEachTest);
    return RUN_ALL_TESTS();
}
