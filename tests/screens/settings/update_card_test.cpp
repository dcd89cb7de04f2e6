/*
 * Exercises the card that offers a newer release: when it shows, what it says, how it arranges
 * itself by width, and what its two buttons do. Tests put a card on the rig's page, let offer()
 * run the checker against a served document, and then read the card's views. The Get button leads
 * through the capturing opener to an UpdateDialog on the navigator's overlay, while Later is
 * checked through the stored settings. The rig's interface clock moves only when stepped, so
 * results that take time are awaited with waitFor() or advance().
 */
#include "screens/settings/update_card.h"
#include "screens/settings/update_dialog.h"
#include "screens/settings/update_rig.h"
#include "widgets/filled_button.h"
#include "widgets/icon_button.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelmo {

class UpdateCardTest : public ::testing::Test {
protected:
    // The card gets the rig's page as its parent, which then owns it. A null checker is allowed.
    UpdateCard *place(int width, ComputerUpdate *checker)
    {
        auto *card = new UpdateCard(checker, rig.desktop.get(), rig.page);
        card->setGeometry(20, 20, width, 10);
        // The height depends on the width, so it is asked for at the width under test.
        // heightForWidth() gives -1 for a widget without such a rule, and the size hint stands in
        // then.
        card->resize(width, card->heightForWidth(width) > 0 ? card->heightForWidth(width) : card->sizeHint().height());
        UpdateRig::settle();
        return card;
    }

    UpdateRig rig;
};

TEST_F(UpdateCardTest, IsEmptyWithoutAReleaseOrAChecker)
{
    UpdateCard *none = place(600, nullptr);
    EXPECT_TRUE(none->isHidden());
    UpdateCard *card = place(600, rig.update.get());
    EXPECT_TRUE(card->isHidden());
    // The rig says its own build is 49, so an offer of 49 is not newer and must leave the card
    // hidden even though the check succeeded.
    rig.offer(QStringLiteral("x"), 49);
    EXPECT_TRUE(card->isHidden()) << "build 49 is ours";
    // A page showing what it placed does not bring up an empty card.
    card->show();
    none->show();
    EXPECT_TRUE(card->isHidden());
    EXPECT_TRUE(none->isHidden());
}

TEST_F(UpdateCardTest, AppearsWithTheParentItIsPutInto)
{
    rig.offer();
    // The release is already known here, yet the card has no parent. Showing itself now would open
    // it as a top-level window, so it has to wait for setParent().
    auto *card = new UpdateCard(rig.update.get(), rig.desktop.get());
    EXPECT_FALSE(card->isVisible()) << "no window of its own";
    card->setParent(rig.page);
    UpdateRig::settle();
    EXPECT_TRUE(card->isVisible());
}

TEST_F(UpdateCardTest, OffersTheReleaseWithItsNote)
{
    UpdateCard *card = place(600, rig.update.get());
    // The card was placed before the check, so it must react to the checker's news and not only
    // read its state when built.
    rig.offer();
    EXPECT_FALSE(card->isHidden());
    EXPECT_EQ(card->titleView()->text(), QStringLiteral("A fresh Zelmo is ready"));
    EXPECT_EQ(card->noteView()->text(), QStringLiteral("Calmer sounds"));
    EXPECT_EQ(card->noteView()->effectiveColor(), rig.look.ink(Ink::SecondaryLabel));
    EXPECT_EQ(card->getButton()->text(), QStringLiteral("Get 1.9.7"));
    EXPECT_EQ(card->laterButton()->toolTip(), QStringLiteral("Later"));

    // An empty note falls back to a standard sentence.
    rig.offer(QString());
    EXPECT_EQ(card->noteView()->text(), QStringLiteral("Small fixes. Everything you saved stays as it is."));

    // Markup in a note is text like any other.
    rig.offer(QStringLiteral("<b>Bold</b> &amp; <a href='x'>link</a>"));
    EXPECT_EQ(card->noteView()->text(), QStringLiteral("<b>Bold</b> &amp; <a href='x'>link</a>"));
}

TEST_F(UpdateCardTest, StandsInOneRowFrom520PixelsAndPutsTheButtonUnderneathBelow)
{
    rig.offer();
    struct Case {
        int width;
        bool oneRow;
    };
    // 520 is the first width with one row, so 519 and 520 test both sides of the limit.
    for (const Case c : {Case{520, true}, Case{760, true}, Case{519, false}, Case{360, false}}) {
        SCOPED_TRACE(c.width);
        UpdateCard *card = place(c.width, rig.update.get());
        EXPECT_EQ(card->isOneRow(), c.oneRow);
        const QRect button = card->getButton()->geometry();
        const QRect text = card->titleView()->parentWidget()->geometry();
        // geometry() is relative to a widget's own parent, and the button and the text may have
        // different ones. Both corners are therefore mapped to the card, and only the sizes are
        // taken from the rectangles.
        const QPoint buttonAt = card->getButton()->mapTo(card, QPoint(0, 0));
        const QPoint textAt = card->titleView()->mapTo(card, QPoint(0, 0));
        if (c.oneRow) {
            EXPECT_GT(buttonAt.x(), textAt.x() + text.width() - 1);
            EXPECT_LT(buttonAt.y(), textAt.y() + text.height());
        } else {
            EXPECT_GE(buttonAt.y(), textAt.y() + text.height());
            // At a width of 360 the button must be wider than 320, so it may lose less than 40
            // pixels to margins.
            EXPECT_GT(button.width(), c.width - 40) << "a full-width line";
        }
        // Each width builds its own card at the same spot on the page, so the old one goes before
        // the next arrives.
        delete card;
    }
}

TEST_F(UpdateCardTest, LaterPutsTheCardAway)
{
    UpdateCard *card = place(600, rig.update.get());
    rig.offer();
    ASSERT_FALSE(card->isHidden());
    card->laterButton()->click();
    EXPECT_TRUE(rig.waitFor([&] { return card->isHidden(); }));
    // Later leaves 1 under updWebLater and the offered build, 50, under updWebBuild.
    EXPECT_EQ(rig.settings->get(SettingKeys::updWebLater), 1);
    EXPECT_EQ(rig.settings->get(SettingKeys::updWebBuild), 50);
}

TEST_F(UpdateCardTest, GetOpensTheDownloadAndExplainsTheRest)
{
    UpdateCard *card = place(600, rig.update.get());
    rig.offer();
    // The spy counts requests to quit, so the test can tell Not yet from Quit.
    QSignalSpy quit(rig.desktop.get(), &DesktopService::quitRequested);
    card->getButton()->click();
    // An assertion, because the lines below use the dialog's pointer.
    ASSERT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() != nullptr; }));
    EXPECT_EQ(rig.opener.addresses(), QStringList{rig.server.site() + QStringLiteral("/download")});

    UpdateDialog *dialog = rig.dialog<UpdateDialog>();
    EXPECT_EQ(dialog->titleView()->text(), QStringLiteral("Your browser has the rest"));
    QStringList steps;
    // Numbers and steps are parallel lists. Joining them pairwise, as in "1." and its sentence,
    // checks the order and the numbering together.
    for (int i = 0; i < dialog->stepViews().size(); ++i)
        steps << dialog->numberViews()[i]->text() + QLatin1Char(' ') + dialog->stepViews()[i]->text();
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("1. Wait for the download to finish."), QStringLiteral("2. Quit Zelmo."),
                           QStringLiteral("3. Open the file and install it like the first time.")}));
    EXPECT_EQ(dialog->footView()->text(),
              QStringLiteral("Everything you saved stays on your computer, right where you left it."));
    EXPECT_EQ(dialog->footView()->effectiveColor(), rig.look.ink(Ink::SecondaryLabel));
    EXPECT_LE(dialog->width(), UpdateDialog::maxWidth);

    // click() calls the button directly, so it gets through although the dialog's overlay is open.
    // The opener must still hold just the first address.
    card->getButton()->click();
    rig.advance(100);
    EXPECT_EQ(rig.opener.opened.size(), 1) << "one download at a time";

    dialog->notYetButton()->click();
    EXPECT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() == nullptr; }));
    // Half a second more gives a delayed quit the time to show up before the count is read.
    rig.advance(500);
    EXPECT_EQ(quit.count(), 0);

    // Closing with Not yet must leave Get usable, so a further click brings up a new dialog.
    card->getButton()->click();
    ASSERT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() != nullptr; }));
    rig.dialog<UpdateDialog>()->quitButton()->click();
    EXPECT_TRUE(rig.waitFor([&] { return quit.count() == 1; }));
}

TEST_F(UpdateCardTest, EscapeOrATapBesideTheDialogIsNotYet)
{
    UpdateCard *card = place(600, rig.update.get());
    rig.offer();
    QSignalSpy quit(rig.desktop.get(), &DesktopService::quitRequested);
    card->getButton()->click();
    ASSERT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() != nullptr; }));
    // The key goes to a button inside the dialog, so Escape has to work from where the focus may
    // be.
    QTest::keyClick(rig.dialog<UpdateDialog>()->notYetButton(), Qt::Key_Escape);
    EXPECT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() == nullptr; }));
    rig.advance(500);

    card->getButton()->click();
    ASSERT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() != nullptr; }));
    // The point (5, 5) lies in the overlay's corner, beside the dialog.
    QTest::mouseClick(rig.navigator->topOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(rig.waitFor([&] { return rig.dialog<UpdateDialog>() == nullptr; }));
    EXPECT_EQ(quit.count(), 0);
}

TEST_F(UpdateCardTest, TheKeyboardReachesBothButtons)
{
    UpdateCard *card = place(600, rig.update.get());
    rig.offer();
    card->getButton()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(card->getButton()->hasFocus());
    // Tab has to lead straight from Get to Later, with no other stop between them.
    QTest::keyClick(card->getButton(), Qt::Key_Tab);
    EXPECT_TRUE(card->laterButton()->hasFocus());
    QTest::keyClick(card->laterButton(), Qt::Key_Space);
    EXPECT_TRUE(rig.waitFor([&] { return card->isHidden(); }));
}

} // namespace zelmo
