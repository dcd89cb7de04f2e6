#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

class QMouseEvent;

namespace zelmo {

// A row of a list dragged toward the start with the mouse: it slides under
// the pointer and, let go far enough, counts as swiped (its page deletes
// the row's item). Once it slides the row's own press is ended, so a swipe
// is never also a click.
class RowSwipe {
public:
    // A row swiped this share of its width is swiped.
    static constexpr qreal share = 0.4;

    enum class Outcome {
        Passed,  // the event is the row's own
        Sliding, // taken: the row follows the pointer
        Back,    // taken: let go too early, the row is back in place
        Swiped,  // taken: let go far enough, the row is back in place
    };

    // A left press starts watching the row.
    void press(QWidget *row, const QMouseEvent *mouse);
    bool watches(const QWidget *row) const { return m_row == row; }
    // A move or a release over the row.
    Outcome follow(QWidget *row, const QMouseEvent *mouse);

private:
    QPointer<QWidget> m_row;
    QPointF m_from;
    int m_x = 0;
    bool m_sliding = false;
};

} // namespace zelmo
