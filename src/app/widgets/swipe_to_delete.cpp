/*
 * Lets a drag to the left slide a row off a red strip with a trash icon, and runs the delete
 * action when the row is let go far enough over. Mouse moves, the slide animation and resizes all
 * go through setOffset(), which keeps m_offset at 0 or below and places the surface that holds the
 * child. remove() is a coroutine that awaits the action, and it must allow for the row being
 * destroyed meanwhile.
 */
#include "widgets/swipe_to_delete.h"

#include "core/curves.h"
#include "core/detach.h"
#include "core/diag.h"
#include "widgets/animation.h"
#include "widgets/grouped_list.h"
#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/undo_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zelmo {

// The opaque card surface the row's tile sits on.
class SwipeToDelete::Surface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(GroupedList::shapeFor(this), Look::of(this).ios().card);
    }
};

SwipeToDelete::SwipeToDelete(const QString &message, DeleteAction onDelete, QWidget *child, QWidget *parent)
    : QWidget(parent),
      m_message(message),
      m_onDelete(std::move(onDelete)),
      m_surface(new Surface(this)),
      m_child(child),
      m_slide(new Animation(this, Curves::easeOutCubic()))
{
    auto *layout = new QVBoxLayout(m_surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    connect(m_slide, &Animation::valueChanged, this, &SwipeToDelete::setOffset);
    // The surface is placed by hand, not by a layout, so nothing carries the child's policy up to
    // the row. The size hints are passed on for the same reason.
    QSizePolicy policy = child->sizePolicy();
    setSizePolicy(policy);
}

int SwipeToDelete::offset() const
{
    return int(std::lround(-m_offset));
}

QSize SwipeToDelete::sizeHint() const
{
    return m_surface->sizeHint();
}

QSize SwipeToDelete::minimumSizeHint() const
{
    return m_surface->minimumSizeHint();
}

bool SwipeToDelete::hasHeightForWidth() const
{
    return m_surface->hasHeightForWidth();
}

int SwipeToDelete::heightForWidth(int width) const
{
    return m_surface->heightForWidth(width);
}

void SwipeToDelete::setOffset(qreal offset)
{
    m_offset = std::min<qreal>(0, offset);
    // The surface keeps the row's full width and only moves, so its content is not laid out again
    // during a swipe.
    m_surface->setGeometry(int(std::lround(m_offset)), 0, width(), height());
    update();
}

void SwipeToDelete::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The same offset is applied again to give the surface the new size.
    setOffset(m_offset);
}

void SwipeToDelete::paintEvent(QPaintEvent *)
{
    if (m_offset >= 0)
        return;
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only where the row has moved away, so no red shows at its corners.
    QPainterPath exposed;
    // At 300 px wide and an offset of -80 this spans 219 to 300, one pixel under the row's edge so
    // that rounding leaves no gap.
    exposed.addRect(QRectF(width() + m_offset - 1, 0, 1 - m_offset, height()));
    painter.fillPath(GroupedList::shapeFor(this).intersected(exposed), look.ios().red);
    const QRectF icon(width() - 22 - 22, (height() - 22) / 2.0, 22, 22);
    Icons::paint(painter, QStringLiteral("trash"), icon, Qt::white);
}

void SwipeToDelete::mousePressEvent(QMouseEvent *event)
{
    // A press during a delete is not taken as a swipe, so a second delete cannot start.
    if (event->button() != Qt::LeftButton || m_deleting)
        return QWidget::mousePressEvent(event);
    m_slide->stop();
    m_pressed = true;
    m_dragging = false;
    // The offset is taken off so that a row caught in mid-slide does not jump: a press at 200 with
    // offset -50 stores 250, and a move to 190 gives -60.
    m_pressX = event->position().x() - m_offset;
}

void SwipeToDelete::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    const qreal dx = event->position().x() - m_pressX;
    // Under 6 px it is not yet a drag, so an unsteady click leaves the row still.
    if (!m_dragging && std::abs(dx) < 6)
        return;
    m_dragging = true;
    // Only right to left: a swipe the other way leaves the row in place.
    setOffset(std::min<qreal>(0, dx));
}

void SwipeToDelete::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    const Motion motion = Look::of(this).motion();
    // At 300 px wide the row must be at least 120 px over; let go at 100, it slides back.
    if (m_dragging && -m_offset >= width() * threshold) {
        m_slide->start(m_offset, -width(), motion.ms(slideMs));
        detach(remove(), LogTag::named("delete"));
    } else {
        m_slide->start(m_offset, 0, motion.ms(slideMs));
    }
    m_dragging = false;
}

QCoro::Task<> SwipeToDelete::remove()
{
    QPointer<SwipeToDelete> self(this);
    // The host is taken before the delete runs: the row may be gone after.
    QPointer<MessageHost> host = MessageHost::of(this);
    // Copies live in the coroutine's frame, so the message and the action outlast the row. A
    // lambda that is itself a coroutine needs its captures alive until it ends.
    const QString message = m_message;
    DeleteAction action = m_onDelete;
    m_deleting = true;
    DeletionPtr deletion;
    std::exception_ptr failure;
    try {
        deletion = co_await action();
    } catch (...) {
        // Kept for later, so the row is reset the same way after a failure as after a success.
        failure = std::current_exception();
    }
    if (self) {
        self->m_deleting = false;
        self->m_slide->start(self->m_offset, 0, Look::of(self).motion().ms(slideMs));
    }
    if (failure) {
        // Not the row's to handle: it goes to the report of uncaught errors.
        Diag::error(LogTag::named("delete"), failure);
        co_return;
    }
    // A null deletion brings neither the undo bar nor the signal.
    if (deletion && host)
        showUndo(*host, message, deletion);
    if (self && deletion)
        Q_EMIT self->deleted();
}

} // namespace zelmo
