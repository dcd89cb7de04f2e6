/*
 * Draws a square button in one of three looks and reports presses without changing its own state.
 * The checked flag of QAbstractButton holds the choice, but nextCheckState() is overridden to do
 * nothing, so a click emits clicked() and the mark moves when the owner calls setChosen().
 */
#include "screens/money/category_swatch.h"

#include "core/ios_tokens.h"
#include "widgets/focus_ring.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace zelmo {

CategorySwatch::CategorySwatch(Shape shape, const QString &icon, const QColor &colour, int size, QWidget *parent)
    : QAbstractButton(parent), m_shape(shape), m_icon(icon), m_colour(colour), m_size(size)
{
    // setChecked() has no effect on a button that is not checkable, so setChosen() depends on
    // this.
    setCheckable(true);
    setFixedSize(size, size);
    if (shape == Shape::Badge) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
}

void CategorySwatch::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void CategorySwatch::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void CategorySwatch::setChosen(bool on)
{
    setChecked(on);
    update();
}

void CategorySwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const IosTokens &ios = Look::of(this).theme().ios();
    // Corner and icon scale with the inset box: a 40 px symbol has a 37 px box, a corner of 12 *
    // 37 / 40 = 11.1 px and an icon of 37 * 0.55 = 20.35 px.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath shape;
    if (m_shape == Shape::Symbol)
        shape.addRoundedRect(box, 12 * box.width() / 40, 12 * box.width() / 40);
    else
        shape.addEllipse(box);
    const bool filled = m_shape != Shape::Symbol || isChosen();
    painter.fillPath(shape, filled ? m_colour : ios.fill);
    if (m_shape == Shape::Colour) {
        if (isChosen()) {
            const qreal s = box.width() * 0.55;
            Icons::paint(painter, QStringLiteral("checkmark"),
                         QRectF(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s)), Qt::white);
        }
    } else {
        const qreal s = m_shape == Shape::Badge ? box.width() * 20 / 38 : box.width() * 0.55;
        Icons::paint(painter, m_icon, QRectF(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s)),
                     filled ? QColor(Qt::white) : ios.secondaryLabel);
    }
    if (FocusRing::shows(this))
        FocusRing::paint(painter, shape, this);
}

void CategorySwatch::keyPressEvent(QKeyEvent *event)
{
    // The base class leaves Return and Enter unpressed. Returning here keeps the event accepted,
    // so it does not travel on to the parent.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace zelmo
