/*
 * Checks the help screen in two layers: the static search runs on plain data, then a real page in
 * a navigator is typed into, opened by key and clicked. The fixture puts a capturing opener on the
 * window before showing it, so the mail link lands in a list instead of leaving the test. The
 * cards are read only after settle() has followed a change of the search field.
 */
#include "screens/settings/help_faq_tile.h"
#include "screens/settings/help_screen.h"
#include "support/capturing_url_opener.h"
#include "support/look_fixture.h"
#include "widgets/filled_button.h"
#include "widgets/links_out.h"
#include "widgets/navigator.h"
#include "widgets/text_view.h"

#include <QLineEdit>

namespace zelmo {

TEST(HelpSearch, AQueryKeepsTheEntriesHoldingItInListOrder)
{
    struct Case {
        QString query;
        QList<int> rows; // 1-based, as the list numbers them
    };
    // Blank queries keep the whole list, and "  PiN " finds the same rows as "pin", so outer
    // blanks and letter case do not count.
    const QList<Case> cases{
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"   ", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"pin", {4, 5}},
        {"  PiN ", {4, 5}},
        {"fingerprint", {4}},
        {"\"you have a reminder\"", {7}},
        {"week", {10}},
        {"zebra", {}},
    };
    const QList<HelpScreen::Faq> &all = HelpScreen::faqs();
    // The row numbers index into this list, so a changed length has to stop the test before
    // all[row - 1] can run out of range.
    ASSERT_EQ(all.size(), 11);
    for (const Case &test : cases) {
        QStringList expected;
        for (int row : test.rows)
            expected << all[row - 1].question;
        QStringList found;
        for (const HelpScreen::Faq &faq : HelpScreen::matching(test.query))
            found << faq.question;
        EXPECT_EQ(found, expected) << test.query.toStdString();
    }
}

class HelpScreenTest : public LookFixture {
protected:
    HelpScreenTest()
    {
        navigator = new Navigator(window.get());
        navigator->resize(500, 700);
        page = new HelpScreen(QStringLiteral("Zelmo"), QStringLiteral("1.2.3 (45)"));
        navigator->setRootPage(page);
        LinksOut::setOpener(window.get(), &opener);
        show();
    }
    // The window belongs to the base fixture and outlives the opener member, so its pointer is
    // taken back before opener is destroyed.
    ~HelpScreenTest() override { LinksOut::setOpener(window.get(), nullptr); }

    Navigator *navigator;
    HelpScreen *page;
    CapturingUrlOpener opener;
};

TEST_F(HelpScreenTest, TypingFiltersTheCardsAndANoMatchSaysWhatWasTyped)
{
    EXPECT_EQ(page->tiles().size(), 11);
    page->searchField()->setText(QStringLiteral(" pin"));
    settle();
    ASSERT_EQ(page->tiles().size(), 2);
    EXPECT_FALSE(page->noMatchView()->isVisible());
    page->searchField()->setText(QStringLiteral(" zebra "));
    settle();
    EXPECT_TRUE(page->tiles().isEmpty());
    EXPECT_TRUE(page->noMatchView()->isVisible());
    // The message quotes the typed text with its blanks, although the search itself ignores them.
    EXPECT_EQ(page->noMatchView()->text(),
              QStringLiteral("No answers match \" zebra \". Try another word, or write to us below."));
    EXPECT_TRUE(page->feedbackButton()->isVisible());
    EXPECT_GT(page->feedbackButton()->y(), page->noMatchView()->y());
    page->searchField()->clear();
    settle();
    EXPECT_EQ(page->tiles().size(), 11);
}

TEST_F(HelpScreenTest, ACardOpensToItsAnswerAndTheButtonWritesToTheMaker)
{
    HelpFaqTile *first = page->tiles().first();
    EXPECT_FALSE(first->isOpen());
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(first->isOpen());
    EXPECT_TRUE(first->answerView()->isVisibleTo(first));
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_FALSE(first->isOpen());

    page->feedbackButton()->click();
    settle();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().scheme(), QStringLiteral("mailto"));
    // Decoded first, because blanks in the version may be percent-encoded in the link.
    EXPECT_TRUE(opener.opened.first().toString(QUrl::FullyDecoded).contains(QStringLiteral("1.2.3 (45)")));
}

} // namespace zelmo
