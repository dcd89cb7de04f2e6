/*
 * Keeps a row's parts in one horizontal layout, in the order leading control, texts, trailing
 * text, trailing control, chevron. The optional built-in parts are made up front and hidden until
 * set; the caller's own controls are inserted at their place in that order. setTappable() brings
 * the pointer cursor and tab focus and lets the mouse and key handlers emit tapped(). The mouse
 * handlers' press flag also picks the highlight to paint.
 */
#include "widgets/list_row.h"

#include "widgets/focus_ring.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zelmo {

ListRow::ListRow(const QString &title, QWidget *parent)
    : QWidget(parent),
      m_row(new QHBoxLayout(this)),
      m_title(new TextView(title, TextRole::BodyLarge, Ink::OnSurface, this)),
      m_subtitle(new TextView(QString(), TextRole::BodyMedium, Ink::SecondaryLabel, this)),
      m_trailingText(new TextView(QString(), TextRole::BodyLarge, Ink::SecondaryLabel, this)),
      m_chevron(new IconView(QStringLiteral("chevron.right"), 14, Ink::TertiaryLabel, this))
{
    m_row->setContentsMargins(16, 10, 12, 10);
    m_row->setSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title->setMaxLines(2);
    m_subtitle->setMaxLines(2);
    m_subtitle->hide();
    // The texts sit in the middle of a row made taller by its controls.
    // Centred rather than between stretches, which would ask for every bit
    // of height a column has to spare.
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_row->addLayout(texts, 1);
    m_row->setAlignment(texts, Qt::AlignVCenter);
    m_trailingText->setMaxLines(1);
    // Never laid out wider than its size hint, so that the column of texts, which has the stretch,
    // gets the spare width.
    m_trailingText->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_trailingText->hide();
    m_row->addWidget(m_trailingText, 0, Qt::AlignVCenter);
    m_row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    m_chevron->hide();
    // Has Qt repaint the row as the pointer enters or leaves, which paintEvent() needs for the
    // hover highlight.
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(44);
}

void ListRow::setLeading(QWidget *leading)
{
    if (m_leading)
        m_leading->deleteLater();
    m_leading = leading;
    if (leading)
        m_row->insertWidget(0, leading, 0, Qt::AlignVCenter);
}

void ListRow::setTitleWidget(QWidget *title)
{
    m_title->hide();
    // The column of texts is item 1 behind a leading control, else item 0. Index 1 within it lies
    // between the hidden title and the subtitle.
    auto *texts = static_cast<QVBoxLayout *>(m_row->itemAt(m_leading ? 1 : 0)->layout());
    texts->insertWidget(1, title);
}

void ListRow::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void ListRow::setTrailingText(const QString &text)
{
    m_trailingText->setText(text);
    m_trailingText->setVisible(!text.isEmpty());
}

void ListRow::setTrailing(QWidget *trailing)
{
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    // Placed before the chevron, which stays in the layout even while hidden.
    if (trailing)
        m_row->insertWidget(m_row->indexOf(m_chevron), trailing, 0, Qt::AlignVCenter);
}

void ListRow::setChevron(bool on)
{
    m_chevron->setVisible(on);
}

void ListRow::setTappable(bool on)
{
    m_tappable = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

QSize ListRow::minimumSizeHint() const
{
    // Raises the height alone: a layout minimum of 120 by 30 becomes 120 by 44.
    return QWidget::minimumSizeHint().expandedTo(QSize(0, 44));
}

void ListRow::paintEvent(QPaintEvent *)
{
    const bool ring = FocusRing::shows(this);
    // An idle row paints nothing of its own. The focus ring does not depend on the row being
    // tappable, the highlight does.
    if (!ring && (!m_tappable || !(m_pressed || underMouse())))
        return;
    const AppTheme &theme = Look::of(this).theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = GroupedList::shapeFor(this);
    if (m_tappable && (m_pressed || underMouse()))
        painter.fillPath(shape, m_pressed ? theme.pressedOverlay() : theme.hoverOverlay());
    if (ring) {
        // Just inside the row's own part of the card.
        painter.setClipPath(shape);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath inner;
        inner.addRoundedRect(box, 8, 8);
        FocusRing::paint(painter, inner.intersected(shape), this);
    }
}

void ListRow::mousePressEvent(QMouseEvent *event)
{
    if (!m_tappable || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The press stays accepted, so the release comes here even when the pointer has left the row.
    m_pressed = true;
    update();
}

void ListRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    // Letting go outside the row cancels the tap.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

void ListRow::keyPressEvent(QKeyEvent *event)
{
    // Return is the main key and Enter the keypad's. Other keys, and all keys on a row that is not
    // tappable, go to the base class.
    if (m_tappable &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zelmo
