/*
 * Draws a question as a rounded card and folds its answer in and out. Mouse and keyboard both go
 * through setOpen, which keeps m_open, the answer's visibility and the chevron in step. Focus
 * changes repaint the card, because paintEvent draws the ring from the focus state.
 */
#include "screens/settings/help_faq_tile.h"

#include "widgets/focus_ring.h"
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

HelpFaqTile::HelpFaqTile(const QString &question, const QString &answer, QWidget *parent)
    : QWidget(parent),
      m_question(new TextView(question, TextRole::BodyLarge, Ink::OnSurface)),
      m_answer(new TextView(answer, TextRole::BodyMedium, Ink::SecondaryLabel)),
      m_chevron(new IconView(QStringLiteral("chevron.right"), 16, Ink::TertiaryLabel))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(question);
    setAccessibleDescription(answer);
    m_question->setWeight(600);
    m_question->setMaxLines(0);
    m_answer->setMaxLines(0);
    // An explicit hide keeps the answer closed when the tile itself is shown; otherwise it would
    // appear along with its parent.
    m_answer->hide();
    auto *top = new QHBoxLayout;
    top->setContentsMargins(QMargins());
    top->setSpacing(12);
    top->addWidget(m_question, 1);
    top->addWidget(m_chevron, 0, Qt::AlignVCenter);
    // This layout is installed on the tile, so adding the row and the answer to it makes the tile
    // the parent of the views created without one.
    auto *column = new QVBoxLayout(this);
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    column->setContentsMargins(m.listRowPadH, m.rowSpacing, m.listRowPadH, m.rowSpacing);
    column->setSpacing(8);
    column->addLayout(top);
    column->addWidget(m_answer);
}

void HelpFaqTile::setOpen(bool open)
{
    m_open = open;
    m_answer->setVisible(open);
    m_chevron->setName(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    update();
}

void HelpFaqTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look &look = Look::of(this);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(card, look.ios().card);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, card, this);
}

void HelpFaqTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must still fall inside the tile, so dragging off it before letting go cancels
    // the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setOpen(!m_open);
}

void HelpFaqTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        setOpen(!m_open);
        return;
    }
    // Keys the tile has no use for go to the base class, which lets them travel on to the parent.
    QWidget::keyPressEvent(event);
}

void HelpFaqTile::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void HelpFaqTile::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace zelmo
