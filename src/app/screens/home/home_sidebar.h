#pragma once

#include "screens/home/home_page.h"

#include <QWidget>

#include <optional>

class QAbstractButton;
class QScrollArea;

namespace zelmo {

// The wide layout's list of all nine pages, down the left of the window. A
// click on a row asks for its page; the current row stands out in the accent
// colour.
class HomeSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 220;
    static constexpr int rowHeight = 42;
    static constexpr int highlightMs = 200;

    explicit HomeSidebar(QWidget *parent = nullptr);

    void setCurrent(HomePage page);
    // None until a page has been made current.
    std::optional<HomePage> current() const { return m_current; }

    // The row of a page (checked while current).
    QAbstractButton *row(HomePage page) const;
    int rowCount() const { return int(m_rows.size()); }

Q_SIGNALS:
    void pageRequested(HomePage page);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QScrollArea *m_scroll;
    // In the order of HomePages::all().
    QList<QAbstractButton *> m_rows;
    std::optional<HomePage> m_current;
};

} // namespace zelmo
