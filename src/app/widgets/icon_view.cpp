/*
 * Paints a single icon centred in its widget, in a fixed colour if one was set, else in a theme
 * ink looked up at each paint, so that it follows a theme change.
 */
#include "widgets/icon_view.h"

#include "widgets/icons.h"
#include "widgets/look.h"

#include <QPainter>

namespace zelmo {

IconView::IconView(const QString &name, int size, Ink ink, QWidget *parent)
    : QWidget(parent), m_name(name), m_size(size), m_ink(ink)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconView::setName(const QString &name)
{
    m_name = name;
    update();
}

void IconView::setIconSize(int size)
{
    m_size = size;
    // The size hint is the icon size, so layouts must ask again.
    updateGeometry();
    update();
}

void IconView::setInk(Ink ink)
{
    m_ink = ink;
    // The last call wins: an ink drops a colour set earlier, just as setColor() overrides the ink.
    m_color.reset();
    update();
}

void IconView::setColor(const QColor &colour)
{
    m_color = colour;
    update();
}

QColor IconView::effectiveColor() const
{
    return m_color ? *m_color : Look::of(this).ink(m_ink);
}

void IconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    Icons::paint(painter, m_name, box, effectiveColor());
}

bool IconView::event(QEvent *event)
{
    if (event->type() == Look::changeEvent())
        update();
    return QWidget::event(event);
}

} // namespace zelmo
