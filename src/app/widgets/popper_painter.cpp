#include "widgets/popper_painter.h"

#include "core/curves.h"
#include "widgets/confetti.h"
#include "widgets/dirty_cells.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace zelmo {

namespace {

constexpr qreal lean = 0.5; // rad towards the middle
constexpr qreal coneLength = 92;
constexpr qreal fadeStart = 2.3;
constexpr qreal fadeLength = 0.7;
constexpr int streamerPoints = 23;

qreal clamp01(qreal v)
{
    return std::clamp(v, qreal(0), qreal(1));
}

// Bezier curves are solved numerically: make each once.
const QEasingCurve &easeIn()
{
    static const QEasingCurve curve = Curves::easeIn();
    return curve;
}
const QEasingCurve &easeOutCubic()
{
    static const QEasingCurve curve = Curves::easeOutCubic();
    return curve;
}
const QEasingCurve &easeInCubic()
{
    static const QEasingCurve curve = Curves::easeInCubic();
    return curve;
}
const QEasingCurve &easeOutBack()
{
    static const QEasingCurve curve = Curves::easeOutBack();
    return curve;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(clamp01(alpha)));
    return color;
}

struct Scene {
    QPainter &painter;
    QTransform base;
    QSizeF window;
    qreal s;
    qreal opacity;
};

// The blast's glow around the mouth, none once it is over.
qreal blastRadius(qreal since, qreal s)
{
    const qreal q = clamp01(since / 0.32);
    return q >= 1 ? 0 : (14 + 62 * easeOutCubic().valueForProgress(q)) * s;
}

void blast(Scene &scene, QPointF mouth, qreal since)
{
    const qreal q = clamp01(since / 0.32);
    const qreal r = blastRadius(since, scene.s);
    if (r <= 0)
        return;
    QRadialGradient glow(mouth, r);
    const QColor yellow(0xFF, 0xE0, 0x8A);
    glow.setColorAt(0, withAlpha(Qt::white, 0.95 * (1 - q)));
    glow.setColorAt(0.45, withAlpha(yellow, 0.55 * (1 - q)));
    glow.setColorAt(1, withAlpha(yellow, 0));
    // It fades to nothing at its rim: no antialiasing needed, and a
    // translucent fill without it is many times cheaper.
    scene.painter.setTransform(scene.base);
    scene.painter.setRenderHint(QPainter::Antialiasing, false);
    scene.painter.setPen(Qt::NoPen);
    scene.painter.setBrush(glow);
    scene.painter.drawEllipse(mouth, r, r);
    scene.painter.setRenderHint(QPainter::Antialiasing, true);
}

// A paper's outline in its own units, flattened by hand: the painter's own
// rounded rectangles and ellipses cost three times as much to fill.
void outline(const Confetti::Paper &piece, QPolygonF &out)
{
    out.clear();
    constexpr int arcSteps = 3;
    if (piece.shape == 0) {
        const qreal radius = 0.6 * piece.width;
        constexpr int sides = 16;
        for (int i = 0; i < sides; ++i) {
            const qreal a = 2 * std::numbers::pi * i / sides;
            out.append(QPointF(std::cos(a) * radius, std::sin(a) * radius));
        }
        return;
    }
    const qreal r = 1.5;
    const qreal w = piece.width / 2 - r;
    const qreal h = piece.height / 2 - r;
    const QPointF centres[] = {{w, h}, {-w, h}, {-w, -h}, {w, -h}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= arcSteps; ++i) {
            const qreal a = (corner + qreal(i) / arcSteps) * std::numbers::pi / 2;
            out.append(centres[corner] + QPointF(std::cos(a) * r, std::sin(a) * r));
        }
    }
}

// Where a paper is t seconds after its launch; none before it and once it
// is far outside the window, where it is not drawn.
std::optional<QPointF> paperAt(const Confetti::Paper &piece, QPointF mouth, QSizeF window, qreal t)
{
    if (t <= 0)
        return std::nullopt;
    const QPointF p = piece.at(mouth, window, t);
    if (p.y() > window.height() + 20 || p.x() < -20 || p.x() > window.width() + 20)
        return std::nullopt;
    return p;
}

// A paper grows to its size over its first tenth of a second.
qreal paperGrowth(qreal t)
{
    return std::clamp(t / 0.1, 0.3, 1.0);
}

bool paper(Scene &scene, const Confetti::Paper &piece, QPointF mouth, qreal t, QPolygonF &shape)
{
    const std::optional<QPointF> at = paperAt(piece, mouth, scene.window, t);
    if (!at)
        return false;
    const QPointF p = *at;
    const qreal c = std::cos(piece.flipSpeed * t + piece.phase);
    QColor color = piece.color;
    if (c < 0)
        color = QColor::fromRgbF(color.redF() * 0.78f, color.greenF() * 0.78f, color.blueF() * 0.78f);
    const qreal g = paperGrowth(t);
    QTransform local = scene.base;
    local.translate(p.x(), p.y());
    local.rotateRadians(piece.phase + piece.spin * t);
    local.scale(g * scene.s, g * scene.s * std::max(std::abs(c), 0.12));
    outline(piece, shape);
    scene.painter.setBrush(withAlpha(color, scene.opacity));
    scene.painter.drawPolygon(local.map(shape));
    return true;
}

// A streamer's points t seconds after its launch, in the window, its head
// first.
QPolygonF streamerLine(const Confetti::Streamer &piece, QPointF mouth, QSizeF window, qreal s, qreal t)
{
    QPolygonF line;
    if (t <= 0)
        return line;
    line.reserve(streamerPoints);
    for (int k = 0; k < streamerPoints; ++k) {
        const qreal tk = t - 0.013 * k * (1 + 0.9 * t);
        if (tk < 0)
            break;
        const qreal w = std::sin(0.85 * k + 7 * t + piece.phase) * piece.wave * s * (0.4 + 0.6 * k / 22.0);
        line.append(piece.at(mouth, window, tk) + QPointF(w, 0.35 * w));
    }
    return line;
}

qreal streamerWidth(qreal s)
{
    return 3.2 * s;
}

void streamer(Scene &scene, const Confetti::Streamer &piece, QPointF mouth, qreal t)
{
    QPolygonF line = streamerLine(piece, mouth, scene.window, scene.s, t);
    if (line.size() < 2)
        return;
    line = scene.base.map(line);
    // Flat segments with a round dot on every point look like a polyline
    // with round caps and joins and stay on the rasterizer's fast path; a
    // translucent polyline is filled as one outline, several times slower.
    // While they fade, the dots would show where they overlap the
    // segments: the segments alone then, their joins too faint to tell.
    QList<QLineF> segments;
    segments.reserve(line.size() - 1);
    for (qsizetype k = 0; k + 1 < line.size(); ++k)
        segments.append(QLineF(line[k], line[k + 1]));
    const QColor color = withAlpha(piece.color, scene.opacity);
    const qreal width = streamerWidth(scene.s);
    scene.painter.setBrush(Qt::NoBrush);
    scene.painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    scene.painter.drawLines(segments);
    if (scene.opacity >= 1) {
        scene.painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        scene.painter.drawPoints(line);
    }
    scene.painter.setPen(Qt::NoPen);
}

QPainterPath conePath()
{
    QPainterPath cone;
    cone.moveTo(-7, 0);
    cone.lineTo(-25, -coneLength);
    cone.lineTo(25, -coneLength);
    cone.lineTo(7, 0);
    cone.quadTo(0, 6, -7, 0);
    cone.closeSubpath();
    return cone;
}

// The cone's parts in design units, made once: filling ready outlines is
// far cheaper per frame than clipping to the cone and stroking wide pens.
struct ConeParts {
    QPainterPath cone = conePath();
    QPainterPath stripes;
    QPainterPath shadow;
    QPainterPath shading; // the cone a little inset, so its edge stays smooth
};

const ConeParts &coneParts()
{
    static const ConeParts parts = [] {
        ConeParts p;
        QPainterPath lines;
        for (qreal y : {-86.0, -63.0, -40.0, -17.0, 6.0}) {
            lines.moveTo(-34, y + 13);
            lines.lineTo(34, y - 13);
        }
        QPainterPathStroker stroker;
        stroker.setWidth(8);
        stroker.setCapStyle(Qt::SquareCap);
        p.stripes = stroker.createStroke(lines).intersected(p.cone);
        // A shadow a little below the outline, slightly larger (one fill: a
        // translucent fill costs several opaque ones).
        QTransform below;
        below.translate(0, 2.5 - coneLength / 2);
        below.scale(54.0 / 50, 102.0 / 98);
        below.translate(0, coneLength / 2);
        p.shadow = below.map(p.cone);
        QTransform inset;
        inset.translate(0, -coneLength / 2);
        inset.scale(49.0 / 50, 91.0 / 92);
        inset.translate(0, coneLength / 2);
        p.shading = inset.map(p.cone);
        return p;
    }();
    return parts;
}

void coneBody(QPainter &painter, const QColor &color)
{
    const ConeParts &parts = coneParts();
    painter.setPen(Qt::NoPen);
    // The translucent parts go without antialiasing (many times cheaper):
    // the shadow is soft anyway and the shading lies on the cone's own edge.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(parts.shadow, withAlpha(Qt::black, 0.16));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(parts.cone, color);
    painter.fillPath(parts.stripes, QColor(0xFF, 0xD5, 0x4A));
    painter.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient light(-25, 0, 25, 0);
    light.setColorAt(0, withAlpha(Qt::black, 0.22));
    light.setColorAt(0.38, withAlpha(Qt::white, 0.28));
    light.setColorAt(1, withAlpha(Qt::black, 0.26));
    painter.fillPath(parts.shading, light);
    painter.setRenderHint(QPainter::Antialiasing, true);
}

// A popper's design units in the window at t: it rises, kicks at the pop
// and sinks again; none once it has sunk.
std::optional<QTransform> popperPlace(QSizeF window, qreal s, bool left, qreal t, qreal since, qreal bottomInset)
{
    const qreal rise = easeOutBack().valueForProgress(clamp01(t / 0.18));
    const qreal sink = easeInCubic().valueForProgress(clamp01((since - 0.75) / 0.45));
    if (sink >= 1)
        return std::nullopt;
    const qreal k = since > 0 ? std::exp(-9 * since) * std::cos(26 * since) : 0;
    QTransform local;
    if (!left) {
        local.translate(window.width(), 0);
        local.scale(-1, 1);
    }
    const qreal baseY = window.height() - bottomInset - 26;
    local.translate(30 * s, baseY + (1 - rise + sink) * (coneLength * s + bottomInset + 60));
    local.rotateRadians(lean - 0.16 * k);
    local.translate(0, 16 * k * s);
    local.scale(s, s);
    return local;
}

// What a popper's cone, rim and shadow cover, in design units.
const QRectF popperDesignBounds(QPointF(-30, -101), QPointF(30, 9));

void popper(Scene &scene, bool left, qreal t, qreal since, const QColor &color, qreal bottomInset)
{
    const std::optional<QTransform> place = popperPlace(scene.window, scene.s, left, t, since, bottomInset);
    if (!place)
        return;
    QPainter &painter = scene.painter;
    painter.setTransform(*place * scene.base);
    coneBody(painter, color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xE9, 0xA8));
    const QRectF rim(QPointF(-27, -99), QPointF(27, -85));
    painter.drawEllipse(rim);
    painter.setBrush(since > 0 ? QColor(0x4A, 0x3A, 0x22) : QColor(0xFF, 0xC9, 0x3C));
    painter.drawEllipse(rim.adjusted(3, 3, -3, -3));
}

} // namespace

qreal PopperPainter::scale(QSizeF window)
{
    return std::clamp(std::min(window.width(), window.height()) / 400.0, 0.85, 1.6);
}

QPointF PopperPainter::mouth(bool left, QSizeF window, qreal bottomInset)
{
    const qreal s = scale(window);
    const QPointF d(std::sin(lean) * coneLength * s, -std::cos(lean) * coneLength * s);
    const qreal x = 30 * s + d.x();
    const qreal y = window.height() - bottomInset - 26 + d.y();
    return {left ? x : window.width() - x, y};
}

qreal PopperPainter::confettiOpacity(qreal t)
{
    return 1 - easeIn().valueForProgress(clamp01((t - fadeStart) / fadeLength));
}

QRegion PopperPainter::region(const Frame &frame, const Confetti &confetti, const QRect &area)
{
    if (frame.window.isEmpty())
        return {};
    const qreal t = frame.progress * seconds;
    const qreal since = t - popAt;
    const qreal s = scale(frame.window);
    DirtyCells cells(area);
    constexpr qreal edge = 1.5; // antialiasing
    for (bool left : {true, false}) {
        if (since <= 0)
            break;
        const QPointF from = mouth(left, frame.window, frame.bottomInset);
        if (const qreal r = blastRadius(since, s); r > 0)
            cells.add(QRectF(from - QPointF(r, r), QSizeF(2 * r, 2 * r)));
        for (const Confetti::Streamer &piece : confetti.streamers()) {
            if (piece.left != left)
                continue;
            const QPolygonF line = streamerLine(piece, from, frame.window, s, since - piece.delay);
            const qreal half = streamerWidth(s) / 2 + edge;
            if (line.size() >= 2)
                cells.add(line.boundingRect().adjusted(-half, -half, half, half));
        }
        for (const Confetti::Paper &piece : confetti.papers()) {
            const qreal at = since - piece.delay;
            const std::optional<QPointF> p = piece.left == left ? paperAt(piece, from, frame.window, at) : std::nullopt;
            if (!p)
                continue;
            // Turned any way, a paper stays within its half diagonal.
            const qreal r = paperGrowth(at) * s *
                                std::max(0.6 * piece.width, std::hypot(piece.width, piece.height) / 2) +
                            edge;
            cells.add(QRectF(*p - QPointF(r, r), QSizeF(2 * r, 2 * r)));
        }
    }
    for (bool left : {true, false}) {
        if (const std::optional<QTransform> place = popperPlace(frame.window, s, left, t, since, frame.bottomInset))
            cells.add(place->mapRect(popperDesignBounds).adjusted(-edge, -edge, edge, edge));
    }
    return cells.region();
}

int PopperPainter::paint(QPainter &painter, const Frame &frame, const Confetti &confetti, const QList<QColor> &colors)
{
    if (frame.window.isEmpty() || colors.isEmpty())
        return 0;
    const qreal t = frame.progress * seconds;
    const qreal since = t - popAt;
    Scene scene{painter, painter.transform(), frame.window, scale(frame.window), confettiOpacity(t)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    int drawn = 0;
    QPolygonF shape;
    for (bool left : {true, false}) {
        if (since <= 0)
            break;
        const QPointF from = mouth(left, frame.window, frame.bottomInset);
        blast(scene, from, since);
        // Papers and streamers are mapped by hand onto the device.
        painter.setTransform(QTransform());
        for (const Confetti::Streamer &piece : confetti.streamers()) {
            if (piece.left == left)
                streamer(scene, piece, from, since - piece.delay);
        }
        for (const Confetti::Paper &piece : confetti.papers()) {
            if (piece.left == left && paper(scene, piece, from, since - piece.delay, shape))
                ++drawn;
        }
    }
    const int n = int(colors.size());
    popper(scene, true, t, since, colors[5 % n], frame.bottomInset);
    popper(scene, false, t, since, colors[4 % n], frame.bottomInset);
    painter.restore();
    return drawn;
}

} // namespace zelmo
