/*
 * Paints an icon centred on a coloured rounded box of fixed size. The colour is either given
 * outright or a Tone, a pointer to a member of IosTokens that color() reads from the current look
 * at each call. A look change therefore needs just a repaint, which event() asks for.
 */
#include "widgets/app_icon_tile.h"

#include "core/squircle.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QPainter>

namespace zelmo {

AppIconTile::AppIconTile(const QString &icon, const QColor &colour, int size, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_color(colour), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(size, size);
}

AppIconTile::AppIconTile(const QString &icon, Tone tone, int size, QWidget *parent)
    : AppIconTile(icon, QColor(), size, parent)
{
    m_tone = tone;
}

bool AppIconTile::event(QEvent *event)
{
    if (m_tone && event->type() == Look::changeEvent())
        update();
    return QWidget::event(event);
}

void AppIconTile::setColor(const QColor &colour)
{
    m_color = colour;
    update();
}

QColor AppIconTile::color() const
{
    return m_tone ? Look::of(this).ios().*m_tone : m_color;
}

void AppIconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, m_size, m_size);
    painter.fillPath(Squircle::path(box, m_size * 0.28), color());
    // At the default size of 30 the glyph is 18 wide and starts 6 from each edge.
    const qreal glyph = m_size * 0.6;
    Icons::paint(painter, m_icon, QRectF((m_size - glyph) / 2, (m_size - glyph) / 2, glyph, glyph), Qt::white);
}

} // namespace zelmo
