/*
 * Checks the notes list from its sorting rule up to the finished page. Sorting, labels, colours
 * and card layout are tested as plain functions, while the grid is tested alone for geometry,
 * keyboard, hover, painting and its entrance. The tests with NotesRig go through the whole shell,
 * so a saved note has to travel from the store to the grid and the subtitle. The grid keeps the
 * order it is given, and the screen's ordered() supplies pinned notes first.
 */
#include "core/ios_tokens.h"
#include "data/data_store.h"
#include "data/note.h"
#include "screens/home/shell_rig.h"
#include "screens/notes/note_card.h"
#include "screens/notes/note_color.h"
#include "screens/notes/note_editor.h"
#include "screens/notes/note_grid.h"
#include "screens/notes/notes_screen.h"
#include "support/look_fixture.h"
#include "widgets/add_button.h"
#include "widgets/empty_state.h"
#include "widgets/large_title.h"
#include "widgets/text_view.h"

#include <QMouseEvent>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <functional>

namespace zelmo {

namespace {

// Makes a note whose updated time lies the given minutes after 09:00 on a fixed day, so that a
// larger number means a newer note. The order is then exact without any waiting.
NotePtr note(const QString &id, bool pinned, int minutes)
{
    Note n(id);
    n.pinned = pinned;
    n.updated = QDateTime(QDate(2026, 3, 14), QTime(9, 0)).addSecs(minutes * 60);
    return std::make_shared<const Note>(n);
}

QStringList ids(const QList<NotePtr> &notes)
{
    QStringList out;
    for (const NotePtr &n : notes)
        out << n->id;
    return out;
}

// Opens the notes page in a full shell. The screen pointer stays null if the page was not found,
// which the first test to use the rig asserts before going on.
struct NotesRig {
    ShellRig rig{QSize(1000, 700)};
    NotesScreen *screen = nullptr;

    NotesRig()
    {
        rig.shell->go(HomePage::notes);
        rig.advance(1000);
        screen = rig.shell->findChild<NotesScreen *>();
    }

    void save(const QString &id, const QString &title, bool pinned = false)
    {
        Note n(id);
        n.title = title;
        n.pinned = pinned;
        runTask(rig.services.data->saveNote(n));
        // Saves a millisecond apart keep their order by time.
        QTest::qWait(2);
        rig.settle();
    }

    QString subtitle() const { return screen->largeTitle()->subtitleView()->text(); }
};

} // namespace

TEST(NotesScreen, PinnedNotesComeFirstThenEachGroupNewestFirst)
{
    const QList<NotePtr> store{note(QStringLiteral("old"), false, 1), note(QStringLiteral("pinned-old"), true, 2),
                               note(QStringLiteral("newest"), false, 9), note(QStringLiteral("pinned-new"), true, 5)};
    // Pinning outranks age: "pinned-old" at minute 2 comes before "newest" at minute 9. Within
    // each group the later time comes first.
    EXPECT_EQ(ids(NotesScreen::ordered(store)), (QStringList{QStringLiteral("pinned-new"), QStringLiteral("pinned-old"),
                                                             QStringLiteral("newest"), QStringLiteral("old")}));
}

TEST(NotesScreen, CountsTheNotesAndShowsTheEmptyStateWithoutAny)
{
    NotesRig r;
    ASSERT_NE(r.screen, nullptr);
    EXPECT_EQ(r.subtitle(), QStringLiteral("Jot something down."));
    // Visibility is asked relative to the screen, so the answer does not depend on whether the
    // windows above it are shown.
    EXPECT_TRUE(r.screen->emptyState()->isVisibleTo(r.screen));
    EXPECT_EQ(r.screen->emptyState()->titleView()->text(), QStringLiteral("No notes yet"));
    EXPECT_EQ(r.screen->newNoteButton()->label(), QStringLiteral("New note"));
    r.save(QStringLiteral("a"), QStringLiteral("One"));
    EXPECT_EQ(r.subtitle(), QStringLiteral("1 note"));
    EXPECT_FALSE(r.screen->emptyState()->isVisibleTo(r.screen));
    r.save(QStringLiteral("b"), QStringLiteral("Two"), true);
    r.save(QStringLiteral("c"), QStringLiteral("Three"));
    EXPECT_EQ(r.subtitle(), QStringLiteral("3 notes"));
    // The pinned "b" leads although "c" was saved after it. The other two follow newest first.
    EXPECT_EQ(ids(r.screen->grid()->notes()),
              (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
}

TEST(NotesScreen, TheGridsColumnsAreAtMost260PixelsAndOnlyCardsOnScreenArePainted)
{
    NoteGrid grid;
    // Cards are at most 260 px wide with 12 px between them, so two columns cover up to 260 + 12 +
    // 260 = 532 px. One pixel more, at 533, needs a third column, just as 261 needs a second.
    EXPECT_EQ(grid.columnsFor(260), 1);
    EXPECT_EQ(grid.columnsFor(261), 2);
    EXPECT_EQ(grid.columnsFor(532), 2);
    EXPECT_EQ(grid.columnsFor(533), 3);
    QList<NotePtr> many;
    for (int i = 0; i < 2000; ++i)
        many << note(QString::number(i), false, i);
    grid.setNotes(many);
    // Gives the grid its full height for 2,000 notes, so that the layout holds every card and the
    // scroll area below shows only a small part of it.
    grid.resize(532, grid.heightForWidth(532));
    const QRectF first = grid.cardRect(0);
    EXPECT_DOUBLE_EQ(first.width(), 260);
    EXPECT_NEAR(first.height(), 260 / NoteCard::aspect, 0.01);
    EXPECT_DOUBLE_EQ(grid.cardRect(1).left(), 272) << "12 px between cards";
    EXPECT_NEAR(grid.cardRect(2).top(), first.height() + 12, 0.01);
    EXPECT_EQ(grid.indexAt(QPoint(300, 10)), 1);
    // The first card ends at 260 and the second starts at 272, so x = 265 falls between them and a
    // click there must open nothing.
    EXPECT_EQ(grid.indexAt(QPoint(265, 10)), -1) << "the gap belongs to no card";

    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(560, 600);
    area.setWidget(&grid);
    area.show();
    QApplication::processEvents();
    grid.repaint();
    EXPECT_GT(grid.paintedCards(), 0);
    // At this width the area fits at most three columns, and the bound allows four rows of them.
    // The count would reach 2,000 if painting ignored the visible region.
    EXPECT_LE(grid.paintedCards(), 3 * 4) << "a screenful, not 2,000";
    // The scroll area owns the widget it is given and would delete it, but this grid lives on the
    // stack. It has to be taken back before the area is destroyed.
    area.takeWidget();
}

TEST(NotesScreen, TheKeyboardMovesThroughTheCardsAndOpensOne)
{
    NoteGrid grid;
    QList<NotePtr> notes;
    for (int i = 0; i < 5; ++i)
        notes << note(QString::number(i), false, i);
    grid.setNotes(notes);
    grid.resize(532, grid.heightForWidth(532));
    QList<QString> opened;
    QObject::connect(&grid, &NoteGrid::opened, [&opened](const NotePtr &n) { opened << n->id; });
    // The keys start from card 0 in two columns. Right goes to 1, Down adds a row's two cards and
    // gives 3, and End goes to the last card, 4.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.currentIndex(), 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentIndex(), 3);
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.currentIndex(), 4);
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, grid.cardRect(2).center().toPoint());
    // Return opens the current card and a click opens the one under the pointer. Both ids equal
    // their positions, which shows that the grid does not sort for itself.
    EXPECT_EQ(opened, (QList<QString>{QStringLiteral("4"), QStringLiteral("2")}));
}

TEST(NotesScreen, TheCardUnderThePointerLeansTowardIt)
{
    NoteGrid grid;
    QList<NotePtr> notes;
    for (int i = 0; i < 4; ++i)
        notes << note(QString::number(i), false, i);
    grid.setNotes(notes);
    grid.resize(532, grid.heightForWidth(532));
    const QRectF card = grid.cardRect(1);
    // The event is built by hand and sent straight to the grid, so the test does not depend on
    // where the real pointer is. The local position, 10 px inside the card's top left corner, is
    // what should decide the hovered card.
    QMouseEvent move(QEvent::MouseMove, card.topLeft() + QPointF(10, 10), grid.mapToGlobal(QPoint(0, 0)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &move);
    EXPECT_EQ(grid.hoveredIndex(), 1);
    EXPECT_FALSE(grid.tiltOf(1).isIdentity());
    EXPECT_TRUE(grid.tiltOf(0).isIdentity());
    // The centre of the card stays where it is; its corners move.
    EXPECT_NEAR(grid.tiltOf(1).map(card.center()).x(), card.center().x(), 0.5);
    // Leaving has to clear the hover, or the last card would keep leaning with no pointer over it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&grid, &leave);
    EXPECT_EQ(grid.hoveredIndex(), -1);
}

TEST(NotesScreen, CardsShowUntitledAndTagsWithHashes)
{
    Note n(QStringLiteral("x"));
    // A note without a title still needs something to show on its card. The word is made for
    // display and is not written into the note.
    EXPECT_EQ(NoteCard::titleOf(n), QStringLiteral("Untitled"));
    n.title = QStringLiteral("Plan");
    n.tags = {QStringLiteral("work"), QStringLiteral("home")};
    EXPECT_EQ(NoteCard::titleOf(n), QStringLiteral("Plan"));
    EXPECT_EQ(NoteCard::tagsOf(n), QStringLiteral("#work #home"));
}

TEST(NotesScreen, NoteColoursInLightAndDark)
{
    const IosTokens &light = IosTokens::forDark(false);
    const IosTokens &dark = IosTokens::forDark(true);
    EXPECT_EQ(NoteColor::of(light, 0), light.card);
    EXPECT_EQ(NoteColor::of(light, 1), QColor(0xFF, 0xF0, 0xA8));
    EXPECT_EQ(NoteColor::of(light, 6), QColor(0xFF, 0xDD, 0xB3));
    EXPECT_EQ(NoteColor::of(light, 7), light.card) << "an unknown index shows as none";
    EXPECT_EQ(NoteColor::of(light, -1), light.card);
    // On the dark theme the tint is laid over the card colour at 26 %. A tint channel of 255 over
    // a card channel of 0 gives 66.3, rounded to 66. The rounding comes once, after the sum, since
    // rounding each part could be off by one.
    const QColor over = NoteColor::of(dark, 1);
    auto mix = [](int tint, int card) { return qRound(tint * 0.26 + card * 0.74); };
    EXPECT_EQ(over, QColor(mix(0xFF, dark.card.red()), mix(0xF0, dark.card.green()), mix(0xA8, dark.card.blue())));
    // Dark text is used only for a real tint on the light theme. With index 0, or on the dark
    // theme, the colour passed in as the third argument comes back unchanged.
    EXPECT_EQ(NoteColor::text(light, 1, Qt::blue), QColor(0, 0, 0, 222));
    EXPECT_EQ(NoteColor::text(light, 0, Qt::blue), QColor(Qt::blue));
    EXPECT_EQ(NoteColor::text(dark, 1, Qt::white), QColor(Qt::white));
    EXPECT_EQ(NoteColor::secondaryText(light, 2), QColor(0, 0, 0, 138));
    EXPECT_EQ(NoteColor::secondaryText(dark, 2), dark.secondaryLabel);
}

TEST(NotesScreen, ACardAndTheAddButtonOpenTheEditor)
{
    NotesRig r;
    r.save(QStringLiteral("a"), QStringLiteral("One"));
    // Counted before the click, so the check below proves that exactly one page was added,
    // whatever the shell had already opened.
    const int pages = r.rig.navigator->pageCount();
    QTest::mouseClick(r.screen->grid(), Qt::LeftButton, Qt::NoModifier,
                      r.screen->grid()->cardRect(0).center().toPoint());
    r.rig.advance(500);
    auto *editor = qobject_cast<NoteEditor *>(r.rig.navigator->topPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->noteId(), QStringLiteral("a"));
    EXPECT_EQ(r.rig.navigator->pageCount(), pages + 1);
    r.rig.navigator->pop();
    r.rig.advance(500);
    QTest::mouseClick(r.screen->newNoteButton(), Qt::LeftButton);
    r.rig.advance(500);
    editor = qobject_cast<NoteEditor *>(r.rig.navigator->topPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isNew());
    // A new note is not in the store yet, so its editor offers no delete button and returns null
    // for it.
    EXPECT_EQ(editor->deleteButton(), nullptr);
}

// An empty fixture that lends its setup to two suites. The alias below gives the painting test a
// suite name of its own while sharing this class.
class NoteGridEntrance : public LookFixture {};

using NoteGridPaint = NoteGridEntrance;

TEST_F(NoteGridPaint, AGridThatShowedANoteBeforeAChangePaintsItAsAFreshGridDoes)
{
    // Turns motion off, so that cards appear at once. With the entrance running, the two grids
    // would be grabbed at different stages of the fade and would never match.
    source.setMotionLevel(0);
    const auto made = [](const QString &title, const QString &body, bool pinned, QStringList tags) {
        // The id is the same each time, so a grid that remembers a card's painting by id alone
        // would show the old contents and fail.
        Note n(QStringLiteral("n"));
        n.title = title;
        n.body = body;
        n.pinned = pinned;
        n.tags = std::move(tags);
        return std::make_shared<const Note>(n);
    };
    const QString longBody = QStringLiteral("Flour, eggs, milk and a pinch of salt. ").repeated(20);
    auto *grid = new NoteGrid(window.get());
    grid->setGeometry(0, 0, 532, 600);
    show();
    // Paints the same notes in a new grid of the same size and parent, which has nothing
    // remembered from earlier states. It is the reference for what the long-lived grid should look
    // like.
    const auto paintedAs = [this, grid](const QList<NotePtr> &notes) {
        NoteGrid fresh(window.get());
        fresh.setGeometry(grid->geometry());
        fresh.setNotes(notes);
        fresh.show();
        return fresh.grab().toImage();
    };
    // Each step's grid was painted in the state before it.
    const struct {
        const char *step;
        std::function<void()> change;
    } steps[] = {
        {"a first note", [&] { grid->setNotes({made(QStringLiteral("Soup"), QStringLiteral("Leeks"), false, {})}); }},
        {"another title, pinned, tagged",
         [&] {
             grid->setNotes({made(QStringLiteral("Bread"), QStringLiteral("Leeks"), true, {QStringLiteral("food")})});
         }},
        {"a body that runs over",
         [&] { grid->setNotes({made(QStringLiteral("Bread"), longBody, true, {QStringLiteral("food")})}); }},
        {"a narrower grid", [&] { grid->setGeometry(0, 0, 300, 600); }},
        {"a larger text scale", [&] { platform.setTextScale(1.4); }},
        {"the dark theme", [&] { source.setThemeMode(ThemeMode::Dark); }},
    };
    for (const auto &step : steps) {
        // Painting before the change fills whatever the grid keeps between paints. Without this
        // grab a stale layout could go unnoticed. The changes add up, so the dark theme is tested
        // at 300 px with the larger text.
        grid->grab();
        step.change();
        EXPECT_EQ(grid->grab().toImage(), paintedAs(grid->notes())) << step.step;
    }
}

TEST(NoteCardFace, TheBodyFadesOutOnlyWhereItRunsOverTheCard)
{
    Look look;
    // A fixed card size makes the cases comparable: three short lines fit even with tags, while a
    // long paragraph and thirty short lines do not.
    const QSizeF card(220, 210);
    const struct {
        QString body;
        bool tags;
        bool runsOver;
    } cases[] = {{QString(), false, false},
                 {QStringLiteral("Leeks"), false, false},
                 {QStringLiteral("Leeks\nPotatoes\nCream"), true, false},
                 {QStringLiteral("Leeks, potatoes and cream. ").repeated(30), false, true},
                 {QStringLiteral("One\n").repeated(30), true, true}};
    for (const auto &c : cases) {
        Note n(QStringLiteral("n"));
        n.body = c.body;
        if (c.tags)
            n.tags = {QStringLiteral("food")};
        const NoteCard::Face face = NoteCard::faceOf(n, card, look);
        EXPECT_EQ(face.bodyRunsOver, c.runsOver) << c.body.left(30).toStdString();
        EXPECT_EQ(face.body.isEmpty(), c.body.isEmpty());
        // The text box must end inside the card even when the body is longer, because the overflow
        // is to be faded and not drawn past the edge.
        EXPECT_LE(face.bodyBox.bottom(), card.height());
    }
}

TEST_F(NoteGridEntrance, CardsFadeInOneAfterAnotherOnceAndAtOnceWithoutMotion)
{
    auto *grid = new NoteGrid(window.get());
    grid->resize(532, 600);
    QList<NotePtr> notes;
    for (int i = 0; i < 10; ++i)
        notes << note(QString::number(i), false, i);
    grid->setNotes(notes);
    show();
    EXPECT_DOUBLE_EQ(grid->cardShown(0), 0);
    advance(200);
    // Partway through, the first card must be ahead of the fifth, which shows that the cards start
    // one after another and not together.
    EXPECT_GT(grid->cardShown(0), grid->cardShown(4));
    EXPECT_GT(grid->cardShown(0), 0);
    advance(1000);
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(grid->cardShown(i), 1) << i;
    // The shortened list arrives after the entrance has finished, so the remaining cards must stay
    // fully shown.
    grid->setNotes(notes.mid(0, 5));
    EXPECT_DOUBLE_EQ(grid->cardShown(0), 1) << "a refresh does not replay it";

    source.setMotionLevel(0);
    auto *still = new NoteGrid(window.get());
    still->setNotes(notes);
    still->show();
    // The last card is checked with no time advanced. Without motion there must be neither a fade
    // nor a delay by position.
    EXPECT_DOUBLE_EQ(still->cardShown(9), 1);
}

} // namespace zelmo
