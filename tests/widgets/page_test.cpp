/*
 * Lays out a Page at several sizes and measures where its title, column, add button and groups end
 * up, and counts how its refreshes follow notifications. The expected distances come from the
 * look's metrics and not from fixed numbers. A layout test makes a page of a given size, adds
 * widgets, shows it, lets it settle and then compares rectangles, mostly mapped to page
 * coordinates. The refresh test looks at its counter between turns of the event loop instead,
 * since a refresh waits for one.
 */
#include "support/look_fixture.h"
#include "widgets/add_button.h"
#include "widgets/grouped_list.h"
#include "widgets/large_title.h"
#include "widgets/page.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace zelmo {

namespace {

// A page that counts its refreshes and may notify from inside one.
class CountingPage : public Page {
public:
    using Page::Page;
    int refreshes = 0;
    FakeLookSource *again = nullptr;

protected:
    void refresh() override
    {
        ++refreshes;
        if (again && refreshes == 2)
            again->setMotionLevel(1);
    }
};

// A block of a fixed height for the column.
QWidget *block(int height)
{
    auto *w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

// Brings a widget deep in the scrolled column into page coordinates, so it can be compared with
// the title and the button. The scroll position is included, and w must be inside page for mapTo()
// to work.
QRect inPage(const Page &page, const QWidget *w)
{
    return QRect(w->mapTo(&page, QPoint(0, 0)), w->size());
}

} // namespace

class PageTest : public LookFixture {
protected:
    const ThemeMetrics &metrics() const { return look.theme().metrics; }

    CountingPage *makePage(QSize size)
    {
        window->resize(size);
        auto *page = new CountingPage(window.get());
        page->resize(size);
        return page;
    }
};

TEST_F(PageTest, RefreshesOnceWhenBuiltAndOnceForEveryBurstOfNotifications)
{
    // Two sources, one of them with an argument.
    FakeLookSource a;
    QLineEdit b;
    CountingPage *page = makePage(QSize(400, 600));
    page->refreshOn(&a, &LookSource::changed);
    page->refreshOn(&b, &QLineEdit::textChanged);
    // refresh() is virtual, so a call from Page's constructor would not reach this override; the
    // first refresh has to wait for the event loop.
    EXPECT_EQ(page->refreshes, 0) << "not inside the constructor";
    QApplication::processEvents();
    EXPECT_EQ(page->refreshes, 1);

    // b gets a new text on each of the 50 turns and a's level goes round 0, 1, 2. All of it
    // happens before events are processed, so the count rises just from 1 to 2.
    for (int i = 0; i < 50; ++i) {
        a.setMotionLevel(i % 3);
        b.setText(QString::number(i));
    }
    EXPECT_TRUE(page->isRefreshPending());
    QApplication::processEvents();
    EXPECT_EQ(page->refreshes, 2);
    QApplication::processEvents();
    EXPECT_EQ(page->refreshes, 2) << "nothing more without notifications";

    // A notification during refresh() asks for one more, on the next turn.
    page->again = &a;
    b.setText(QStringLiteral("again"));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(page->refreshes, 3);

    // A page that goes with a refresh pending is not refreshed.
    a.setMotionLevel(2);
    QPointer<CountingPage> gone = page;
    delete page;
    QApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
    // Must not reach the deleted page: its connection to a has to end with it.
    a.setMotionLevel(3);
}

TEST_F(PageTest, TheColumnUsesTheLooksInsetsNarrowAndIsCentredWhenWide)
{
    const ThemeMetrics &m = metrics();
    for (const int width : {360, 1200}) {
        CountingPage *page = makePage(QSize(width, 700));
        page->setTitle(QStringLiteral("Tasks"));
        QWidget *first = block(40);
        QWidget *second = block(40);
        QWidget *third = block(40);
        page->add(first);
        page->add(second, Page::Gap::Row);
        page->add(third);
        show();
        page->show();
        settle();
        // The column takes the width less an inset on both sides until it reaches pageMaxWidth,
        // and what is left over is split evenly. With an inset of 20, for example, a width of 360
        // would give a column of 320.
        const int column = std::min(width - 2 * m.pageInset, m.pageMaxWidth);
        const QRect a = inPage(*page, first);
        EXPECT_EQ(a.width(), column) << width;
        EXPECT_EQ(a.left(), (width - column) / 2) << width;
        // bottom() is the last pixel inside, hence the - 1. A block at y 100 to 139 and the next
        // one at 152 leave 152 - 139 - 1 = 12 pixels free.
        EXPECT_EQ(inPage(*page, second).top() - a.bottom() - 1, m.rowGap) << width;
        EXPECT_EQ(inPage(*page, third).top() - inPage(*page, second).bottom() - 1, m.sectionGap) << width;
        const QRect title = inPage(*page, page->largeTitle());
        EXPECT_EQ(title.top(), m.pageTop);
        EXPECT_EQ(a.top() - title.bottom() - 1, m.titleGap);
        delete page;
    }
}

TEST_F(PageTest, WithoutATitleTheColumnStartsAtTheTopAndAFormIsCentred)
{
    const ThemeMetrics &m = metrics();
    CountingPage *page = makePage(QSize(800, 700));
    QWidget *only = block(100);
    page->add(only, Page::Gap::Section);
    show();
    page->show();
    settle();
    EXPECT_FALSE(page->largeTitle()->isVisible());
    EXPECT_EQ(inPage(*page, only).top(), m.pageTop) << "no gap above the first widget";

    page->setForm(true);
    settle();
    const QRect box = inPage(*page, only);
    EXPECT_EQ(box.width(), m.formMaxWidth);
    EXPECT_EQ(box.left(), (800 - m.formMaxWidth) / 2);
    // 350 is half of the 700 pixel page. The form may sit off that centre by up to pageBottom.
    EXPECT_NEAR(box.center().y(), 350, m.pageBottom);
}

TEST_F(PageTest, TheAddButtonStaysAtTheBottomRightAndTheColumnMakesRoomForIt)
{
    const ThemeMetrics &m = metrics();
    CountingPage *page = makePage(QSize(400, 600));
    QWidget *tall = block(1500);
    page->add(tall);
    auto *button = new AddButton(QStringLiteral("New task"));
    page->setAddButton(button);
    show();
    page->show();
    settle();
    // The page and not the scrolled column is the parent, so scrolling leaves the button in place.
    EXPECT_EQ(button->parentWidget(), page);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("New task"));
    for (const QSize size : {QSize(400, 600), QSize(900, 500), QSize(320, 800)}) {
        page->resize(size);
        settle();
        const QWidget *viewport = page->scrollArea()->viewport();
        const QRect area(viewport->mapTo(page, QPoint(0, 0)), viewport->size());
        EXPECT_EQ(button->geometry().right(), area.right() - m.addButtonInset) << size.width();
        EXPECT_EQ(button->geometry().bottom(), area.bottom() - m.addButtonInset) << size.width();
    }
    // Scrolled to the end, the last of the column clears the button.
    QScrollArea *scroll = page->scrollArea();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    EXPECT_LE(inPage(*page, tall).bottom(), button->geometry().top());

    page->setAddButton(nullptr);
    settle();
    EXPECT_EQ(page->addButton(), nullptr);
}

TEST_F(PageTest, AGroupLinesUpWithTheColumn)
{
    CountingPage *page = makePage(QSize(400, 600));
    QWidget *first = block(20);
    page->add(first);
    GroupedList *group = page->addGroup(QStringLiteral("Appearance"));
    auto *row = block(44);
    group->addRow(row);
    show();
    page->show();
    settle();
    EXPECT_EQ(inPage(*page, group->card()).left(), inPage(*page, first).left());
    EXPECT_EQ(inPage(*page, group->card()).width(), inPage(*page, first).width());
    EXPECT_EQ(group->headerView()->text(), QStringLiteral("Appearance"));
}

TEST_F(PageTest, ThePagePaintsThePageBackgroundLightAndDark)
{
    CountingPage *page = makePage(QSize(300, 300));
    show();
    page->show();
    settle();
    // The page has no title text and no widgets, so this point shows bare background.
    EXPECT_EQ(page->grab().toImage().pixelColor(150, 250).rgb(), look.ios().groupedBackground.rgb());
    source.setThemeMode(ThemeMode::Dark);
    advance(Look::fadeMs + 20);
    EXPECT_EQ(page->grab().toImage().pixelColor(150, 250).rgb(), IosTokens::darkSet().groupedBackground.rgb());
}

TEST_F(PageTest, TabPassesOverTheScrollAreaAndScrollsTheNextFieldIntoView)
{
    CountingPage *page = makePage(QSize(400, 300));
    auto *first = new QLineEdit;
    auto *last = new QLineEdit;
    page->add(first);
    page->add(block(1200));
    page->add(last);
    show();
    page->show();
    // Only a widget in the active window can have the keyboard focus that focusWidget() reports.
    window->activateWindow();
    first->setFocus();
    settle();
    QTest::keyClick(first, Qt::Key_Tab);
    settle();
    // The block between the fields takes no focus, and its 1200 pixels in a 300 pixel page put
    // last far below the viewport, so the Tab key alone has to scroll it in.
    EXPECT_EQ(QApplication::focusWidget(), last);
    const QWidget *viewport = page->scrollArea()->viewport();
    EXPECT_TRUE(
        QRect(QPoint(0, 0), viewport->size()).contains(QRect(last->mapTo(viewport, QPoint(0, 0)), last->size())));
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

} // namespace zelmo
