/*
 * Drives the page that adds several tasks at once with mouse and key events, and checks its lines,
 * its tools and what it hands back on closing. open() starts the page's coroutine and keeps it in
 * pending; screen() and question() then look up what is on top of the navigator. result() runs the
 * rig's clock until the coroutine is done and takes its list of new ids, which is empty when
 * nothing was added. A test therefore calls open() first and result() at most once, as its last
 * step with the page.
 */
#include "core/detach.h"
#include "data/data_store.h"
#include "data/task.h"
#include "screens/home/shell_rig.h"
#include "screens/tasks/new_task_line.h"
#include "screens/tasks/new_tasks_screen.h"
#include "screens/tasks/priority_chips.h"
#include "screens/tasks/when_bar.h"
#include "widgets/ask_question.h"
#include "widgets/choice_chip.h"
#include "widgets/filled_button.h"
#include "widgets/icon_button.h"
#include "widgets/icon_view.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/overlay.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>

namespace zelmo {

class NewTasksScreenTest : public ::testing::Test {
protected:
    // The window's width decides how the page appears: at 800 pixels it is a sheet in an overlay,
    // at 420 a pushed page. Tests that look for an overlay depend on this default.
    explicit NewTasksScreenTest(QSize size = QSize(800, 700)) : rig(size) {}

    // Without a day the first line starts undated. The clock moves 500 ms after the start so that
    // the page is up before screen() looks for it.
    NewTasksScreen *open(std::optional<QDate> day = std::nullopt)
    {
        pending.emplace(showNewTasks(rig.navigator, *rig.services.data, *rig.services.settings, day));
        rig.advance(500);
        return screen();
    }

    // A sheet's page is a child of the top overlay, while a pushed page is the navigator's top
    // page itself. With a question open the top overlay is the question's, so ask for the screen
    // after the question has gone.
    NewTasksScreen *screen() const
    {
        if (Overlay *overlay = rig.navigator->topOverlay())
            return overlay->findChild<NewTasksScreen *>();
        return qobject_cast<NewTasksScreen *>(rig.navigator->topPage());
    }

    // An empty line gives an empty string, so comparing the whole list checks the number and the
    // order of the lines too.
    static QStringList texts(NewTasksScreen *page)
    {
        QStringList out;
        for (NewTaskLine *line : page->lines())
            out << line->text();
        return out;
    }

    // Types into the active line and moves on, as Enter does.
    static void type(NewTasksScreen *page, const QString &text)
    {
        page->active()->field()->setText(text);
        page->next();
    }

    // Null both when there is no overlay and when the top one holds something else, such as the
    // sheet. A null answer therefore does not mean that the page has closed.
    QuestionDialog *question() const
    {
        Overlay *overlay = rig.navigator->topOverlay();
        return overlay ? overlay->findChild<QuestionDialog *>() : nullptr;
    }

    // The page's result once it has closed.
    QStringList result()
    {
        // Saving and closing need the real event loop as well as the rig's clock, so each poll
        // moves that clock by 50 ms while qWaitFor handles events, for up to ten seconds.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                rig.advance(50);
                return pending->isReady();
            },
            10000));
        // A page that did not close gives the one entry "open", because an empty list is the valid
        // result of a cancelled page. The coroutine is moved out here, so a second call would have
        // nothing to read.
        return pending->isReady() ? runTask(std::move(*pending)) : QStringList{QStringLiteral("open")};
    }

    // The trigger makes SQLite reject each insert into tasks with the text "disk full", so the
    // page meets a real database error. Its name can exist once, so true has to be followed by
    // false before the next true.
    void failWrites(bool on)
    {
        runTask(rig.services.data->db().execute(
            on ? QStringLiteral("CREATE TRIGGER fail_insert BEFORE INSERT ON tasks BEGIN SELECT RAISE(ABORT, "
                                "'disk full'); END")
               : QStringLiteral("DROP TRIGGER fail_insert")));
    }

    // Declared before pending and so destroyed after it: the coroutine was given the rig's
    // navigator, data and settings, and they must outlive it.
    ShellRig rig;
    std::optional<QCoro::Task<QStringList>> pending;
};

// The rig takes its size when it is constructed, before a test body runs, so the narrow window has
// to be passed up through the base constructor.
class NarrowNewTasksScreenTest : public NewTasksScreenTest {
protected:
    NarrowNewTasksScreenTest() : NewTasksScreenTest(QSize(420, 800)) {}
};

TEST_F(NewTasksScreenTest, OpensAsASheetWithOneEmptyFocusedLineAndADisabledAdd)
{
    NewTasksScreen *page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(rig.navigator->topOverlay(), nullptr);
    ASSERT_EQ(page->lines().size(), 1);
    EXPECT_EQ(page->active(), page->lines().first());
    EXPECT_TRUE(page->lines().first()->field()->hasFocus());
    // A default TaskWhen is a line without a day, which the label shows as "No date".
    EXPECT_EQ(page->lines().first()->when(), TaskWhen());
    EXPECT_EQ(page->lines().first()->dueText(), QStringLiteral("No date"));
    EXPECT_EQ(page->appBar()->saveButton()->text(), QStringLiteral("Add"));
    EXPECT_FALSE(page->appBar()->saveButton()->isEnabled());
}

TEST_F(NarrowNewTasksScreenTest, OnANarrowWindowItIsAPushedPageThatCancelCloses)
{
    NewTasksScreen *page = open(QDate(2031, 3, 3));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rig.navigator->topOverlay(), nullptr);
    // A day without a time of day is kept as the end of that day with the reminder off. For 3
    // March 2031 the label then ends in ", any time" instead of showing the hour of endOf().
    EXPECT_EQ(page->lines().first()->when(), TaskWhen(TaskWhen::endOf(QDate(2031, 3, 3)), false));
    EXPECT_TRUE(page->lines().first()->dueText().endsWith(QStringLiteral(", any time")));
    page->active()->field()->setText(QStringLiteral("Call mum"));
    QTest::keyClick(page->active()->field(), Qt::Key_Escape);
    rig.advance(400);
    ASSERT_NE(question(), nullptr) << "Escape on the page asks too";
    QTest::mouseClick(question()->cancelButton(), Qt::LeftButton);
    rig.advance(400);
    EXPECT_EQ(screen(), page);
    // With the text gone no line is filled, so Cancel closes at once and result() does not have to
    // answer a question first.
    page->active()->field()->clear();
    QTest::mouseClick(page->appBar()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(result(), QStringList());
}

TEST_F(NewTasksScreenTest, APastedListBecomesOneLinePerTitleFollowedByAnEmptyFocusedLine)
{
    NewTasksScreen *page = open(QDate(2031, 3, 3));
    // The line breaks cut this into four pieces. The blank one is dropped, and the marks "- [ ] ",
    // "2) " and the tick are taken off, which leaves three titles and an added empty line to type
    // on in.
    page->lines().first()->field()->setText(QStringLiteral("- [ ] Buy milk\n\n2) Pay rent\n\u2713 Call"));
    rig.advance(50);
    EXPECT_EQ(texts(page),
              (QStringList{QStringLiteral("Buy milk"), QStringLiteral("Pay rent"), QStringLiteral("Call"), QString()}));
    EXPECT_EQ(page->active(), page->lines().last());
    EXPECT_TRUE(page->lines().last()->field()->hasFocus());
    // The lines made by the paste, the empty one included, have the same day as the line that was
    // there before.
    for (NewTaskLine *line : page->lines())
        EXPECT_EQ(line->when(), TaskWhen(TaskWhen::endOf(QDate(2031, 3, 3)), false));
    EXPECT_EQ(page->appBar()->saveButton()->text(), QStringLiteral("Add 3"));

    // A paste without any title leaves the line empty with the focus.
    page->active()->field()->setText(QStringLiteral(" - \n\n"));
    rig.advance(50);
    // " - " is a list mark with no title behind it, so nothing is left to add and the count stays
    // at the four lines from the first paste.
    EXPECT_EQ(page->lines().size(), 4);
    EXPECT_EQ(page->active()->text(), QString());
    EXPECT_TRUE(page->active()->field()->hasFocus());
}

TEST_F(NewTasksScreenTest, NextStaysOnAnEmptyLineUsesAFollowingEmptyLineAndCarriesOnlyTheDay)
{
    // Three days ahead, 9 AM on that day is still to come at whatever hour the test runs.
    const QDate day = QDate::currentDate().addDays(3);
    NewTasksScreen *page = open(day);
    page->next();
    rig.advance(50);
    EXPECT_EQ(page->lines().size(), 1) << "an empty line keeps the focus";

    NewTaskLine *first = page->active();
    first->field()->setText(QStringLiteral("Water plants"));
    QTest::mouseClick(page->whenBar()->timeChips()[1], Qt::LeftButton);   // 9 AM
    QTest::mouseClick(page->priorityChips()->chips()[2], Qt::LeftButton); // High
    // Choosing a time turns the reminder on as well: the reminder button has not been pressed at
    // this point.
    EXPECT_TRUE(first->when().remind());
    EXPECT_TRUE(first->when().hasTime());
    EXPECT_EQ(first->priority(), int(Task::High));
    QTest::keyClick(first->field(), Qt::Key_Return);
    rig.advance(50);
    ASSERT_EQ(page->lines().size(), 2);
    NewTaskLine *second = page->lines()[1];
    EXPECT_EQ(page->active(), second);
    EXPECT_TRUE(second->field()->hasFocus());
    // The first line has 9 AM, a reminder and High priority. The second takes over the day alone,
    // as endOf(day) with the reminder off, and its priority starts at 1.
    EXPECT_EQ(second->when(), TaskWhen(TaskWhen::endOf(day), false));
    EXPECT_EQ(second->priority(), 1);
    // The chips are shared by all lines. They showed High a moment ago and must follow the move to
    // the second line, or the next tap would start from the wrong state.
    EXPECT_FALSE(page->priorityChips()->chips()[2]->isSelected()) << "the tools show the active line";

    // Back on the first line, Next goes to the empty line after it.
    page->goTo(first);
    rig.advance(50);
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    rig.advance(50);
    // A filled first line would normally get a new line after it. Here an empty one already
    // follows, so Next reuses it and the count stays at two.
    EXPECT_EQ(page->lines().size(), 2);
    EXPECT_EQ(page->active(), second);
}

TEST_F(NewTasksScreenTest, TheReminderButtonGivesALineWithoutTimeOneAndShowsTheBell)
{
    NewTasksScreen *page = open();
    NewTaskLine *line = page->active();
    EXPECT_EQ(page->remindButton()->toolTip(), QStringLiteral("Remind me"));
    // isHidden() tells whether the view itself was hidden. Unlike isVisible(), it does not depend
    // on whether its parents are shown.
    EXPECT_TRUE(line->bellView()->isHidden());
    // The line has neither a day nor a time, and a reminder needs a moment to go off. One press
    // therefore sets the time together with the reminder.
    QTest::mouseClick(page->remindButton(), Qt::LeftButton);
    EXPECT_TRUE(line->when().remind());
    EXPECT_TRUE(line->when().hasTime());
    EXPECT_EQ(page->remindButton()->toolTip(), QStringLiteral("Reminder on"));
    EXPECT_EQ(page->remindButton()->iconName(), QStringLiteral("bell.fill"));
    EXPECT_FALSE(line->bellView()->isHidden());
    QTest::mouseClick(page->priorityChips()->chips()[2], Qt::LeftButton);
    EXPECT_FALSE(line->flagView()->isHidden());
    // The flag is a picture, so the priority is also put in words at the end of the accessible
    // name for screen readers.
    EXPECT_TRUE(line->detailView()->accessibleName().endsWith(QStringLiteral(", High priority")));
}

TEST_F(NewTasksScreenTest, RemovingTheOnlyLineClearsItAndTheActiveLastLineHandsOnToTheNewLast)
{
    NewTasksScreen *page = open();
    page->active()->field()->setText(QStringLiteral("Only"));
    // The page keeps at least one line, so removing the only one empties it instead of taking it
    // away.
    QTest::mouseClick(page->active()->removeButton(), Qt::LeftButton);
    rig.advance(50);
    EXPECT_EQ(texts(page), QStringList{QString()});

    // type() fills the active line and moves on to a fresh one, so a, b and c make four lines, the
    // last of them empty and active.
    type(page, QStringLiteral("a"));
    type(page, QStringLiteral("b"));
    type(page, QStringLiteral("c"));
    rig.advance(50);
    ASSERT_EQ(page->lines().size(), 4);
    QTest::mouseClick(page->active()->removeButton(), Qt::LeftButton);
    rig.advance(50);
    EXPECT_EQ(texts(page), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(page->active(), page->lines().last());

    // A line that is not active goes without moving the active one.
    QTest::mouseClick(page->lines().first()->removeButton(), Qt::LeftButton);
    rig.advance(50);
    EXPECT_EQ(texts(page), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    // Removing "a" moves "c" from index 2 to index 1. The active line has to stay with the same
    // line and not with its old position.
    EXPECT_EQ(page->active()->text(), QStringLiteral("c"));
}

TEST_F(NewTasksScreenTest, TheAddLabelCountsTheFilledLinesAndIsEnabledFromOne)
{
    struct Case {
        QStringList lines;
        QString label;
        bool enabled;
    };
    // Blank lines do not count towards the label. One filled line gives a plain "Add" without a
    // number, while three give "Add 3".
    const QList<Case> cases{
        {{QString()}, QStringLiteral("Add"), false},
        {{QStringLiteral("   ")}, QStringLiteral("Add"), false},
        {{QStringLiteral("one")}, QStringLiteral("Add"), true},
        {{QStringLiteral("one"), QStringLiteral("  "), QStringLiteral("two"), QStringLiteral("three")},
         QStringLiteral("Add 3"),
         true},
    };
    NewTasksScreen *page = open();
    for (const Case &c : cases) {
        // One page serves all the cases, so each starts by cutting it back to a single line. The
        // loop relies on remove() shortening lines() before it returns.
        while (page->lines().size() > 1)
            page->remove(page->lines().last());
        page->lines().first()->field()->setText(c.lines.first());
        // next() does not leave a line that holds only spaces. In the last case "two" therefore
        // replaces the blank text, and the page ends with three lines, "one", "two" and "three",
        // which still matches the count of three.
        for (qsizetype i = 1; i < c.lines.size(); ++i) {
            page->next();
            page->active()->field()->setText(c.lines[i]);
        }
        EXPECT_EQ(page->appBar()->saveButton()->text(), c.label) << c.lines.join('|').toStdString();
        EXPECT_EQ(page->appBar()->saveButton()->isEnabled(), c.enabled) << c.lines.join('|').toStdString();
        EXPECT_EQ(page->count(), int(std::count_if(c.lines.cbegin(), c.lines.cend(),
                                                   [](const QString &s) { return !s.trimmed().isEmpty(); })));
    }
}

TEST_F(NewTasksScreenTest, LeavingAsksFirstAndOnlyDiscardCloses)
{
    NewTasksScreen *page = open();
    page->active()->field()->setText(QStringLiteral("Call mum"));
    QTest::mouseClick(page->appBar()->cancelButton(), Qt::LeftButton);
    rig.advance(400);
    ASSERT_NE(question(), nullptr);
    // The title follows the number of filled lines: one gives "this task", and the two filled
    // lines further down give "these 2 tasks".
    EXPECT_EQ(question()->titleView()->text(), QStringLiteral("Discard this task?"));
    EXPECT_EQ(question()->textView()->text(), QStringLiteral("They have not been added yet."));
    QTest::mouseClick(question()->cancelButton(), Qt::LeftButton);
    rig.advance(400);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(screen(), page);

    // Escape on the page asks too; dismissing the question keeps the page.
    page->next();
    page->active()->field()->setText(QStringLiteral("Pay rent"));
    QTest::keyClick(page->active()->field(), Qt::Key_Escape);
    rig.advance(400);
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->titleView()->text(), QStringLiteral("Discard these 2 tasks?"));
    rig.navigator->topOverlay()->dismiss();
    rig.advance(400);
    EXPECT_EQ(screen(), page);
    EXPECT_EQ(page->count(), 2);

    // Neither refusing nor dismissing the question used up the page, so Cancel asks a third time.
    // Confirming is the answer that lets the coroutine finish.
    QTest::mouseClick(page->appBar()->cancelButton(), Qt::LeftButton);
    rig.advance(400);
    ASSERT_NE(question(), nullptr);
    QTest::mouseClick(question()->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(result(), QStringList());
    EXPECT_TRUE(rig.services.data->tasks().isEmpty());
}

TEST_F(NewTasksScreenTest, WithNothingTypedEscapeClosesWithoutAsking)
{
    NewTasksScreen *page = open();
    // Spaces count as nothing typed, because a line is filled only when some text is left after
    // trimming. No question is needed then.
    page->active()->field()->setText(QStringLiteral("   "));
    QTest::keyClick(page->active()->field(), Qt::Key_Escape);
    EXPECT_EQ(result(), QStringList());
    EXPECT_EQ(question(), nullptr);
}

TEST_F(NewTasksScreenTest, AddSavesTheFilledLinesInOrderAMillisecondApartAndOnceForADoubleClick)
{
    NewTasksScreen *page = open();
    type(page, QStringLiteral("  First  "));
    QTest::mouseClick(page->priorityChips()->chips()[0], Qt::LeftButton); // Low, on the new empty line
    // With only spaces in it the line keeps the focus, so the next text goes into this same line.
    // That is why "Second" is later found with the Low priority chosen just before.
    type(page, QStringLiteral("   "));
    page->active()->field()->setText(QStringLiteral("Second"));
    type(page, QStringLiteral("Second"));
    QTest::mouseClick(page->remindButton(), Qt::LeftButton);
    page->active()->field()->setText(QStringLiteral("Third"));
    // The save is not waited for here, so the click on the button arrives while it may still be
    // writing. That second press has to be ignored, or each title would be stored twice.
    detach(page->save(), QStringLiteral("screens/new_tasks_screen_test:save"));
    QTest::mouseClick(page->appBar()->saveButton(), Qt::LeftButton);
    const QStringList ids = result();
    ASSERT_EQ(ids.size(), 3);
    const QList<TaskPtr> tasks = rig.services.data->tasks();
    ASSERT_EQ(tasks.size(), 3) << "the second press adds nothing";
    QList<TaskPtr> byId;
    // The ids come back in the order of the lines, while the order of the store's own list is not
    // relied on. Looking each task up by id makes byId follow the page from top to bottom.
    for (const QString &id : ids) {
        auto found = std::find_if(tasks.cbegin(), tasks.cend(), [&id](const TaskPtr &t) { return t->id == id; });
        ASSERT_NE(found, tasks.cend());
        byId << *found;
    }
    EXPECT_EQ(byId[0]->title, QStringLiteral("First"));
    EXPECT_EQ(byId[1]->title, QStringLiteral("Second"));
    EXPECT_EQ(byId[1]->priority, int(Task::Low));
    EXPECT_EQ(byId[2]->title, QStringLiteral("Third"));
    EXPECT_TRUE(byId[2]->remind);
    EXPECT_TRUE(byId[2]->due.has_value());
    EXPECT_EQ(byId[0]->priority, 1);
    // The tasks are saved together but get creation times of base, base + 1 ms and base + 2 ms.
    // Distinct times keep the typed order recoverable.
    for (int k = 1; k < 3; ++k)
        EXPECT_EQ(byId[0]->created.msecsTo(byId[k]->created), k);
}

TEST_F(NewTasksScreenTest, AFailedAddKeepsThePageAndItsLinesAndTellsWhyInTheMessageBar)
{
    NewTasksScreen *page = open();
    type(page, QStringLiteral("Buy milk"));
    page->active()->field()->setText(QStringLiteral("Pay rent"));
    failWrites(true);
    QTest::mouseClick(page->appBar()->saveButton(), Qt::LeftButton);
    // A failed save leaves the page open and its coroutine unfinished, so result() would wait in
    // vain. The end of the attempt is read from isSaving() instead.
    EXPECT_TRUE(QTest::qWaitFor(
        [this, page] {
            rig.advance(20);
            return !page->isSaving();
        },
        10000));
    rig.advance(400);
    EXPECT_EQ(screen(), page);
    EXPECT_EQ(texts(page), (QStringList{QStringLiteral("Buy milk"), QStringLiteral("Pay rent")}));
    EXPECT_TRUE(page->appBar()->saveButton()->isEnabled());
    // Two lines were filled and neither may be in the store: a partly stored list would give
    // duplicates on the next try.
    EXPECT_TRUE(rig.services.data->tasks().isEmpty());
    MessageBar *bar = rig.navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->textView()->text().startsWith(QStringLiteral("The tasks could not be added")));
    EXPECT_TRUE(bar->textView()->text().contains(QStringLiteral("disk full")));

    failWrites(false);
    // The same page saves again without new input. Exactly two tasks afterwards show that the
    // failed try left nothing behind and that the lines were kept.
    QTest::mouseClick(page->appBar()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(result().size(), 2);
    EXPECT_EQ(rig.services.data->tasks().size(), 2);
}

TEST_F(NewTasksScreenTest, ATapBesideTheSheetClosesAnEmptyPageAndAsksForATypedOne)
{
    NewTasksScreen *page = open();
    page->active()->field()->setText(QStringLiteral("Call mum"));
    Overlay *sheet = rig.navigator->topOverlay();
    // The overlay covers the area around the sheet too, and the point (5, 5) in its corner lies
    // outside the sheet, so the click goes to the overlay itself.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
    rig.advance(400);
    ASSERT_NE(question(), nullptr);
    QTest::mouseClick(question()->cancelButton(), Qt::LeftButton);
    rig.advance(400);
    EXPECT_EQ(screen(), page);

    page->active()->field()->clear();
    QTest::mouseClick(rig.navigator->topOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(result(), QStringList());
}

TEST_F(NewTasksScreenTest, PastingAListWithTheKeyboardSplitsItAroundTheCursor)
{
    NewTasksScreen *page = open();
    QLineEdit *field = page->active()->field();
    // setText() leaves the cursor at the end, so the first pasted piece joins "Buy " and the
    // pieces after it get lines of their own.
    field->setText(QStringLiteral("Buy "));
    QGuiApplication::clipboard()->setText(QStringLiteral("milk\r\n* eggs\r\n"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    rig.advance(50);
    // "\r\n" counts as one break: "Buy " plus "milk" is the first line, "* eggs" loses its mark,
    // and the empty line for typing on comes last.
    EXPECT_EQ(texts(page), (QStringList{QStringLiteral("Buy milk"), QStringLiteral("eggs"), QString()}));
    EXPECT_TRUE(page->lines().last()->field()->hasFocus());
}

TEST_F(NewTasksScreenTest, TabGoesFromEachFieldToItsRemoveButtonAndOnToTheNextLine)
{
    NewTasksScreen *page = open();
    type(page, QStringLiteral("a"));
    type(page, QStringLiteral("b"));
    rig.advance(50);
    page->goTo(page->lines().first());
    rig.advance(50);
    const QList<NewTaskLine *> lines = page->lines();
    ASSERT_EQ(lines.size(), 3);
    // Qt puts a new widget at the end of the focus chain. The page has to place each added line
    // itself, or the later lines would come after the tools instead of after the line above them.
    EXPECT_EQ(lines[0]->field()->nextInFocusChain(), lines[0]->removeButton());
    EXPECT_EQ(lines[0]->removeButton()->nextInFocusChain(), lines[1]->field());
    EXPECT_EQ(page->appBar()->saveButton()->nextInFocusChain(), lines[0]->field());
    // The key goes to whichever widget has the focus, as a real Tab would. This checks that focus
    // really moves along the chain compared above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), lines[0]->removeButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), lines[1]->field());
    EXPECT_EQ(page->active(), lines[1]) << "the focus makes a line active";
    // After the last line come the tools.
    QWidget *after = lines[2]->removeButton()->nextInFocusChain();
    // The focus chain also holds widgets that Tab passes over, such as plain containers, so the
    // loop walks on to the next one that accepts Tab.
    while (after && !(after->focusPolicy() & Qt::TabFocus))
        after = after->nextInFocusChain();
    EXPECT_EQ(after, page->whenBar()->dayChips().first());
}

} // namespace zelmo
