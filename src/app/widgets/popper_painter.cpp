#include "widgets/popper_painter.h"

#include "core/curves.h"
#include "widgets/confetti.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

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

void blast(Scene &scene, QPointF mouth, qreal since)
{
    const qreal q = clamp01(since / 0.32);
    if (q >= 1)
        return;
    const qreal r = (14 + 62 * easeOutCubic().valueForProgress(q)) * scene.s;
    QRadialGradient glow(mouth, r);
    const QColor yellow(0xFF, 0xE0, 0x8A);
    glow.setColorAt(0, withAlpha(Qt::white, 0.95 * (1 - q)));
    glow.setColorAt(0.45, withAlpha(yellow, 0.55 * (1 - q)));
    glow.setColorAt(1, withAlpha(yellow, 0));
    scene.painter.setTransform(scene.base);
    scene.painter.setPen(Qt::NoPen);
    scene.painter.setBrush(glow);
    scene.painter.drawEllipse(mouth, r, r);
}

bool paper(Scene &scene, const Confetti::Paper &piece, QPointF mouth, qreal t)
{
    if (t <= 0)
        return false;
    const QPointF p = piece.at(mouth, scene.window, t);
    if (p.y() > scene.window.height() + 20 || p.x() < -20 || p.x() > scene.window.width() + 20)
        return false;
    const qreal c = std::cos(piece.flipSpeed * t + piece.phase);
    QColor color = piece.color;
    if (c < 0)
        color = QColor::fromRgbF(color.redF() * 0.78f, color.greenF() * 0.78f, color.blueF() * 0.78f);
    const qreal g = std::clamp(t / 0.1, 0.3, 1.0);
    QTransform local = scene.base;
    local.translate(p.x(), p.y());
    local.rotateRadians(piece.phase + piece.spin * t);
    local.scale(g * scene.s, g * scene.s * std::max(std::abs(c), 0.12));
    scene.painter.setTransform(local);
    scene.painter.setBrush(withAlpha(color, scene.opacity));
    if (piece.shape == 0) {
        const qreal radius = 0.6 * piece.width;
        scene.painter.drawEllipse(QPointF(), radius, radius);
    } else {
        scene.painter.drawRoundedRect(QRectF(-piece.width / 2, -piece.height / 2, piece.width, piece.height), 1.5, 1.5);
    }
    return true;
}

void streamer(Scene &scene, const Confetti::Streamer &piece, QPointF mouth, qreal t)
{
    if (t <= 0)
        return;
    QPolygonF line;
    line.reserve(streamerPoints);
    for (int k = 0; k < streamerPoints; ++k) {
        const qreal tk = t - 0.013 * k * (1 + 0.9 * t);
        if (tk < 0)
            break;
        const qreal w = std::sin(0.85 * k + 7 * t + piece.phase) * piece.wave * scene.s * (0.4 + 0.6 * k / 22.0);
        line.append(piece.at(mouth, scene.window, tk) + QPointF(w, 0.35 * w));
    }
    QPen pen(withAlpha(piece.color, scene.opacity), 3.2 * scene.s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    scene.painter.setTransform(scene.base);
    scene.painter.setPen(pen);
    scene.painter.setBrush(Qt::NoBrush);
    scene.painter.drawPolyline(line);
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

// A soft shadow a few pixels below the outline.
void coneShadow(QPainter &painter, const QPainterPath &cone)
{
    const QPainterPath shadow = cone.translated(0, 2.5);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(withAlpha(Qt::black, 0.05), 7 - 2 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shadow);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Qt::black, 0.12));
    painter.drawPath(shadow);
}

void coneBody(QPainter &painter, const QPainterPath &cone, const QColor &color)
{
    static const QRectF body(QPointF(-30, -coneLength), QPointF(30, 8));
    painter.save();
    painter.setClipPath(cone, Qt::IntersectClip);
    painter.fillRect(body, color);
    painter.setPen(QPen(QColor(0xFF, 0xD5, 0x4A), 8));
    for (qreal y : {-86.0, -63.0, -40.0, -17.0, 6.0})
        painter.drawLine(QPointF(-34, y + 13), QPointF(34, y - 13));
    QLinearGradient light(-25, 0, 25, 0);
    light.setColorAt(0, withAlpha(Qt::black, 0.22));
    light.setColorAt(0.38, withAlpha(Qt::white, 0.28));
    light.setColorAt(1, withAlpha(Qt::black, 0.26));
    painter.fillRect(body, light);
    painter.restore();
}

void popper(Scene &scene, bool left, qreal t, qreal since, const QColor &color, qreal bottomInset)
{
    const qreal rise = easeOutBack().valueForProgress(clamp01(t / 0.18));
    const qreal sink = easeInCubic().valueForProgress(clamp01((since - 0.75) / 0.45));
    if (sink >= 1)
        return;
    const qreal k = since > 0 ? std::exp(-9 * since) * std::cos(26 * since) : 0;
    const qreal s = scene.s;
    QTransform local = scene.base;
    if (!left) {
        local.translate(scene.window.width(), 0);
        local.scale(-1, 1);
    }
    const qreal baseY = scene.window.height() - bottomInset - 26;
    local.translate(30 * s, baseY + (1 - rise + sink) * (coneLength * s + bottomInset + 60));
    local.rotateRadians(lean - 0.16 * k);
    local.translate(0, 16 * k * s);
    local.scale(s, s);
    QPainter &painter = scene.painter;
    painter.setTransform(local);
    static const QPainterPath cone = conePath();
    coneShadow(painter, cone);
    coneBody(painter, cone, color);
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
    for (bool left : {true, false}) {
        if (since <= 0)
            break;
        const QPointF from = mouth(left, frame.window, frame.bottomInset);
        blast(scene, from, since);
        for (const Confetti::Streamer &piece : confetti.streamers()) {
            if (piece.left == left)
                streamer(scene, piece, from, since - piece.delay);
        }
        for (const Confetti::Paper &piece : confetti.papers()) {
            if (piece.left == left && paper(scene, piece, from, since - piece.delay))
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
