/*
 * Checks the home shell as a whole: its layout on either side of 800 pixels, the page it shows,
 * and the sidebar, tab bar and app bar that lead there. A test makes a ShellRig of a given size,
 * acts through go(), a click or a page's own Navigation, and reads the result from the shell. A
 * switch takes effect at once in current() and currentPage(), while fades, slides and the removal
 * of the old page need rig.advance(). Pages are watched through QPointer, which tells a kept page
 * from one made afresh.
 */
#include "core/detach.h"
#include "journal/journal_gate.h"
#include "screens/files/files_screen.h"
#include "screens/habits/habits_screen.h"
#include "screens/home/home_app_bar.h"
#include "screens/home/home_more_sheet.h"
#include "screens/home/home_pages.h"
#include "screens/home/home_sidebar.h"
#include "screens/home/home_tab_bar.h"
#include "screens/home/home_tab_item.h"
#include "screens/home/page_factory.h"
#include "screens/home/search_screen.h"
#include "screens/home/shell_rig.h"
#include "screens/money/money_screen.h"
#include "screens/notes/notes_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/tasks/calendar_screen.h"
#include "screens/tasks/dashboard_screen.h"
#include "screens/tasks/new_tasks_screen.h"
#include "screens/tasks/tasks_screen.h"
#include "services/secret_checks.h"
#include "widgets/guide_targets.h"
#include "widgets/icon_button.h"
#include "widgets/large_title.h"
#include "widgets/list_row.h"
#include "widgets/overlay.h"
#include "widgets/page.h"
#include "widgets/sheet_overlay.h"
#include "widgets/text_view.h"

#include <QAbstractButton>
#include <QPointer>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Page is the template's parameter here and hides the widget class of that name. The cast gives
// null for a page of another type, and each instance is a plain function, so the table below can
// hold its address.
template<typename Page>
bool shows(const ShellRig &rig)
{
    return qobject_cast<Page *>(rig.shell->currentPage()) != nullptr;
}

} // namespace

TEST(HomeShellLayout, TheSidebarFromEightHundredPixelsTheTabBarBelow)
{
    // 800 is the smallest wide width; 799 further down is the largest narrow one.
    ShellRig rig(QSize(800, 600));
    HomeShell &shell = *rig.shell;
    EXPECT_TRUE(shell.isWide());
    EXPECT_TRUE(shell.sidebar()->isVisible());
    EXPECT_FALSE(shell.tabBar()->isVisible());
    // The bar takes 52 of the 600 pixels, which leaves 548 below it. The sidebar takes 220 of the
    // 800, which leaves 580 for the page.
    EXPECT_EQ(shell.appBar()->geometry(), QRect(0, 0, 800, 52));
    EXPECT_EQ(shell.sidebar()->geometry(), QRect(0, 52, 220, 548));
    EXPECT_EQ(shell.currentPage()->parentWidget()->geometry(), QRect(220, 52, 580, 548));
    EXPECT_TRUE(shell.appBar()->iconRect().isEmpty()) << "no app icon in the wide bar";
    EXPECT_EQ(shell.appBar()->titleView()->x(), 20);
    EXPECT_EQ(shell.sidebar()->rowCount(), 9);
    EXPECT_EQ(shell.sidebar()->row(HomePage::today)->height(), 42);

    QPointer<QWidget> today = shell.currentPage();
    rig.resize(QSize(799, 600));
    EXPECT_FALSE(shell.isWide());
    EXPECT_FALSE(shell.sidebar()->isVisible());
    EXPECT_TRUE(shell.tabBar()->isVisible());
    // The tab bar is 56 high and ends at the window's bottom edge: 600 - 56 = 544. The page gets
    // what lies between the bars: 600 - 52 - 56 = 492.
    EXPECT_EQ(shell.tabBar()->geometry(), QRect(0, 544, 799, 56));
    EXPECT_EQ(shell.currentPage()->parentWidget()->geometry(), QRect(0, 52, 799, 492));
    // The icon is centred in the bar's height: (52 - 28) / 2 = 12. The title must then start to
    // the right of the icon's edge at 48.
    EXPECT_EQ(shell.appBar()->iconRect(), QRect(20, 12, 28, 28));
    EXPECT_GT(shell.appBar()->titleView()->x(), 20 + 28);
    EXPECT_EQ(shell.currentPage(), today.data()) << "a change of layout keeps the page";
    EXPECT_EQ(shell.tabBar()->selectedSlot(), 0);
    // 799 does not divide by five: a share is 159.8, so a slot is 159 or 160 wide. The sum proves
    // that no pixel is lost or counted twice, as with four slots of 160 and one of 159.
    int covered = 0;
    for (int slot = 0; slot < HomeTabBar::slotCount; ++slot) {
        const int w = shell.tabBar()->item(slot)->width();
        EXPECT_NEAR(w, 799 / 5.0, 1) << slot;
        covered += w;
    }
    EXPECT_EQ(covered, 799) << "equal shares of the whole width";
}

TEST(HomeShellLayout, TheAppBarNamesTheAppAndFollowsTheSetting)
{
    ShellRig rig;
    HomeAppBar *bar = rig.shell->appBar();
    EXPECT_EQ(bar->titleView()->text(), QStringLiteral("Zelmo"));
    // The title is read straight after the write, with no time advanced, so the bar must follow
    // the setting's change itself.
    runTask(rig.services.settings->set(QStringLiteral("appName"), QStringLiteral("Day Book")));
    EXPECT_EQ(bar->titleView()->text(), QStringLiteral("Day Book"));
    EXPECT_EQ(bar->searchButton()->toolTip(), QStringLiteral("Search"));
    EXPECT_EQ(bar->lockButton()->toolTip(), QStringLiteral("Lock now"));
}

TEST(HomeShellPages, EachPageShowsItsScreen)
{
    ShellRig rig;
    EXPECT_EQ(rig.shell->current(), HomePage::today);
    EXPECT_TRUE(shows<DashboardScreen>(rig));
    // Today comes last on purpose. It is the page shown at the start, and go() to the current page
    // keeps it, so it has to be left first for the switch to be tested.
    const struct {
        HomePage page;
        bool (*check)(const ShellRig &);
    } cases[] = {
        {HomePage::tasks, shows<TasksScreen>},       {HomePage::habits, shows<HabitsScreen>},
        {HomePage::money, shows<MoneyScreen>},       {HomePage::journal, shows<JournalGate>},
        {HomePage::notes, shows<NotesScreen>},       {HomePage::files, shows<FilesScreen>},
        {HomePage::calendar, shows<CalendarScreen>}, {HomePage::settings, shows<SettingsScreen>},
        {HomePage::today, shows<DashboardScreen>},
    };
    for (const auto &c : cases) {
        rig.shell->go(c.page);
        EXPECT_EQ(rig.shell->current(), c.page);
        EXPECT_TRUE(c.check(rig)) << int(c.page);
    }
}

TEST(HomeShellPages, ANumberFromOutsideIsItsPageAndAnyOtherNumberSettings)
{
    // 8 is the index of Settings itself; 9, -1 and 1000 lie outside the range and fall back to it,
    // so a number from outside cannot lead to a missing page.
    const struct {
        int index;
        HomePage page;
    } cases[] = {
        {0, HomePage::today},    {1, HomePage::tasks},    {4, HomePage::journal},   {7, HomePage::calendar},
        {8, HomePage::settings}, {9, HomePage::settings}, {-1, HomePage::settings}, {1000, HomePage::settings},
    };
    for (const auto &c : cases)
        EXPECT_EQ(homePageAt(c.index), c.page) << c.index;
    ShellRig rig;
    rig.shell->go(homePageAt(9));
    EXPECT_TRUE(shows<SettingsScreen>(rig));
}

namespace {

// Ways on that keep the pages they were asked to open.
class RecordingWays : public Navigation {
public:
    void open(HomePage page) override { opened << page; }
    // A pushed page passes to whoever receives it. Nothing is shown here, so the page is deleted
    // at once instead of leaking.
    void push(QWidget *page) override { delete page; }

    QList<HomePage> opened;
};

} // namespace

TEST(HomeShellPages, TheFactoryGivesEachPageItsTitleAndTheTodayPageTheWayOn)
{
    ShellRig rig;
    RecordingWays ways;
    // The factory works with the ways it is given, so ways is declared first and outlives it.
    const PageFactory pages(HomeShell::contextOf(rig.services, ways));
    for (HomePage page : HomePages::all()) {
        // The page has no parent yet, so the test owns it and frees it after each round.
        std::unique_ptr<QWidget> made(pages.make(page));
        // A page, or the journal's gate, whose stages carry its name.
        if (auto *built = qobject_cast<Page *>(made.get())) {
            EXPECT_EQ(built->title(), HomePages::info(page).label) << int(page);
            continue;
        }
        // The journal's gate is not a Page and has no title to compare, so its accessible name
        // must carry the label.
        auto *gate = qobject_cast<JournalGate *>(made.get());
        ASSERT_NE(gate, nullptr) << int(page);
        EXPECT_EQ(gate->accessibleName(), HomePages::info(page).label);
    }
    std::unique_ptr<QWidget> made(pages.make(HomePage::today));
    auto *today = qobject_cast<DashboardScreen *>(made.get());
    ASSERT_NE(today, nullptr);
    today->navigation().open(HomePage::money);
    EXPECT_EQ(ways.opened, QList<HomePage>{HomePage::money});
    EXPECT_EQ(rig.shell->current(), HomePage::today) << "the context's own page switch, not the shell's";

    // Without a page switch or a place to push, nothing breaks and a pushed
    // page goes.
    NavigatorWays nowhere;
    const PageFactory alone(HomeShell::contextOf(rig.services, nowhere));
    std::unique_ptr<QWidget> first(alone.make(HomePage::today));
    qobject_cast<DashboardScreen *>(first.get())->navigation().open(HomePage::files);
    // The QPointer shows what becomes of the page: push() has nowhere to put it and deletes it
    // before returning, as the check right after it requires.
    QPointer<QWidget> pushed = alone.search();
    alone.context().navigation.push(pushed);
    EXPECT_TRUE(pushed.isNull());
}

TEST(HomeShellPages, ASwitchMakesThePageAfreshAndTheSameIndexKeepsIt)
{
    ShellRig rig;
    // Held through QPointer, so that the deletion of the old page can be seen without touching
    // freed memory.
    QPointer<QWidget> today = rig.shell->currentPage();
    rig.shell->go(HomePage::money);
    QPointer<QWidget> money = rig.shell->currentPage();
    EXPECT_NE(money.data(), today.data());
    // The old page fades out over 200 ms and then goes.
    rig.advance(100);
    EXPECT_FALSE(today.isNull());
    rig.advance(200);
    EXPECT_TRUE(today.isNull());

    rig.shell->go(HomePage::money);
    EXPECT_EQ(rig.shell->currentPage(), money.data()) << "the same page stays as it is";
    // Two switches follow each other with no time between them, so the second starts while the
    // first is still fading. The old Money page must not be picked up again on the way back.
    rig.shell->go(HomePage::tasks);
    rig.shell->go(HomePage::money);
    rig.advance(400);
    EXPECT_TRUE(money.isNull());
    EXPECT_TRUE(shows<MoneyScreen>(rig)) << "a page left and come back to is new";
}

TEST(HomeShellPages, TheTodayPageSwitchesThroughTheShell)
{
    // Narrow enough for the tab bar, whose selected slot is checked below.
    ShellRig rig(QSize(600, 700));
    auto *today = qobject_cast<DashboardScreen *>(rig.shell->currentPage());
    ASSERT_NE(today, nullptr);
    today->navigation().open(HomePage::files);
    EXPECT_TRUE(shows<FilesScreen>(rig));
    EXPECT_EQ(rig.shell->tabBar()->selectedSlot(), HomeTabBar::moreSlot);
    // Called after the Today page is gone: nothing breaks.
    Navigation &stale = today->navigation();
    rig.advance(400);
    stale.open(HomePage::calendar);
    EXPECT_TRUE(shows<CalendarScreen>(rig));
}

TEST(HomeShellPages, TheNewShellStartsOnTodayWhateverTheOldOneShowed)
{
    ShellRig rig;
    rig.shell->go(HomePage::notes);
    auto *again = new HomeShell(rig.services);
    rig.navigator->setRootPage(again);
    // The rig has to point at the new shell, since shows() reads the page through rig.shell.
    rig.shell = again;
    rig.settle();
    EXPECT_EQ(again->current(), HomePage::today);
    EXPECT_TRUE(shows<DashboardScreen>(rig));
}

TEST(HomeShellSidebar, ARowClickSwitchesAndTheCurrentRowIsMarked)
{
    ShellRig rig;
    HomeSidebar *sidebar = rig.shell->sidebar();
    EXPECT_TRUE(sidebar->row(HomePage::today)->isChecked());
    QTest::mouseClick(sidebar->row(HomePage::calendar), Qt::LeftButton);
    EXPECT_EQ(rig.shell->current(), HomePage::calendar);
    EXPECT_EQ(sidebar->current(), HomePage::calendar);
    ASSERT_EQ(sidebar->rowCount(), HomePages::count);
    // Goes through all the rows, so a mark left behind on Today would be found as well as a
    // missing one on Calendar.
    for (HomePage page : HomePages::all())
        EXPECT_EQ(sidebar->row(page)->isChecked(), page == HomePage::calendar) << int(page);
    EXPECT_EQ(sidebar->row(HomePage::settings)->accessibleName(), QStringLiteral("Settings"));
}

TEST(HomeShellSidebar, ItsEdgeLineShowsAtOneDevicePixel)
{
    ShellRig rig;
    HomeSidebar *sidebar = rig.shell->sidebar();
    // At a ratio of 1.0 one pixel of the image is one logical pixel, which the coordinates below
    // rely on.
    ASSERT_EQ(sidebar->devicePixelRatioF(), 1.0);
    const QImage image = sidebar->grab().toImage();
    const QColor separator = Look::of(sidebar).ios().separator;
    // Sampled near both ends and in the middle. The last column must be the separator and the one
    // beside it the card colour, so the line is exactly one pixel wide.
    for (int y : {10, image.height() / 2, image.height() - 10}) {
        EXPECT_EQ(image.pixelColor(image.width() - 1, y), separator) << y;
        EXPECT_EQ(image.pixelColor(image.width() - 2, y), Look::of(sidebar).ios().card) << y;
    }
}

TEST(HomeShellTabBar, ItsTopLineShowsAtOneDevicePixel)
{
    ShellRig rig(QSize(420, 760));
    HomeTabBar *bar = rig.shell->tabBar();
    ASSERT_EQ(bar->devicePixelRatioF(), 1.0);
    const QImage image = bar->grab().toImage();
    const QColor separator = Look::of(bar).ios().separator;
    // Row 0 is the topmost row of the bar, sampled near both ends and in the middle.
    for (int x : {5, image.width() / 2, image.width() - 5})
        EXPECT_EQ(image.pixelColor(x, 0), separator) << x;
}

TEST(HomeShellSidebar, SidebarRowsAndTabItemsShowTheFocusRingForTheKeyboardOnly)
{
    // The first size gives the sidebar, the second the tab bar. In both, the item picked is not
    // the selected one, so the selection's own look does not play a part.
    for (QSize size : {QSize(1000, 700), QSize(420, 760)}) {
        ShellRig rig(size);
        // A widget gets the focus only in an active window.
        rig.window->activateWindow();
        QAbstractButton *item = size.width() > 800 ? rig.shell->sidebar()->row(HomePage::calendar)
                                                   : static_cast<QAbstractButton *>(rig.shell->tabBar()->item(1));
        // Taken before any focus, as the picture that the mouse focus must leave unchanged and the
        // Tab focus must alter.
        const QImage plain = item->grab().toImage();
        item->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(item->grab().toImage(), plain) << size.width();
        // Setting the focus on a widget that already has it sends no new focus event, so the Tab
        // reason would go unnoticed without this.
        item->clearFocus();
        item->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(item->hasFocus());
        EXPECT_NE(item->grab().toImage(), plain) << size.width();
    }
}

TEST(HomeShellTabBar, SlotsSwitchTheFirstFourPagesAndMoreOpensTheSheet)
{
    ShellRig rig(QSize(420, 760));
    HomeTabBar *bar = rig.shell->tabBar();
    // Slot 2 is page 2, Habits: the first four slots have the same numbers as their pages.
    QTest::mouseClick(bar->item(2), Qt::LeftButton);
    EXPECT_TRUE(shows<HabitsScreen>(rig));
    EXPECT_EQ(bar->selectedSlot(), 2);

    QTest::mouseClick(bar->item(HomeTabBar::moreSlot), Qt::LeftButton);
    rig.advance(400);
    auto *sheet = qobject_cast<SheetOverlay *>(rig.navigator->topOverlay());
    ASSERT_NE(sheet, nullptr);
    auto *more = qobject_cast<HomeMoreSheet *>(sheet->content());
    ASSERT_NE(more, nullptr);
    // The sheet lists Journal, Notes and Settings. Files and Calendar are not among its rows.
    ASSERT_EQ(more->rowCount(), 3);
    EXPECT_EQ(more->row(0)->titleView()->text(), QStringLiteral("Journal"));
    EXPECT_EQ(more->row(1)->titleView()->text(), QStringLiteral("Notes"));
    EXPECT_EQ(more->row(2)->titleView()->text(), QStringLiteral("Settings"));
    EXPECT_EQ(rig.shell->current(), HomePage::habits) << "opening the sheet switches nothing";

    // One click has two effects: the sheet closes and the page switches. More stays selected, as
    // Notes has no slot of its own.
    QTest::mouseClick(more->row(1), Qt::LeftButton);
    rig.advance(400);
    EXPECT_TRUE(rig.navigator->overlays().isEmpty());
    EXPECT_TRUE(shows<NotesScreen>(rig));
    EXPECT_EQ(bar->selectedSlot(), HomeTabBar::moreSlot);
    // A guide finds its target by this name, so the registered widget must be one that holds the
    // More item.
    QWidget *target = Look::of(bar).guides().find(QStringLiteral("moreTab"));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isAncestorOf(bar->item(HomeTabBar::moreSlot)));
}

TEST(HomeShellTabBar, DismissingTheMoreSheetKeepsThePage)
{
    ShellRig rig(QSize(420, 760));
    // The task lasts as long as the sheet is open, so it is detached and the test goes on to
    // dismiss the sheet.
    detach(rig.shell->openMore(), QStringLiteral("test:more"));
    rig.advance(400);
    ASSERT_NE(rig.navigator->topOverlay(), nullptr);
    rig.navigator->topOverlay()->dismiss();
    rig.advance(400);
    EXPECT_EQ(rig.shell->current(), HomePage::today);
}

TEST(HomeShellTabBar, ThePillSlidesTheSelectedIconBouncesAndColoursFollow)
{
    ShellRig rig(QSize(500, 700));
    HomeTabBar *bar = rig.shell->tabBar();
    const QColor accent = Look::of(bar).accent();
    // Five slots share 500 pixels, 100 each. The pill is 54 wide and centred in its slot, so it
    // starts at (100 - 54) / 2 = 23, and at 300 + 23 = 323 once it reaches slot 3.
    EXPECT_EQ(bar->pillRect(), QRectF((100 - 54) / 2.0, 4, 54, 31));
    EXPECT_EQ(bar->item(0)->inkColor(), accent);
    EXPECT_EQ(bar->item(1)->inkColor(), QColor::fromRgba(HomeTabItem::gray));
    EXPECT_FALSE(bar->item(0)->isBouncing()) << "the first selection does not bounce";

    rig.shell->go(HomePage::money);
    EXPECT_TRUE(bar->item(3)->isBouncing());
    // Part of the way through the slide. The bounds are loose, so the test asks for a pill that
    // has left slot 0 and not yet arrived, not for a certain curve.
    rig.advance(170);
    EXPECT_GT(bar->pillPosition(), 0.5);
    EXPECT_LT(bar->pillPosition(), 3.0);
    rig.advance(400);
    EXPECT_DOUBLE_EQ(bar->pillPosition(), 3.0);
    EXPECT_EQ(bar->pillRect(), QRectF(300 + (100 - 54) / 2.0, 4, 54, 31));
    EXPECT_EQ(bar->item(3)->inkColor(), accent);
    EXPECT_EQ(bar->item(0)->inkColor(), QColor::fromRgba(HomeTabItem::gray));
    EXPECT_FALSE(bar->item(3)->isBouncing());
    // The scale must be back at exactly 1, or the icon would stay slightly too large or too small
    // after a bounce.
    EXPECT_DOUBLE_EQ(bar->item(3)->iconScale(), 1.0);
}

TEST(HomeShellTabBar, TheBounceCurveDipsRisesAndSettles)
{
    // The four points where the curve turns or ends, with t running from 0 to 1: down to 0.82, up
    // to 1.16 and back to 1.
    const struct {
        qreal t;
        qreal scale;
    } cases[] = {{0, 1.0}, {0.22, 0.82}, {0.60, 1.16}, {1.0, 1.0}};
    for (const auto &c : cases)
        EXPECT_NEAR(HomeTabItem::bounceScale(c.t), c.scale, 1e-9) << c.t;
    // Down, then up past the rest, then back.
    EXPECT_LT(HomeTabItem::bounceScale(0.11), 1.0);
    // 0.11 is halfway to the dip, so the value must lie strictly between 1.0 and 0.82; a curve
    // that jumped to the dip would fail. 0.8 is halfway back from the peak and must still be above
    // 1.
    EXPECT_GT(HomeTabItem::bounceScale(0.11), 0.82);
    EXPECT_GT(HomeTabItem::bounceScale(0.8), 1.0);
}

TEST(HomeShellMotion, AtLevelZeroEverythingChangesAtOnce)
{
    // The second argument is the motion level. No time is advanced before the checks, so whatever
    // is still moving would fail them.
    ShellRig rig(QSize(500, 700), 0);
    QPointer<QWidget> today = rig.shell->currentPage();
    rig.shell->go(HomePage::habits);
    HomeTabBar *bar = rig.shell->tabBar();
    EXPECT_DOUBLE_EQ(bar->pillPosition(), 2.0);
    EXPECT_EQ(bar->item(2)->inkColor(), Look::of(bar).accent());
    EXPECT_FALSE(bar->item(2)->isBouncing());
    EXPECT_EQ(rig.shell->currentPage()->graphicsEffect(), nullptr);
    // Either state will do at this point: the old page may be deleted already, or merely hidden
    // until its deletion is carried out. After settle() it must be gone.
    EXPECT_TRUE(today.isNull() || !today->isVisible());
    rig.settle();
    EXPECT_TRUE(today.isNull());
}

TEST(HomeShellButtons, SearchPushesTheSearchPageAndLockLocksOnlyWithAPin)
{
    ShellRig rig;
    QTest::mouseClick(rig.shell->appBar()->searchButton(), Qt::LeftButton);
    rig.advance(400);
    EXPECT_NE(qobject_cast<SearchScreen *>(rig.navigator->topPage()), nullptr);
    rig.navigator->pop();
    rig.advance(400);

    QTest::mouseClick(rig.shell->appBar()->lockButton(), Qt::LeftButton);
    // The rig starts with a PIN set, so this click locks.
    EXPECT_TRUE(rig.services.lock->locked());
    rig.services.lock->unlock();
    // The PIN counts as set while its hash is stored, so removing the key takes the PIN away. The
    // ASSERT makes sure of it, as otherwise the last check would test nothing.
    runTask(rig.services.settings->removeKey(QStringLiteral("pinHash")));
    ASSERT_FALSE(rig.services.secrets->hasPin());
    QTest::mouseClick(rig.shell->appBar()->lockButton(), Qt::LeftButton);
    EXPECT_FALSE(rig.services.lock->locked()) << "no PIN, no lock";
}

} // namespace zelmo
