/*
 * Lays chips out on a strip inside a scroll area without visible scroll bars. The row's height is
 * fixed to the tallest chip plus the inset, so whatever can change either leads back to fitHeight.
 * An event filter on the chips brings a focused one into view, and sideways wheel movement drives
 * the hidden bar.
 */
#include "widgets/chip_row.h"

#include "widgets/look.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

namespace zelmo {

ChipRow::ChipRow(const QList<QWidget *> &chips, const QMargins &inset, QWidget *parent)
    : QScrollArea(parent), m_strip(new QWidget), m_layout(new QHBoxLayout(m_strip))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row shows the card it sits on.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_layout->setSpacing(spacing);
    m_layout->setContentsMargins(inset);
    // Takes up spare width so that the chips stay packed at the left. It must remain the last
    // item, since addChip inserts in front of it.
    m_layout->addStretch(1);
    setWidget(m_strip);
    // setWidget turns the fill on.
    m_strip->setAutoFillBackground(false);
    for (QWidget *chip : chips)
        addChip(chip);
    fitHeight();
}

void ChipRow::addChip(QWidget *chip)
{
    // With two chips the layout counts 3 items, so a new chip goes to index 2: after the chips,
    // before the stretch.
    m_layout->insertWidget(m_layout->count() - 1, chip);
    m_chips.append(chip);
    chip->installEventFilter(this);
    fitHeight();
}

void ChipRow::setInset(const QMargins &inset)
{
    m_layout->setContentsMargins(inset);
    fitHeight();
}

void ChipRow::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

QMargins ChipRow::inset() const
{
    return m_layout->contentsMargins();
}

// With no chips the height is that of the vertical inset alone.
void ChipRow::fitHeight()
{
    int tallest = 0;
    for (QWidget *chip : std::as_const(m_chips))
        tallest = std::max(tallest, chip->sizeHint().height());
    const QMargins m = m_layout->contentsMargins();
    setFixedHeight(tallest + m.top() + m.bottom());
}

QSize ChipRow::sizeHint() const
{
    return QSize(m_strip->sizeHint().width(), height());
}

QSize ChipRow::minimumSizeHint() const
{
    // A minimum width of 0 lets the parent make the row narrower than its chips, which then
    // scroll.
    return QSize(0, height());
}

bool ChipRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // The margin, 12 px at the default spacing, keeps the chip off the very edge of the view.
        if (auto *chip = qobject_cast<QWidget *>(watched))
            ensureWidgetVisible(chip, m_layout->spacing() * 2, 0);
    }
    return QScrollArea::eventFilter(watched, event);
}

void ChipRow::wheelEvent(QWheelEvent *event)
{
    // A sideways scroll moves the row; an upright one belongs to the page.
    const int dx = event->angleDelta().x();
    QScrollBar *bar = horizontalScrollBar();
    if (dx == 0 || bar->maximum() == 0) {
        // An ignored wheel event travels on to the parent widget, which is how the page gets to
        // scroll.
        event->ignore();
        return;
    }
    // A positive delta moves back towards the start, hence the minus: 120 takes 60 off the bar,
    // which keeps itself within its range.
    bar->setValue(bar->value() - dx / 2);
    event->accept();
}

bool ChipRow::event(QEvent *event)
{
    if (event->type() == Look::changeEvent() || event->type() == QEvent::LayoutRequest)
        fitHeight();
    return QScrollArea::event(event);
}

} // namespace zelmo
