/*
 * Measures, wraps and paints plain text in a theme style, with a line limit, eliding and digits of
 * equal width. What it measures is kept in a Layout, built on demand for the current Look. Setters
 * that affect measuring go through changed(), which drops that cache and asks for a new geometry,
 * while those for colour, opacity and alignment only repaint. Size hints and painting both break
 * text through linesFor(), so the height asked for fits the lines drawn.
 */
#include "widgets/text_view.h"

#include "widgets/look.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QVarLengthArray>

#include <cmath>

namespace zelmo {

// Holds for one Look at one revision and for one set of text and style. layout() checks the first
// two; every setter that touches the others must call changed().
struct TextView::Layout {
    Layout(const Look &look, const TextStyle &style)
        : look(&look),
          revision(look.revision()),
          font(look.font(style)),
          metrics(font),
          spacing(style.lineSpacing(look.textScale(), look.boldText()))
    {
        for (char c = '0'; c <= '9'; ++c)
            digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    }

    const Look *look;
    int revision;
    QFont font;
    QFontMetricsF metrics;
    qreal spacing;
    // The widest digit, which every digit takes with tabular figures.
    qreal digit = 0;
    // Empty until naturalWidth() is first asked for.
    std::optional<qreal> natural;
    // The lines at the widths asked for lately, the latest first.
    QVarLengthArray<std::pair<qreal, QStringList>, 3> lines;
};

TextView::TextView(const QString &text, TextRole role, Ink ink, QWidget *parent)
    : QWidget(parent), m_text(text), m_role(role), m_ink(ink)
{
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Defaulted here, where Layout is complete, because a std::unique_ptr cannot destroy a type that
// is only declared.
TextView::~TextView() = default;

void TextView::changed()
{
    m_layout.reset();
    updateGeometry();
    update();
}

TextView::Layout &TextView::layout() const
{
    const Look &look = Look::of(this);
    // A rebuild destroys the old Layout, so a reference from here must not be kept past a setter
    // or a change of look.
    if (!m_layout || m_layout->look != &look || m_layout->revision != look.revision())
        m_layout = std::make_unique<Layout>(look, effectiveStyle());
    return *m_layout;
}

void TextView::setText(const QString &text)
{
    // Setting the same text again keeps the cached lines and causes no new layout.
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
    // The latest call wins: an ink drops the colour set before it, and a colour hides the ink.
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
    // 0 means no limit, and negative counts are taken as 0.
    m_maxLines = std::max(0, lines);
    QSizePolicy policy = sizePolicy();
    // A single line is cut rather than wrapped, so its height does not depend on the width.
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
    return layout().font;
}

QColor TextView::effectiveColor() const
{
    QColor colour = m_color ? *m_color : Look::of(this).ink(m_ink);
    // The opacity multiplies the colour's own alpha: 0.5 on a half-transparent colour gives 0.25.
    colour.setAlphaF(colour.alphaF() * float(m_opacity));
    return colour;
}

QString TextView::shownText() const
{
    return m_upper ? m_text.toUpper() : m_text;
}

qreal TextView::advance(const Layout &layout, const QString &line) const
{
    if (!m_tabular)
        return layout.metrics.horizontalAdvance(line);
    // Adds up character by character exactly as drawLine() steps, or aligned text would be drawn
    // off its place.
    qreal width = 0;
    for (const QChar ch : line)
        width += ch.isDigit() ? layout.digit : layout.metrics.horizontalAdvance(ch);
    return width;
}

qreal TextView::naturalWidth() const
{
    Layout &l = layout();
    if (!l.natural) {
        qreal widest = 0;
        for (const QString &line : shownText().split(QLatin1Char('\n')))
            widest = std::max(widest, advance(l, line));
        // Rounded up so that a view given this width in whole pixels holds its widest line.
        l.natural = std::ceil(widest);
    }
    return *l.natural;
}

QStringList TextView::linesFor(qreal width) const
{
    Layout &l = layout();
    for (qsizetype i = 0; i < l.lines.size(); ++i) {
        if (l.lines[i].first == width)
            return l.lines[i].second;
    }
    QStringList lines = breakLines(l, width);
    // Dropping the oldest entry when full keeps the list within its inline room of three: after
    // widths 100, 200 and 300, asking for 400 drops 100.
    if (l.lines.size() == l.lines.capacity())
        l.lines.removeLast();
    l.lines.insert(l.lines.begin(), {width, lines});
    return lines;
}

QStringList TextView::breakLines(const Layout &l, qreal width) const
{
    const QString text = shownText();
    if (m_maxLines == 1) {
        const QString line = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Half a pixel of overflow is let pass, so a line of 80.4 in a width of 80 is shown whole,
        // not elided.
        if (advance(l, line) <= width + 0.5)
            return {line};
        return {l.metrics.elidedText(line, Qt::ElideRight, width)};
    }
    QStringList lines;
    QTextLayout layout(text, l.font);
    QTextOption option;
    // A word longer than the width is broken inside rather than left to run over the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line has no length until its width is set, so this must come before textLength() is
        // read.
        line.setLineWidth(width);
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest of the text, cut.
            const QString rest = text.mid(line.textStart()).replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines.append(l.metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // The space at a wrap belongs to the line before it; left in, it would push centred and
        // right-aligned lines to the left.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // There is at least one line, so an empty view still keeps the height of one.
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

qreal TextView::lineSpacing() const
{
    return layout().spacing;
}

qreal TextView::lineAdvance(const QString &line) const
{
    return advance(layout(), line);
}

int TextView::heightForWidth(int width) const
{
    const int count = m_maxLines == 1 ? 1 : int(linesFor(width).size());
    // Rounded up once for the whole block: three lines of 20.4 make 61.2, so 62.
    return int(std::ceil(count * layout().spacing));
}

QSize TextView::sizeHint() const
{
    const qreal width = naturalWidth();
    const int w = int(std::ceil(width));
    return QSize(w, heightForWidth(std::max(w, 1)));
}

QSize TextView::minimumSizeHint() const
{
    // The minimum width is 0, so a layout may squeeze the text. With wrapping the height is taken
    // at the current width, as a width near 0 would put about one character on each line.
    if (m_maxLines == 1)
        return QSize(0, heightForWidth(1));
    return QSize(0, heightForWidth(std::max(width(), 1)));
}

void TextView::drawLine(QPainter &painter, const Layout &l, const QString &line, qreal x, qreal baseline) const
{
    if (!m_tabular) {
        painter.drawText(QPointF(x, baseline), line);
        return;
    }
    for (const QChar ch : line) {
        const qreal w = l.metrics.horizontalAdvance(ch);
        if (ch.isDigit()) {
            // Centres the digit in its cell: one 6 px wide in a 10 px cell starts 2 px in, and the
            // next character starts at 10.
            painter.drawText(QPointF(x + (l.digit - w) / 2, baseline), QString(ch));
            x += l.digit;
        } else {
            painter.drawText(QPointF(x, baseline), QString(ch));
            x += w;
        }
    }
}

void TextView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QStringList lines = linesFor(width());
    const Layout &l = layout();
    painter.setFont(l.font);
    painter.setPen(effectiveColor());
    const qreal total = l.spacing * lines.size();
    qreal top = 0;
    // Without either flag the block starts at the top edge.
    if (m_alignment & Qt::AlignVCenter)
        top = (height() - total) / 2;
    else if (m_alignment & Qt::AlignBottom)
        top = height() - total;
    for (int i = 0; i < lines.size(); ++i) {
        qreal x = 0;
        if (m_alignment & (Qt::AlignHCenter | Qt::AlignRight)) {
            const qreal w = advance(l, lines[i]);
            x = m_alignment & Qt::AlignHCenter ? (width() - w) / 2 : width() - w;
        }
        // Centres the font's height within the line spacing: with spacing 24, height 20 and ascent
        // 15, the first baseline is at 2 + 15 = 17.
        const qreal baseline = top + i * l.spacing + (l.spacing - l.metrics.height()) / 2 + l.metrics.ascent();
        drawLine(painter, l, lines[i], x, baseline);
    }
}

bool TextView::event(QEvent *event)
{
    // Fonts and scale may differ under the new look, so all that was measured is dropped.
    if (event->type() == Look::changeEvent())
        changed();
    return QWidget::event(event);
}

} // namespace zelmo
