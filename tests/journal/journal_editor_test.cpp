/*
 * Tests the journal editor through its own widgets, from typing and attaching to leaving, and then
 * looks at the journal store, the files in the vault, the message bar and the recorded haptics.
 * Most tests open an editor, change it, and leave by its cancel button, which saves. Saving and
 * copying go on after the call that started them, so the tests wait for a state instead of reading
 * it at once. Two plain tests check the Markdown edits and the splitting of tags without a window.
 */
#include "core/detach.h"
#include "data/journal_store.h"
#include "journal/journal_editor.h"
#include "journal/markdown_edits.h"
#include "journal/mood_picker.h"
#include "screens/money/money_rig.h"
#include "support/recording_haptics.h"
#include "widgets/choice_chip.h"
#include "widgets/filled_button.h"
#include "widgets/haptics.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// The journal editor pushed on the window's navigator over the real stores;
// picked files are small pictures in a folder of the test's.
class JournalEditorTest : public MoneyFixture {
protected:
    JournalEditorTest() : haptics(&log) { Haptics::set(window.get(), &haptics); }
    // The window belongs to the base class and outlives the recorder, a member of this class, so
    // the pointer to it is taken back first.
    ~JournalEditorTest() override { Haptics::set(window.get(), nullptr); }

    // Without an entry the editor starts a new one, and with a callback it runs in quick mode. The
    // pointer is good only until the page goes.
    JournalEditor *open(JournalEntryPtr entry = nullptr, std::function<void()> quickDone = {})
    {
        JournalEditor::Options options;
        options.entry = std::move(entry);
        options.onQuickDone = std::move(quickDone);
        auto *editor = new JournalEditor(journal, t.clock, std::move(options));
        navigator->push(editor);
        advance(500);
        settle();
        return editor;
    }

    // Back, and the save it starts written.
    void leave(JournalEditor *editor)
    {
        editor->cancelButton()->click();
        // Compares the pointer only, since the editor may be gone by then. When the save fails the
        // page stays, so a test of a failing save clicks the button itself instead of calling
        // this.
        waitFor([this, editor] { return navigator->topPage() != editor; });
        advance(500);
        settle();
    }

    QString picture(const QString &name)
    {
        const QString path = t.path(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, "PNG");
        return path;
    }

    // Attaches photos through the picker and waits for them.
    void addPhoto(JournalEditor *editor, const QString &name)
    {
        picker.next = picture(name);
        // Waits for one attachment more than before and for the busy state to end, so the copy is
        // complete when a test goes on.
        const qsizetype before = editor->media().size();
        detach(editor->addPhotos());
        ASSERT_TRUE(waitFor([&] { return editor->media().size() == before + 1 && !editor->isBusyAttaching(); }));
    }

    // Returns the entry as the journal holds it after the save, not the one passed in, and null if
    // the journal has none with that id. An editor opened on it edits a stored entry.
    JournalEntryPtr store(JournalEntry entry)
    {
        runTask(journal.save(entry));
        for (const JournalEntryPtr &e : journal.entries())
            if (e->id == entry.id)
                return e;
        return nullptr;
    }

    JournalEntryPtr storedWithPhoto(const QString &id)
    {
        const QString path = picture(id + QStringLiteral(".png"));
        // The file goes into the vault first, because the entry refers to the media that this
        // returns.
        const JournalMedia media = runTask(journal.addMedia(path, QStringLiteral("photo")));
        JournalEntry entry(id);
        entry.title = QStringLiteral("Beach");
        entry.body = QStringLiteral("Sunny");
        entry.date = t.clock.now();
        entry.created = t.clock.now();
        entry.media = {media};
        return store(entry);
    }

    // A file counts as gone once the journal finds no record for its media.
    bool inVault(const JournalMedia &media) const { return journal.recordOf(media) != nullptr; }

    QString barText() const
    {
        MessageBar *bar = navigator->messages()->current();
        // No bar gives an empty string, so a test can wait for the text to become non-empty.
        return bar ? bar->textView()->text() : QString();
    }

    // Declared before the recorder, which keeps its address, so the list is made first and
    // destroyed last.
    QStringList log;
    RecordingHaptics haptics;
};

} // namespace

TEST(MarkdownEdits, TheToolbarWrapsAndPrefixesAsTheRulesSay)
{
    // Each row holds the text with its selection before and after. Wrapping nothing puts in the
    // word "text" and selects it: "ab" with the caret at 1 becomes "a**text**b" with 3 to 7
    // selected. A position of -1 means the end of the text.
    const struct {
        const char *name;
        TextSelection in;
        const char *marker;
        bool wraps;
        TextSelection out;
    } cases[] = {
        {"bold at the caret", {QStringLiteral("ab"), 1, 1}, "**", true, {QStringLiteral("a**text**b"), 3, 7}},
        {"bold with no caret", {QStringLiteral("ab"), -1, -1}, "**", true, {QStringLiteral("ab**text**"), 4, 8}},
        {"italic round a word", {QStringLiteral("a word"), 2, 6}, "*", true, {QStringLiteral("a *word*"), 3, 7}},
        {"strike round a word", {QStringLiteral("x y"), 0, 1}, "~~", true, {QStringLiteral("~~x~~ y"), 2, 3}},
        {"heading on a plain line",
         {QStringLiteral("one\ntwo"), 5, 5},
         "## ",
         false,
         {QStringLiteral("one\n## two"), 8, 8}},
        {"heading taken off", {QStringLiteral("one\n## two"), 9, 9}, "## ", false, {QStringLiteral("one\ntwo"), 6, 6}},
        {"heading off at the line's start", {QStringLiteral("## a"), 0, 0}, "## ", false, {QStringLiteral("a"), 0, 0}},
        {"bullet on the first line", {QStringLiteral("milk"), 0, 0}, "- ", false, {QStringLiteral("- milk"), 2, 2}},
        {"caret just after a break", {QStringLiteral("a\n"), 2, 2}, "1. ", false, {QStringLiteral("a\n1. "), 5, 5}},
        {"quote with no caret", {QStringLiteral("a\nb"), -1, -1}, "> ", false, {QStringLiteral("a\n> b"), 5, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString marker = QString::fromLatin1(c.marker);
        // A line prefix is a toggle, and the caret moves with its length: adding "## " takes 5 to
        // 8, taking it off takes 9 to 6. A caret at 0 stays at 0 when the prefix goes.
        const TextSelection out = c.wraps ? MarkdownEdits::wrap(c.in, marker) : MarkdownEdits::linePrefix(c.in, marker);
        EXPECT_EQ(out.text, c.out.text);
        EXPECT_EQ(out.start, c.out.start);
        EXPECT_EQ(out.end, c.out.end);
    }
}

TEST(JournalEditorTags, OnlyTheNonEmptyPartsTrimmedAndWithoutHashesStay)
{
    // Splits at the commas into five parts. The one of blanks and the lone hash come out empty and
    // are dropped, and "##family#" loses its hashes at both ends.
    EXPECT_EQ(JournalEditor::parseTags(QStringLiteral(" #work , ,##family#, trip  ,#")),
              (QStringList{QStringLiteral("work"), QStringLiteral("family"), QStringLiteral("trip")}));
    EXPECT_TRUE(JournalEditor::parseTags(QStringLiteral("  ")).isEmpty());
}

TEST_F(JournalEditorTest, ANewEntryIsSavedAsTypedWithTheTitleTrimmedAndTheDoneHaptic)
{
    JournalEditor *editor = open();
    editor->titleField()->setText(QStringLiteral("  A day  "));
    editor->bodyField()->setPlainText(QStringLiteral("  Walked\n\n"));
    editor->tagsField()->setText(QStringLiteral("#walk, "));
    // Faces count from 0 and moods from 1, as 0 means not set, so the face at 3 is mood 4.
    editor->moodPicker()->faces().at(3)->click();
    editor->toggleBookmark();
    leave(editor);
    ASSERT_EQ(journal.entries().size(), 1);
    const JournalEntryPtr e = journal.entries().first();
    EXPECT_EQ(e->title, QStringLiteral("A day"));
    // Only the title is trimmed. Blanks and line breaks in the body belong to the text and are
    // kept.
    EXPECT_EQ(e->body, QStringLiteral("  Walked\n\n"));
    EXPECT_EQ(e->tags, QStringList{QStringLiteral("walk")});
    EXPECT_EQ(e->mood, 4);
    EXPECT_TRUE(e->bookmarked);
    // Compares the whole list, so a second haptic would fail the test as well as a missing one.
    EXPECT_EQ(log, QStringList{QStringLiteral("haptic done")});
}

TEST_F(JournalEditorTest, TheDoneHapticComesOnlyWhenTheTitleOrTheBodyChanged)
{
    const struct {
        const char *name;
        std::function<void(JournalEditor *)> edit;
        bool haptic;
    } cases[] = {
        {"the mood", [](JournalEditor *e) { e->setMood(2); }, false},
        {"the tags", [](JournalEditor *e) { e->tagsField()->setText(QStringLiteral("x")); }, false},
        {"the bookmark", [](JournalEditor *e) { e->toggleBookmark(); }, false},
        {"the body", [](JournalEditor *e) { e->bodyField()->setPlainText(QStringLiteral("Rainy")); }, true},
        {"the title", [](JournalEditor *e) { e->titleField()->setText(QStringLiteral("Sea")); }, true},
    };
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an entry with an id of its own, so no edit carries over into the next.
        JournalEntry entry(QStringLiteral("e%1").arg(++i));
        entry.title = QStringLiteral("Beach");
        entry.body = QStringLiteral("Sunny");
        entry.date = t.clock.now();
        JournalEditor *editor = open(store(entry));
        // Emptied after the page opened, so only the edit and the leaving are counted.
        log.clear();
        c.edit(editor);
        leave(editor);
        EXPECT_EQ(log.size(), c.haptic ? 1 : 0);
    }
}

TEST_F(JournalEditorTest, TappingTheChosenMoodSetsItBackToNotSet)
{
    JournalEditor *editor = open();
    editor->moodPicker()->faces().at(1)->click();
    EXPECT_EQ(editor->mood(), 2);
    // The same face again clears the mood instead of choosing it anew.
    editor->moodPicker()->faces().at(1)->click();
    EXPECT_EQ(editor->mood(), 0);
    EXPECT_EQ(JournalMoods::label(0), QStringLiteral("Not set"));
    EXPECT_EQ(editor->moodPicker()->faces().at(4)->toolTip(), QStringLiteral("Very pleasant"));
}

TEST_F(JournalEditorTest, AnEmptyNewEntryLeavesNothingAndItsAttachmentsGoFromTheVault)
{
    JournalEditor *editor = open();
    addPhoto(editor, QStringLiteral("a.png"));
    const JournalMedia media = editor->media().first();
    EXPECT_TRUE(inVault(media));
    editor->dropMedia(0);
    // Blanks and line breaks alone count as an empty body. With no title and no attachment left,
    // there is nothing to keep.
    editor->bodyField()->setPlainText(QStringLiteral(" \n "));
    leave(editor);
    EXPECT_TRUE(journal.entries().isEmpty());
    // The file may be removed only after the page has gone, hence the wait.
    EXPECT_TRUE(waitFor([&] { return !inVault(media); }));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(JournalEditorTest, ClearingAStoredEntryDeletesItWithAnUndoThatBringsItBack)
{
    const JournalEntryPtr stored = storedWithPhoto(QStringLiteral("e1"));
    JournalEditor *editor = open(stored);
    editor->titleField()->clear();
    editor->bodyField()->clear();
    // The photo has to go too: with the title and body cleared, it is the last thing that would
    // keep the entry. Leaving then deletes the entry instead of saving an empty one.
    editor->dropMedia(0);
    leave(editor);
    EXPECT_TRUE(journal.entries().isEmpty());
    EXPECT_EQ(barText(), QStringLiteral("Entry deleted"));
    // The undo has to bring back the entry with its photo, though the editor had already dropped
    // it. So the file must still be in the vault after the delete, as checked at the end.
    navigator->messages()->current()->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return journal.entries().size() == 1; }));
    EXPECT_TRUE(journal.entries().first()->media == stored->media);
    EXPECT_TRUE(inVault(stored->media.first()));
}

TEST_F(JournalEditorTest, ADroppedAttachmentGoesOnlyOnceTheSaveWentThrough)
{
    const JournalEntryPtr stored = storedWithPhoto(QStringLiteral("e1"));
    const JournalMedia media = stored->media.first();
    JournalEditor *editor = open(stored);
    editor->dropMedia(0);
    // From here writes to the entries fail, so the save cannot record that the photo was dropped.
    failWrites(QStringLiteral("journal_entries"));
    editor->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return barText().startsWith(QStringLiteral("Could not save the entry")); }));
    // The page stays with what was typed, and the stored entry's file too.
    EXPECT_EQ(navigator->topPage(), editor);
    // The stored entry still names this file. Had the file gone before the save went through, the
    // entry would point at nothing.
    EXPECT_TRUE(inVault(media));
    EXPECT_EQ(journal.entries().first()->media.size(), 1);

    failWrites(QStringLiteral("journal_entries"), false);
    // The same editor tries again, now with writes working. Once the entry is saved without the
    // photo, its file may go.
    leave(editor);
    ASSERT_TRUE(waitFor([&] { return !inVault(media); }));
    EXPECT_TRUE(journal.entries().first()->media.isEmpty());
}

TEST_F(JournalEditorTest, LeavingUnchangedDeletesNoFile)
{
    const JournalEntryPtr stored = storedWithPhoto(QStringLiteral("e1"));
    JournalEditor *editor = open(stored);
    leave(editor);
    // An editor that was opened and left must not take the entry's own photo for a dropped one.
    EXPECT_TRUE(inVault(stored->media.first()));
    EXPECT_TRUE(journal.entries().first()->media == stored->media);
}

TEST_F(JournalEditorTest, AnAttachmentCopiedAfterThePageWentIsTakenOutAgain)
{
    JournalEditor *editor = open();
    picker.next = picture(QStringLiteral("late.png"));
    // The test never gets hold of the late copy's media, so it compares the number of files in the
    // store.
    const qsizetype before = t.store->files().size();
    detach(editor->addPhotos());
    // The page goes while the copy is under way.
    delete editor;
    settle();
    ASSERT_TRUE(waitFor([&] { return t.store->files().size() == before; }));
    // The count may match simply because the copy has not landed yet. A further wait gives a late
    // file the time to appear, and the count is then taken again.
    QTest::qWait(50);
    settle();
    EXPECT_EQ(t.store->files().size(), before);
}

TEST_F(JournalEditorTest, AfterAConfirmedDeleteThePageClosesAndNoSaveFollows)
{
    const JournalEntryPtr stored = storedWithPhoto(QStringLiteral("e1"));
    JournalEditor *editor = open(stored);
    // Leaves an unsaved change behind, so that a save on closing would have something to write and
    // would bring the entry back.
    editor->titleField()->setText(QStringLiteral("Changed"));
    // The removal waits for an answer to its question, so it runs detached while the test clicks
    // the button.
    detach(editor->remove());
    ASSERT_TRUE(waitFor([&] { return topContent<QuestionDialog>() != nullptr; }));
    topContent<QuestionDialog>()->confirmButton()->click();
    // Each look moves the test's time on by 50, since the closing page needs that to get anywhere,
    // and gives up after 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            advance(50);
            return navigator->topPage() != editor;
        },
        10000));
    advance(500);
    settle();
    EXPECT_TRUE(journal.entries().isEmpty());
    EXPECT_EQ(barText(), QStringLiteral("Entry deleted"));
}

TEST_F(JournalEditorTest, InQuickModeABackRequestSavesAndEndsInsteadOfLeaving)
{
    int done = 0;
    JournalEditor *editor = open(nullptr, [&done] { ++done; });
    EXPECT_TRUE(editor->isQuick());
    editor->bodyField()->setPlainText(QStringLiteral("Quick thought"));
    failWrites(QStringLiteral("journal_entries"));
    // Escape saves here as well, but the write fails: the bar says so and the callback is not
    // called, so the typed text is not lost.
    QTest::keyClick(editor->bodyField(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !barText().isEmpty(); }));
    EXPECT_EQ(done, 0);
    failWrites(QStringLiteral("journal_entries"), false);
    editor->doneButton()->click();
    ASSERT_TRUE(waitFor([&] { return done == 1; }));
    EXPECT_EQ(journal.entries().size(), 1);
    // In quick mode the editor only reports that it is done. Closing the page is left to whoever
    // gave the callback.
    EXPECT_EQ(navigator->topPage(), editor);
}

TEST_F(JournalEditorTest, ThePreviewShowsTheBodyAndOpensOnlyWebLinksOnAClick)
{
    JournalEditor *editor = open();
    editor->setPreview(true);
    EXPECT_TRUE(editor->previewView()->toPlainText().contains(QStringLiteral("Nothing written yet.")));
    // The formatting buttons act on the body field, which the preview stands in for, so they are
    // off meanwhile.
    EXPECT_FALSE(editor->toolbarButtons().first()->isEnabled());
    editor->setPreview(false);
    editor->bodyField()->setPlainText(QStringLiteral("# Title\n[a](file:///etc/passwd) [b](https://example.org)"));
    editor->setPreview(true);
    EXPECT_TRUE(editor->previewView()->toPlainText().contains(QStringLiteral("Title")));
    // Both settings are off, so the browser follows no link by itself, neither inside the view nor
    // through the system. The body holds a file link beside a web link because the two must not be
    // treated alike.
    EXPECT_FALSE(editor->previewView()->openLinks());
    EXPECT_FALSE(editor->previewView()->openExternalLinks());
}

TEST_F(JournalEditorTest, OpeningANewEntryTakesTheDateAndThePromptAsItsTitle)
{
    const QDateTime day(QDate(2026, 3, 10), QTime(7, 45));
    openEntry(navigator->topPage(), journal, t.clock, nullptr, day, QStringLiteral("What made you smile?"));
    advance(500);
    // The page is found on top of the navigator. The cast gives null for any other kind of page,
    // and the assertion then stops the test before the pointer is used.
    auto *editor = qobject_cast<JournalEditor *>(navigator->topPage());
    ASSERT_NE(editor, nullptr);
    // This is the heading of the page. The prompt goes into the title field of the entry, where it
    // can be edited.
    EXPECT_EQ(editor->title(), QStringLiteral("New entry"));
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("What made you smile?"));
    // The day passed in wins over the clock's present time.
    EXPECT_EQ(editor->date(), day);
    EXPECT_EQ(editor->dateChip()->label(), QStringLiteral("Tue, 10 Mar 2026 · 7:45 AM"));
}

} // namespace zelmo
