/*
 * Paints the journal's cover, paper with a shaded spine, ruled lines, the date and a title, from a
 * few values taken off a widget's look. The colour methods choose between a dark and a light
 * value; draw uses most of them, while back and shadeStrength feed the shader in PageCurl::frame.
 * Positions follow from the size handed to draw, with limits for small and large covers.
 */
#include "journal/page_paper.h"

#include "core/date_text.h"
#include "widgets/look.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace zelmo {

namespace {

// One line at x whose bottom edge sits at y, cut with an ellipsis.
void drawLine(QPainter &painter, const QFont &font, const QString &text, qreal x, qreal bottom, qreal width)
{
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    painter.setFont(font);
    // drawText places the baseline, so the descent is taken off to let the line's lower edge rest
    // on bottom.
    painter.drawText(QPointF(x, bottom - metrics.descent()), shown);
}

} // namespace

PagePaper PagePaper::of(const QWidget *widget)
{
    const Look &look = Look::of(widget);
    // A look scaled to 2.0 gives 1.4 here, while 1.2 stays 1.2.
    return {look.isDark(), look.accent(), std::min(look.textScale(), maxTextScale)};
}

QColor PagePaper::paper() const
{
    return QColor::fromRgba(dark ? 0xFF2B2722 : 0xFFFCF8EE);
}

QColor PagePaper::line() const
{
    QColor color = dark ? QColor(Qt::white) : QColor::fromRgba(0xFF5B7BA6);
    color.setAlphaF(dark ? 0.09f : 0.22f);
    return color;
}

QColor PagePaper::dateInk() const
{
    return QColor::fromRgba(dark ? 0xFFB5AC9D : 0xFF7A705F);
}

qreal PagePaper::spineShade() const
{
    return dark ? 0.35 : 0.12;
}

QColor PagePaper::back() const
{
    return QColor::fromRgba(dark ? 0xFF37322B : 0xFFF1EADA);
}

float PagePaper::shadeStrength() const
{
    return dark ? 0.55f : 0.32f;
}

void PagePaper::draw(QPainter &painter, const QSizeF &size, const QDate &day) const
{
    const qreal w = size.width();
    const qreal h = size.height();
    const QRectF all(QPointF(0, 0), size);
    painter.fillRect(all, paper());

    // The shadow ends at 56 for a width of 400 and never goes past 60. Beyond its end the gradient
    // keeps its last colour, fully clear, so filling the whole page tints the strip alone.
    QLinearGradient spine(0, 0, std::min(0.14 * w, 60.0), 0);
    QColor shade(Qt::black);
    shade.setAlphaF(float(spineShade()));
    spine.setColorAt(0, shade);
    shade.setAlphaF(0);
    spine.setColorAt(1, shade);
    painter.fillRect(all, spine);

    const qreal margin = std::max(0.12 * w, 36.0);
    // At 400 by 500 the margin is 48 and the first rule lies at 150. The rules then follow every
    // 34 down to 456, as 490 would pass the limit of 484.
    const qreal first = std::min(0.3 * h, 170.0);
    painter.setPen(QPen(line(), 1));
    for (qreal y = first; y < h - 16; y += 34)
        painter.drawLine(QPointF(margin - 8, y), QPointF(w - 20, y));

    // A cover narrower than margin plus 20 would give a negative width, so it stops at 0.
    const qreal textWidth = std::max(w - margin - 20, 0.0);
    QFont dateFont(QStringLiteral("Inter"));
    // Qt refuses pixel sizes of 0 or less, hence the floor of 1. At scale 1.4 the date is 20
    // pixels, rounded from 19.6.
    dateFont.setPixelSize(std::max(1, qRound(14 * textScale)));
    painter.setPen(dateInk());
    drawLine(painter, dateFont, DateText::format(day, QStringLiteral("EEEE, d MMMM")), margin, first - 58, textWidth);

    QFont titleFont(QStringLiteral("Inter Display"));
    titleFont.setPixelSize(std::max(1, qRound(38 * textScale)));
    titleFont.setBold(true);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.6 * textScale);
    painter.setPen(accent);
    // With the first rule at 150 the title's lower edge is at 142, and the date's at 92.
    drawLine(painter, titleFont, QStringLiteral("Journal"), margin, first - 8, textWidth);
}

} // namespace zelmo
