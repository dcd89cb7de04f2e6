#pragma once

#include "core/deletion.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zelmo {

class Animation;

// A list row that deletes its record when swiped from right to left past a
// threshold, then shows the undo bar. It never removes itself: it slides
// back, and the record leaves the list when its store notifies.
class SwipeToDelete : public QWidget {
    Q_OBJECT
public:
    using DeleteAction = std::function<QCoro::Task<DeletionPtr>()>;
    // The share of the width a swipe must pass.
    static constexpr qreal threshold = 0.4;
    static constexpr int slideMs = 200;

    SwipeToDelete(const QString &message, DeleteAction onDelete, QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    // How far the row is moved to the left now (0 at rest).
    int offset() const;
    bool isDeleting() const { return m_deleting; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The delete ran and its undo bar shows.
    void deleted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Surface;
    void setOffset(qreal offset);
    QCoro::Task<> remove();

    QString m_message;
    DeleteAction m_onDelete;
    QWidget *m_surface;
    QWidget *m_child;
    Animation *m_slide;
    qreal m_offset = 0;
    qreal m_pressX = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_deleting = false;
};

} // namespace zelmo
