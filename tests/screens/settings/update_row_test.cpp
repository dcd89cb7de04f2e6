/*
 * Exercises the settings row that checks for updates by hand. A check started from the row ends
 * either in a message at the navigator's message host or, when it finds a release, at the download
 * with its UpdateDialog. Once the checker knows a release, the row names it and a click skips the
 * check. Tests prepare the server's answer first, then start the check by a click or through
 * checkOnWebsite().
 */
#include "screens/settings/update_dialog.h"
#include "screens/settings/update_rig.h"
#include "screens/settings/update_row.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <gtest/gtest.h>

namespace zelmo {

class UpdateRowTest : public ::testing::Test {
protected:
    // The row is built from the rig's parts, which works because rig is declared before row. The
    // page is its parent and owns it.
    UpdateRowTest() : row(new UpdateRow(*rig.update, rig.desktop.get(), rig.page))
    {
        row->setGeometry(20, 20, 500, 60);
        row->show();
        UpdateRig::settle();
    }

    QString message() const
    {
        // An empty string means that no message is up, which lets a test check for silence.
        MessageBar *bar = rig.navigator->messages()->current();
        return bar ? bar->textView()->text() : QString();
    }
    // Only prepares the answer. Unlike the rig's offer() it runs no check, so the row's own check
    // is the first to see the release.
    void serve(qint64 build)
    {
        rig.server.serve(QStringLiteral("{\"%1\": {\"build\": %2, \"version\": \"1.9.7\"}}")
                             .arg(ComputerRelease::platformKey(), QString::number(build))
                             .toUtf8());
    }

    UpdateRig rig;
    UpdateRow *row;
};

TEST_F(UpdateRowTest, NamesAReleaseOnceTheCheckerKnowsOne)
{
    EXPECT_EQ(row->titleView()->text(), QStringLiteral("Check for updates"));
    EXPECT_TRUE(row->subtitleView()->text().isEmpty());
    // Here the check runs outside the row, which must still pick up the release from the checker.
    rig.offer();
    EXPECT_EQ(row->subtitleView()->text(), QStringLiteral("Zelmo 1.9.7 is ready"));
}

TEST_F(UpdateRowTest, SaysWhenThereIsNothingNewer)
{
    // Build 49 equals our own, so the check succeeds without finding anything newer, and nothing
    // may be opened.
    serve(49);
    runTask(row->checkOnWebsite());
    EXPECT_EQ(message(), QStringLiteral("You have the newest Zelmo."));
    EXPECT_TRUE(rig.opener.opened.isEmpty());
}

TEST_F(UpdateRowTest, SaysWhenTheCheckFailed)
{
    // A 503 answer counts as a failed check and must not read as being up to date.
    rig.server.serve({}, QHttpServerResponder::StatusCode::ServiceUnavailable);
    runTask(row->checkOnWebsite());
    EXPECT_EQ(message(), QStringLiteral("Could not check just now. Try again when you are online."));
}

TEST_F(UpdateRowTest, ACheckThatFindsAReleaseGoesToItsDownload)
{
    serve(50);
    // A real click inside the 500 by 60 row, so the path from the mouse to the check is covered as
    // well.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(100, 30));
    ASSERT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() != nullptr; }));
    EXPECT_EQ(rig.opener.addresses(), QStringList{rig.server.site() + QStringLiteral("/download")});
    EXPECT_TRUE(message().isEmpty());
    EXPECT_EQ(row->subtitleView()->text(), QStringLiteral("Zelmo 1.9.7 is ready"));
    rig.dialog<UpdateDialog>()->notYetButton()->click();
    EXPECT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() == nullptr; }));
}

TEST_F(UpdateRowTest, AKnownReleaseGoesStraightToTheDownload)
{
    rig.offer();
    // The check made by offer() has already counted, so the number is taken after it and must not
    // grow.
    const int hits = rig.server.hits;
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(100, 30));
    ASSERT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() != nullptr; }));
    EXPECT_EQ(rig.server.hits, hits) << "no second check";
    rig.dialog<UpdateDialog>()->notYetButton()->click();
    EXPECT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() == nullptr; }));
}

} // namespace zelmo
