#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QAbstractScrollArea;
class QScrollBar;
class QWidget;

namespace zelmo {

// Watches the scrolling of a page frame and tells the AddButtons inside the
// frame whether to fold: folded while the frame's list scrolls toward its
// end, unfolded when it scrolls back or rests at its top. Only the vertical
// bars of the outermost scroll areas of the frame (the frame itself when it
// is one) count; nested and sideways lists do not. It only observes: every
// scroll reaches its list as before. Made as a child of the frame, it lives
// as long as the frame and starts unfolded.
class AddButtonScope : public QObject {
    Q_OBJECT
public:
    explicit AddButtonScope(QWidget *frame);
    ~AddButtonScope() override;

    QWidget *frame() const { return m_frame; }
    bool isCollapsed() const { return m_collapsed; }

    // The scope of the nearest ancestor of a widget that has one, else none.
    static AddButtonScope *of(const QWidget *widget);

Q_SIGNALS:
    void collapsedChanged(bool collapsed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Watch {
        QPointer<QScrollBar> bar;
        int last = 0;
        int direction = 0; // -1 toward the start, 1 toward the end, 0 idle
    };
    void findLists();
    void watch(QAbstractScrollArea *area);
    void onScroll(QScrollBar *bar);
    void onRange(QScrollBar *bar);
    void setCollapsed(bool collapsed);
    void tellButtons();

    QWidget *m_frame;
    std::vector<Watch> m_watches;
    bool m_collapsed = false;
};

} // namespace zelmo
