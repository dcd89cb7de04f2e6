/*
 * Puts a PageList in a scrolling Page and checks which rows get widgets, what those show and how
 * they react, with lists of up to 10000 rows. The data comes from an in-memory source that logs
 * the rows it is asked to describe, so a test can tell what off-screen rows cost. build() has to
 * run first, because the helpers use the page and the list it creates. Tests that change data edit
 * the source and then call apply() or reset(), during which the list takes over the new rows.
 */
#include "support/look_fixture.h"
#include "widgets/page.h"
#include "widgets/page_list.h"
#include "widgets/page_list_row.h"
#include "widgets/page_list_source.h"
#include "widgets/record_list_source.h"

#include <QAccessible>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <memory>

namespace zelmo {

namespace {

// Rows in memory, counting how often the list asks for an item.
class CountingSource : public PageListSource {
public:
    struct Entry {
        QString id;
        int kind;
        QString title;
    };
    QList<Entry> entries;
    // Mutable because item() is const. Rows stand in the order asked and repeats are kept, so the
    // size is the number of calls and not of distinct rows.
    mutable QList<int> asked;

    int count() const override { return int(entries.size()); }
    QString id(int row) const override { return entries.at(row).id; }
    int kind(int row) const override { return entries.at(row).kind; }
    PageListItem item(int row) const override
    {
        asked.append(row);
        PageListItem item;
        item.title = entries.at(row).title;
        item.subtitle = QStringLiteral("sub ") + entries.at(row).id;
        item.trailing = QStringLiteral("9:30");
        return item;
    }

    // n rows; a header before every `group` rows when group > 0.
    static std::unique_ptr<CountingSource> make(int n, int group = 0, int kind = PageListItem::Line)
    {
        auto source = std::make_unique<CountingSource>();
        for (int i = 0; i < n; ++i) {
            // Headers take up rows too, so record i lands at row i + i / group + 1. With make(300,
            // 10) record r10 is at 10 + 1 + 1 = 12, and the 330 entries end at row 329.
            if (group > 0 && i % group == 0)
                source->entries.append({QStringLiteral("h%1").arg(i / group), PageListItem::Header,
                                        QStringLiteral("Group %1").arg(i / group)});
            source->entries.append({QStringLiteral("r%1").arg(i), kind, QStringLiteral("Row %1").arg(i)});
        }
        return source;
    }
};

struct Note {
    QString id;
    QString text;
};

} // namespace

// Both pointers are null until build() has run. The page is a child of the fixture's window, which
// deletes it.
class PageListTest : public LookFixture {
protected:
    // A page of 400 by 600 holding a title and the list.
    void build(PageListSource *source)
    {
        window->resize(400, 600);
        page = new Page(window.get());
        page->resize(400, 600);
        page->setTitle(QStringLiteral("Tasks"));
        list = new PageList;
        list->setSource(source);
        page->add(list);
        show();
        page->show();
        settle();
    }

    // The part of the list that can be seen, in the list's own coordinates. Unscrolled, the title
    // stands above the list, so the viewport's corner maps to a negative y, and cutting with
    // rect() keeps rowAt() from being asked about a point above the first row. With the list 100
    // pixels down, y from -100 to 499 becomes 0 to 499.
    QRect viewportInList() const
    {
        const QWidget *viewport = page->scrollArea()->viewport();
        return QRect(list->mapFrom(viewport, QPoint(0, 0)), viewport->size()) & list->rect();
    }

    // The rows the list has widgets for must be exactly those on screen.
    void expectRowsForTheVisibleRangeOnly()
    {
        const QRect visible = viewportInList();
        const int first = list->rowAt(visible.top());
        const int last = list->rowAt(visible.bottom());
        const QList<PageListRow *> rows = list->rowWidgets();
        // first() and last() need a row to exist. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first()->row(), first);
        EXPECT_EQ(rows.last()->row(), last);
        // The two ends alone would miss a gap in the middle; the count catches it.
        EXPECT_EQ(rows.size(), last - first + 1);
        for (PageListRow *row : rows) {
            EXPECT_EQ(row->geometry(), list->rowRect(row->row()));
            EXPECT_TRUE(row->isVisible());
        }
    }

    // Scrolls the whole page, title included, so value is not a y in the list. The scroll bar
    // clamps it to its range, and waiting events are run before the caller looks at the rows.
    void scrollTo(int value)
    {
        page->scrollArea()->verticalScrollBar()->setValue(value);
        QApplication::processEvents();
    }

    Page *page = nullptr;
    PageList *list = nullptr;
};

TEST_F(PageListTest, TenThousandRowsMakeWidgetsOnlyForTheVisibleOnes)
{
    auto source = CountingSource::make(10000);
    build(source.get());
    const int rowHeight = list->kindHeight(PageListItem::Line);
    EXPECT_EQ(list->height(), 10000 * rowHeight);
    expectRowsForTheVisibleRangeOnly();
    // 600 pixels can touch at most 15 rows of 44: one pixel of a cut row on top, then 599 / 44 =
    // 13.6, so 14 more. 600 / 44 + 2 gives the same 15.
    EXPECT_LE(list->madeRows(), 600 / rowHeight + 2);
    EXPECT_LE(source->asked.size(), 600 / rowHeight + 2) << "items only for rows on screen";
    EXPECT_EQ(list->rowWidgets().first()->item().title, QStringLiteral("Row 0"));
}

TEST_F(PageListTest, ScrollingRebindsTheSameWidgetsToTheRowsNowOnScreen)
{
    auto source = CountingSource::make(10000);
    build(source.get());
    const int made = list->madeRows();
    // 1017 shifts by less than one 44 pixel row, so most widgets can keep their rows. 250000 and
    // 120 share no row with the position before them, and 9999 * 44 is the y of the last row
    // within the list.
    for (const int y : {1000, 1017, 250000, 120, 9999 * 44}) {
        scrollTo(y);
        expectRowsForTheVisibleRangeOnly();
        for (PageListRow *row : list->rowWidgets())
            EXPECT_EQ(row->item().title, QStringLiteral("Row %1").arg(row->row()));
    }
    EXPECT_LE(list->madeRows(), 600 / 44 + 2) << "widgets are reused, not made anew";
    // Not an equality: at the top the title takes some of the viewport, so the first show may need
    // fewer widgets than a scrolled list.
    EXPECT_GE(list->madeRows(), made);
    scrollTo(page->scrollArea()->verticalScrollBar()->maximum());
    EXPECT_EQ(list->rowWidgets().last()->row(), 9999);
}

TEST_F(PageListTest, AHiddenListGivesItsRowsBackAndBindsThemAgainBeforeItPaints)
{
    auto source = CountingSource::make(10000);
    build(source.get());
    scrollTo(250000);
    ASSERT_GT(list->madeRows(), 0);
    page->hide();
    settle();
    // Objects given to deleteLater() die on a DeferredDelete event, which may stay queued outside
    // a running event loop. Sending it here makes the deletion visible to the checks below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list->madeRows(), 0);
    EXPECT_TRUE(list->findChildren<PageListRow *>().isEmpty()) << "deleted, not only hidden";
    // Shown again, the rows are there before anything paints.
    page->show();
    // No turn of the event loop comes between show() and this check, so the rows have to be bound
    // while the page is being shown.
    expectRowsForTheVisibleRangeOnly();
    for (PageListRow *row : list->rowWidgets())
        EXPECT_EQ(row->item().title, QStringLiteral("Row %1").arg(row->row()));
}

TEST_F(PageListTest, TheKeyboardMovesTheCurrentRowIntoViewAndEnterActivatesIt)
{
    auto source = CountingSource::make(300, 10);
    build(source.get());
    QSignalSpy activated(list, &PageList::activated);
    // setFocus() does nothing on a widget that already has the focus, so it is taken away first to
    // get a focus event with the Tab reason.
    list->clearFocus();
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentRow(), 1) << "the first row on screen, headers passed over";
    EXPECT_TRUE(list->showsFocus(1));

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentId(), QStringLiteral("r1"));
    // Down from the group's last row passes over the next header.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    // One key led to r1 and nine more to r10. Row 11 is the header h1, so the step from r9 at row
    // 10 covers two rows.
    EXPECT_EQ(list->currentId(), QStringLiteral("r10"));
    EXPECT_EQ(list->currentRow(), 12);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentId(), QStringLiteral("r9"));

    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentId(), QStringLiteral("r299"));
    const QRect visible = viewportInList();
    EXPECT_TRUE(visible.contains(list->rowRect(list->currentRow()))) << "scrolled into view";
    ASSERT_NE(list->rowWidget(list->currentRow()), nullptr);
    expectRowsForTheVisibleRangeOnly();

    QTest::keyClick(list, Qt::Key_PageUp);
    EXPECT_LT(list->currentRow(), 329);
    EXPECT_GT(list->currentRow(), 300);
    EXPECT_TRUE(viewportInList().contains(list->rowRect(list->currentRow())));

    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->currentId(), QStringLiteral("r0"));
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated.at(0).at(1).toString(), QStringLiteral("r0"));
}

TEST_F(PageListTest, AClickMakesTheRowCurrentAndActivatesItWithoutAFocusRing)
{
    auto source = CountingSource::make(50, 5);
    build(source.get());
    QSignalSpy activated(list, &PageList::activated);
    PageListRow *row = list->rowWidget(3);
    ASSERT_NE(row, nullptr);
    // The click lands on the row widget, which takes no focus itself, yet the list ends up with
    // it. As the focus came from the mouse, showsFocus() stays false, unlike after Tab.
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 3);
    EXPECT_EQ(activated.at(0).at(1).toString(), QStringLiteral("r2"));
    EXPECT_TRUE(list->hasFocus());
    EXPECT_FALSE(list->showsFocus(3));
    QTest::mouseClick(list->rowWidget(0), Qt::LeftButton);
    EXPECT_EQ(activated.size(), 1) << "a header does nothing";
}

TEST_F(PageListTest, UpdatingOneRowReadsOnlyThatRow)
{
    auto source = CountingSource::make(10000);
    build(source.get());
    source->asked.clear();
    // The source changes first: apply() carries only ids, and the list fetches the new item from
    // the source.
    source->entries[2].title = QStringLiteral("Renamed");
    list->apply(ChangeSet{.updated = {QStringLiteral("r2")}});
    EXPECT_EQ(source->asked, QList<int>{2});
    EXPECT_EQ(list->rowWidget(2)->item().title, QStringLiteral("Renamed"));
    EXPECT_EQ(list->rowWidget(2)->accessibleName(), QStringLiteral("Renamed, sub r2, 9:30"));

    // Off screen: nothing to read.
    source->asked.clear();
    list->apply(ChangeSet{.updated = {QStringLiteral("r9000")}});
    EXPECT_TRUE(source->asked.isEmpty());

    // A new kind gives the row its height and moves the rows below.
    const int below = list->rowRect(3).top();
    source->entries[2].kind = PageListItem::TwoLines;
    list->apply(ChangeSet{.updated = {QStringLiteral("r2")}});
    const int grown = list->kindHeight(PageListItem::TwoLines) - list->kindHeight(PageListItem::Line);
    EXPECT_GT(grown, 0);
    EXPECT_EQ(list->rowRect(3).top(), below + grown);
    EXPECT_EQ(list->rowWidget(3)->geometry(), list->rowRect(3));
}

TEST_F(PageListTest, AddedAndRemovedRowsKeepTheCurrentRecord)
{
    auto source = CountingSource::make(100);
    build(source.get());
    QSignalSpy current(list, &PageList::currentChanged);
    list->setCurrentRow(5);
    ASSERT_EQ(list->currentId(), QStringLiteral("r5"));
    source->entries.insert(0, {QStringLiteral("new"), PageListItem::Line, QStringLiteral("New")});
    list->apply(ChangeSet{.added = {QStringLiteral("new")}});
    EXPECT_EQ(list->currentRow(), 6);
    EXPECT_EQ(list->currentId(), QStringLiteral("r5"));
    EXPECT_EQ(list->count(), 101);
    EXPECT_EQ(list->rowWidget(0)->item().title, QStringLiteral("New"));
    EXPECT_EQ(list->rowWidget(1)->item().title, QStringLiteral("Row 0"));

    source->entries.removeAt(6);
    list->apply(ChangeSet{.removed = {QStringLiteral("r5")}});
    EXPECT_EQ(list->currentRow(), 6) << "the next record takes the removed one's place";
    EXPECT_EQ(list->currentId(), QStringLiteral("r6"));
    // One signal for setCurrentRow(5), one when r5 moves to row 6, and one when r6 takes its place
    // at that same row. A change of the row or of the record is enough by itself.
    EXPECT_EQ(current.size(), 3);
    expectRowsForTheVisibleRangeOnly();

    // A reload says "everything": the rows are read again.
    source->entries.removeAt(0);
    // No ids are named here, so the list has to find the current record again by its id: r6 goes
    // from row 6 to row 5.
    list->apply(ChangeSet::all());
    EXPECT_EQ(list->count(), 99);
    EXPECT_EQ(list->rowWidget(0)->item().title, QStringLiteral("Row 0"));
    EXPECT_EQ(list->currentId(), QStringLiteral("r6"));

    source->entries.clear();
    list->reset();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(list->rowWidgets().isEmpty());
}

TEST_F(PageListTest, GroupsAreCardsWithRoundedEndsAndHairlinesBetweenRows)
{
    auto source = CountingSource::make(6, 3);
    build(source.get());
    const QList<PageListRow *> rows = list->rowWidgets();
    // The rows are h0, r0, r1, r2, h1, r3, r4, r5. All of them fit in the viewport, so an index
    // into rows is also the row number.
    ASSERT_EQ(rows.size(), 8);
    EXPECT_TRUE(rows[0]->isHeader());
    EXPECT_TRUE(rows[1]->isFirstInGroup());
    EXPECT_FALSE(rows[1]->isLastInGroup());
    EXPECT_TRUE(rows[3]->isLastInGroup());
    EXPECT_TRUE(rows[5]->isFirstInGroup());
    EXPECT_EQ(rows[0]->height(), list->kindHeight(PageListItem::Header));
    EXPECT_EQ(rows[1]->height(), 44);
    EXPECT_EQ(rows[0]->accessibleName(), QStringLiteral("Group 0"));

    for (const bool dark : {false, true}) {
        // The local source hides the fixture's member of the same name, which feeds the look;
        // this-> reaches it.
        this->source.setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        // Colours fade when the theme changes, so pixels match the tokens only after the fade has
        // run out.
        advance(Look::fadeMs + 20);
        const IosTokens &ios = IosTokens::forDark(dark);
        const QImage first = rows[1]->grab().toImage();
        const QImage middle = rows[2]->grab().toImage();
        EXPECT_NE(first.pixelColor(0, 0).rgb(), ios.card.rgb()) << "a rounded corner";
        EXPECT_EQ(first.pixelColor(first.width() / 2, 20).alpha(), 255);
        EXPECT_EQ(middle.pixelColor(0, 0).rgb(), ios.card.rgb()) << "square inside the group";
        // The hairline starts at the text, not at the edge.
        EXPECT_EQ(middle.pixelColor(8, 0).rgb(), ios.card.rgb());
        EXPECT_NE(middle.pixelColor(200, 0).rgb(), ios.card.rgb());
    }
}

TEST_F(PageListTest, ARecordListSharesTheStoresListAndDescribesOnlyRowsOnScreen)
{
    int described = 0;
    RecordListSource<Note> notes([&described](const Note &note) {
        ++described;
        PageListItem item;
        item.title = note.text;
        item.chevron = true;
        return item;
    });
    QList<std::shared_ptr<Note>> records;
    for (int i = 0; i < 5000; ++i)
        records.append(std::make_shared<Note>(Note{QStringLiteral("n%1").arg(i), QStringLiteral("Note %1").arg(i)}));
    notes.setRecords(records);
    build(&notes);
    EXPECT_EQ(list->count(), 5000);
    EXPECT_LE(described, 600 / 44 + 2);
    EXPECT_EQ(list->indexOf(QStringLiteral("n4321")), 4321);
    // The item has neither subtitle nor trailing text, so the name is the title alone, without
    // stray commas and without a word for the chevron.
    EXPECT_EQ(list->rowWidget(0)->accessibleName(), QStringLiteral("Note 0"));
}

TEST_F(PageListTest, RowsReadOutTheirItemsAndTheListIsOneTabStop)
{
    auto source = CountingSource::make(40);
    build(source.get());
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(list->rowWidget(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Row 1, sub r1, 9:30"));
    QAccessibleInterface *parent = row->parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->object(), list);
    for (PageListRow *w : list->rowWidgets())
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(list->focusPolicy(), Qt::StrongFocus);
}

TEST_F(PageListTest, LargerTextMakesTallerRowsAndALeadingIconMovesTheText)
{
    auto source = CountingSource::make(200, 0, PageListItem::TwoLines);
    build(source.get());
    const int normal = list->kindHeight(PageListItem::TwoLines);
    EXPECT_GE(normal, 60);
    platform.setTextScale(1.3);
    advance(Look::fadeMs + 20);
    const int large = list->kindHeight(PageListItem::TwoLines);
    EXPECT_GT(large, normal);
    EXPECT_EQ(list->height(), 200 * large);
    expectRowsForTheVisibleRangeOnly();

    // Back to the normal size first, so that enlarged text has no part in the height checked
    // below.
    platform.setTextScale(1.0);
    advance(Look::fadeMs + 20);
    list->setLeadingSize(40);
    // The 40 pixel icon decides the height here, with the padding added above and below it.
    // kindHeight() answers for Line although every row in this list is TwoLines.
    EXPECT_EQ(list->kindHeight(PageListItem::Line), 40 + 2 * look.theme().metrics.listRowMinPadV);
    expectRowsForTheVisibleRangeOnly();
}

TEST_F(PageListTest, AKindOfTheCallersIsDrawnByItsPainterAtItsHeight)
{
    auto source = CountingSource::make(30, 0, PageListItem::FirstCustom);
    QList<QRect> painted;
    build(source.get());
    list->setPainter(PageListItem::FirstCustom, 80,
                     [&painted](QPainter &painter, const QRect &content, const PageListItem &, const Look &look) {
                         painted.append(content);
                         painter.fillRect(content, look.ios().red);
                     });
    QApplication::processEvents();
    EXPECT_EQ(list->rowRect(1).height(), 80);
    const QImage row = list->rowWidget(1)->grab().toImage();
    // grab() paints the row at once, so the last rectangle noted belongs to row 1 and is in that
    // row's own coordinates.
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_EQ(row.pixelColor(painted.last().center()).rgb(), look.ios().red.rgb());
    EXPECT_EQ(painted.last().left(), look.theme().metrics.listRowPadH);
}

} // namespace zelmo
