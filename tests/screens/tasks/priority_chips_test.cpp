/*
 * Checks how priority codes turn into colours, and how the row of three chips shows a code and
 * asks for another. A tap leaves the chips as they are and emits priorityRequested; the owner
 * answers with setPriority(), a part the tests play themselves. The chips are children of the
 * fixture's window, which deletes them.
 */
#include "data/task.h"
#include "screens/tasks/priority_chips.h"
#include "screens/tasks/priority_color.h"
#include "support/look_fixture.h"
#include "widgets/choice_chip.h"

#include <QSignalSpy>

namespace zelmo {

class PriorityChipsTest : public LookFixture {};

TEST(PriorityColorTest, LowGreenHighRedMedOrangeNoneNothing)
{
    for (const IosTokens *tokens : {&IosTokens::lightSet(), &IosTokens::darkSet()}) {
        EXPECT_EQ(priorityColor(*tokens, Task::Low), tokens->green);
        EXPECT_EQ(priorityColor(*tokens, Task::High), tokens->red);
        EXPECT_EQ(priorityColor(*tokens, Task::Medium), tokens->orange);
        EXPECT_EQ(priorityColor(*tokens, Task::NoPriority), std::nullopt);
        // 7 is not a known code. It gives no colour, just as NoPriority does, instead of falling
        // back to one of the three.
        EXPECT_EQ(priorityColor(*tokens, 7), std::nullopt);
    }
}

TEST_F(PriorityChipsTest, ASecondTapOnTheChosenChipAsksForNone)
{
    auto *chips = new PriorityChips(Task::NoPriority, window.get());
    show();
    QSignalSpy asked(chips, &PriorityChips::priorityRequested);
    const QList<ChoiceChip *> list = chips->chips();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->label(), QStringLiteral("Low"));
    EXPECT_EQ(list[1]->label(), QStringLiteral("Med"));
    EXPECT_EQ(list[2]->label(), QStringLiteral("High"));
    for (ChoiceChip *chip : list)
        EXPECT_FALSE(chip->isSelected());

    QTest::mouseClick(list[1], Qt::LeftButton);
    ASSERT_EQ(asked.count(), 1);
    // takeFirst() also removes the entry from the spy, so after each later click the first entry
    // is the newest request.
    EXPECT_EQ(asked.takeFirst().first().toInt(), Task::Medium);
    EXPECT_FALSE(list[1]->isSelected()) << "the owner sets the code";

    chips->setPriority(Task::Medium);
    EXPECT_TRUE(list[1]->isSelected());
    QTest::mouseClick(list[1], Qt::LeftButton);
    EXPECT_EQ(asked.takeFirst().first().toInt(), Task::NoPriority);
    // The request for none was not answered, so Medium is still set. Tapping another chip asks for
    // that chip's code directly, without going through none first.
    QTest::mouseClick(list[2], Qt::LeftButton);
    EXPECT_EQ(asked.takeFirst().first().toInt(), Task::High);
    QTest::mouseClick(list[0], Qt::LeftButton);
    EXPECT_EQ(asked.takeFirst().first().toInt(), Task::Low);
}

TEST_F(PriorityChipsTest, TheChosenChipTakesItsColourWithAWhiteLabelOnlyForHigh)
{
    auto *chips = new PriorityChips(Task::NoPriority, window.get());
    show();
    const IosTokens &ios = look.ios();
    // Black text goes on green and orange, white on red. The index is the chip's place in the row,
    // which is separate from its code.
    const struct {
        int code;
        int index;
        QColor fill;
        QColor label;
    } cases[] = {{Task::Low, 0, ios.green, Qt::black},
                 {Task::Medium, 1, ios.orange, Qt::black},
                 {Task::High, 2, ios.red, Qt::white}};
    for (const auto &c : cases) {
        chips->setPriority(c.code);
        ChoiceChip *chip = chips->chips()[c.index];
        EXPECT_TRUE(chip->isSelected());
        EXPECT_EQ(chip->fillColor(), c.fill);
        EXPECT_EQ(chip->labelColor(), c.label);
    }
    ChoiceChip *high = chips->chips()[2];
    EXPECT_EQ(high->iconName(), QStringLiteral("flag.fill"));
    EXPECT_EQ(high->iconColor(), QColor(Qt::white));
    // Choosing Low has to give High its neutral fill and icon colour back, or two chips would look
    // chosen.
    chips->setPriority(Task::Low);
    EXPECT_EQ(high->iconColor(), ios.secondaryLabel);
    EXPECT_EQ(high->fillColor(), ios.fill);
}

TEST_F(PriorityChipsTest, TheColoursFollowADarkTheme)
{
    auto *chips = new PriorityChips(Task::High, window.get());
    show();
    source.setThemeMode(ThemeMode::Dark);
    // The change of theme runs on the fixture's clock. The colour is read after 500 ms so that it
    // is the final dark red and not one on the way there.
    advance(500);
    EXPECT_EQ(chips->chips()[2]->fillColor(), IosTokens::darkSet().red);
}

} // namespace zelmo
