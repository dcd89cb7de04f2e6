#pragma once

#include "screens/home/home_page.h"

#include <QPointer>

class QWidget;

namespace zelmo {

// The ways on from a page to other pages: another page of the home shell,
// and a page of the caller's shown above the shell. The shell has one for
// its pages; tests and pictures give their own.
class Navigation {
public:
    virtual ~Navigation() = default;

    // Makes a page of the home shell current.
    virtual void open(HomePage page) = 0;
    // Takes the page and shows it above the shell; with nowhere to show it,
    // the page goes.
    virtual void push(QWidget *page) = 0;
};

// The ways on from a widget outside the shell: pages go onto the navigator
// of its window, and there is no home page to open.
class NavigatorWays : public Navigation {
public:
    explicit NavigatorWays(QWidget *near = nullptr) : m_near(near) {}

    void open(HomePage) override {}
    void push(QWidget *page) override;

private:
    QPointer<QWidget> m_near;
};

} // namespace zelmo
