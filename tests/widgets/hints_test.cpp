/*
 * Tests the hints, of which one at most is open at a time, and the lookup of guide targets by
 * name. The bus holds the name of the open hint; clicks on titles and icons change it, and a title
 * unfolds its explanation while its own name is the open one. Time moves only through advance(),
 * so the minute can be checked to the millisecond. The last test concerns the separate register of
 * guide targets.
 */
#include "support/look_fixture.h"
#include "widgets/guide_target.h"
#include "widgets/guide_targets.h"
#include "widgets/hint_bus.h"
#include "widgets/hint_icon.h"
#include "widgets/hint_title.h"
#include "widgets/icon_view.h"
#include "widgets/text_view.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace zelmo {

class HintsTest : public LookFixture {
protected:
    // The bus of the fixture's look, the same one that the titles and icons in the window work
    // with.
    HintBus &bus() { return look.hints(); }
};

TEST_F(HintsTest, OneHintAtATimeAndEachClosesAfterAMinute)
{
    bus().toggle(QStringLiteral("a"));
    EXPECT_EQ(bus().open(), QStringLiteral("a"));
    advance(30000);
    bus().toggle(QStringLiteral("b"));
    EXPECT_EQ(bus().open(), QStringLiteral("b"));
    // A's timer no longer closes anything.
    advance(30000);
    EXPECT_EQ(bus().open(), QStringLiteral("b"));
    // The second hint was opened at 30,000 ms, so its minute ends at 90,000. This step leads from
    // 60,000 to 89,999, and the last millisecond closes it.
    advance(29999);
    EXPECT_EQ(bus().open(), QStringLiteral("b"));
    advance(1);
    EXPECT_EQ(bus().open(), QString());
}

TEST_F(HintsTest, ReopeningStartsAFullMinuteAndClosingLeavesNoTimer)
{
    bus().toggle(QStringLiteral("a"));
    advance(30000);
    // Toggling the name that is open closes it, and its timer has to go too.
    bus().toggle(QStringLiteral("a"));
    EXPECT_EQ(bus().open(), QString());
    EXPECT_FALSE(bus().hasTimer());
    bus().toggle(QStringLiteral("a"));
    // Had the 30 seconds from before the closing still counted, the hint would be gone halfway
    // through this step.
    advance(59000);
    EXPECT_EQ(bus().open(), QStringLiteral("a"));
    advance(1000);
    EXPECT_EQ(bus().open(), QString());
}

TEST_F(HintsTest, TitleTapsToggleOnlyWhenAskedAndTheIconAlways)
{
    auto *layout = new QVBoxLayout(window.get());
    auto *toggles = new HintTitle(QStringLiteral("Bold text"), QStringLiteral("bold-text"),
                                  QStringLiteral("Follows your computer until you change it here"), true);
    auto *inert = new HintTitle(QStringLiteral("Sounds"), QStringLiteral("sounds"), QStringLiteral("Plays sounds"),
                                false);
    // Carries the same name as the second title, so its click opens that title's explanation.
    auto *icon = new HintIcon(QStringLiteral("sounds"), new IconView(QStringLiteral("bell")));
    layout->addWidget(toggles);
    layout->addWidget(inert);
    layout->addWidget(icon);
    layout->addStretch();
    show();
    EXPECT_EQ(toggles->explanationHeight(), 0);
    // A point near the right edge, so the tap need not hit the words themselves.
    QTest::mouseClick(toggles, Qt::LeftButton, {}, QPoint(toggles->width() - 5, 5));
    EXPECT_EQ(bus().open(), QStringLiteral("bold-text"));
    // The explanation unfolds over this time; its height is checked once that has passed.
    advance(HintTitle::openMs);
    EXPECT_GT(toggles->explanationHeight(), 0);
    EXPECT_TRUE(toggles->explanationView()->isVisible());

    QTest::mouseClick(inert, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(bus().open(), QStringLiteral("bold-text"));
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_EQ(bus().open(), QStringLiteral("sounds"));
    // Opening one name closes the other, so in the same span one explanation folds up and the
    // other unfolds.
    advance(HintTitle::openMs);
    EXPECT_EQ(toggles->explanationHeight(), 0);
    EXPECT_GT(inert->explanationHeight(), 0);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(icon);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("What is this?"));
    EXPECT_EQ(accessible->role(), QAccessible::Button);
}

TEST_F(HintsTest, ANewerGuideTargetKeepsItsPlaceWhenTheOlderGoes)
{
    auto *layout = new QVBoxLayout(window.get());
    auto *older = new GuideTarget(QStringLiteral("moreTab"), new QWidget);
    layout->addWidget(older);
    show();
    EXPECT_EQ(look.guides().find(QStringLiteral("moreTab")), older);
    auto *newer = new GuideTarget(QStringLiteral("moreTab"), new QWidget);
    layout->addWidget(newer);
    // The window is already on the screen, so a widget added now has to be shown by itself.
    newer->show();
    EXPECT_EQ(look.guides().find(QStringLiteral("moreTab")), newer);
    // The older target must not take the entry with it as it goes, for the name now belongs to the
    // newer one.
    delete older;
    EXPECT_EQ(look.guides().find(QStringLiteral("moreTab")), newer);
    delete newer;
    EXPECT_EQ(look.guides().find(QStringLiteral("moreTab")), nullptr);
}

} // namespace zelmo
