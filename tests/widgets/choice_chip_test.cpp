/*
 * Checks a selectable chip and the row that scrolls such chips. A chip reports taps and keys
 * through clicked and never selects itself; the owner calls setSelected, and the fill, label and
 * badge colours follow from that. The focus tests make the window active first, since a widget has
 * the keyboard focus only in the active window.
 */
#include "support/look_fixture.h"
#include "widgets/chip_row.h"
#include "widgets/choice_chip.h"

#include <QAccessible>
#include <QScrollBar>
#include <QSignalSpy>

namespace zelmo {

class ChoiceChipTest : public LookFixture {};

TEST_F(ChoiceChipTest, ATapAsksAndTheOwnerSelects)
{
    auto *chip = new ChoiceChip(QStringLiteral("Today"), window.get());
    show();
    QSignalSpy clicked(chip, &ChoiceChip::clicked);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(chip->isSelected());
    chip->setSelected(true);
    // A tap on a selected chip is reported too and does not clear the selection, so the owner
    // decides what a second tap means.
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_TRUE(chip->isSelected());
}

TEST_F(ChoiceChipTest, SpaceAndEnterTapTheFocusedChip)
{
    auto *chip = new ChoiceChip(QStringLiteral("Tomorrow"), window.get());
    show();
    QApplication::setActiveWindow(window.get());
    chip->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(chip, &ChoiceChip::clicked);
    QTest::keyClick(chip, Qt::Key_Space);
    QTest::keyClick(chip, Qt::Key_Return);
    QTest::keyClick(chip, Qt::Key_Enter);
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_EQ(chip->focusPolicy(), Qt::StrongFocus);
}

TEST_F(ChoiceChipTest, TheFocusRingShowsForTheKeyboardOnly)
{
    auto *chip = new ChoiceChip(QStringLiteral("Today"), window.get());
    auto *other = new ChoiceChip(QStringLiteral("Tomorrow"), window.get());
    // Moves the second chip down so that it does not cover the first, which the mouse has to hit.
    other->move(0, 50);
    show();
    QApplication::setActiveWindow(window.get());
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_TRUE(chip->hasFocus());
    EXPECT_FALSE(chip->showsFocusRing());
    const QImage plain = chip->grab().toImage();
    // The focus has to leave first: setFocus on a chip that already has it changes nothing, and
    // the new reason would not arrive.
    other->setFocus(Qt::TabFocusReason);
    chip->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(chip->showsFocusRing());
    EXPECT_NE(chip->grab().toImage(), plain);
}

TEST_F(ChoiceChipTest, ItIsACheckableButtonNamedByItsLabel)
{
    auto *chip = new ChoiceChip(QStringLiteral("Any time"), window.get());
    chip->setSelected(true);
    show();
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(chip);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Any time"));
    EXPECT_TRUE(access->state().checkable);
    EXPECT_TRUE(access->state().checked);
}

TEST_F(ChoiceChipTest, SelectedColoursAreTheAccentOrTheOwnersAndTheLabelWhite)
{
    auto *chip = new ChoiceChip(QStringLiteral("High"), window.get());
    show();
    EXPECT_EQ(chip->fillColor(), look.ios().fill);
    EXPECT_EQ(chip->labelColor(), look.theme().scheme.onSurface);
    chip->setSelected(true);
    EXPECT_EQ(chip->fillColor(), look.accent());
    EXPECT_EQ(chip->labelColor(), QColor(Qt::white));
    // The owner's colours are set on a chip that is already selected and have to show at once,
    // without a new setSelected.
    chip->setSelectedFill(look.ios().orange);
    chip->setSelectedLabel(QColor(Qt::black));
    EXPECT_EQ(chip->fillColor(), look.ios().orange);
    EXPECT_EQ(chip->labelColor(), QColor(Qt::black));
}

TEST_F(ChoiceChipTest, ARowSpacesChipsAndScrollsToTheFocusedOne)
{
    QList<QWidget *> chips;
    for (int i = 0; i < 8; ++i)
        chips << new ChoiceChip(QStringLiteral("Choice %1").arg(i));
    auto *row = new ChipRow(chips, QMargins(12, 0, 12, 0), window.get());
    // Eight chips do not fit in 300 px, so the last one starts out of view and the row has to
    // scroll to show it.
    row->setGeometry(0, 0, 300, row->height());
    show();
    EXPECT_EQ(chips[1]->x() - (chips[0]->x() + chips[0]->width()), ChipRow::spacing);
    EXPECT_EQ(chips[0]->x(), 12);
    EXPECT_GE(row->height(), chips[0]->height());
    EXPECT_EQ(row->horizontalScrollBar()->value(), 0);
    QApplication::setActiveWindow(window.get());
    chips.last()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // The chip's rectangle is mapped to the viewport, as its own position does not change with
    // what the row has scrolled to. contains demands the whole chip, not just an edge.
    const QRect shown(chips.last()->mapTo(row->viewport(), QPoint(0, 0)), chips.last()->size());
    EXPECT_TRUE(row->viewport()->rect().contains(shown)) << shown.x();
}

TEST_F(ChoiceChipTest, ABadgeFollowsTheLabelQuieterThanIt)
{
    auto *chip = new ChoiceChip(QStringLiteral("Open"), window.get());
    show();
    const int plain = chip->sizeHint().width();
    chip->setBadge(QStringLiteral("25"));
    // The chip grows by the gap and the badge's own text, so the gap alone would not be enough.
    EXPECT_GT(chip->sizeHint().width(), plain + ChoiceChip::badgeGap);
    EXPECT_EQ(chip->badgeColor(), look.ios().secondaryLabel);
    chip->setSelected(true);
    QColor expected = chip->labelColor();
    // On a selected chip the badge takes the label's colour at 80 % alpha, so it stays quieter
    // whatever label colour is in use.
    expected.setAlphaF(0.8f);
    EXPECT_EQ(chip->badgeColor(), expected);
    chip->setBadge(QString());
    // Clearing the badge also gives back the gap, so the chip returns to its old width.
    EXPECT_EQ(chip->sizeHint().width(), plain);
}

} // namespace zelmo
