/*
 * Strokes each ring on a box inset further than the last, beginning half a stroke in so that the
 * outer ring's edge meets the edge of the area. The glow is painted first: the same arcs, drawn
 * into a padded off-screen image, blurred and laid beneath. paintGlow() and paintRings() step
 * their insets alike and share arcPen(), which keeps each glow under its arc; a change to the
 * geometry of one has to be made in the other too.
 */
#include "widgets/rings_painter.h"

#include "core/app_theme.h"

#include <QConicalGradient>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace zelmo {

namespace {

// Three box blurs in a row come close to a Gaussian of this sigma.
void blur(QImage &image, qreal sigma)
{
    // Three boxes of width w have a variance of (w * w - 1) / 4 together, which puts w at sqrt(4 *
    // sigma * sigma + 1) and the radius near half of that. Sigma 2.8 gives 2.84, so radius 3 and a
    // box 7 pixels wide. The minimum of 1 keeps a tiny sigma from blurring nothing.
    const int radius = std::max(1, int(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2)));
    const int w = image.width(), h = image.height();
    QList<QRgb> line;
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        line.resize(inner);
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> QRgb & {
                return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(o))[i]
                                  : reinterpret_cast<QRgb *>(image.scanLine(i))[o];
            };
            // The pass writes its results in place while the window still needs the old pixels
            // behind the current one, so it reads them from this copy.
            for (int i = 0; i < inner; ++i)
                line[i] = at(i);
            int sum[4] = {0, 0, 0, 0};
            auto add = [&](QRgb p, int sign) {
                sum[0] += sign * qAlpha(p);
                sum[1] += sign * qRed(p);
                sum[2] += sign * qGreen(p);
                sum[3] += sign * qBlue(p);
            };
            // Fills the window for pixel 0; positions outside the line repeat its edge pixel.
            for (int i = -radius; i <= radius; ++i)
                add(line[std::clamp(i, 0, inner - 1)], 1);
            const int n = 2 * radius + 1;
            for (int i = 0; i < inner; ++i) {
                // The channels are premultiplied and averaged as they are, so transparent pixels
                // add no colour of their own.
                at(i) = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
                // Slides the window instead of adding it up again, so the cost per pixel does not
                // grow with the radius. With radius 3, going from pixel 10 to 11 drops pixel 7 and
                // takes in pixel 14.
                add(line[std::clamp(i - radius, 0, inner - 1)], -1);
                add(line[std::clamp(i + radius + 1, 0, inner - 1)], 1);
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

QPen arcPen(const QRectF &box, const RingSpec &ring, qreal fraction, qreal stroke)
{
    const QColor end = ring.color2.value_or(blend(ring.color, Qt::white, 0.28));
    // Qt's conical gradient runs counter-clockwise from its angle; the arc
    // runs clockwise from twelve o'clock, so the stops are mirrored.
    QConicalGradient gradient(box.center(), 90);
    const qreal span = std::clamp(std::max(fraction, 0.01 / (2 * std::numbers::pi)), 0.0, 1.0);
    // With the stops mirrored, the arc covers endAt to 1. A fraction of 0.75 starts at stop 1 and
    // ends at 0.25; stops 0 to 0.25 lie in the open part, which is split at 0.125 between the two
    // cap colours.
    const qreal endAt = 1 - span;
    if (endAt > 0.02) {
        // Past the arc's ends the caps keep the colour of their end: the
        // start cap the first colour, the end cap the last.
        gradient.setColorAt(0, ring.color);
        gradient.setColorAt(endAt / 2, ring.color);
        gradient.setColorAt(endAt / 2 + 0.001, end);
        gradient.setColorAt(endAt, end);
    } else {
        // The ring is all but closed and has no open part to split, so the end colour meets the
        // first one at twelve o'clock.
        gradient.setColorAt(0, end);
    }
    gradient.setColorAt(1, ring.color);
    return QPen(QBrush(gradient), stroke, Qt::SolidLine, Qt::RoundCap);
}

} // namespace

void RingsPainter::paint(QPainter &painter, const QSizeF &size) const
{
    paintGlow(painter, size);
    paintRings(painter, size);
}

void RingsPainter::paintGlow(QPainter &painter, const QSizeF &size) const
{
    if (glow <= 0)
        return;
    const qreal sigma = stroke * 0.7 * glow;
    // Three sigmas on each side, past which a Gaussian has almost nothing left. Stroke 4 with glow
    // 1 gives 8.4, rounded up to 9 pixels.
    const int pad = int(std::ceil(glowReach()));
    QImage layer(QSize(int(std::ceil(size.width())) + 2 * pad, int(std::ceil(size.height())) + 2 * pad),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    bool any = false;
    {
        // The inner block ends this painter before blur() changes the image's pixels.
        QPainter glowPainter(&layer);
        glowPainter.setRenderHint(QPainter::Antialiasing);
        glowPainter.translate(pad, pad);
        qreal inset = stroke / 2;
        for (const RingSpec &ring : rings) {
            const QRectF box(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset);
            const qreal f = std::clamp(ring.fraction, 0.0, 1.0);
            // Round caps would make a visible dot of even the shortest arc, so a fraction this
            // close to 0 draws none.
            if (f > 0.002) {
                glowPainter.setPen(arcPen(box, ring, f, stroke));
                glowPainter.drawArc(box, 90 * 16, -int(std::lround(f * 360 * 16)));
                any = true;
            }
            inset += stroke + gap;
        }
    }
    // Without an arc the layer is empty, and the blur, the costly step, is spared.
    if (!any)
        return;
    blur(layer, sigma);
    // The offset undoes the translation by pad above, so the glow lands exactly beneath its rings.
    painter.drawImage(QPointF(-pad, -pad), layer);
}

void RingsPainter::paintRings(QPainter &painter, const QSizeF &size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // With stroke 10 and gap 2 the insets run 5, 17, 29.
    qreal inset = stroke / 2;
    for (const RingSpec &ring : rings) {
        const QRectF box(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset);
        QColor track = ring.color;
        track.setAlphaF(0.18f);
        painter.setPen(QPen(track, stroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box);
        const qreal f = std::clamp(ring.fraction, 0.0, 1.0);
        if (f > 0.002) {
            // From twelve o'clock, clockwise (Qt's angles run the other way).
            painter.setPen(arcPen(box, ring, f, stroke));
            painter.drawArc(box, 90 * 16, -int(std::lround(f * 360 * 16)));
        }
        inset += stroke + gap;
    }
    painter.restore();
}

bool RingsPainter::shouldRepaint(const RingsPainter &old) const
{
    if (stroke != old.stroke || glow != old.glow || rings.size() != old.rings.size())
        return true;
    for (qsizetype i = 0; i < rings.size(); ++i) {
        if (rings[i].fraction != old.rings[i].fraction || rings[i].color != old.rings[i].color)
            return true;
    }
    return false;
}

} // namespace zelmo
