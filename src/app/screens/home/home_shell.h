#pragma once

#include "screens/home/home_page.h"
#include "screens/home/home_shortcuts.h"
#include "screens/home/navigation.h"
#include "screens/home/page_factory.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

class AppServices;
class HomeAppBar;
class HomeSidebar;
class HomeTabBar;

// The home of the app once set-up is done and the app is unlocked: the app
// bar, one of the nine pages and the way between them (the sidebar on a
// window at least 800 px wide, else the tab bar with its More sheet), and
// the app's keyboard shortcuts. Every new shell starts on Today; a page
// switch makes the new page afresh, through the page factory, out of a page
// context of the services and the shell's ways on.
class HomeShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 800;
    static constexpr int switchMs = 200;

    explicit HomeShell(AppServices &services, QWidget *parent = nullptr);
    ~HomeShell() override;

    // Makes a page current. The same page keeps its widget as it is.
    void go(HomePage page);
    HomePage current() const { return m_current; }
    QWidget *currentPage() const { return m_page; }
    const PageFactory &pages() const { return m_pages; }
    bool isWide() const { return width() >= wideFrom; }

    // The app bar's and the shortcuts' actions.
    void openSearch();
    void lockNow();
    void newTasks();
    // The tab bar's fifth slot; completes when the sheet has closed.
    QCoro::Task<> openMore();

    HomeAppBar *appBar() const { return m_bar; }
    HomeSidebar *sidebar() const { return m_sidebar; }
    HomeTabBar *tabBar() const { return m_tabBar; }

    // The ways on from its pages: its page switch, and the window's
    // navigator for pushed pages.
    Navigation &navigation() { return m_ways; }

    // The services' context for pages, with their ways on.
    static PageContext contextOf(AppServices &services, Navigation &navigation);

Q_SIGNALS:
    void pageChanged(HomePage page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool onKey(QKeyEvent *event);
    void run(const HomeShortcuts::Shortcut &shortcut);
    bool isOnScreen() const;
    bool isTopmost() const;
    void switchTo(QWidget *incoming);
    void place();

    class Ways : public Navigation {
    public:
        explicit Ways(HomeShell &shell) : m_shell(shell) {}
        void open(HomePage page) override { m_shell.go(page); }
        void push(QWidget *page) override;

    private:
        HomeShell &m_shell;
    };

    Ways m_ways{*this};
    PageFactory m_pages;
    HomeAppBar *m_bar;
    HomeSidebar *m_sidebar;
    QWidget *m_pageArea;
    HomeTabBar *m_tabBar;
    QPointer<QWidget> m_page;
    HomePage m_current = HomePage::today;
};

} // namespace zelmo
