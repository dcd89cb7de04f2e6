#pragma once

#include <QWidget>

class QAbstractButton;
class QScrollArea;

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

    // Any index; only a row of that index is current.
    void setCurrent(int index);
    int current() const { return m_current; }

    // The row of a page (checked while current).
    QAbstractButton *row(int index) const;
    int rowCount() const { return int(m_rows.size()); }

signals:
    void pageRequested(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QScrollArea *m_scroll;
    QList<QAbstractButton *> m_rows;
    int m_current = -1;
};
