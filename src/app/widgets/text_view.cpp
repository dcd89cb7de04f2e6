#include "widgets/text_view.h"

#include "widgets/look.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace zelmo {

TextView::TextView(const QString &text, TextRole role, Ink ink, QWidget *parent)
    : QWidget(parent), m_text(text), m_role(role), m_ink(ink)
{
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TextView::changed()
{
    updateGeometry();
    update();
}

void TextView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    changed();
}

void TextView::setRole(TextRole role)
{
    m_role = role;
    changed();
}

void TextView::setInk(Ink ink)
{
    m_ink = ink;
    m_color.reset();
    update();
}

void TextView::setColor(const QColor &colour)
{
    m_color = colour;
    update();
}

void TextView::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void TextView::setSize(qreal px)
{
    m_size = px;
    changed();
}

void TextView::setWeight(int weight)
{
    m_weight = weight;
    changed();
}

void TextView::setLetterSpacing(qreal px)
{
    m_letterSpacing = px;
    changed();
}

void TextView::setMaxLines(int lines)
{
    m_maxLines = std::max(0, lines);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(m_maxLines != 1);
    setSizePolicy(policy);
    changed();
}

void TextView::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TextView::setUpperCase(bool on)
{
    m_upper = on;
    changed();
}

void TextView::setTabularFigures(bool on)
{
    m_tabular = on;
    changed();
}

TextStyle TextView::effectiveStyle() const
{
    TextStyle style = Look::of(this).style(m_role);
    if (m_size)
        style.size = *m_size;
    if (m_weight)
        style.weight = *m_weight;
    if (m_letterSpacing)
        style.letterSpacing = *m_letterSpacing;
    return style;
}

QFont TextView::effectiveFont() const
{
    return Look::of(this).font(effectiveStyle());
}

QColor TextView::effectiveColor() const
{
    QColor colour = m_color ? *m_color : Look::of(this).ink(m_ink);
    colour.setAlphaF(colour.alphaF() * float(m_opacity));
    return colour;
}

QString TextView::shownText() const
{
    return m_upper ? m_text.toUpper() : m_text;
}

qreal TextView::advance(const QFontMetricsF &metrics, const QString &line) const
{
    if (!m_tabular)
        return metrics.horizontalAdvance(line);
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    qreal width = 0;
    for (const QChar ch : line)
        width += ch.isDigit() ? digit : metrics.horizontalAdvance(ch);
    return width;
}

qreal TextView::naturalWidth() const
{
    const QFontMetricsF metrics(effectiveFont());
    qreal widest = 0;
    for (const QString &line : shownText().split(QLatin1Char('\n')))
        widest = std::max(widest, advance(metrics, line));
    return std::ceil(widest);
}

QStringList TextView::linesFor(qreal width) const
{
    const QString text = shownText();
    const QFont font = effectiveFont();
    const QFontMetricsF metrics(font);
    if (m_maxLines == 1) {
        const QString line = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (advance(metrics, line) <= width + 0.5)
            return {line};
        return {metrics.elidedText(line, Qt::ElideRight, width)};
    }
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest of the text, cut.
            const QString rest = text.mid(line.textStart()).replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

int TextView::heightForWidth(int width) const
{
    const TextStyle style = effectiveStyle();
    const Look &look = Look::of(this);
    const int count = m_maxLines == 1 ? 1 : int(linesFor(width).size());
    return int(std::ceil(count * style.lineSpacing(look.textScale(), look.boldText())));
}

QSize TextView::sizeHint() const
{
    const qreal width = naturalWidth();
    const int w = int(std::ceil(width));
    return QSize(w, heightForWidth(std::max(w, 1)));
}

QSize TextView::minimumSizeHint() const
{
    if (m_maxLines == 1)
        return QSize(0, heightForWidth(1));
    return QSize(0, heightForWidth(std::max(width(), 1)));
}

void TextView::drawLine(QPainter &painter, const QFontMetricsF &metrics, const QString &line, qreal x,
                        qreal baseline) const
{
    if (!m_tabular) {
        painter.drawText(QPointF(x, baseline), line);
        return;
    }
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    for (const QChar ch : line) {
        if (ch.isDigit()) {
            const qreal w = metrics.horizontalAdvance(ch);
            painter.drawText(QPointF(x + (digit - w) / 2, baseline), QString(ch));
            x += digit;
        } else {
            painter.drawText(QPointF(x, baseline), QString(ch));
            x += metrics.horizontalAdvance(ch);
        }
    }
}

void TextView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Look &look = Look::of(this);
    const TextStyle style = effectiveStyle();
    const QFont font = look.font(style);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(effectiveColor());
    const qreal spacing = style.lineSpacing(look.textScale(), look.boldText());
    const QStringList lines = linesFor(width());
    const qreal total = spacing * lines.size();
    qreal top = 0;
    if (m_alignment & Qt::AlignVCenter)
        top = (height() - total) / 2;
    else if (m_alignment & Qt::AlignBottom)
        top = height() - total;
    for (int i = 0; i < lines.size(); ++i) {
        const qreal w = advance(metrics, lines[i]);
        qreal x = 0;
        if (m_alignment & Qt::AlignHCenter)
            x = (width() - w) / 2;
        else if (m_alignment & Qt::AlignRight)
            x = width() - w;
        const qreal baseline = top + i * spacing + (spacing - metrics.height()) / 2 + metrics.ascent();
        drawLine(painter, metrics, lines[i], x, baseline);
    }
}

bool TextView::event(QEvent *event)
{
    if (event->type() == Look::changeEvent())
        changed();
    return QWidget::event(event);
}

} // namespace zelmo
