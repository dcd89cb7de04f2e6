/*
 * Drives the search page inside a home shell and checks what it lists, what its rows open and how
 * it follows the stores. SearchRig fills the stores, opens the page and waits until it reports
 * ready; the tests then type through the rig and read back results, lists and overlays.
 * Transitions run on the look's clock and need advance(), while the lowering of the texts and the
 * pause before a large result pass in real time and are polled with a limit. Each seeded record
 * holds "milk" in one of its texts, so one word reaches all five kinds.
 */
#include "core/detach.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/money_store.h"
#include "screens/money/expense_form.h"
#include "screens/files/file_image_viewer.h"
#include "screens/habits/habit_detail_screen.h"
#include "screens/notes/note_editor.h"
#include "screens/home/search_screen.h"
#include "screens/home/shell_rig.h"
#include "screens/tasks/task_editor.h"
#include "screens/tasks/task_list.h"
#include "screens/tasks/task_tile.h"
#include "widgets/empty_state.h"
#include "widgets/overlay.h"
#include "widgets/page_list.h"
#include "widgets/page_list_row.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// The shell with one of everything, and the search page pushed over it.
struct SearchRig {
    ShellRig rig{QSize(900, 700)};
    // Not owned here. It names one particular page, so a test that pops that page must fetch the
    // pointer again before using it.
    SearchScreen *page = nullptr;

    SearchRig()
    {
        AppServices &s = rig.services;
        Task milk(QStringLiteral("t1"), QStringLiteral("Buy milk"));
        milk.created = QDateTime::currentDateTime();
        runTask(s.data->saveTasks({milk}));
        Note note(QStringLiteral("n1"));
        note.title = QStringLiteral("Milk shake");
        // The line break is there to be folded: the result row is expected to read "Banana and
        // ice".
        note.body = QStringLiteral("Banana\nand ice");
        runTask(s.data->saveNote(note));
        Habit habit(QStringLiteral("h1"), QStringLiteral("Drink milk"));
        runTask(s.habits->save(habit));
        Expense entry(QStringLiteral("e1"), 40, QStringLiteral("food"));
        // Only the note holds the word. The row's title, "-₹40 · Food", does not, so this entry
        // proves that notes are searched too.
        entry.note = QStringLiteral("Milk and bread");
        // A fixed day, because the row prints it as "2026-03-10".
        entry.date = QDateTime(QDate(2026, 3, 10), QTime(8, 0));
        runTask(s.money->save(entry));
        // A real picture on disk, since its row must carry the photo icon and open the image
        // viewer.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QString source = rig.dir.filePath(QStringLiteral("milk-label.png"));
        EXPECT_TRUE(picture.save(source));
        runTask(s.data->addFiles({source}, QString()));
        // The stores are full by now, so the page meets all five records as it opens.
        rig.shell->openSearch();
        rig.advance(400);
        page = qobject_cast<SearchScreen *>(rig.navigator->topPage());
        // ASSERT_NE would return a value-less result from a constructor, which the language
        // forbids, so a failed cast is only recorded here.
        EXPECT_NE(page, nullptr);
        waitReady();
    }

    // The texts are lowered on a thread of the pool while the page opens.
    void waitReady()
    {
        // Real time, not the rig's clock, because a pool thread does the work. The limit of 5
        // seconds turns a hang into a failure.
        QElapsedTimer waited;
        waited.start();
        while (page && !page->isReady() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // A null page skips the loop and fails here without being dereferenced. The assertion
        // leaves only this function; the caller runs on.
        ASSERT_TRUE(page && page->isReady());
        rig.settle();
    }

    // Replaces the whole text in one change instead of adding to it, then drains the events. It
    // does not sit out the pause that holds back large results.
    void type(const QString &text)
    {
        page->field()->setText(text);
        rig.settle();
    }
};

// Searches the top overlay's descendants at any depth. Gives null both when no overlay is open and
// when the open one holds another kind of content.
template<typename T>
T *inTopOverlay(const ShellRig &rig)
{
    Overlay *overlay = rig.navigator->topOverlay();
    return overlay ? overlay->findChild<T *>() : nullptr;
}

} // namespace

TEST(SearchScreen, SaysWhatToDoUntilSomethingIsTypedAndWhenNothingMatches)
{
    SearchRig r;
    ASSERT_NE(r.page, nullptr);
    // Nothing has set the focus here: the page itself must put it in the field on opening.
    EXPECT_EQ(QApplication::focusWidget(), r.page->field());
    EXPECT_EQ(r.page->field()->placeholderText(), QStringLiteral("Search tasks, notes, files…"));
    EXPECT_TRUE(r.page->emptyState()->isVisible());
    EXPECT_EQ(r.page->emptyState()->titleView()->text(), QStringLiteral("Search everything"));
    // Blanks count as nothing typed, so the prompt stays and "No results" must not appear.
    r.type(QStringLiteral("    "));
    EXPECT_EQ(r.page->emptyState()->titleView()->text(), QStringLiteral("Search everything"));
    EXPECT_FALSE(r.page->taskList()->isVisible());
    r.type(QStringLiteral("zebra"));
    EXPECT_EQ(r.page->emptyState()->titleView()->text(), QStringLiteral("No results"));
    EXPECT_EQ(r.page->emptyState()->messageView()->text(), QStringLiteral("Try a different word."));
    for (PageList *list : {r.page->noteList(), r.page->habitList(), r.page->moneyList(), r.page->fileList()})
        EXPECT_FALSE(list->isVisible());
}

TEST(SearchScreen, GroupsTheMatchesByKindInOrderUnderTheirHeaders)
{
    SearchRig r;
    // Upper case on purpose: it must find "Buy milk" as well as "Milk shake".
    r.type(QStringLiteral("MILK"));
    EXPECT_FALSE(r.page->emptyState()->isVisible());
    ASSERT_TRUE(r.page->taskList()->isVisible());
    ASSERT_EQ(r.page->taskList()->tiles().size(), 1);
    EXPECT_EQ(r.page->taskList()->tiles().first()->task()->id, QStringLiteral("t1"));
    const QList<PageList *> lists{r.page->noteList(), r.page->habitList(), r.page->moneyList(), r.page->fileList()};
    const QStringList headers{"Notes", "Habits", "Money", "Files"};
    // Each list must lie strictly below the one before it, starting from the tasks, so top moves
    // down with every round.
    int top = r.page->taskList()->y();
    for (int i = 0; i < lists.size(); ++i) {
        PageList *list = lists[i];
        ASSERT_TRUE(list->isVisible()) << headers[i].toStdString();
        // Item 0 is the header and item 1 the single match.
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->source()->item(0).title, headers[i]);
        EXPECT_GT(list->y(), top) << "the kinds follow each other in order";
        top = list->y();
    }
    const PageListItem note = r.page->noteList()->source()->item(1);
    EXPECT_EQ(note.title, QStringLiteral("Milk shake"));
    EXPECT_EQ(note.subtitle, QStringLiteral("Banana and ice")) << "the body on one line";
    EXPECT_EQ(r.page->habitList()->source()->item(1).title, QStringLiteral("Drink milk"));
    const PageListItem entry = r.page->moneyList()->source()->item(1);
    EXPECT_EQ(entry.title, QStringLiteral("-₹40 · Food"));
    EXPECT_EQ(entry.subtitle, QStringLiteral("2026-03-10 · Milk and bread"));
    const PageListItem file = r.page->fileList()->source()->item(1);
    EXPECT_EQ(file.title, QStringLiteral("milk-label.png"));
    EXPECT_EQ(file.icon, QStringLiteral("photo"));

    // Only the note has this word, so the other kinds must hide along with their headers.
    r.type(QStringLiteral("shake"));
    EXPECT_FALSE(r.page->taskList()->isVisible());
    EXPECT_TRUE(r.page->noteList()->isVisible());
    EXPECT_FALSE(r.page->moneyList()->isVisible());
    // Qt reports a focus widget only for the active window, so activate it before pressing the
    // key.
    r.rig.window->activateWindow();
    r.page->field()->setFocus();
    QTest::keyClick(r.page->field(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), r.page->noteList()) << "the search key moves on to the first result";
}

TEST(SearchScreen, EachResultOpensItsOwnEditorOrPage)
{
    SearchRig r;
    r.type(QStringLiteral("milk"));

    // Each step below closes what it opened and advances 400 ms, so the next one starts from the
    // search page again.
    r.page->taskList()->tiles().first()->openEditor();
    r.rig.advance(400);
    TaskEditor *editor = inTopOverlay<TaskEditor>(r.rig);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->task()->id, QStringLiteral("t1"));
    r.rig.navigator->topOverlay()->close();
    r.rig.advance(400);

    // Row 0 is the header, so the first result is row 1.
    r.page->noteList()->activate(1);
    r.rig.advance(400);
    auto *note = qobject_cast<NoteEditor *>(r.rig.navigator->topPage());
    ASSERT_NE(note, nullptr);
    r.rig.navigator->pop();
    r.rig.advance(400);

    r.page->habitList()->activate(1);
    r.rig.advance(400);
    auto *habit = qobject_cast<HabitDetailScreen *>(r.rig.navigator->topPage());
    ASSERT_NE(habit, nullptr);
    EXPECT_EQ(habit->habitId(), QStringLiteral("h1"));
    r.rig.navigator->pop();
    r.rig.advance(400);

    // After two pushes and pops the very same page must be on top, or r.page would no longer be
    // the one to click.
    ASSERT_EQ(r.rig.navigator->topPage(), r.page);
    r.page->moneyList()->activate(1);
    r.rig.advance(400);
    ExpenseForm *form = inTopOverlay<ExpenseForm>(r.rig);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->entry()->id, QStringLiteral("e1"));
    form->cancel();
    r.rig.advance(400);

    r.page->fileList()->activate(1);
    r.rig.advance(400);
    // Pictures open in an overlay, not as a page of the navigator.
    EXPECT_NE(inTopOverlay<FileImageViewer>(r.rig), nullptr);
}

TEST(SearchScreen, WordsTypedWhileTheTextsAreLoweredShowTheirResultsOnceDone)
{
    SearchRig r;
    // The rig has already waited for its first page. A fresh one is opened to catch the time
    // before it is ready.
    r.rig.navigator->pop();
    r.rig.advance(400);
    r.rig.shell->openSearch();
    r.page = qobject_cast<SearchScreen *>(r.rig.navigator->topPage());
    ASSERT_NE(r.page, nullptr);
    // Set directly, since type() would turn the event loop several times and give the pool more
    // time to finish.
    r.page->field()->setText(QStringLiteral("milk"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The pool may be done before the first word: then it has nothing to wait for.
    if (!r.page->isReady()) {
        EXPECT_TRUE(r.page->results().isEmpty());
        EXPECT_FALSE(r.page->emptyState()->isVisible()) << "no \"No results\" before the search has run";
    }
    r.waitReady();
    // The word was not typed again: these results come from the text entered early.
    EXPECT_EQ(r.page->results().tasks.size(), 1);
    EXPECT_EQ(r.page->results().files.size(), 1);
}

TEST(SearchScreen, ListsTheNewestThirtyOfFortyFiveMoneyMatches)
{
    SearchRig r;
    // One entry a day from 1 January, so c44, on 14 February, is the newest. With thirty kept, c15
    // is the last one listed.
    for (int i = 0; i < 45; ++i) {
        Expense coffee(QStringLiteral("c%1").arg(i), 3, QStringLiteral("food"));
        coffee.note = QStringLiteral("Coffee");
        coffee.date = QDateTime(QDate(2026, 1, 1).addDays(i), QTime(9, 0));
        runTask(r.rig.services.money->save(coffee));
    }
    r.type(QStringLiteral("coffee"));
    EXPECT_EQ(r.page->results().money.size(), 30);
    EXPECT_EQ(r.page->moneyList()->count(), 31) << "a header and thirty rows";
    EXPECT_EQ(r.page->results().money.first()->id, QStringLiteral("c44"));
}

TEST(SearchScreen, ResultsFollowTheStoresAndCancelCloses)
{
    SearchRig r;
    r.type(QStringLiteral("milk"));
    // The typed word stays as it is from here on; the store changes alone must refresh the
    // results.
    Task oat(QStringLiteral("t2"), QStringLiteral("Oat milk"));
    oat.created = QDateTime::currentDateTime();
    runTask(r.rig.services.data->saveTask(oat));
    r.rig.settle();
    EXPECT_EQ(r.page->results().tasks.size(), 2);
    // The only matching habit goes, so the whole list must hide, not just lose a row.
    runTask(r.rig.services.habits->deleteHabit(r.rig.services.habits->habits().first()));
    r.rig.settle();
    EXPECT_FALSE(r.page->habitList()->isVisible());

    QTest::mouseClick(r.page->cancelButton(), Qt::LeftButton);
    r.rig.advance(400);
    EXPECT_EQ(r.rig.navigator->pageCount(), 1);
}

TEST(SearchScreen, ThousandsOfMatchesShowOnceTypingPauses)
{
    SearchRig r;
    QList<Task> many;
    // The <= makes largeResults + 1 tasks, just over the limit.
    for (int i = 0; i <= SearchScreen::largeResults; ++i)
        many << Task(QStringLiteral("bulk%1").arg(i), QStringLiteral("Bulk order %1").arg(i));
    runTask(r.rig.services.data->saveTasks(many));
    r.rig.settle();
    r.type(QStringLiteral("milk"));
    ASSERT_EQ(r.page->results().tasks.size(), 1) << "a few matches show at once";
    r.type(QStringLiteral("bulk"));
    // The one task is still the match for "milk": the former results stay until the pause is over.
    EXPECT_EQ(r.page->results().tasks.size(), 1) << "the keys go on while thousands wait";
    // One more key during the pause. It matches the same tasks, and qWaitFor keeps real events
    // running until they show.
    r.type(QStringLiteral("bulk "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.page->results().tasks.size() == many.size(); }, 3000));
    // The number matches by its beginning, which gives eleven. A largeResults of 1700 or more
    // would add "Bulk order 1700" and break the count.
    r.type(QStringLiteral("bulk order 17"));
    EXPECT_EQ(r.page->results().tasks.size(), 11) << "17 and 170 to 179, at once";
}

} // namespace zelmo
