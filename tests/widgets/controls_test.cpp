/*
 * Checks single controls by what they paint, how they measure and what they signal. A test creates
 * its controls as children of the fixture's window, lays them out where that matters, and reads
 * back grabbed pixels, geometry or QSignalSpy counts. Expected colours come from the look's
 * tokens, so a changed token moves both sides of the comparison. The tests change theme mode and
 * motion level through the fixture's source and move animation time with advance(); after a theme
 * change they advance by Look::fadeMs before comparing colours, because the look fades to the new
 * set.
 */
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/empty_state.h"
#include "widgets/filled_button.h"
#include "widgets/grouped_list.h"
#include "widgets/large_title.h"
#include "widgets/list_row.h"
#include "widgets/next_frame.h"
#include "widgets/section_header.h"
#include "widgets/segmented_control.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/switch_button.h"
#include "widgets/tag_text.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleHints>

namespace zelmo {

class ControlsTest : public LookFixture {
protected:
    // The exact height of 44 puts the boundary between the first and second row at y = 44 of the
    // card, which is where the hairline test samples.
    static QWidget *fixedRow()
    {
        auto *row = new QWidget;
        row->setFixedHeight(44);
        return row;
    }
};

// One row has no boundary and so no line; two rows have exactly one boundary. Both cases are
// sampled at x = 72, so the only difference between them is the second row.
TEST_F(ControlsTest, GroupedListPutsHairlinesBetweenRowsOnly)
{
    const IosTokens &ios = look.ios();
    for (int rows : {1, 2}) {
        auto *list = new GroupedList(window.get());
        list->setHeader(QStringLiteral("When"));
        // The line starts 52 px into the card, so x = 72 lies on it and x = 40 lies to its left.
        list->setDividerIndent(52);
        for (int i = 0; i < rows; ++i)
            list->addRow(fixedRow());
        // The size hint is read after the rows are added, since the height depends on them.
        list->setGeometry(0, 0, 400, list->sizeHint().height());
        list->show();
        show();
        EXPECT_EQ(list->headerView()->linesFor(300), QStringList{QStringLiteral("WHEN")});
        // The card is grabbed by itself, so the sample points count from the card's corner and not
        // from the list's, which also holds the header.
        const QImage card = list->card()->grab().toImage();
        if (rows == 1) {
            // Runs down the row from y = 2 to 41, leaving out a few pixels at its edges; a line
            // drawn anywhere between would break the match.
            for (int y = 2; y < 42; ++y)
                EXPECT_EQ(card.pixelColor(72, y).rgb(), ios.card.rgb()) << y;
        } else {
            // Half a pixel of separator over the card.
            EXPECT_EQ(card.pixelColor(52 + 20, 44).rgb(), blend(ios.card, ios.separator, 0.5).rgb());
            // Same height as the line but left of the indent, so the plain card must show.
            EXPECT_EQ(card.pixelColor(40, 44).rgb(), ios.card.rgb());
        }
        EXPECT_EQ(list->card()->x(), 16);
        // The next pass builds another list in the same window, so this one must be gone first.
        delete list;
    }
}

// The save button starts disabled and the bar emits saveRequested only after setSaveEnabled(true).
// One spy watches both clicks, so its count goes from 0 to 1.
TEST_F(ControlsTest, TheFormBarGreysASaveWithoutAction)
{
    auto *bar = new SheetAppBar(QStringLiteral("New task"), QStringLiteral("Add"), window.get());
    bar->setGeometry(0, 0, 400, 56);
    bar->show();
    show();
    EXPECT_FALSE(bar->saveButton()->isEnabled());
    EXPECT_EQ(bar->saveButton()->text(), QStringLiteral("Add"));
    EXPECT_EQ(bar->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_LE(bar->cancelButton()->width(), SheetAppBar::leadingWidth);
    // Half of the 400 px bar is 200. The tolerance of 1 absorbs the rounding of QRect::center(),
    // which gives 199 for a span of 0 to 399.
    EXPECT_NEAR(bar->titleView()->geometry().center().x(), 200, 1);
    // Collects the distinct colours of a grabbed widget. Text edges are blended with the
    // background, so the tests ask whether the pure ink colour occurs at all instead of picking
    // one pixel.
    auto colours = [](QWidget *w) {
        QSet<QRgb> set;
        const QImage image = w->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                set.insert(image.pixel(x, y));
        return set;
    };
    EXPECT_TRUE(colours(bar->saveButton()).contains(look.ios().tertiaryLabel.rgb()));
    QSignalSpy saved(bar, &SheetAppBar::saveRequested);
    QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
    EXPECT_EQ(saved.size(), 0);
    bar->setSaveEnabled(true);
    EXPECT_TRUE(colours(bar->saveButton()).contains(look.accent().rgb()));
    QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
    EXPECT_EQ(saved.size(), 1);
}

TEST_F(ControlsTest, TitlesAndTextsCutWhereTheyMust)
{
    auto *title = new LargeTitle(QStringLiteral("A very long page title that will not fit on two lines of this narrow "
                                                "window at all"),
                                 window.get());
    // At 200 px the title needs more than its two lines, so the second one has to end in the
    // ellipsis character U+2026.
    const QStringList lines = title->titleView()->linesFor(200);
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    auto *tag = new TagText(QStringLiteral("home"), window.get());
    // The tag is given without its sign; text() already includes the added "#".
    EXPECT_EQ(tag->text(), QStringLiteral("#home"));
    EXPECT_EQ(tag->effectiveColor(), look.accent());
    EXPECT_EQ(tag->effectiveFont().weight(), QFont::Medium);
    // Outside text is never read as markup.
    auto *plain = new TextView(QStringLiteral("<b>bold</b>"), TextRole::BodyLarge, Ink::OnSurface, window.get());
    // 400 px is wide enough for one line, and the angle brackets must survive as ordinary
    // characters.
    EXPECT_EQ(plain->linesFor(400), QStringList{QStringLiteral("<b>bold</b>")});
}

TEST_F(ControlsTest, EmptyStateAndSectionHeaderReportTheirTaps)
{
    auto *empty = new EmptyState(QStringLiteral("tray"), QStringLiteral("No notes"), QStringLiteral("Write one"),
                                 QStringLiteral("New note"), window.get());
    auto *header = new SectionHeader(QStringLiteral("Today"), window.get());
    header->setActionLabel(QStringLiteral("See all"));
    empty->setGeometry(0, 0, 400, 400);
    header->setGeometry(0, 420, 400, 50);
    empty->show();
    header->show();
    show();
    QSignalSpy button(empty, &EmptyState::buttonClicked);
    QSignalSpy action(header, &SectionHeader::actionTriggered);
    // Without a position QTest clicks the centre of the widget.
    QTest::mouseClick(empty->button(), Qt::LeftButton);
    QTest::mouseClick(header->actionButton(), Qt::LeftButton);
    EXPECT_EQ(button.size(), 1);
    EXPECT_EQ(action.size(), 1);
    // The action area reaches 6 px above and below its text.
    EXPECT_GE(header->actionButton()->height(), header->titleView()->heightForWidth(100) - 12);
    // With an empty button label no button is made, so callers of button() have to expect null.
    auto *none = new EmptyState(QStringLiteral("tray"), QStringLiteral("Empty"), QString(), QString(), window.get());
    EXPECT_EQ(none->button(), nullptr);
}

TEST_F(ControlsTest, FilledButtonsArePaintedFromTheTokens)
{
    auto *button = new FilledButton(QStringLiteral("Add"), window.get());
    button->show();
    show();
    EXPECT_GE(button->sizeHint().height(), 50);
    EXPECT_GE(button->sizeHint().width(), 64);
    button->resize(button->sizeHint());
    // No hover highlight from wherever the pointer last was.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    // QWidget::underMouse() reads this attribute, so the leave event alone might not be enough to
    // end the hover state.
    button->setAttribute(Qt::WA_UnderMouse, false);
    // x = 6 at half height lies in the fill near the left edge, clear of the centred label.
    EXPECT_EQ(button->grab().toImage().pixelColor(6, button->height() / 2).rgb(), look.accent().rgb());
    button->setEnabled(false);
    EXPECT_EQ(button->grab().toImage().pixelColor(6, button->height() / 2).rgb(), look.ios().fill.rgb());
    source.setThemeMode(ThemeMode::Dark);
    // The button is still disabled here, so after the fade it must show the dark set's fill and
    // not the accent.
    advance(Look::fadeMs);
    EXPECT_EQ(button->grab().toImage().pixelColor(6, button->height() / 2).rgb(), IosTokens::darkSet().fill.rgb());
}

TEST_F(ControlsTest, NextFrameCompletesAfterThePaint)
{
    auto *widget = new QWidget(window.get());
    widget->show();
    show();
    bool painted = false;
    // Notes a paint event just before the widget receives it. Returning false lets the event go
    // on, so watching does not suppress the paint it waits for.
    struct Watch : QObject {
        bool *flag;
        explicit Watch(bool *f) : flag(f) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                *flag = true;
            return false;
        }
    } watch(&painted);
    widget->installEventFilter(&watch);
    // runTask() returns once the task has completed, so the flag must be set by then.
    runTask(nextFrame(widget));
    EXPECT_TRUE(painted);
    // A hidden widget does not hold it up.
    widget->hide();
    runTask(nextFrame(widget));
    // A null widget has no frame to wait for either, and the task still has to end.
    runTask(nextFrame(nullptr));
}

TEST_F(ControlsTest, SwitchesAndSegmentsSlideAndJumpAtLevelZero)
{
    auto *toggle = new SwitchButton(window.get());
    auto *segments = new SegmentedControl({QStringLiteral("Off"), QStringLiteral("Subtle"), QStringLiteral("Balanced"),
                                           QStringLiteral("Bold")},
                                          window.get());
    segments->setGeometry(0, 100, 320, 32);
    toggle->show();
    segments->show();
    show();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
    // The checked state changes with the click, while the thumb, which runs from 0 to 1, is still
    // on its way.
    EXPECT_LT(toggle->thumbPosition(), 1);
    advance(SwitchButton::slideMs);
    EXPECT_EQ(toggle->thumbPosition(), 1);
    QSignalSpy chosen(segments, &SegmentedControl::activated);
    // Four segments share 320 px, 80 each, so x = 250 falls in the one from 240 to 320, which is
    // index 3.
    QTest::mouseClick(segments, Qt::LeftButton, {}, QPoint(250, 16));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 3);
    advance(SegmentedControl::slideMs);
    EXPECT_EQ(segments->pillPosition(), 3);
    // From here on nothing is advanced: at level 0 the pill and the thumb must be at their ends as
    // soon as the input returns.
    source.setMotionLevel(0);
    // The left arrow moves one segment back, from 3 to 2.
    QTest::keyClick(segments, Qt::Key_Left);
    EXPECT_EQ(segments->currentIndex(), 2);
    EXPECT_EQ(segments->pillPosition(), 2);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->thumbPosition(), 0);
}

TEST_F(ControlsTest, StockFieldsTakeTheLooksFontAndColours)
{
    source.setThemeMode(ThemeMode::Dark);
    auto *page = new QWidget(window.get());
    auto *field = new QLineEdit(page);
    auto *label = new QLabel(QStringLiteral("x"), page);
    show();
    advance(Look::fadeMs);
    // These are stock Qt widgets that are given no style here, so whatever they show has to reach
    // them from the look.
    EXPECT_EQ(field->font().family(), QStringLiteral("Inter"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(field->palette().color(QPalette::Base), IosTokens::darkSet().card);
    // Filled with the card colour, no frame line when idle.
    field->setGeometry(0, 0, 200, field->sizeHint().height());
    field->show();
    const QImage image = field->grab().toImage();
    // The sample is midway along the 200 px field and 2 px from its top, above where text would
    // stand.
    EXPECT_EQ(image.pixelColor(100, 2).rgb(), IosTokens::darkSet().card.rgb());
    EXPECT_GE(field->sizeHint().height(), 44);
}

TEST_F(ControlsTest, ListRowsTapOnlyWhenTappableAndShowTheirParts)
{
    auto *list = new GroupedList(window.get());
    auto *opens = new ListRow(QStringLiteral("Motion"));
    opens->setTrailingText(QStringLiteral("Bold"));
    opens->setChevron(true);
    opens->setTappable(true);
    auto *inert = new ListRow(QStringLiteral("Version"));
    inert->setSubtitle(QStringLiteral("1.9.6 (49)"));
    list->addRow(opens);
    list->addRow(inert);
    list->setGeometry(0, 0, 400, list->sizeHint().height());
    list->show();
    show();
    QSignalSpy opened(opens, &ListRow::tapped);
    QSignalSpy ignored(inert, &ListRow::tapped);
    // Positions count from each row's own corner, so both rows are clicked at the same spot.
    QTest::mouseClick(opens, Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseClick(inert, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(ignored.size(), 0);
    // isVisible() is true only when the parents are shown too, hence the check after show().
    EXPECT_TRUE(opens->trailingTextView()->isVisible());
    EXPECT_TRUE(inert->subtitleView()->isVisible());
    EXPECT_GE(opens->height(), 44);
    // The subtitle adds a second line, which must make this row the taller one.
    EXPECT_GT(inert->height(), opens->height());
}

} // namespace zelmo

namespace zelmo {

TEST_F(ControlsTest, TheTextCursorAndTheSelectionAreInTheAccentColour)
{
    auto *field = new QLineEdit(window.get());
    field->resize(300, 52);
    field->setText(QStringLiteral("Buy bread"));
    show();
    // QLineEdit draws its cursor only while it has the focus, so activation and focus come before
    // the grab.
    window->activateWindow();
    field->setFocus();
    field->setCursorPosition(3);
    for (bool dark : {false, true}) {
        source.setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        advance(Look::fadeMs);
        const QImage image = field->grab().toImage();
        const QRect at = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QColor caret = image.pixelColor(at.center().x(), at.center().y());
        const QColor accent = look.accent();
        // Adds up the differences of the three channels. Differences of 10, 10 and 10 make 30 and
        // pass; 20, 15 and 10 make 45 and fail.
        EXPECT_LT(std::abs(caret.red() - accent.red()) + std::abs(caret.green() - accent.green()) +
                      std::abs(caret.blue() - accent.blue()),
                  40)
            << dark << " " << caret.name().toStdString();
        EXPECT_EQ(field->palette().color(QPalette::Highlight), look.theme().selection());
    }

    // It blinks on the look's clock and shows at once when the text changes.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // A flash time of 0 means that the cursor does not blink, and the steps below would then prove
    // nothing.
    ASSERT_GT(flash, 0);
    // Asks for the cursor rectangle afresh each time, because every typed character moves it.
    const auto caretIsAccent = [&] {
        const QRect at = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QColor caret = field->grab().toImage().pixelColor(at.center());
        const QColor accent = look.accent();
        return std::abs(caret.red() - accent.red()) + std::abs(caret.green() - accent.green()) +
                   std::abs(caret.blue() - accent.blue()) <
               40;
    };
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_TRUE(caretIsAccent());
    // The flash time covers one shown and one hidden half. With 1000 ms this advances 501, just
    // past the change.
    advance(flash / 2 + 1);
    EXPECT_FALSE(caretIsAccent());
    advance(flash / 2 + 1);
    EXPECT_TRUE(caretIsAccent());
    // Brings the caret into its hidden half again, so that the next key has something to undo
    // without any time passing.
    advance(flash / 2 + 1);
    QTest::keyClick(field, Qt::Key_B);
    EXPECT_TRUE(caretIsAccent());
}

} // namespace zelmo
