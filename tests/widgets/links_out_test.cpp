/*
 * Tests what happens when the app hands a link to the outside: which address the opener gets, and
 * what the message bar says when it does not work. The opener is set on the window while the calls
 * name a widget inside it, so the lookup from widget to window is tested along the way. Each call
 * is run to its end by runTask() before anything is checked.
 */
#include "core/app_links.h"
#include "support/capturing_url_opener.h"
#include "support/diag_file.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/links_out.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/text_view.h"

namespace zelmo {

class LinksOutTest : public LookFixture {
protected:
    LinksOutTest()
    {
        navigator = new Navigator(window.get());
        window->resize(800, 600);
        navigator->resize(800, 600);
        // Any widget will do here: it only tells the calls where in the window they come from.
        button = new QWidget;
        navigator->setRootPage(button);
        LinksOut::setOpener(window.get(), &opener);
        show();
    }

    QString bar() const
    {
        // An empty text stands for no bar, which the tests read as nothing having been said.
        MessageBar *current = navigator->messages()->current();
        return current ? current->textView()->text() : QString();
    }

    DiagFile log;
    CapturingUrlOpener opener;
    Navigator *navigator;
    QWidget *button;
};

TEST_F(LinksOutTest, EachLinkOpensItsExactAddressThroughTheWindowsOpener)
{
    const QString site = QStringLiteral(ZELMO_SITE_URL);
    runTask(LinksOut::openWebPage(button, site + QStringLiteral("/terms")));
    runTask(LinksOut::rateApp(button));
    runTask(LinksOut::sendFeedback(button, QStringLiteral("Zelmo"), QStringLiteral("1.9.6 (49)")));
    // Fatal on purpose, since the lines below read three entries by index.
    ASSERT_EQ(opener.opened.size(), 3);
    EXPECT_EQ(opener.addresses()[0], site + QStringLiteral("/terms"));
    EXPECT_EQ(opener.addresses()[1], QStringLiteral(ZELMO_STORE_URL));
    // Subject and body are percent-encoded: a space becomes %20 and a line break %0A, while the
    // brackets around the build number stay as they are.
    EXPECT_EQ(opener.addresses()[2], QStringLiteral("mailto:" ZELMO_SUPPORT_EMAIL
                                                    "?subject=Zelmo%20feedback&body=%0A%0A---%0AZelmo%201.9.6%20(49)"
                                                    "%0APlease%20write%20your%20feedback%20above%20this%20line."));
    EXPECT_EQ(bar(), QString()) << "nothing failed";
}

TEST_F(LinksOutTest, AFailureShowsInTheMessageBarForTheStandardTime)
{
    opener.answer = CapturingUrlOpener::Answer::Refuses;
    const QString address = QStringLiteral(ZELMO_SITE_URL "/privacy");
    runTask(LinksOut::openWebPage(button, address));
    EXPECT_EQ(bar(), QStringLiteral("Could not open the page. You can find it at ") + address);
    // Still there 100 ms before its time is up. The next step goes 900 ms past it, which leaves
    // room for the bar to leave.
    advance(BarMessage::standardMs - 100);
    EXPECT_FALSE(bar().isEmpty());
    advance(1000);
    EXPECT_TRUE(bar().isEmpty());
}

TEST_F(LinksOutTest, SharingShowsTheDownloadLinkForFourSecondsAndOpensNothing)
{
    runTask(LinksOut::shareApp(button, QStringLiteral("Zelmo")));
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(bar(), QStringLiteral("Could not open sharing. You can send this link instead: " ZELMO_SITE_URL "/#get"));
    // 3,900 ms is just inside the four seconds, and the 4,900 reached next is well past them.
    advance(3900);
    EXPECT_FALSE(bar().isEmpty());
    advance(1000);
    EXPECT_TRUE(bar().isEmpty());
}

TEST_F(LinksOutTest, RatingFromAControlThatLeftTheScreenOpensNothing)
{
    // Hidden stands for a control whose screen has gone; the null pointer below must be as quiet,
    // with no link opened and no message.
    button->hide();
    runTask(LinksOut::rateApp(button));
    runTask(LinksOut::rateApp(nullptr));
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(bar(), QString());
}

TEST_F(LinksOutTest, AWindowWithoutAnOpenerOfItsOwnUsesTheSystems)
{
    QWidget other;
    // The addresses are compared, because what matters is which opener is found.
    EXPECT_NE(&LinksOut::opener(&other), &opener);
    EXPECT_EQ(&LinksOut::opener(button), &opener);
    // Setting null takes the window's own opener away, so both windows end up with the same one.
    LinksOut::setOpener(window.get(), nullptr);
    EXPECT_EQ(&LinksOut::opener(button), &LinksOut::opener(&other));
}

} // namespace zelmo
