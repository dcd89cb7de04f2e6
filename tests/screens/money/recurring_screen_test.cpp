/*
 * Drives the recurring-entries screen and its editor through their widgets, then checks both the
 * labels shown and what the money store holds. The fixture pushes the screen before a test body
 * runs. Items arrive either through the editor or directly through saveRecurring(), after which
 * settle() lets the rows catch up. Changes made by a click finish later, so the tests wait for the
 * overlays to close or for the store to reach a state before reading it. Dates count from one
 * fixed moment, which makes the booked occurrences exact.
 */
#include "core/local_time.h"
#include "screens/money/money_rig.h"
#include "screens/money/recurring_editor.h"
#include "screens/money/recurring_screen.h"
#include "widgets/add_button.h"
#include "widgets/day_picker.h"
#include "widgets/month_grid.h"
#include "widgets/empty_state.h"
#include "widgets/filled_button.h"
#include "widgets/grouped_list.h"
#include "widgets/list_row.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/outlined_button.h"
#include "widgets/segmented_control.h"
#include "widgets/swipe_to_delete.h"
#include "widgets/switch_button.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QComboBox>
#include <QLineEdit>

namespace zelmo {

namespace {

// The fixed present for the date arithmetic below, 14 March 2026 at 09:30 local time. A new editor
// is expected to offer this very moment as its next occurrence, so it has to agree with the
// fixture's clock.
const QDateTime now = localDateTime(QDate(2026, 3, 14), QTime(9, 30));

// Selects an entry the way a user does. QComboBox::setCurrentIndex() does not emit activated(),
// which Qt keeps for user interaction, so the signal is sent by hand. A text that is not in the
// box gives index -1 and fails the assertion, which ends this helper but not the calling test.
void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

} // namespace

class RecurringScreenTest : public MoneyFixture {
protected:
    // A failed ASSERT returns from its function without a value, so the helpers that use one
    // return void. openEditor() returns a pointer instead and leaves the null check to its
    // callers.
    RecurringScreenTest()
    {
        screen = new RecurringScreen(money, t.clock);
        navigator->push(screen);
        advance(500);
        settle();
    }

    // Taps the given row, or the add button when there is none. A null row therefore opens the
    // editor for a new entry, so a test that passes rows().value(0) from an empty list would get
    // the wrong dialog. The title check after the call tells the two apart.
    RecurringEditor *openEditor(ListRow *row = nullptr)
    {
        if (row)
            row->tapped();
        else
            screen->addButton()->click();
        advance(400);
        settle();
        return topContent<RecurringEditor>();
    }

    // Goes through the real day picker stacked on the editor. Setting the day on the grid changes
    // nothing in the editor until accept() is called, and the second wait lets the picker go
    // before the editor is used again.
    void pickDay(RecurringEditor *editor, const QDate &day)
    {
        editor->nextButton()->click();
        advance(400);
        auto *picker = topContent<DayPicker>();
        ASSERT_NE(picker, nullptr);
        picker->grid()->setSelected(day);
        picker->accept();
        advance(400);
        settle();
    }

    // Presses the primary button and returns once the overlays have closed. The enabled check
    // comes first because a click on a disabled button does nothing, and the failure would then
    // show up only as a dialog that stays open.
    void saveAndWait(RecurringEditor *editor)
    {
        ASSERT_TRUE(editor->primaryButton()->isEnabled());
        editor->primaryButton()->click();
        ASSERT_TRUE(overlaysClose());
        settle();
    }

    // Collects the expenses that carry the id of a recurring item, in the order the store lists
    // them. Entries without a recurringId compare as an empty string, so the id passed in must not
    // be empty or those would match too.
    QList<ExpensePtr> bookedFrom(const QString &id) const
    {
        QList<ExpensePtr> booked;
        for (const ExpensePtr &entry : money.expenses()) {
            if (entry->recurringId.value_or(QString()) == id)
                booked.append(entry);
        }
        return booked;
    }

    // Builds a weekly item of 499 in the "fun" category without saving it. The kind and method
    // stay at their defaults, which the editing test relies on when it expects "Cash".
    Recurring stored(const QString &id, const QDateTime &next, bool active = true)
    {
        Recurring item(id, 499, QStringLiteral("fun"), next);
        item.freq = QStringLiteral("weekly");
        item.note = QStringLiteral("Music");
        item.active = active;
        return item;
    }

    RecurringScreen *screen = nullptr;
};

TEST_F(RecurringScreenTest, WithNothingRepeatingItSaysHowItWorks)
{
    EXPECT_TRUE(screen->emptyState()->isVisible());
    EXPECT_EQ(screen->emptyState()->titleView()->text(), QStringLiteral("Nothing repeats yet"));
    EXPECT_EQ(screen->emptyState()->messageView()->linesFor(1000),
              (QStringList{QStringLiteral("Rent, subscriptions, salary…"),
                           QStringLiteral("Add them once and they add themselves.")}))
        << "on two lines at any width";
    EXPECT_FALSE(screen->list()->isVisible());
    EXPECT_EQ(screen->addButton()->label(), QStringLiteral("Add"));
}

TEST_F(RecurringScreenTest, ANewItemStartsMonthlyByUpiNowAndItsPastOccurrencesAreBooked)
{
    RecurringEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleView()->text(), QStringLiteral("New recurring entry"));
    EXPECT_EQ(editor->kindControl()->currentIndex(), 0);
    EXPECT_EQ(editor->categoryBox()->currentText(), QStringLiteral("Food"));
    EXPECT_EQ(editor->freqBox()->currentText(), QStringLiteral("Monthly"));
    EXPECT_EQ(editor->methodBox()->currentText(), QStringLiteral("UPI"));
    EXPECT_TRUE(editor->amountField()->text().isEmpty());
    EXPECT_EQ(editor->next(), now);
    EXPECT_EQ(editor->nextButton()->text(), QStringLiteral("Next: 14 Mar 2026"));
    EXPECT_EQ(editor->deleteButton(), nullptr);
    EXPECT_FALSE(editor->primaryButton()->isEnabled());
    // Zero, negative and non-numeric amounts each keep the button disabled and give a reason. The
    // empty field above also disables it, but no message is asked for there.
    for (const char *text : {"0", "-3", "x"}) {
        editor->amountField()->setText(QLatin1String(text));
        EXPECT_FALSE(editor->primaryButton()->isEnabled());
        EXPECT_FALSE(editor->amountProblem()->text().isEmpty());
    }
    // The amount parser has to accept the currency sign and the grouping comma: this text is
    // stored as 12000. The blanks around the note below are trimmed on saving.
    editor->amountField()->setText(QStringLiteral("₹12,000"));
    choose(editor->categoryBox(), QStringLiteral("Bills"));
    editor->noteField()->setText(QStringLiteral(" Rent "));
    pickDay(editor, QDate(2026, 1, 5));
    // A picked day gets the time 09:00, not the 09:30 of the current moment that the untouched
    // field showed.
    EXPECT_EQ(editor->next(), localDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    saveAndWait(editor);

    ASSERT_EQ(money.recurring().size(), 1);
    const RecurringPtr item = money.recurring().first();
    EXPECT_EQ(item->amount, 12000);
    EXPECT_EQ(item->category, QStringLiteral("bills"));
    EXPECT_EQ(item->method, QStringLiteral("UPI"));
    EXPECT_EQ(item->note, QStringLiteral("Rent"));
    EXPECT_TRUE(item->active);
    // Booking follows the save, so closing the dialog is not enough to wait for. Monthly from 5
    // January, with 14 March as the present, gives 5 January, 5 February and 5 March: three
    // entries.
    ASSERT_TRUE(waitFor([&] { return bookedFrom(item->id).size() == 3; }));
    QList<QDateTime> dates;
    // Prepending reverses the store's order. The ascending list expected below therefore also
    // checks that the store gives the newest expense first.
    for (const ExpensePtr &entry : bookedFrom(money.recurring().first()->id))
        dates.prepend(entry->date);
    EXPECT_EQ(dates, (QList<QDateTime>{localDateTime(QDate(2026, 1, 5), QTime(9, 0)),
                                       localDateTime(QDate(2026, 2, 5), QTime(9, 0)),
                                       localDateTime(QDate(2026, 3, 5), QTime(9, 0))}));
    // The row must be read after the item has moved past its last booking, since its subtitle
    // shows 5 April, the first monthly date after the present.
    settle();
    ASSERT_EQ(screen->rows().size(), 1);
    EXPECT_EQ(screen->rows()[0]->titleView()->text(), QStringLiteral("₹12,000 · Bills"));
    EXPECT_EQ(screen->rows()[0]->subtitleView()->text(), QStringLiteral("Monthly · next 5 Apr 2026 · Rent"));
    EXPECT_TRUE(screen->switches()[0]->isChecked());
    EXPECT_FALSE(screen->emptyState()->isVisible());
}

TEST_F(RecurringScreenTest, EditingKeepsTheIdAndTheKindMovesTheCategory)
{
    runTask(money.saveRecurring(stored(QStringLiteral("r1"), now.addDays(3))));
    settle();
    RecurringEditor *editor = openEditor(screen->rows().value(0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleView()->text(), QStringLiteral("Edit recurring entry"));
    EXPECT_EQ(editor->amountField()->text(), QStringLiteral("499"));
    EXPECT_EQ(editor->freqBox()->currentText(), QStringLiteral("Weekly"));
    EXPECT_EQ(editor->methodBox()->currentText(), QStringLiteral("Cash"));
    EXPECT_EQ(editor->categoryBox()->currentText(), QStringLiteral("Fun"));
    ASSERT_NE(editor->deleteButton(), nullptr);
    // "Fun" does not carry over to the income kind, so the box moves to "Salary" by itself. The
    // test never picks a category, and the saved item must still hold the new one.
    editor->setKind(QStringLiteral("income"));
    EXPECT_EQ(editor->categoryBox()->currentText(), QStringLiteral("Salary"));
    choose(editor->freqBox(), QStringLiteral("Yearly"));
    choose(editor->methodBox(), QStringLiteral("Bank"));
    saveAndWait(editor);
    ASSERT_EQ(money.recurring().size(), 1);
    const RecurringPtr item = money.recurring().first();
    EXPECT_EQ(item->id, QStringLiteral("r1"));
    EXPECT_EQ(item->kind, QStringLiteral("income"));
    EXPECT_EQ(item->category, QStringLiteral("salary"));
    EXPECT_EQ(item->freq, QStringLiteral("yearly"));
    EXPECT_EQ(item->method, QStringLiteral("Bank"));
    // Changing the frequency does not recompute the next occurrence; it stays where the item had
    // it.
    EXPECT_EQ(item->next, now.addDays(3));
    EXPECT_EQ(screen->rows()[0]->titleView()->text(), QStringLiteral("₹499 · Salary"));
}

TEST_F(RecurringScreenTest, PausingKeepsTheNextOccurrenceAndResumingBooksWhatFellDue)
{
    runTask(money.saveRecurring(stored(QStringLiteral("r1"), now.addDays(2))));
    settle();
    screen->switches()[0]->click();
    ASSERT_TRUE(waitFor([this] { return !money.recurring().first()->active; }));
    // Three weeks go by while it is paused.
    t.clock.set(now.addDays(21));
    // Processing runs while occurrences are overdue. A paused item must neither book them nor move
    // its next date, because resuming starts from that date.
    runTask(money.processRecurring());
    EXPECT_TRUE(bookedFrom(QStringLiteral("r1")).isEmpty());
    EXPECT_EQ(money.recurring().first()->next, now.addDays(2));
    settle();
    EXPECT_FALSE(screen->switches()[0]->isChecked());
    // Resuming catches up from day 2. Weekly steps up to day 21 fall on days 2, 9 and 16, so three
    // entries are booked and the next occurrence becomes day 23.
    screen->switches()[0]->click();
    // The bookings are written one by one, the next occurrence after them.
    ASSERT_TRUE(waitFor([this] {
        return bookedFrom(QStringLiteral("r1")).size() == 3 && money.recurring().first()->next == now.addDays(23);
    }));
    EXPECT_TRUE(money.recurring().first()->active);
    EXPECT_EQ(money.recurring().first()->next, now.addDays(23));
}

TEST_F(RecurringScreenTest, AFailedPauseKeepsTheSwitchOnAndSaysWhy)
{
    runTask(money.saveRecurring(stored(QStringLiteral("r1"), now.addDays(2))));
    settle();
    ASSERT_TRUE(screen->switches()[0]->isChecked());
    // Makes writes to the recurring data fail from here on. The click flips the switch before the
    // outcome is known, so the test first waits for the message and then checks that the switch
    // has gone back.
    failWrites(QStringLiteral("recurring"));
    screen->switches()[0]->click();
    ASSERT_TRUE(waitFor([this] { return navigator->messages()->current() != nullptr; }));
    EXPECT_TRUE(navigator->messages()->current()->textView()->text().startsWith(
        QStringLiteral("The recurring entry could not be paused")))
        << navigator->messages()->current()->textView()->text().toStdString();
    EXPECT_TRUE(money.recurring().first()->active);
    advance(400);
    EXPECT_TRUE(screen->switches()[0]->isChecked()) << "the switch shows what the store holds";

    // Resuming fails alike; once writes go through, the switch follows.
    navigator->messages()->removeCurrent();
    // The old message is taken away first, or the later wait for a message would be met at once by
    // the stale one. This pause must succeed, because resuming needs an item that is paused.
    failWrites(QStringLiteral("recurring"), false);
    screen->switches()[0]->click();
    ASSERT_TRUE(waitFor([this] { return !money.recurring().first()->active; }));
    advance(400);
    EXPECT_FALSE(screen->switches()[0]->isChecked());
    failWrites(QStringLiteral("recurring"));
    screen->switches()[0]->click();
    ASSERT_TRUE(waitFor([this] { return navigator->messages()->current() != nullptr; }));
    EXPECT_TRUE(navigator->messages()->current()->textView()->text().startsWith(
        QStringLiteral("The recurring entry could not be resumed")));
    advance(400);
    EXPECT_FALSE(screen->switches()[0]->isChecked());
    EXPECT_FALSE(money.recurring().first()->active);
}

TEST_F(RecurringScreenTest, DeletedFromTheDialogUndoBringsItBackAndBookedEntriesStay)
{
    // Due yesterday, so saving books one entry and moves the weekly item on to six days from now.
    runTask(money.saveRecurring(stored(QStringLiteral("r1"), now.addDays(-1))));
    ASSERT_TRUE(waitFor([this] { return bookedFrom(QStringLiteral("r1")).size() == 1; }));
    settle();
    // Taken after the booking has settled, because the next date is written after the entries.
    // Read earlier, it could still be yesterday's date, and the comparison after the undo would be
    // wrong.
    const QDateTime next = money.recurring().first()->next;
    RecurringEditor *editor = openEditor(screen->rows().value(0));
    ASSERT_NE(editor, nullptr);
    editor->deleteButton()->click();
    ASSERT_TRUE(overlaysClose());
    ASSERT_TRUE(waitFor([this] { return money.recurring().isEmpty(); }));
    settle();
    EXPECT_TRUE(screen->emptyState()->isVisible());
    // Deleting the item leaves the expenses it has already booked, and they keep its id.
    EXPECT_EQ(bookedFrom(QStringLiteral("r1")).size(), 1);
    MessageBar *bar = navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("Recurring entry deleted"));
    bar->actionButton()->click();
    ASSERT_TRUE(waitFor([this] { return money.recurring().size() == 1; }));
    EXPECT_EQ(money.recurring().first()->next, next);
}

TEST_F(RecurringScreenTest, ASwipeDeletesTheRowWithUndo)
{
    runTask(money.saveRecurring(stored(QStringLiteral("r1"), now.addDays(3))));
    settle();
    // The swipe wrapper is found by its object name, "recurring-" followed by the item's id. A
    // change to that naming breaks this lookup.
    auto *swipe = screen->findChild<SwipeToDelete *>(QStringLiteral("recurring-r1"));
    ASSERT_NE(swipe, nullptr);
    const int y = swipe->height() / 2;
    // Drags from 10 px inside the right edge to 10 px inside the left one, nearly the full width
    // of the row.
    drag(swipe, QPoint(swipe->width() - 10, y), QPoint(10, y), 12);
    advance(400);
    ASSERT_TRUE(waitFor([this] { return money.recurring().isEmpty(); }));
    MessageBar *bar = navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("Recurring entry deleted"));
    bar->actionButton()->click();
    ASSERT_TRUE(waitFor([this] { return money.recurring().size() == 1; }));
}

TEST_F(RecurringScreenTest, AnItemWhoseCategoryIsGoneShowsItsId)
{
    // The item is passed to the two label functions without being saved. With no category of that
    // id in the store, the title falls back to the raw id instead of leaving a gap.
    Recurring item = stored(QStringLiteral("r1"), now.addDays(3));
    item.category = QStringLiteral("gone-1");
    EXPECT_EQ(RecurringScreen::titleOf(item, money), QStringLiteral("₹499 · gone-1"));
    EXPECT_EQ(RecurringScreen::subtitleOf(item), QStringLiteral("Weekly · next 17 Mar 2026 · Music"));
    // Without a note, the subtitle drops the last separator as well as the text.
    item.note.clear();
    item.freq = QStringLiteral("daily");
    EXPECT_EQ(RecurringScreen::subtitleOf(item), QStringLiteral("Daily · next 17 Mar 2026"));
}

} // namespace zelmo
