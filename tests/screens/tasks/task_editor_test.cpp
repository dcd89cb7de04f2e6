/*
 * Tests the form that edits one task, from filling its fields to saving, cancelling or deleting.
 * open() stores a task, starts the editor's coroutine in pending and returns the form; a test then
 * works the widgets. result() waits for the overlays to close and gives the coroutine's answer,
 * true after a save and false after a cancel or a delete, while stored() reads what the store
 * holds. The form works on its own copy, so the record in the store stays as it was until a save
 * succeeds.
 */
#include "data/data_store.h"
#include "data/task.h"
#include "screens/tasks/priority_chips.h"
#include "screens/tasks/task_editor.h"
#include "screens/tasks/task_rig.h"
#include "screens/tasks/when_bar.h"
#include "support/temp_store.h"
#include "widgets/ask_question.h"
#include "widgets/check_circle.h"
#include "widgets/choice_chip.h"
#include "widgets/dialog_overlay.h"
#include "widgets/filled_button.h"
#include "widgets/icon_button.h"
#include "widgets/list_row.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/sheet_overlay.h"
#include "widgets/switch_button.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

namespace zelmo {

namespace {

const QDate today(2026, 3, 14); // the temporary store's clock: 09:30 on this day

} // namespace

class TaskEditorTest : public NavigatorFixture {
protected:
    // 420 pixels is narrow enough for the editor to open as a sheet. The width tests pass other
    // sizes through this constructor.
    explicit TaskEditorTest(QSize size = QSize(420, 800)) : NavigatorFixture(size) {}

    // Stores the task and opens its editor.
    TaskEditor *open(Task task)
    {
        runTask(t.store->saveTask(std::move(task)));
        // The first task is taken as the one just saved, which holds while the store has no other.
        // A test that opens several tasks in turn has to delete the previous one first.
        pending.emplace(showTaskEditor(navigator, *t.store, t.store->tasks().first()));
        advance(400);
        settle();
        return topContent<TaskEditor>();
    }

    // The editor's result once it has closed: the store's writes come back
    // from its worker thread, the closing runs on the manual clock.
    bool result()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                advance(50);
                return navigator->overlays().isEmpty();
            },
            10000));
        advance(400);
        settle();
        EXPECT_TRUE(navigator->overlays().isEmpty());
        // The coroutine is moved out of pending, so result() can be called once for each opened
        // editor.
        return runTask(std::move(*pending));
    }

    // value(0) gives a null pointer for an empty store, where first() would not be allowed.
    TaskPtr stored() const { return t.store->tasks().value(0); }

    // The fields the form shows are filled with values other than the defaults, so a field lost on
    // the way through the form or the store makes a comparison fail.
    static Task sample()
    {
        Task task(QStringLiteral("t1"), QStringLiteral("Water the plants"));
        task.description = QStringLiteral("The big ones first");
        task.due = localDateTime(today.addDays(1), QTime(9, 0));
        task.repeat = QStringLiteral("weekly");
        task.remind = true;
        task.priority = Task::Medium;
        task.tags = {QStringLiteral("home")};
        task.checklist = {ChecklistItem(QStringLiteral("Balcony"), false),
                          ChecklistItem(QStringLiteral("Kitchen"), true)};
        return task;
    }

    // Day chip 0 is no date and chip 2 is tomorrow. Time chips 1, 2 and 3 are 9 AM, 1 PM and 6 PM.
    ChoiceChip *dayChip(TaskEditor *editor, int index) { return editor->whenBar()->dayChips()[index]; }
    ChoiceChip *timeChip(TaskEditor *editor, int index) { return editor->whenBar()->timeChips()[index]; }

    // Saving a task that is already stored may reach the table as an insert or as an update, so
    // both are made to fail. Each event has a trigger of its own, fail_INSERT and fail_UPDATE, and
    // false drops both.
    void failWrites(bool on)
    {
        for (const char *event : {"INSERT", "UPDATE"}) {
            const QString name = QStringLiteral("fail_%1").arg(QLatin1String(event));
            runTask(t.store->db().execute(
                on ? QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON tasks BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                         .arg(name, QLatin1String(event))
                   : QStringLiteral("DROP TRIGGER %1").arg(name)));
        }
    }

    // Declared before pending and so destroyed after it, because the coroutine was given a
    // reference to the store.
    TempStore t;
    std::optional<QCoro::Task<bool>> pending;
};

TEST_F(TaskEditorTest, TheFormShowsTheTaskAndItsTitleHasTheFocus)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->appBar()->titleView()->text(), QStringLiteral("Edit task"));
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Water the plants"));
    EXPECT_EQ(editor->detailsField()->toPlainText(), QStringLiteral("The big ones first"));
    EXPECT_EQ(editor->tagsField()->text(), QStringLiteral("home"));
    EXPECT_EQ(editor->repeatBox()->currentText(), QStringLiteral("Weekly"));
    EXPECT_TRUE(editor->remindSwitch()->isChecked());
    // The sample is due tomorrow at 09:00, which matches day chip 2 and time chip 1.
    EXPECT_TRUE(dayChip(editor, 2)->isSelected());
    EXPECT_TRUE(timeChip(editor, 1)->isSelected());
    EXPECT_TRUE(editor->priorityChips()->chips()[1]->isSelected());
    ASSERT_EQ(editor->itemChecks().size(), 2);
    EXPECT_TRUE(editor->itemChecks()[1]->value());
    EXPECT_EQ(editor->deleteButton()->toolTip(), QStringLiteral("Delete task"));
    EXPECT_TRUE(editor->titleField()->hasFocus());
}

TEST_F(TaskEditorTest, NoDateClearsRepeatAndReminderAndDisablesThem)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->repeatBox()->isEnabled());
    // Taking the day away leaves nothing to repeat from or to remind of. Both controls are reset
    // as well as disabled, so old values cannot be saved from controls the user can no longer
    // change.
    QTest::mouseClick(dayChip(editor, 0), Qt::LeftButton);
    EXPECT_FALSE(editor->repeatRow()->isEnabled());
    EXPECT_FALSE(editor->repeatBox()->isEnabled());
    EXPECT_EQ(editor->repeatBox()->currentText(), QStringLiteral("Never"));
    EXPECT_FALSE(editor->remindSwitch()->isEnabled());
    EXPECT_FALSE(editor->remindSwitch()->isChecked());
    QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(result());
    // The reset has to reach the store too: no due time, the repeat "none" and no reminder,
    // although the sample had all three.
    EXPECT_FALSE(stored()->due.has_value());
    EXPECT_EQ(stored()->repeat, QStringLiteral("none"));
    EXPECT_FALSE(stored()->remind);
}

TEST_F(TaskEditorTest, EveryFieldIsSavedFromTheForm)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    editor->titleField()->setText(QStringLiteral("  Water the herbs  "));
    editor->detailsField()->setPlainText(QStringLiteral(" Basil too \n"));
    // A time chip changes the time and leaves the day alone, so tomorrow 09:00 becomes tomorrow
    // 18:00.
    QTest::mouseClick(timeChip(editor, 3), Qt::LeftButton); // 6 PM
    // QComboBox emits activated() for a choice by the user and not for setCurrentIndex(), so the
    // test sends the signal itself. Index 1 is the daily repeat.
    editor->repeatBox()->setCurrentIndex(1);
    Q_EMIT editor->repeatBox()->activated(1);
    QTest::mouseClick(editor->priorityChips()->chips()[2], Qt::LeftButton);
    QTest::mouseClick(editor->itemChecks()[0], Qt::LeftButton);
    QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(result());
    const TaskPtr task = stored();
    EXPECT_EQ(task->title, QStringLiteral("Water the herbs"));
    EXPECT_EQ(task->description, QStringLiteral("Basil too"));
    EXPECT_EQ(task->due, localDateTime(today.addDays(1), QTime(18, 0)));
    EXPECT_EQ(task->repeat, QStringLiteral("daily"));
    EXPECT_TRUE(task->remind);
    EXPECT_EQ(task->priority, Task::High);
    ASSERT_EQ(task->checklist.size(), 2);
    EXPECT_TRUE(task->checklist[0].done);
    // What the store wrote, read back from the file.
    t.reopen();
    EXPECT_EQ(t.store->tasks().first()->title, QStringLiteral("Water the herbs"));
    EXPECT_EQ(t.store->tasks().first()->priority, Task::High);
}

TEST_F(TaskEditorTest, TagsAreSplitTrimmedAndStrippedOfHashes)
{
    // " #work, , home#, " is cut at the commas into four pieces. Hashes and outer spaces go, the
    // two pieces left empty are dropped, and "work" and "home" remain. A hash inside a word goes
    // too, so "b#i#g" becomes "big", while a space does not separate tags.
    const struct {
        const char *text;
        QStringList tags;
    } cases[] = {
        {" #work, , home#, ", {QStringLiteral("work"), QStringLiteral("home")}},
        {"", {}},
        {"#,#, ,", {}},
        {"bills,  #money ,b#i#g", {QStringLiteral("bills"), QStringLiteral("money"), QStringLiteral("big")}},
        {"one two", {QStringLiteral("one two")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TaskEditor::parseTags(QString::fromUtf8(c.text)), c.tags) << c.text;

    // The same text goes through the field and Save once more, which shows that the form uses this
    // parsing for what it stores.
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    editor->tagsField()->setText(QStringLiteral(" #work, , home#, "));
    QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(result());
    EXPECT_EQ(stored()->tags, (QStringList{QStringLiteral("work"), QStringLiteral("home")}));
}

TEST_F(TaskEditorTest, NotifiedIsResetOnlyWhenTheDueTimeMoved)
{
    // The due time is 18:00 today and notified is already set. The first save changes the title
    // alone and must leave the mark, or the user would be told about the same time twice.
    Task task = sample();
    task.due = localDateTime(today, QTime(18, 0));
    task.notified = true;
    {
        TaskEditor *editor = open(task);
        ASSERT_NE(editor, nullptr);
        editor->titleField()->setText(QStringLiteral("Water the plants today"));
        QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(result());
        EXPECT_TRUE(stored()->notified) << "the same due time";
    }
    pending.reset();
    // open() is not used here because it would first store a task again. The second editor has to
    // start from the record that the first save left.
    pending.emplace(showTaskEditor(navigator, *t.store, stored()));
    advance(400);
    TaskEditor *editor = topContent<TaskEditor>();
    ASSERT_NE(editor, nullptr);
    // Moving from 18:00 to 13:00 on the same day is enough to count as a new due time. The mark
    // belonged to the old time, so it is cleared.
    QTest::mouseClick(timeChip(editor, 2), Qt::LeftButton); // 1 PM, the same day
    EXPECT_EQ(editor->when().due(), localDateTime(today, QTime(13, 0)));
    QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(result());
    EXPECT_FALSE(stored()->notified);
}

TEST_F(TaskEditorTest, ABlankTitleKeepsSaveDisabledAndATrimmedOneIsSaved)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    editor->titleField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(editor->appBar()->saveButton()->isEnabled());
    QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
    // Return in the field does not go through the disabled button, so the editor has to refuse a
    // blank title on this path as well.
    QTest::keyClick(editor->titleField(), Qt::Key_Return);
    advance(400);
    EXPECT_EQ(topContent<TaskEditor>(), editor);
    EXPECT_EQ(stored()->title, QStringLiteral("Water the plants"));

    editor->titleField()->setText(QStringLiteral("  Feed the cat "));
    EXPECT_TRUE(editor->appBar()->saveButton()->isEnabled());
    // Enter in the title saves, like the button.
    QTest::keyClick(editor->titleField(), Qt::Key_Return);
    EXPECT_TRUE(result());
    EXPECT_EQ(stored()->title, QStringLiteral("Feed the cat"));
}

TEST_F(TaskEditorTest, CancelLeavesTheTaskAndItsChecklistUntouched)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    // This pointer shares the record with the store. If the editor wrote through it instead of
    // into a copy, the checks on before at the end would see the changes.
    const TaskPtr before = stored();
    QTest::mouseClick(editor->itemChecks()[0], Qt::LeftButton);
    EXPECT_TRUE(editor->items()[0].done);
    QTest::mouseClick(editor->itemRemoveButtons()[1], Qt::LeftButton);
    editor->newItemField()->setText(QStringLiteral("Garden"));
    QTest::mouseClick(editor->addItemButton(), Qt::LeftButton);
    editor->titleField()->setText(QStringLiteral("Something else"));
    QTest::mouseClick(dayChip(editor, 0), Qt::LeftButton);
    // The sample has two items; one was removed and one added, so the form holds two again, though
    // not the same two.
    EXPECT_EQ(editor->items().size(), 2);
    QTest::mouseClick(editor->appBar()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(result());
    // Comparing addresses is stricter than comparing fields: it also rules out a save that wrote
    // equal values.
    EXPECT_EQ(stored().get(), before.get()) << "the published record is the same object";
    ASSERT_EQ(before->checklist.size(), 2);
    EXPECT_FALSE(before->checklist[0].done);
    EXPECT_EQ(before->checklist[1].text, QStringLiteral("Kitchen"));
    EXPECT_EQ(before->title, QStringLiteral("Water the plants"));
}

TEST_F(TaskEditorTest, EscapeAsksBeforeThrowingTypedTextAwayThenClosesWithoutSaving)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    editor->titleField()->setText(QStringLiteral("Something else"));
    QTest::keyClick(editor->titleField(), Qt::Key_Escape);
    advance(400);
    settle();
    auto *question = topContent<QuestionDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->titleView()->text(), QStringLiteral("Discard changes?"));
    question->confirmButton()->click();
    // Discarding counts as leaving without a save, so the answer is false, the same as for Cancel.
    EXPECT_FALSE(result());
    EXPECT_EQ(stored()->title, QStringLiteral("Water the plants"));
}

TEST_F(TaskEditorTest, ChecklistItemsAreAddedTrimmedAndRemovedByKeyboardToo)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    QLineEdit *field = editor->newItemField();
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    // Typing spaces and pressing Return must neither add an item nor save the form, as Return does
    // in the title field.
    EXPECT_EQ(editor->items().size(), 2);
    EXPECT_EQ(field->text(), QStringLiteral("   ")) << "a blank item is not added and the text stays";
    field->setText(QStringLiteral("  Hall  "));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(editor->items().size(), 3);
    // The item is trimmed and starts as not done. The emptied field keeps the focus, so the next
    // item can be typed straight away.
    EXPECT_EQ(editor->items()[2].text, QStringLiteral("Hall"));
    EXPECT_FALSE(editor->items()[2].done);
    EXPECT_EQ(editor->newItemField()->text(), QString());
    EXPECT_TRUE(editor->newItemField()->hasFocus());

    // Space on a focused remove button takes its item; the focus moves on.
    editor->itemRemoveButtons()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor->itemRemoveButtons()[0], Qt::Key_Space);
    ASSERT_EQ(editor->items().size(), 2);
    EXPECT_EQ(editor->items()[0].text, QStringLiteral("Kitchen"));
    // The button that had the focus is gone together with "Balcony". The focus goes to the button
    // now at index 0, that of "Kitchen", so a keyboard user keeps their place in the list.
    EXPECT_TRUE(editor->itemRemoveButtons()[0]->hasFocus());
    QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(result());
    // Two sample items plus "Hall" minus "Balcony" leaves two, with "Hall" in second place.
    ASSERT_EQ(stored()->checklist.size(), 2);
    EXPECT_EQ(stored()->checklist[1].text, QStringLiteral("Hall"));
}

TEST_F(TaskEditorTest, AFailedSaveKeepsTheFormOpenWithItsEditsAndTheListUnchanged)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    const TaskPtr before = stored();
    failWrites(true);
    editor->titleField()->setText(QStringLiteral("Water the cactus"));
    QTest::mouseClick(editor->itemChecks()[0], Qt::LeftButton);
    QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
    // result() waits for the overlays to close, which a failed save does not do. isSaving()
    // turning false marks the end of the attempt instead.
    EXPECT_TRUE(QTest::qWaitFor([editor] { return !editor->isSaving(); }, 10000));
    advance(400);
    settle();
    EXPECT_EQ(topContent<TaskEditor>(), editor) << "the form stays open";
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Water the cactus"));
    EXPECT_TRUE(editor->items()[0].done);
    EXPECT_TRUE(editor->appBar()->saveButton()->isEnabled());
    // The same object means the store did not publish a changed record before the write went
    // through.
    EXPECT_EQ(stored().get(), before.get());
    EXPECT_EQ(stored()->title, QStringLiteral("Water the plants"));
    MessageBar *bar = navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->textView()->text().startsWith(QStringLiteral("The task could not be saved")))
        << bar->textView()->text().toStdString();
    EXPECT_TRUE(bar->textView()->text().contains(QStringLiteral("disk full")));
    // Above the sheet, which covers the whole window.
    QWidget *seen = navigator->childAt(bar->geometry().center());
    EXPECT_TRUE(seen == bar || bar->isAncestorOf(seen));

    // Once writes go through again, the same edits save.
    failWrites(false);
    QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(result());
    EXPECT_EQ(stored()->title, QStringLiteral("Water the cactus"));
    EXPECT_TRUE(stored()->checklist[0].done);
}

TEST_F(TaskEditorTest, DeletingShowsTheUndoBarAndUndoBringsEveryFieldBack)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    // A copy by value, not a pointer, so the comparison after the undo does not depend on the
    // record that is being deleted.
    const Task before = *stored();
    QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
    // A save while the delete is being written would bring the task back.
    EXPECT_FALSE(editor->appBar()->saveButton()->isEnabled());
    // Emitting the signal directly goes round the disabled button, so this checks that the editor
    // itself refuses to save while it is deleting.
    Q_EMIT editor->appBar()->saveRequested();
    EXPECT_FALSE(result());
    EXPECT_TRUE(t.store->tasks().isEmpty());
    MessageBar *bar = navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("Task deleted"));
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    // The undo writes through the store and is not finished when the click returns, so the test
    // waits until the list is filled again.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !t.store->tasks().isEmpty(); }, 10000));
    ASSERT_EQ(t.store->tasks().size(), 1);
    const TaskPtr back = stored();
    // The maps compare all the fields that toMap() writes in one step, so the check grows with the
    // task.
    EXPECT_EQ(back->toMap(), before.toMap());
}

// Runs the same test at several window widths, with the parameter as the width in pixels.
class TaskEditorWidthTest : public TaskEditorTest, public testing::WithParamInterface<int> {
protected:
    // GetParam() is a static function, so it can be used here although the base class that
    // provides it has not been constructed yet.
    TaskEditorWidthTest() : TaskEditorTest(QSize(GetParam(), 800)) {}
};

TEST_P(TaskEditorWidthTest, ADialogFrom700PixelsWideASheetBelow)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    Overlay *overlay = navigator->topOverlay();
    const bool wide = GetParam() >= 700;
    // The two checks are opposites, so one overlay of exactly one kind must be there: at 700 a
    // dialog and no sheet, at 699 a sheet and no dialog.
    EXPECT_EQ(qobject_cast<DialogOverlay *>(overlay) != nullptr, wide);
    EXPECT_EQ(qobject_cast<SheetOverlay *>(overlay) != nullptr, !wide);
    // The height limit is checked for the dialog alone, since it is not a rule of the sheet.
    if (wide) {
        EXPECT_LE(editor->height(), TaskEditor::maxHeight);
    }
    QTest::mouseClick(editor->appBar()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(result());
}

// 699 and 700 lie on either side of the border, so a comparison that is off by one fails at one of
// them.
INSTANTIATE_TEST_SUITE_P(Widths, TaskEditorWidthTest, testing::Values(699, 700));

} // namespace zelmo

namespace zelmo {

TEST_F(TaskEditorTest, TabRunsThroughTheFormInReadingOrder)
{
    TaskEditor *editor = open(sample());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->titleField()->hasFocus());
    QList<QWidget *> order;
    // Tab goes round in a circle, so the walk ends when the title has the focus again. The limit
    // of 40 steps stops it if the focus gets caught somewhere else.
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        // The walk starts on the title, so the check for being back there has to leave out the
        // first step.
        if (!focus || (i > 0 && focus == editor->titleField()))
            break;
        order << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QList<QWidget *> expected{editor->titleField(), editor->detailsField()};
    for (ChoiceChip *chip : editor->whenBar()->dayChips() + editor->whenBar()->timeChips())
        expected << chip;
    expected << editor->repeatBox() << editor->remindSwitch();
    for (ChoiceChip *chip : editor->priorityChips()->chips())
        expected << chip;
    expected << editor->tagsField();
    // Within the checklist the order is by row: the tick of an item, then its remove button, then
    // the next item.
    for (int i = 0; i < editor->itemChecks().size(); ++i)
        expected << editor->itemChecks()[i] << editor->itemRemoveButtons()[i];
    expected << editor->newItemField() << editor->addItemButton();
    // Then round through the bar to the title again.
    ASSERT_GE(order.size(), expected.size());
    // The assertion above makes order at least as long as expected, so this index stays in range.
    // The message names the widget that was met instead.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(order[i], expected[i]) << "at " << i << ": " << order[i]->metaObject()->className() << " "
                                         << order[i]->accessibleName().toStdString();
    // What follows the form's fields belongs to the bar. The test asks that Save and Delete can be
    // reached by Tab, not in which order.
    const QList<QWidget *> bar = order.mid(expected.size());
    EXPECT_TRUE(bar.contains(editor->appBar()->saveButton()));
    EXPECT_TRUE(bar.contains(editor->deleteButton()));
}

} // namespace zelmo

namespace zelmo {

TEST_F(TaskEditorTest, TheReminderSwitchGoesThroughTheRulesOfTaskWhen)
{
    Task task = sample();
    // The end of the day stands for a day without a time, so the switch starts enabled but off: a
    // day is enough to allow a reminder.
    task.due = TaskWhen::endOf(today.addDays(1));
    task.remind = false;
    TaskEditor *editor = open(task);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->remindSwitch()->isEnabled());
    EXPECT_FALSE(editor->remindSwitch()->isChecked());
    // On for a day without a time of day: 09:00 on that day.
    QTest::mouseClick(editor->remindSwitch(), Qt::LeftButton);
    EXPECT_EQ(editor->when(), TaskWhen(localDateTime(today.addDays(1), QTime(9, 0)), true));
    EXPECT_TRUE(editor->remindSwitch()->isChecked());
    EXPECT_TRUE(timeChip(editor, 1)->isSelected());
    // Turning the reminder off does not undo the time it brought along. The task stays at 09:00
    // and does not go back to any time of the day.
    QTest::mouseClick(editor->remindSwitch(), Qt::LeftButton);
    EXPECT_EQ(editor->when(), TaskWhen(localDateTime(today.addDays(1), QTime(9, 0)), false));
    EXPECT_FALSE(editor->remindSwitch()->isChecked());
    QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(result());
    EXPECT_FALSE(stored()->remind);
    EXPECT_EQ(stored()->due, localDateTime(today.addDays(1), QTime(9, 0)));
}

} // namespace zelmo

namespace zelmo {

// The form may stay open while the task changes elsewhere (ticked from a
// notification, moved on by its repeat, edited on another device): Save
// brings only what was changed in the form onto the task as stored then.
TEST_F(TaskEditorTest, SaveAppliesOnlyTheFormsChangesToTheTaskAsStoredThen)
{
    // Each case pairs a change made in the store with one made in the open form, then checks the
    // merged task. With repeats false the sample's weekly repeat is replaced by none.
    const struct {
        const char *name;
        bool repeats;
        std::function<Task(Task)> elsewhere;
        std::function<void(TaskEditor *)> inForm;
        std::function<void(const Task &)> check;
    } cases[] = {
        {"ticked meanwhile, title typed", false,
         [](Task task) {
             task.done = true;
             return task;
         },
         [](TaskEditor *editor) { editor->titleField()->setText(QStringLiteral("Water the herbs")); },
         [](const Task &task) {
             EXPECT_TRUE(task.done);
             EXPECT_EQ(task.title, QStringLiteral("Water the herbs"));
         }},
        {"a repeat moved it on, priority chosen", true,
         [](Task task) {
             // The sample is due tomorrow, so seven days on is today + 8. The form changed only
             // the priority, so it must not write back its older due time or clear the mark.
             task.due = task.due->addDays(7);
             task.notified = true;
             return task;
         },
         [](TaskEditor *editor) { editor->setPriority(Task::High); },
         [](const Task &task) {
             EXPECT_EQ(task.due, localDateTime(today.addDays(8), QTime(9, 0)));
             EXPECT_TRUE(task.notified) << "the due time the form did not touch";
             EXPECT_EQ(task.priority, Task::High);
             EXPECT_EQ(task.repeat, QStringLiteral("weekly"));
         }},
        {"details written elsewhere, an item ticked here", false,
         [](Task task) {
             task.description = QStringLiteral("Only the balcony");
             task.tags = {QStringLiteral("garden")};
             return task;
         },
         [](TaskEditor *editor) { editor->setItemDone(0, true); },
         [](const Task &task) {
             EXPECT_EQ(task.description, QStringLiteral("Only the balcony"));
             EXPECT_EQ(task.tags, QStringList{QStringLiteral("garden")});
             ASSERT_EQ(task.checklist.size(), 2);
             EXPECT_TRUE(task.checklist[0].done);
         }},
        {"moved elsewhere, the day chosen here wins", false,
         [](Task task) {
             // The store moves the task to today + 3 and the form to today + 4 at 18:00. When both
             // changed the same field the form wins, and since the due time differs from the
             // stored one, notified is cleared.
             task.due = task.due->addDays(2);
             task.notified = true;
             return task;
         },
         [](TaskEditor *editor) { editor->setWhen(TaskWhen(localDateTime(today.addDays(4), QTime(18, 0)), true)); },
         [](const Task &task) {
             EXPECT_EQ(task.due, localDateTime(today.addDays(4), QTime(18, 0)));
             EXPECT_FALSE(task.notified);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Task task = sample();
        if (!c.repeats)
            task.repeat = QStringLiteral("none");
        TaskEditor *editor = open(task);
        ASSERT_NE(editor, nullptr);
        // Has to come after open(), so that the editor still holds the earlier record. It changes
        // a copy of the stored task, as another part of the program would.
        runTask(t.store->saveTask(c.elsewhere(*stored())));
        c.inForm(editor);
        QTest::mouseClick(editor->appBar()->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(result());
        pending.reset();
        ASSERT_EQ(t.store->tasks().size(), 1);
        c.check(*stored());
        // Leaves the store empty for the next case, because open() edits the first task it finds.
        runTask(t.store->deleteTask(stored()));
    }
}

} // namespace zelmo
