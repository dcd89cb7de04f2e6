/*
 * Draws one bar per week over a grid from 0 to 7 and lets the bars grow the first time the chart
 * is shown. setWeeks() stores the figures and asks for a repaint. paintEvent() scales every bar by
 * grown(), and each step of the animation triggers another repaint.
 */
#include "screens/habits/habit_week_chart.h"

#include "core/curves.h"
#include "core/date_text.h"
#include "widgets/animation.h"
#include "widgets/look.h"

#include <QPainter>
#include <QPainterPath>

namespace zelmo {

namespace {

constexpr int leftLabels = 24;
constexpr int bottomLabels = 22;
constexpr int barWidth = 16;

} // namespace

HabitWeekChart::HabitWeekChart(QWidget *parent) : QWidget(parent), m_grow(new Animation(this, Curves::easeOutCubic()))
{
    setFixedHeight(height);
    setMinimumWidth(240);
    m_grow->jumpTo(0);
    connect(m_grow, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
}

void HabitWeekChart::setWeeks(const QList<int> &counts, const QList<QDate> &firstDays, const QColor &colour)
{
    m_counts = counts;
    m_firstDays = firstDays;
    m_colour = colour;
    QStringList spoken;
    // Stops at the shorter list, so unequal lengths don't read past the end.
    for (int i = 0; i < m_counts.size() && i < m_firstDays.size(); ++i)
        spoken
            << QStringLiteral("%1: %2").arg(DateText::format(m_firstDays[i], QStringLiteral("d MMM"))).arg(m_counts[i]);
    setAccessibleName(QStringLiteral("Last 8 weeks"));
    setAccessibleDescription(spoken.join(QStringLiteral(", ")));
    update();
}

QStringList HabitWeekChart::labels() const
{
    QStringList out;
    for (const QDate &day : m_firstDays)
        out << DateText::format(day, QStringLiteral("d MMM"));
    return out;
}

// Without motion the bars are at full height at once. Otherwise the share is 0 before the first
// show, the animation's value while it runs, and 1 afterwards.
qreal HabitWeekChart::grown() const
{
    if (Look::of(this).motion().isOff())
        return 1;
    return m_grow->isRunning() ? m_grow->value() : (m_grown ? 1 : 0);
}

void HabitWeekChart::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_grown)
        return;
    // Set before the start, so grown() stays at 1 once the animation stops and later shows don't
    // replay it.
    m_grown = true;
    if (!Look::of(this).motion().isOff())
        m_grow->start(0, 1, growMs);
}

void HabitWeekChart::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // 180 - 22 - 8 leaves a plot 150 px high, from 8 down to 158.
    const QRectF plot(leftLabels, 8, width() - leftLabels - 4, height - bottomLabels - 8);
    QFont font = look.font(TextRole::LabelSmall);
    font.setPixelSize(10);
    painter.setFont(font);
    for (int y = 0; y <= 7; ++y) {
        const qreal at = plot.bottom() - plot.height() * y / 7;
        painter.setPen(QPen(look.ios().separator, 0.7));
        painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        painter.setPen(look.ios().secondaryLabel);
        painter.drawText(QRectF(0, at - 7, leftLabels - 6, 14), Qt::AlignRight | Qt::AlignVCenter, QString::number(y));
    }
    const int n = int(m_counts.size());
    // At a width of 320 the plot is 292 wide, so eight weeks get 36.5 px each.
    const qreal slot = n > 0 ? plot.width() / n : 0;
    const qreal share = grown();
    const QStringList texts = labels();
    for (int x = 0; x < n; ++x) {
        const qreal centre = plot.left() + slot * (x + 0.5);
        // Counts outside 0 to 7 are held to the grid. A count of 3 halfway through the growth is
        // 150 * 3 / 7 * 0.5, about 32 px.
        const qreal h = plot.height() * std::clamp(m_counts[x], 0, 7) / 7 * share;
        if (h > 0) {
            const QRectF bar(centre - barWidth / 2.0, plot.bottom() - h, barWidth, h);
            QPainterPath path;
            const qreal r = std::min<qreal>(4, h);
            // The shape reaches r below the base line and the clip cuts that part off, so only the
            // top corners look round.
            path.addRoundedRect(bar.adjusted(0, 0, 0, r), r, r);
            painter.save();
            painter.setClipRect(QRectF(bar.left(), bar.top(), bar.width(), bar.height()));
            painter.fillPath(path, m_colour);
            painter.restore();
        }
        if (x < texts.size()) {
            painter.setPen(look.ios().secondaryLabel);
            painter.drawText(QRectF(centre - slot / 2, plot.bottom() + 4, slot, bottomLabels - 4),
                             Qt::AlignHCenter | Qt::AlignTop, texts[x]);
        }
    }
}

} // namespace zelmo
