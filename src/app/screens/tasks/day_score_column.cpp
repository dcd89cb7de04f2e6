/*
 * Draws one day as a bar with the weekday's first letter beneath it. setScore stores the day,
 * turns its score into a target height and sends m_grow there; each step of that animation asks
 * for a repaint, and paintEvent reads the height of the moment from it. Colours and font are
 * looked up from Look at each painting.
 */
#include "screens/tasks/day_score_column.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/look.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

namespace zelmo {

DayScoreColumn::DayScoreColumn(QWidget *parent) : QWidget(parent), m_grow(new Animation(this, Curves::easeOutCubic()))
{
    connect(m_grow, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
}

qreal DayScoreColumn::barHeightFor(std::optional<double> score)
{
    // A day with no plan gets the same height as a score of 0, namely least; barColor tells the
    // two apart. A score of 0.5 gives least plus half of span, and scores outside 0 to 1 are
    // clamped.
    return least + span * std::clamp(score.value_or(0.0), 0.0, 1.0);
}

void DayScoreColumn::setScore(const DayScore &score, bool today)
{
    m_score = score;
    m_today = today;
    const QLocale locale;
    const QString name = locale.dayName(score.day.date().dayOfWeek(), QLocale::LongFormat);
    setAccessibleName(name + QStringLiteral(": ") +
                      (score.score ? QStringLiteral("%1 percent").arg(std::lround(*score.score * 100))
                                   : QStringLiteral("nothing planned")));
    const qreal target = barHeightFor(score.score);
    // The first score is placed at once, without growing; later ones animate for as long as the
    // look's motion settings give, and a time of 0 jumps.
    const int ms = m_placed ? Look::of(this).motion().ms(growMs) : 0;
    if (ms > 0)
        m_grow->animateTo(target, ms);
    else
        m_grow->jumpTo(target);
    m_placed = true;
    // Needed even when the height stays the same, as the letter, the colour or the today mark may
    // have changed.
    update();
}

qreal DayScoreColumn::shownBarHeight() const
{
    return m_grow->value();
}

QColor DayScoreColumn::barColor() const
{
    const Look &look = Look::of(this);
    if (!m_score.score)
        return look.ios().fill;
    QColor accent = look.accent();
    if (!m_today)
        accent.setAlphaF(0.45f);
    return accent;
}

QString DayScoreColumn::letter() const
{
    return QLocale().dayName(m_score.day.date().dayOfWeek(), QLocale::ShortFormat).left(1);
}

QFont DayScoreColumn::letterFont() const
{
    QFont font = Look::of(this).font(TextRole::LabelSmall);
    font.setWeight(m_today ? QFont::Bold : QFont::Medium);
    return font;
}

QSize DayScoreColumn::sizeHint() const
{
    return QSize(barWidth, least + span + letterGap + QFontMetrics(letterFont()).height());
}

void DayScoreColumn::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = letterFont();
    const int letterHeight = QFontMetrics(font).height();
    const qreal bottom = height() - letterHeight - letterGap;
    // The bar is drawn at least `least` high, even if the animation's value is lower.
    const qreal h = std::max(shownBarHeight(), qreal(least));
    painter.setPen(Qt::NoPen);
    painter.setBrush(barColor());
    painter.drawRoundedRect(QRectF((width() - barWidth) / 2.0, bottom - h, barWidth, h), radius, radius);
    painter.setFont(font);
    painter.setPen(m_today ? look.accent() : look.ios().secondaryLabel);
    painter.drawText(QRectF(0, height() - letterHeight, width(), letterHeight), Qt::AlignCenter, letter());
}

} // namespace zelmo
