/*
 * Tests the tags that say where in the sources a logged problem was handled. A tag is a place, cut
 * from the source path, followed by a line number or a chosen word. detach() and Diag::quiet()
 * take the caller's line by default and write it to the log that DiagFile reads back.
 */
#include "core/detach.h"
#include "core/diag.h"
#include "core/log_tag.h"
#include "core/state_error.h"
#include "support/diag_file.h"

#include <gtest/gtest.h>

namespace zelmo {

namespace {

QCoro::Task<> failing()
{
    // The co_return after the throw is never reached, but it makes this a coroutine, so the
    // exception ends up in the task and not at the call.
    throw StateError(QStringLiteral("gone"));
    co_return;
}

QString here(int line)
{
    return QStringLiteral("core/log_tag_test:%1").arg(line);
}

} // namespace

TEST(LogTag, PlacesAreTheSourcePathWithoutExtensionBelowTheAppsSources)
{
    // Only a dot in the last path part starts an extension, so the folder "v1.2" stays whole.
    const struct {
        const char *file;
        const char *place;
    } cases[] = {
        {"/work/main/src/app/screens/tasks/task_tile.cpp", "screens/tasks/task_tile"},
        {"/home/u/zelmo/src/app/data/data_store.h", "data/data_store"},
        {"/build/src/host/main.cpp", "host/main"},
        {"/work/main/tests/core/log_tag_test.cpp", "core/log_tag_test"},
        {"relative.cpp", "relative"},
        {"/a/src/app/v1.2/x", "v1.2/x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogTag::placeOf(c.file), QString::fromUtf8(c.place)) << c.file;
}

TEST(LogTag, DefaultsToTheCallersLineAndNamedKeepsItsWord)
{
    // The tag has to stay on the very next line, or the expected number no longer matches; the
    // same goes for the three calls in the next test.
    const int line = __LINE__ + 1;
    const LogTag tag;
    EXPECT_EQ(tag.text(), here(line));
    EXPECT_EQ(LogTag::named("keys").text(), QStringLiteral("core/log_tag_test:keys"));
    EXPECT_EQ(LogTag(QLatin1StringView("data/data_store:159")).text(), QStringLiteral("data/data_store:159"));
}

TEST(LogTag, DetachAndQuietFileAHandledProblemUnderTheCallersLine)
{
    DiagFile log;
    const int detached = __LINE__ + 1;
    detach(failing());
    const int quiet = __LINE__ + 1;
    Diag::quiet(StateError(QStringLiteral("late")));
    const int quietPtr = __LINE__ + 1;
    Diag::quiet(std::make_exception_ptr(StateError(QStringLiteral("kept"))));

    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled")),
              (QStringList{QStringLiteral("handled %1: StateError: gone").arg(here(detached)),
                           QStringLiteral("handled %1: StateError: late").arg(here(quiet)),
                           QStringLiteral("handled %1: StateError: kept").arg(here(quietPtr))}));
}

} // namespace zelmo
