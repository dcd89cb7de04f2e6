#pragma once

#include "screens/home_shortcuts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class AppServices;
class HomeAppBar;
class HomeSidebar;
class HomeTabBar;

// The home of the app once set-up is done and the app is unlocked: the app
// bar, one of the nine pages and the way between them (the sidebar on a
// window at least 800 px wide, else the tab bar with its More sheet), and
// the app's keyboard shortcuts. Every new shell starts on Today; a page
// switch makes the new page afresh.
class HomeShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 800;
    static constexpr int switchMs = 200;

    explicit HomeShell(AppServices &services, QWidget *parent = nullptr);
    ~HomeShell() override;

    // Makes the page of this index current (any index other than 0 to 7
    // shows Settings). The same index keeps the page as it is.
    void go(int index);
    int currentIndex() const { return m_index; }
    QWidget *currentPage() const { return m_page; }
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

signals:
    void pageChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool onKey(QKeyEvent *event);
    void run(const HomeShortcuts::Shortcut &shortcut);
    bool isOnScreen() const;
    bool isTopmost() const;
    void switchTo(QWidget *incoming);
    std::function<void(int)> pageSwitch();
    void place();

    AppServices &m_services;
    HomeAppBar *m_bar;
    HomeSidebar *m_sidebar;
    QWidget *m_pageArea;
    HomeTabBar *m_tabBar;
    QPointer<QWidget> m_page;
    int m_index = 0;
};
