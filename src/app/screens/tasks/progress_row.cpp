/*
 * Draws one tappable progress row: child views show the icon and texts, while the circle, bar,
 * divider, press overlay and focus ring are painted by hand. setItem feeds both sides, filling the
 * views and handing the new share to an animation whose value changes cause repaints. The layout
 * leaves empty room for the painted parts, so the size constants tie the constructor, circleRect
 * and paintEvent together.
 */
#include "screens/tasks/progress_row.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/focus_ring.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zelmo {

namespace {

constexpr int glyphSize = 18;
constexpr int chevronSize = 14;

QColor faded(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

ProgressRow::ProgressRow(QWidget *parent)
    : QAbstractButton(parent),
      m_icon(new IconView(QString(), glyphSize)),
      m_label(new TextView(QString(), TextRole::BodyLarge, Ink::OnSurface)),
      m_caption(new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel)),
      m_value(new TextView(QString(), TextRole::TitleLarge, Ink::OnSurface)),
      m_chevron(new IconView(QStringLiteral("chevron.right"), chevronSize, Ink::TertiaryLabel)),
      m_fill(new Animation(this, Curves::easeOutCubic()))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_icon->setColor(Qt::white);
    m_label->setWeight(QFont::DemiBold);
    m_label->setMaxLines(1);
    m_caption->setMaxLines(1);
    m_value->setMaxLines(1);
    m_value->setTabularFigures(true);
    // Lets presses on the views reach the row, so that its whole surface acts as one button.
    for (QWidget *part : std::initializer_list<QWidget *>{m_icon, m_label, m_caption, m_value, m_chevron})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->addWidget(m_label);
    texts->addWidget(m_caption);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    // Empty room for the painted circle, which is no widget the layout could place.
    line->addSpacing(circle);
    line->addSpacing(12);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    line->addWidget(m_value, 0, Qt::AlignVCenter);
    line->addSpacing(6);
    line->addWidget(m_chevron, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, spaceAround, 0, spaceAround);
    column->setSpacing(0);
    column->addLayout(line);
    // Keeps 8 + 12 = 20 px free above the lower margin; paintEvent draws the bar in the lowest 12
    // of them.
    column->addSpacing(barGap + barHeight);
    // The circle is painted; the icon sits on it.
    m_icon->setParent(this);
    // The icon is in no layout, so it gets its size here and its place in resizeEvent.
    m_icon->setFixedSize(glyphSize, glyphSize);
    connect(m_fill, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_item.onTap)
            m_item.onTap();
    });
}

void ProgressRow::setItem(ProgressItem item)
{
    m_item = std::move(item);
    m_label->setText(m_item.label);
    m_caption->setText(m_item.caption);
    m_caption->setVisible(!m_item.caption.isEmpty());
    m_value->setText(m_item.shownValue());
    m_icon->setName(m_item.icon);
    setAccessibleName(m_item.label + QStringLiteral(": ") + m_item.shownValue());
    // The first item gets 0 ms and so a jump; later ones animate unless the look's motion turns
    // fillMs into 0.
    const int ms = m_placed ? Look::of(this).motion().ms(fillMs) : 0;
    if (ms > 0)
        m_fill->animateTo(m_item.fraction(), ms);
    else
        m_fill->jumpTo(m_item.fraction());
    // Set only after the duration was chosen, or the first item would animate too.
    m_placed = true;
    refreshLook();
}

void ProgressRow::setDividerAbove(bool on)
{
    m_divider = on;
    update();
}

qreal ProgressRow::shownFraction() const
{
    return m_fill->value();
}

void ProgressRow::refreshLook()
{
    m_value->setInk(m_item.total == 0 ? Ink::SecondaryLabel : Ink::OnSurface);
    update();
}

QRectF ProgressRow::circleRect() const
{
    // What remains after the margins and the bar's strip is the text line: a height of 80 leaves
    // 80 - 18 - 8 - 12 = 42, so the circle of 34 starts at 9 + 4 = 13.
    const int lineHeight = height() - 2 * spaceAround - barGap - barHeight;
    return QRectF(0, spaceAround + (lineHeight - circle) / 2.0, circle, circle);
}

void ProgressRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    const QRectF round = circleRect();
    m_icon->move(int(round.center().x() - glyphSize / 2.0), int(round.center().y() - glyphSize / 2.0));
}

bool ProgressRow::event(QEvent *event)
{
    if (event->type() == Look::changeEvent())
        refreshLook();
    return QAbstractButton::event(event);
}

void ProgressRow::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_divider)
        painter.fillRect(QRectF(0, 0, width(), 0.5), look.ios().separator);
    const QRectF round = circleRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_item.color);
    painter.drawEllipse(round);
    // Measured from the bottom edge, so the bar stays in its reserved strip however tall the texts
    // make the row.
    const QRectF track(0, height() - spaceAround - barHeight, width(), barHeight);
    painter.setBrush(faded(m_item.color, 0.2));
    painter.drawRoundedRect(track, barHeight / 2.0, barHeight / 2.0);
    const qreal share = std::clamp(m_fill->value(), 0.0, 1.0);
    if (share > 0) {
        QRectF fill = track;
        // A small share still shows as a round dot: on a 300 px track 1 of 50 would be 6 px and is
        // widened to 12, while 1 of 4 gives 75.
        fill.setWidth(std::max(track.width() * share, qreal(barHeight)));
        if (layoutDirection() == Qt::RightToLeft)
            fill.moveRight(track.right());
        painter.setBrush(m_item.color);
        painter.drawRoundedRect(fill, barHeight / 2.0, barHeight / 2.0);
    }
    // Drawn after the circle and bar, so it tints them; the child views are painted later and stay
    // on top.
    if (isDown()) {
        painter.setBrush(look.theme().pressedOverlay());
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    if (FocusRing::shows(this)) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        FocusRing::paint(painter, ring, this);
    }
}

} // namespace zelmo
