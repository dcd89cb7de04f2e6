/*
 * Loads one picture when built and draws it by two values: a zoom relative to the fitted size, and
 * a pan in view pixels away from the view's centre. Wheel, mouse and keys only change these
 * through zoomBy, panBy and fit, which ask for a repaint; shown then works out the rectangle to
 * draw. At zoom 1 the pan is kept at zero, so the fitted picture stays centred.
 */
#include "screens/files/file_image_viewer.h"

#include "widgets/icon_button.h"
#include "widgets/look.h"
#include "widgets/navigator.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zelmo {

FileImageViewer::FileImageViewer(const QString &path, QWidget *parent)
    : QWidget(parent), m_close(new IconButton(QStringLiteral("xmark"), QStringLiteral("Close"), 22, this))
{
    QImageReader reader(path);
    // Must come before read(), which then turns the picture as its stored orientation says. A read
    // that fails leaves a null image, and paintEvent shows a message for it.
    reader.setAutoTransform(true);
    m_image = reader.read();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Picture"));
    setMinimumSize(240, 240);
    connect(m_close, &QAbstractButton::clicked, this, [this] { Navigator::close(this); });
}

QRectF FileImageViewer::fitted() const
{
    if (m_image.isNull())
        return {};
    // Small pictures are scaled up too: 400 by 300 in a view of 800 by 800 becomes 800 by 600,
    // placed at (0, 100).
    const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

QRectF FileImageViewer::shown() const
{
    const QRectF base = fitted();
    const QSizeF size = base.size() * m_zoom;
    const QPointF centre = base.center() + m_pan;
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

void FileImageViewer::zoomBy(qreal factor, QPointF about)
{
    // The factor really applied is worked out after the clamp, so at either limit the pan does not
    // drift. From zoom 2 to 2.5 it is 1.25, and a centre 100 pixels right of the pointer moves to
    // 125.
    const qreal zoom = std::clamp(m_zoom * factor, 1.0, maxZoom);
    const qreal applied = zoom / m_zoom;
    // The point under the pointer stays under it.
    const QPointF centre = fitted().center() + m_pan;
    m_pan += (centre - about) * (applied - 1);
    m_zoom = zoom;
    // An exact comparison is enough, as the clamp gives exactly 1.0 at the lower limit.
    if (m_zoom == 1)
        m_pan = {};
    update();
}

void FileImageViewer::panBy(QPointF delta)
{
    if (m_zoom == 1)
        return;
    m_pan += delta;
    update();
}

void FileImageViewer::fit()
{
    m_zoom = 1;
    m_pan = {};
    update();
}

void FileImageViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Look &look = Look::of(this);
    painter.fillRect(rect(), look.ios().groupedBackground);
    if (m_image.isNull()) {
        painter.setPen(look.ios().secondaryLabel);
        painter.setFont(look.font(TextRole::BodyMedium));
        painter.drawText(rect(), Qt::AlignCenter, tr("This picture cannot be shown."));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shown(), m_image);
}

void FileImageViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button is in no layout, so it is put back in the top right corner at each resize.
    const QSize size = m_close->sizeHint();
    m_close->setGeometry(width() - size.width() - 4, 4, size.width(), size.height());
}

void FileImageViewer::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch is 120; finer wheels and touchpads give fractions, and the power makes
    // many small steps add up to the same zoom as one notch.
    const qreal steps = event->angleDelta().y() / 120.0;
    zoomBy(std::pow(1.25, steps), event->position());
    event->accept();
}

void FileImageViewer::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->position();
    event->accept();
}

void FileImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    panBy(event->position() - m_dragFrom);
    // Moved on with each event, so that the next delta counts only the new movement.
    m_dragFrom = event->position();
}

void FileImageViewer::keyPressEvent(QKeyEvent *event)
{
    const QPointF centre = rect().center();
    constexpr qreal step = 40;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(1.25, centre);
        break;
    case Qt::Key_Minus:
        zoomBy(1 / 1.25, centre);
        break;
    case Qt::Key_0:
        fit();
        break;
    // The arrows move the view, so the picture goes the other way: Left pushes it right and brings
    // its left side in.
    case Qt::Key_Left:
        panBy({step, 0});
        break;
    case Qt::Key_Right:
        panBy({-step, 0});
        break;
    case Qt::Key_Up:
        panBy({0, step});
        break;
    case Qt::Key_Down:
        panBy({0, -step});
        break;
    default:
        // Keys not used here go to the base class and skip the accept below, so a parent can still
        // act on them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace zelmo
