/*
 * Paints a rounded bar with a row of leading control, text and action, and lets the pointer drag
 * it. A press records where the bar and the pointer were, moves shift the bar from that home, and
 * the release either emits swiped() or puts it back. The bar does not close itself: it emits its
 * signals and leaves the rest to its owner.
 */
#include "widgets/message_bar.h"

#include "widgets/look.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace zelmo {

MessageBar::MessageBar(const QString &text, const QString &actionLabel, QWidget *leading, QWidget *parent)
    : QWidget(parent), m_text(new TextView(text, TextRole::BodyMedium, Ink::OnInverseSurface, this))
{
    setAccessibleName(text);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, actionLabel.isEmpty() ? 16 : 6, 4);
    row->setSpacing(0);
    if (leading) {
        leading->setParent(this);
        row->addWidget(leading, 0, Qt::AlignVCenter);
        row->addSpacing(12);
    }
    m_text->setMaxLines(1);
    // With its width hint ignored, a long text cannot widen the row; the stretch of 1 gives it
    // what the other items leave.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    if (!actionLabel.isEmpty()) {
        m_action = new TextButton(actionLabel, this);
        m_action->setColorOverride(Look::of(parent).theme().messageBarAction());
        row->addWidget(m_action, 0, Qt::AlignVCenter);
        connect(m_action, &QAbstractButton::clicked, this, &MessageBar::actionTriggered);
    }
}

int MessageBar::preferredHeight() const
{
    // The text is held to one line, so the trial width of 100 matters little. A text 20 high gives
    // the minimum of 48, one 30 high gives 54.
    return std::max(48, m_text->heightForWidth(100) + 24);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.theme().scheme.inverseSurface);
    const qreal r = look.theme().metrics.messageBarRadius;
    painter.drawRoundedRect(QRectF(rect()), r, r);
}

void MessageBar::mousePressEvent(QMouseEvent *event)
{
    // Global positions are used because the bar moves under the pointer, which would shift local
    // ones during the drag.
    m_pressAt = event->globalPosition().toPoint();
    m_home = pos();
    m_dragging = true;
}

void MessageBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_pressAt;
    // The bar follows the longer axis alone, and never goes above its home: a drag of (10, -40)
    // counts as vertical and leaves it where it was.
    move(m_home +
         (std::abs(delta.x()) > std::abs(delta.y()) ? QPoint(delta.x(), 0) : QPoint(0, std::max(0, delta.y()))));
}

void MessageBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    const QPoint delta = event->globalPosition().toPoint() - m_pressAt;
    // A bar 560 by 48 goes when dragged more than 186 pixels sideways or 24 down. It is left where
    // it was dropped, not moved home first.
    if (std::abs(delta.x()) > width() / 3 || delta.y() > height() / 2) {
        Q_EMIT swiped();
        return;
    }
    move(m_home);
}

bool MessageBar::event(QEvent *event)
{
    // The override is a fixed colour taken from the theme, so it has to be set again when the look
    // changes.
    if (event->type() == Look::changeEvent() && m_action)
        m_action->setColorOverride(Look::of(this).theme().messageBarAction());
    return QWidget::event(event);
}

} // namespace zelmo
