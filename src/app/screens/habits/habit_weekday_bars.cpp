/*
 * Draws a bar for each weekday, Monday first, and makes the highest stand out. setCounts() also
 * puts the result into words for the accessible name. Painting and text both take the day from
 * bestOf(), so they agree on it.
 */
#include "screens/habits/habit_weekday_bars.h"

#include "widgets/look.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zelmo {

namespace {

const QStringList &dayNames()
{
    static const QStringList names{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                   QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                                   QStringLiteral("Sunday")};
    return names;
}

} // namespace

HabitWeekdayBars::HabitWeekdayBars(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(78);
    setMinimumWidth(200);
}

void HabitWeekdayBars::setCounts(const QList<int> &counts, const QColor &colour)
{
    m_counts = counts;
    m_colour = colour;
    setAccessibleName(textFor(counts));
    update();
}

// The first of equal counts wins: 2, 5, 5 gives 1. An empty list gives 0 too, so callers test for
// that before indexing.
int HabitWeekdayBars::bestOf(const QList<int> &counts)
{
    if (counts.isEmpty())
        return 0;
    return int(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

QString HabitWeekdayBars::textFor(const QList<int> &counts)
{
    const int best = bestOf(counts);
    const int max = counts.isEmpty() ? 0 : counts[best];
    if (max <= 0)
        return QStringLiteral("Not enough data yet.");
    // best also indexes the seven day names, so the highest count has to be among the first seven
    // entries.
    return QStringLiteral("%1 — %2 check-in%3")
        .arg(dayNames()[best])
        .arg(max)
        .arg(max == 1 ? QString() : QStringLiteral("s"));
}

qreal HabitWeekdayBars::barHeight(int count, int max)
{
    // Even a zero keeps a 4 px stub. With a maximum of 5, a count of 3 gives 34 and the maximum
    // 54, which fits above the base line at 56.
    return max <= 0 ? 4 : 4 + 50.0 * count / max;
}

void HabitWeekdayBars::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int best = bestOf(m_counts);
    const int max = m_counts.isEmpty() ? 0 : m_counts[best];
    const qreal slot = width() / 7.0;
    const qreal base = 56;
    QFont font = look.font(TextRole::LabelSmall);
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < 7 && i < m_counts.size(); ++i) {
        const qreal h = barHeight(m_counts[i], max);
        const QRectF bar(slot * i + 6, base - h, slot - 12, h);
        QColor colour = m_colour;
        // With nothing counted every bar stays pale; on a tie only the first is strong.
        if (!(i == best && max > 0))
            colour.setAlphaF(0.35);
        QPainterPath path;
        // The radius is held to half the height: a 4 px stub gets 2.
        path.addRoundedRect(bar, std::min<qreal>(4, h / 2), std::min<qreal>(4, h / 2));
        painter.fillPath(path, colour);
        painter.setPen(look.ios().secondaryLabel);
        painter.drawText(QRectF(slot * i, base + 4, slot, 18), Qt::AlignHCenter | Qt::AlignTop, dayNames()[i].left(3));
    }
}

} // namespace zelmo
