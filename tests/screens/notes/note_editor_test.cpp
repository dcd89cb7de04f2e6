/*
 * Opens the note editor inside a whole app shell and checks when it writes, what it writes and how
 * it looks. EditorRig carries a note through its life: save() puts one in the store, open() shows
 * it, leave() goes back and waits, and stored() reads the result. Leaving, locking and quitting
 * each trigger a save, while a note with neither title nor body is dropped or deleted instead.
 * Results are read from the store rather than from the editor, which may be gone by then.
 */
#include "core/ios_tokens.h"
#include "data/data_store.h"
#include "data/note.h"
#include "screens/home/shell_rig.h"
#include "screens/notes/note_color.h"
#include "screens/notes/note_editor.h"
#include "screens/notes/note_swatch.h"
#include "screens/notes/open_note.h"
#include "widgets/icon_button.h"
#include "widgets/look.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Each test makes its own rig, so no notes or pages carry over from one test to the next.
struct EditorRig {
    ShellRig rig{QSize(800, 700)};

    DataStore &data() { return *rig.services.data; }

    // Looks the note up by id and returns null when there is none, so a test can tell a note that
    // was never stored from one with wrong contents.
    NotePtr stored(const QString &id)
    {
        for (const NotePtr &n : data().notes()) {
            if (n->id == id)
                return n;
        }
        return nullptr;
    }

    // Returns the note as the store holds it, not the argument. Tests that compare the updated
    // time need the stored one.
    NotePtr save(Note n)
    {
        runTask(data().saveNote(n));
        return stored(n.id);
    }

    // A null note opens the editor for a new one. The cast gives null when the top page is
    // something else, so tests can assert on the result.
    NoteEditor *open(NotePtr n)
    {
        openNote(rig.shell->navigation(), data(), *rig.services.lock, std::move(n));
        rig.advance(500);
        return qobject_cast<NoteEditor *>(rig.navigator->topPage());
    }

    // Back, and the save it starts written.
    void leave(NoteEditor *editor)
    {
        // The editor may be destroyed while this waits. The pointer is only compared with the top
        // page, never followed, and callers likewise must not use it after leave() returns.
        QTest::mouseClick(editor->backButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([this, editor] { return rig.navigator->topPage() != editor; }, 5000));
        rig.advance(500);
        QTest::qWait(20);
        rig.settle();
    }

    // Gives an empty string when no message is showing, so a missing message fails the comparison
    // instead of crashing the test.
    QString barText()
    {
        MessageBar *bar = rig.navigator->messages()->current();
        return bar ? bar->textView()->text() : QString();
    }
};

Note sample()
{
    Note n(QStringLiteral("n1"));
    n.title = QStringLiteral("Plan");
    n.body = QStringLiteral("Body");
    n.color = 2;
    n.tags = {QStringLiteral("work")};
    return n;
}

} // namespace

TEST(NoteEditor, OpensWithTheFocusInTheTitleSoTypingLandsThere)
{
    EditorRig e;
    NoteEditor *editor = e.open(nullptr);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->titleField()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Groceries"));
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Groceries"));
}

TEST(NoteEditor, ANewNoteLeftAtOnceStoresNothing)
{
    EditorRig e;
    NoteEditor *editor = e.open(nullptr);
    ASSERT_NE(editor, nullptr);
    // Tags do not count as content. Only a title or a body makes a new note worth storing.
    editor->tagsField()->setText(QStringLiteral("only, tags"));
    e.leave(editor);
    EXPECT_TRUE(e.data().notes().isEmpty()) << "tags alone do not keep a note";
    EXPECT_EQ(e.rig.navigator->pageCount(), 1);
}

TEST(NoteEditor, LeavingSavesTrimmedTitleTheBodyAsTypedAndCleanTags)
{
    EditorRig e;
    NoteEditor *editor = e.open(nullptr);
    ASSERT_NE(editor, nullptr);
    // The id is fixed when the editor opens, before anything is stored. It is copied here because
    // the editor cannot be asked once it has been left. It must be a random (version 4) UUID.
    const QString id = editor->noteId();
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_EQ(QUuid::fromString(id).version(), QUuid::Random);
    editor->titleField()->setText(QStringLiteral("  Groceries  "));
    editor->bodyField()->setPlainText(QStringLiteral("  milk\n  eggs  "));
    // The tags are split at commas, trimmed, and stripped of a leading hash, and empty ones are
    // dropped. The four pieces "#work", " home", "" and " #" therefore leave just "work" and
    // "home".
    editor->tagsField()->setText(QStringLiteral("#work, home,, #"));
    QTest::mouseClick(editor->swatches().at(4), Qt::LeftButton);
    QTest::mouseClick(editor->pinButton(), Qt::LeftButton);
    EXPECT_EQ(editor->pinButton()->toolTip(), QStringLiteral("Unpin"));
    e.leave(editor);
    const NotePtr saved = e.stored(id);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->title, QStringLiteral("Groceries"));
    // Unlike the title, the body keeps its leading and trailing blanks, since indentation can be
    // part of the text.
    EXPECT_EQ(saved->body, QStringLiteral("  milk\n  eggs  "));
    EXPECT_EQ(saved->tags, (QStringList{QStringLiteral("work"), QStringLiteral("home")}));
    EXPECT_EQ(saved->color, 4);
    EXPECT_TRUE(saved->pinned);
}

TEST(NoteEditor, ABlankTitleWithABodyStays)
{
    EditorRig e;
    NoteEditor *editor = e.open(nullptr);
    editor->bodyField()->setPlainText(QStringLiteral("just a thought"));
    // The key goes to the body field, so Escape has to leave the page even while a text field is
    // taking input.
    QTest::keyClick(editor->bodyField(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&e, editor] { return e.rig.navigator->topPage() != editor; }, 5000));
    e.rig.advance(500);
    ASSERT_EQ(e.data().notes().size(), 1) << "Escape leaves and saves";
    EXPECT_TRUE(e.data().notes().first()->title.isEmpty());
}

TEST(NoteEditor, LeavingAnUnchangedNoteSavesItAgainAndMovesItUp)
{
    EditorRig e;
    const NotePtr before = e.save(sample());
    // Lets the clock move on, so that the second save gets a later time. Without the pause both
    // saves could fall in the same millisecond and the strict comparison below would fail.
    QTest::qWait(5);
    NoteEditor *editor = e.open(before);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Plan"));
    EXPECT_EQ(editor->tagsField()->text(), QStringLiteral("work"));
    EXPECT_EQ(editor->color(), 2);
    EXPECT_TRUE(editor->swatches().at(2)->isChosen());
    e.leave(editor);
    const NotePtr after = e.stored(QStringLiteral("n1"));
    ASSERT_NE(after, nullptr);
    // The earlier pointer still shows the old time, because saving puts a new note object in the
    // store and leaves the old one unchanged.
    EXPECT_GT(after->updated, before->updated);
    EXPECT_EQ(after->title, before->title);
}

TEST(NoteEditor, ClearingTitleAndBodyDeletesTheNoteWithAnUndo)
{
    EditorRig e;
    const NotePtr before = e.save(sample());
    NoteEditor *editor = e.open(before);
    editor->titleField()->clear();
    // A body of blanks counts as empty when deciding whether to delete, although blanks around
    // real text are kept.
    editor->bodyField()->setPlainText(QStringLiteral("   "));
    e.leave(editor);
    EXPECT_TRUE(e.data().notes().isEmpty());
    EXPECT_EQ(e.barText(), QStringLiteral("Note deleted"));
    QTest::mouseClick(e.rig.navigator->messages()->current()->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&e] { return !e.data().notes().isEmpty(); }, 10000));
    // Undo brings back the note as last stored, with its title, not the cleared fields that led to
    // the deletion.
    EXPECT_EQ(e.stored(QStringLiteral("n1"))->title, QStringLiteral("Plan"));
}

TEST(NoteEditor, TheDeleteButtonClosesTheEditorAndUndoRestoresTheLastSave)
{
    EditorRig e;
    NoteEditor *editor = e.open(e.save(sample()));
    ASSERT_NE(editor->deleteButton(), nullptr);
    // This edit must be lost. Deleting does not save first, so undo returns the title "Plan" from
    // the store and not the text typed here.
    editor->titleField()->setText(QStringLiteral("typed but never saved"));
    QPointer<NoteEditor> watch(editor);
    QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&e] { return e.data().notes().isEmpty(); }, 5000));
    e.rig.advance(600);
    EXPECT_EQ(e.rig.navigator->pageCount(), 1);
    EXPECT_EQ(e.barText(), QStringLiteral("Note deleted"));
    QTest::mouseClick(e.rig.navigator->messages()->current()->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&e] { return !e.data().notes().isEmpty(); }, 10000));
    EXPECT_EQ(e.stored(QStringLiteral("n1"))->title, QStringLiteral("Plan"));
}

TEST(NoteEditor, LockingSavesWhileTheEditorStaysOpen)
{
    EditorRig e;
    NoteEditor *editor = e.open(nullptr);
    editor->titleField()->setText(QStringLiteral("Secret plan"));
    // Locking is the only trigger here: the editor is not left, yet the note must reach the store
    // while the same page stays on top.
    e.rig.services.lock->lock();
    EXPECT_TRUE(QTest::qWaitFor([&e] { return e.data().notes().size() == 1; }, 5000));
    EXPECT_EQ(e.data().notes().first()->title, QStringLiteral("Secret plan"));
    EXPECT_EQ(e.rig.navigator->topPage(), editor);
    // Leaving later edits the same note, not a second one.
    e.rig.services.lock->unlock();
    editor->bodyField()->setPlainText(QStringLiteral("more"));
    e.leave(editor);
    ASSERT_EQ(e.data().notes().size(), 1);
    EXPECT_EQ(e.data().notes().first()->body, QStringLiteral("more"));
}

TEST(NoteEditor, QuittingWithTheEditorOpenSavesWhatWasTyped)
{
    EditorRig e;
    NoteEditor *editor = e.open(nullptr);
    editor->titleField()->setText(QStringLiteral("Typed just before quitting"));
    // The event loop ends as the app's does; the save is done when exec()
    // returns, before anything could close the store.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    // There is deliberately no wait between exec() and this check. A wait would let a late save
    // pass, when the point is that it finishes before exec() returns.
    ASSERT_EQ(e.data().notes().size(), 1);
    EXPECT_EQ(e.data().notes().first()->title, QStringLiteral("Typed just before quitting"));
}

TEST(NoteEditor, AFailedSaveKeepsTheEditorOpenWithTheTextAndSaysWhy)
{
    EditorRig e;
    NoteEditor *editor = e.open(nullptr);
    editor->titleField()->setText(QStringLiteral("Will not fit"));
    // With its table gone, the next write of a note is bound to fail, which stands for a storage
    // error at the moment of leaving.
    runTask(e.data().db().execute(QStringLiteral("DROP TABLE notes")));
    QTest::mouseClick(editor->backButton(), Qt::LeftButton);
    QTest::qWait(50);
    e.rig.settle();
    // The page must not close on a failed save, because the typed text exists nowhere else.
    EXPECT_EQ(e.rig.navigator->topPage(), editor);
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Will not fit"));
    EXPECT_TRUE(e.barText().startsWith(QStringLiteral("Could not save the note"))) << e.barText().toStdString();
}

TEST(NoteEditor, TabRunsFromTheBarThroughTheFieldsToTheColours)
{
    EditorRig e;
    NoteEditor *editor = e.open(e.save(sample()));
    ASSERT_NE(editor, nullptr);
    QList<QWidget *> expected{editor->backButton(), editor->pinButton(), editor->deleteButton(),
                              editor->titleField(), editor->bodyField(), editor->tagsField()};
    for (NoteSwatch *swatch : editor->swatches())
        expected << swatch;
    // Starts at the first expected stop and presses Tab once fewer than there are stops, each time
    // on whichever widget has the focus. The body must pass Tab on, although a plain text edit
    // inserts it as a character by default.
    editor->backButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> seen{QApplication::focusWidget()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget();
    }
    // The accessible names serve the failure message, where a list of pointers would tell nothing.
    QStringList names;
    for (QWidget *w : seen)
        names << (w ? w->accessibleName() : QStringLiteral("(none)"));
    EXPECT_TRUE(seen == expected) << names.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(editor->pinButton()->accessibleName(), QStringLiteral("Pin"));
    EXPECT_EQ(editor->swatches().at(1)->accessibleName(), QStringLiteral("Yellow"));
}

TEST(NoteEditor, ASwatchRecoloursThePageAtOnceAndItsTextTurnsDarkOnALightTint)
{
    EditorRig e;
    NoteEditor *editor = e.open(nullptr);
    ASSERT_NE(editor, nullptr);
    const IosTokens &tokens = Look::of(editor).ios();
    // A point 6 px from the right edge at half height, where nothing but the page background is
    // painted, so its colour is the page's own.
    const QPoint blank(editor->width() - 6, editor->height() / 2);
    EXPECT_EQ(editor->grab().toImage().pixelColor(blank), tokens.groupedBackground);
    QTest::mouseClick(editor->swatches().at(3), Qt::LeftButton);
    EXPECT_EQ(editor->color(), 3);
    EXPECT_TRUE(editor->swatches().at(3)->isChosen());
    EXPECT_FALSE(editor->swatches().at(0)->isChosen());
    EXPECT_EQ(editor->grab().toImage().pixelColor(blank), NoteColor::of(tokens, 3));
    // The tint is light, so the text becomes black at alpha 222 instead of taking the theme's
    // label colour.
    EXPECT_EQ(editor->titleField()->palette().color(QPalette::Text), QColor(0, 0, 0, 222));
    QTest::mouseClick(editor->swatches().at(0), Qt::LeftButton);
    // Index 0 means no tint. The page then returns to the grouped background, although
    // NoteColor::of() gives the card colour for the same index.
    EXPECT_EQ(editor->grab().toImage().pixelColor(blank), tokens.groupedBackground);
}

} // namespace zelmo
