/*
 * Runs the main screen: it lays out the bars and the page area, swaps pages with a cross-fade and
 * turns key presses into actions. Taps in the sidebar, the tab bar and the More sheet, page
 * shortcuts and requests from the pages themselves all end in go(), which updates both bars, has
 * the factory make the page and hands it to switchTo(). Search goes to the window's navigator
 * instead and lies above the shell. Keys arrive through a filter on the whole application, which
 * must be installed and removed with the shell.
 */
#include "screens/home/home_shell.h"

#include "app_services.h"
#include "core/curves.h"
#include "core/detach.h"
#include "quenby_app.h"
#include "screens/home/first_frame_offers.h"
#include "screens/home/home_app_bar.h"
#include "screens/home/home_more_sheet.h"
#include "screens/home/home_sidebar.h"
#include "screens/home/home_tab_bar.h"
#include "screens/home/search_screen.h"
#include "screens/tasks/new_tasks_screen.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "widgets/cross_fade.h"
#include "widgets/fill_box.h"
#include "widgets/icon_button.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QKeyEvent>

namespace zelmo {

namespace {

// Both ways the opacity changes fast at first and then settles.
CrossFade::Style pageFade()
{
    return {HomeShell::switchMs, Curves::easeOut(), Curves::easeOut()};
}

} // namespace

// The context keeps a reference to m_ways, which is declared before m_pages and so is already
// built when the factory receives it.
HomeShell::HomeShell(AppServices &services, QWidget *parent)
    : QWidget(parent),
      m_pages(contextOf(services, m_ways)),
      m_bar(new HomeAppBar(this)),
      m_sidebar(new HomeSidebar(this)),
      m_pageArea(new FillBox(this)),
      m_tabBar(new HomeTabBar(this))
{
    SettingsService *settings = services.settings.get();
    m_bar->setTitle(settings->get(SettingKeys::appName));
    connect(settings, &SettingsService::changed, this,
            [this, settings] { m_bar->setTitle(settings->get(SettingKeys::appName)); });
    connect(m_bar->searchButton(), &QAbstractButton::clicked, this, &HomeShell::openSearch);
    connect(m_bar->lockButton(), &QAbstractButton::clicked, this, &HomeShell::lockNow);
    connect(m_sidebar, &HomeSidebar::pageRequested, this, &HomeShell::go);
    connect(m_tabBar, &HomeTabBar::pageTapped, this, &HomeShell::go);
    connect(m_tabBar, &HomeTabBar::moreTapped, this, [this] { detach(openMore()); });

    // The first page is put in place by hand, since go() would return at once for the page that is
    // already current. It therefore appears without a fade and without pageChanged.
    m_sidebar->setCurrent(m_current);
    m_tabBar->setCurrent(m_current);
    m_page = m_pages.make(m_current);
    m_page->setParent(m_pageArea);
    m_page->show();
    // Gives the children their geometry now, without waiting for a first resize event.
    place();
    auto *offers = new FirstFrameOffers(this, *settings, *services.secrets, *services.sound,
                                        [this] { return isOnScreen(); });
    offers->start();
    // Shortcuts are seen before the control with the focus, text fields
    // included.
    qApp->installEventFilter(this);
}

// The application outlives the shell, so the filter is taken out while the members that onKey()
// reads still exist.
HomeShell::~HomeShell()
{
    qApp->removeEventFilter(this);
}

// Both bars are told, the hidden one too, so a resize across the 800 px limit shows the right
// selection. The signal comes last, when current() and currentPage() already give the new page.
void HomeShell::go(HomePage page)
{
    if (page == m_current)
        return;
    m_current = page;
    m_sidebar->setCurrent(page);
    m_tabBar->setCurrent(page);
    switchTo(m_pages.make(page));
    Q_EMIT pageChanged(page);
}

// The services that are dereferenced here must exist. The last four go on as plain pointers, so a
// null one reaches the pages as null.
PageContext HomeShell::contextOf(AppServices &services, Navigation &navigation)
{
    return PageContext{
        .data = *services.data,
        .habits = *services.habits,
        .money = *services.money,
        .journal = *services.journal,
        .journalLock = *services.journalLock,
        .settings = *services.settings,
        .secrets = *services.secrets,
        .lock = *services.lock,
        .sound = *services.sound,
        .navigation = navigation,
        .desktop = services.desktop.get(),
        .update = services.computerUpdate.get(),
        .cloud = services.cloud.get(),
        .sheets = services.sheets.get(),
    };
}

// Without a navigator the page is deleted here, so a caller must not use its pointer after the
// call.
void HomeShell::Ways::push(QWidget *page)
{
    if (Navigator *navigator = Navigator::of(&m_shell))
        navigator->push(page);
    else
        delete page;
}

// The new page becomes m_page at once while the old one is still fading, so quick switches can
// leave several old pages in the area, each removed at the end of its own fade.
void HomeShell::switchTo(QWidget *incoming)
{
    QWidget *outgoing = m_page;
    incoming->setParent(m_pageArea);
    // The page area has no resize event coming for this page, so it gets its size here, before it
    // is first shown.
    incoming->setGeometry(m_pageArea->rect());
    m_page = incoming;
    if (outgoing) {
        // deleteLater() keeps the old page alive until the fade that runs this callback has
        // returned.
        CrossFade::fadeOut(outgoing, pageFade(), [outgoing] {
            outgoing->hide();
            outgoing->deleteLater();
        });
    }
    incoming->show();
    // Puts the new page above those still fading out, so that it also takes the clicks.
    incoming->raise();
    CrossFade::fadeIn(incoming, pageFade());
}

void HomeShell::openSearch()
{
    // Tested before the search page is made, so that none is built just for push() to delete it.
    if (Navigator::of(this))
        m_ways.push(m_pages.search());
}

void HomeShell::lockNow()
{
    // Locks only when set-up is done and a PIN is set.
    m_pages.context().lock.lock();
}

// go() does nothing if Tasks is already current; otherwise the page is switched first and the
// entry opens over it.
void HomeShell::newTasks()
{
    go(HomePage::tasks);
    const PageContext &c = m_pages.context();
    detach(showNewTasks(this, c.data, c.settings));
}

// Suspends while the sheet is open, and the shell may be destroyed in the meantime. The QPointer
// turns null in that case, so after the wait it is tested before anything of the shell is used. An
// invalid result means that no page was chosen.
QCoro::Task<> HomeShell::openMore()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer<HomeShell> self(this);
    SheetOverlay::Options options;
    options.pageBackground = true;
    const QVariant chosen = co_await navigator->showSheet(new HomeMoreSheet, options);
    if (!self || !chosen.isValid())
        co_return;
    self->go(chosen.value<HomePage>());
}

void HomeShell::resizeEvent(QResizeEvent *)
{
    place();
}

// At a width of 1000 the sidebar takes 220 and the page 780; at 799 the page has the full width
// and the tab bar the bottom 56. The maxima keep sizes from going negative in a window smaller
// than its bars.
void HomeShell::place()
{
    const bool wide = isWide();
    const int barHeight = HomeAppBar::barHeight;
    m_bar->setNarrow(!wide);
    m_bar->setGeometry(0, 0, width(), barHeight);
    const int bodyHeight = std::max(0, height() - barHeight);
    m_sidebar->setVisible(wide);
    m_tabBar->setVisible(!wide);
    if (wide) {
        const int side = HomeSidebar::sidebarWidth;
        m_sidebar->setGeometry(0, barHeight, side, bodyHeight);
        m_pageArea->setGeometry(side, barHeight, std::max(0, width() - side), bodyHeight);
    } else {
        const int tabs = HomeTabBar::barHeight;
        m_pageArea->setGeometry(0, barHeight, width(), std::max(0, bodyHeight - tabs));
        m_tabBar->setGeometry(0, height() - tabs, width(), tabs);
    }
}

bool HomeShell::isOnScreen() const
{
    // Pages pushed above it leave it on screen; once the root view shows
    // another screen it is on its way out, though it still fades.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *root = qobject_cast<QuenbyApp *>(w))
            return root->screen() == this;
    }
    // A shell that is not inside a QuenbyApp counts as on screen.
    return true;
}

bool HomeShell::isTopmost() const
{
    const Navigator *navigator = Navigator::of(this);
    return !navigator || !navigator->isCovered(this);
}

bool HomeShell::eventFilter(QObject *watched, QEvent *event)
{
    // A key reaches the window first and then the control with the focus;
    // it is taken at the control.
    const QEvent::Type type = event->type();
    // The window object is not a widget, so its copy of the key passes by and one press acts once.
    // Events of every other kind go on untouched.
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched->isWidgetType())
        return onKey(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// Returning false lets the key go on to the control. For Ctrl+4 the override is accepted and
// claimed first, then the key press itself runs go() with Money.
bool HomeShell::onKey(QKeyEvent *event)
{
    const std::optional<HomeShortcuts::Shortcut> shortcut = HomeShortcuts::match(*event);
    if (!shortcut || !isOnScreen() || m_pages.context().lock.locked())
        return false;
    // Above the shell (a page, dialog or sheet) only the lock acts.
    if (shortcut->action != HomeShortcuts::Action::Lock && !isTopmost())
        return false;
    event->accept();
    // Claiming the override keeps the key from any other shortcut and brings
    // its key press here.
    if (event->type() == QEvent::KeyPress)
        run(*shortcut);
    return true;
}

void HomeShell::run(const HomeShortcuts::Shortcut &shortcut)
{
    switch (shortcut.action) {
    case HomeShortcuts::Action::NewTasks:
        newTasks();
        break;
    case HomeShortcuts::Action::Search:
        openSearch();
        break;
    case HomeShortcuts::Action::Lock:
        lockNow();
        break;
    case HomeShortcuts::Action::Page:
        go(shortcut.page);
        break;
    }
}

} // namespace zelmo
