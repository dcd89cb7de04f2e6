/*
 * Draws a value and its unit with all digits given equal width, so a counting number does not
 * shift sideways as its digits change. While m_format is set the text comes from the tween's
 * current number, otherwise from m_text. naturalWidth() measures that text for both the size hint
 * and fitScale(), and paintEvent() draws it with the same measure, scaled as a whole.
 */
#include "widgets/value_line.h"

#include "widgets/count_tween.h"
#include "widgets/look.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zelmo {

namespace {

constexpr int unitGap = 4;

qreal tabularAdvance(const QFontMetricsF &metrics, const QString &text)
{
    // The widest of the ten digits sets the cell for all of them, so "111" takes as much room as
    // "888".
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    qreal width = 0;
    for (const QChar ch : text)
        width += ch.isDigit() ? digit : metrics.horizontalAdvance(ch);
    return width;
}

void drawTabular(QPainter &painter, const QFontMetricsF &metrics, const QString &text, qreal x, qreal baseline)
{
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    // The cells must match those of tabularAdvance(), which decides where the unit starts.
    for (const QChar ch : text) {
        const qreal w = ch.isDigit() ? digit : metrics.horizontalAdvance(ch);
        // Centres the character in its cell: a digit 6 wide in a cell of 8 starts 1 further right.
        // Other characters fill their own width and are not shifted.
        painter.drawText(QPointF(x + (w - metrics.horizontalAdvance(ch)) / 2, baseline), QString(ch));
        x += w;
    }
}

} // namespace

ValueLine::ValueLine(TextStyle (*style)(const Look &), QWidget *parent)
    : QWidget(parent), m_style(style), m_tween(new CountTween(this))
{
    // The layout ignores the hint's width, so a long value shrinks instead of pushing its
    // neighbours.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(m_tween, &CountTween::changed, this, qOverload<>(&QWidget::update));
}

void ValueLine::setText(const QString &text)
{
    // Without a format shownText() returns m_text, even if the tween is still counting.
    m_format = nullptr;
    m_text = text;
    setAccessibleName(text);
    update();
}

void ValueLine::setNumber(double number, std::function<QString(double)> format)
{
    m_format = std::move(format);
    m_tween->setValue(number);
    // The accessible name takes the final number at once, not the steps of the count.
    setAccessibleName(m_format(number));
    update();
}

void ValueLine::setUnit(const QString &unit)
{
    m_unit = unit;
    // The unit is part of the natural width, so the layout has to ask for the hint again.
    updateGeometry();
    update();
}

QString ValueLine::shownText() const
{
    return m_format ? m_format(m_tween->shown()) : m_text;
}

qreal ValueLine::naturalWidth() const
{
    const Look &look = Look::of(this);
    qreal w = tabularAdvance(QFontMetricsF(look.font(m_style(look))), shownText());
    if (!m_unit.isEmpty())
        w += unitGap + QFontMetricsF(look.font(TextRole::BodyLarge)).horizontalAdvance(m_unit);
    return w;
}

qreal ValueLine::fitScale() const
{
    const qreal natural = naturalWidth();
    // A natural width of 200 in a widget 150 wide gives 0.75; anything that fits stays at 1.
    return natural > width() && natural > 0 ? width() / natural : 1.0;
}

QSize ValueLine::sizeHint() const
{
    const Look &look = Look::of(this);
    const QFontMetricsF metrics(look.font(m_style(look)));
    return QSize(int(std::ceil(naturalWidth())), int(std::ceil(metrics.height())));
}

QSize ValueLine::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void ValueLine::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    const TextStyle style = m_style(look);
    const QFont valueFont = look.font(style);
    const QFontMetricsF valueMetrics(valueFont);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal s = fitScale();
    // Centres the scaled line: in a height of 40, a font 20 high with an ascent of 16 at scale 1
    // has its baseline at 10 + 16 = 26.
    const qreal baseline = (height() - valueMetrics.height() * s) / 2 + valueMetrics.ascent() * s;
    // Moving to the baseline before scaling keeps it and the left edge in place; all that follows,
    // the unit's gap included, is in unscaled units.
    painter.translate(0, baseline);
    painter.scale(s, s);
    painter.setFont(valueFont);
    painter.setPen(style.color);
    const QString text = shownText();
    drawTabular(painter, valueMetrics, text, 0, 0);
    if (!m_unit.isEmpty()) {
        painter.setFont(look.font(TextRole::BodyLarge));
        painter.setPen(look.ios().secondaryLabel);
        painter.drawText(QPointF(tabularAdvance(valueMetrics, text) + unitGap, 0), m_unit);
    }
}

bool ValueLine::event(QEvent *event)
{
    // The fonts come from the Look, so a change of it can alter the size hint.
    if (event->type() == Look::changeEvent())
        updateGeometry();
    return QWidget::event(event);
}

} // namespace zelmo
