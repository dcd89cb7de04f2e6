/*
 * Checks the ways out of the app: its web pages, the feedback mail and the sharing text, and what
 * the user is told when one of them fails. The opening functions get a CapturingUrlOpener, which
 * keeps the URLs it is handed and opens, refuses or throws as the test sets it. Their messages
 * arrive through the callback made by into(), which collects them in a list of Told. Handled
 * errors are then looked up in the log through DiagFile.
 */
#include "core/app_links.h"
#include "support/capturing_url_opener.h"
#include "support/diag_file.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// What a failing link told the user.
struct Told {
    QString text;
    // 0 is taken, since it means the standard time, so an unset entry starts at -1.
    int ms = -1;
};

// The callback keeps a reference, so the list must outlive it. Each call appends, which lets a
// test notice a message told twice as well as a missing one.
AppLinks::Tell into(QList<Told> &told)
{
    return [&told](const QString &text, int ms) { told.append({text, ms}); };
}

// Both values come from macros of the build, so the expectations below follow whatever addresses
// it is configured with.
const QString site = QStringLiteral(ZELMO_SITE_URL);
const QString support = QStringLiteral(ZELMO_SUPPORT_EMAIL);

} // namespace

TEST(AppLinks, TheAddressesAreThoseOfTheBuild)
{
    EXPECT_EQ(AppLinks::site(), site);
    // Page paths begin with a slash and are simply appended, so a slash at the end of the site
    // would be doubled, as in "//delete-data".
    EXPECT_FALSE(site.endsWith(QLatin1Char('/')));
    EXPECT_EQ(AppLinks::supportEmail(), support);
    EXPECT_EQ(AppLinks::storePage(), QStringLiteral(ZELMO_STORE_URL));
    EXPECT_EQ(AppLinks::downloadPage(), site + QStringLiteral("/#get"));
    EXPECT_EQ(AppLinks::sitePage(QStringLiteral("/delete-data")), site + QStringLiteral("/delete-data"));
    EXPECT_TRUE(AppLinks::onComputer);
}

TEST(AppLinks, TheRecommendationEndsWithTheDownloadPage)
{
    EXPECT_EQ(AppLinks::shareText(QStringLiteral("Zelmo")),
              QStringLiteral("I use Zelmo to keep my tasks, habits, money and a private journal in one calm place. "
                             "Get it here: ") +
                  site + QStringLiteral("/#get"));
}

TEST(AppLinks, TheFeedbackMailCarriesSubjectAndBodyEncodedAsComponents)
{
    const struct {
        QString app;
        QString version;
        // The exact bytes after the question mark. Blanks must be %20, because a plus in a mailto
        // address stands for itself, and line breaks are %0A.
        QByteArray query;
        QString subject;
        QString body;
    } cases[] = {
        {QStringLiteral("Zelmo"), QStringLiteral("1.9.6 (49)"),
         "subject=Zelmo%20feedback&body=%0A%0A---%0AZelmo%201.9.6%20(49)%0APlease%20write%20your%20feedback%20above"
         "%20this%20line.",
         QStringLiteral("Zelmo feedback"),
         QStringLiteral("\n\n---\nZelmo 1.9.6 (49)\nPlease write your feedback above this line.")},
        // No version: the line ends after the name and its blank.
        {QStringLiteral("Zelmo"), QString(),
         "subject=Zelmo%20feedback&body=%0A%0A---%0AZelmo%20%0APlease%20write%20your%20feedback%20above%20this%20line.",
         QStringLiteral("Zelmo feedback"),
         QStringLiteral("\n\n---\nZelmo \nPlease write your feedback above this line.")},
        // Blanks, an ampersand and a plus arrive intact.
        {QStringLiteral("Tom & Jerry+"),
         QStringLiteral("2"),
         {},
         QStringLiteral("Tom & Jerry+ feedback"),
         QStringLiteral("\n\n---\nTom & Jerry+ 2\nPlease write your feedback above this line.")},
    };
    for (const auto &c : cases) {
        const QUrl mail = AppLinks::feedbackMail(c.app, c.version);
        ASSERT_TRUE(mail.isValid()) << qPrintable(c.app);
        EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(mail.path(), support);
        // The row with special characters in its name gives no bytes, so it is checked only
        // through the decoded subject and body.
        if (!c.query.isEmpty()) {
            EXPECT_EQ(mail.toEncoded(), QByteArrayLiteral("mailto:") + support.toUtf8() + '?' + c.query);
        }
        // As a mail program reads it.
        const QUrlQuery query(mail);
        // An ampersand separates the items of a query, so left unencoded it would cut the subject
        // "Tom & Jerry+ feedback" down to "Tom ".
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), c.subject);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), c.body);
    }
}

TEST(AppLinks, AWebPageOpensOrSaysWhereToFindIt)
{
    DiagFile log;
    const QString address = site + QStringLiteral("/privacy");
    // A refusal is an ordinary answer and only leads to a message, while an exception leads to the
    // same message and a line in the log.
    const struct {
        CapturingUrlOpener::Answer answer;
        bool told;
        bool logged;
    } cases[] = {
        {CapturingUrlOpener::Answer::Opens, false, false},
        {CapturingUrlOpener::Answer::Refuses, true, false},
        {CapturingUrlOpener::Answer::Throws, true, true},
    };
    for (const auto &c : cases) {
        CapturingUrlOpener opener;
        opener.answer = c.answer;
        QList<Told> told;
        AppLinks::openWebPage(opener, address, into(told));
        // Holds for all three answers: the address is handed over once, and a failure brings no
        // second attempt.
        EXPECT_EQ(opener.addresses(), QStringList{address});
        // An assertion and not an expectation, because told[0] is read next and must exist.
        ASSERT_EQ(told.size(), c.told ? 1 : 0);
        if (c.told) {
            EXPECT_EQ(told[0].text, QStringLiteral("Could not open the page. You can find it at ") + address);
            EXPECT_EQ(told[0].ms, 0) << "the standard time";
        }
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled core/app_links:")).size(), c.logged ? 1 : 0);
    }
}

TEST(AppLinks, AnAddressThatIsNoWebAddressIsNotOpenedAndIsNamedAsGiven)
{
    DiagFile log;
    CapturingUrlOpener opener;
    QList<Told> told;
    // Has blanks and no scheme. It has to be turned down before the opener is reached, yet the
    // message still quotes it unchanged.
    const QString address = QStringLiteral("zelmo dot example");
    AppLinks::openWebPage(opener, address, into(told));
    EXPECT_TRUE(opener.opened.isEmpty());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text, QStringLiteral("Could not open the page. You can find it at zelmo dot example"));
    // The filter makes sure the logged error is the one about the format, not some other failure
    // with the same prefix.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled core/app_links:"))
                  .filter(QStringLiteral(": FormatError:"))
                  .size(),
              1);
}

TEST(AppLinks, WithoutAMailProgramTheSupportAddressIsNamed)
{
    DiagFile log;
    for (auto answer : {CapturingUrlOpener::Answer::Refuses, CapturingUrlOpener::Answer::Throws}) {
        CapturingUrlOpener opener;
        opener.answer = answer;
        QList<Told> told;
        AppLinks::sendFeedback(opener, QStringLiteral("Zelmo"), QStringLiteral("1.9.6 (49)"), into(told));
        ASSERT_EQ(opener.opened.size(), 1);
        // The failed attempt must have used the full feedback mail, version included, not just the
        // bare support address.
        EXPECT_EQ(opener.opened[0], AppLinks::feedbackMail(QStringLiteral("Zelmo"), QStringLiteral("1.9.6 (49)")));
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0].text, QStringLiteral("No email app found. You can write to ") + support + QLatin1Char('.'));
    }
    // Counted after both rounds: the refusal adds nothing and the exception adds one line.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled core/app_links:")).size(), 1) << "only the throw";

    // The success case: the answer is left at its default, and the empty list shows that neither
    // this opening nor the missing version produces a message.
    CapturingUrlOpener opener;
    QList<Told> told;
    AppLinks::sendFeedback(opener, QStringLiteral("Zelmo"), QString(), into(told));
    EXPECT_TRUE(told.isEmpty());
}

TEST(AppLinks, SharingOnThisComputerOffersTheDownloadLinkForFourSeconds)
{
    DiagFile log;
    QList<Told> told;
    // No opener is passed in, so the outcome shows only in the message and in the log, where it
    // counts as a PlatformError.
    AppLinks::shareApp(QStringLiteral("Zelmo"), into(told));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text, QStringLiteral("Could not open sharing. You can send this link instead: ") + site +
                                QStringLiteral("/#get"));
    // Given explicitly, unlike the 0 that a failing web page passes for the standard time.
    EXPECT_EQ(told[0].ms, 4000);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled core/app_links:"))
                  .filter(QStringLiteral(": PlatformError:"))
                  .size(),
              1);
}

} // namespace zelmo
