#include "widgets/day_clock.h"

#include "core/app_theme.h"
#include "core/curves.h"
#include "core/ios_tokens.h"
#include "core/squircle.h"
#include "core/type_scale.h"
#include "widgets/animation.h"
#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/opening_painter.h"
#include "widgets/painter_layer.h"
#include "widgets/ui_clock.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr qreal pi = std::numbers::pi;

qreal part(qreal v, qreal a, qreal b)
{
    return OpeningPainter::part(v, a, b);
}

qreal easeInCubic(qreal x)
{
    static const QEasingCurve curve = Curves::easeInCubic();
    return curve.valueForProgress(x);
}

qreal easeOutCubic(qreal x)
{
    static const QEasingCurve curve = Curves::easeOutCubic();
    return curve.valueForProgress(x);
}

qreal easeInOutCubic(qreal x)
{
    static const QEasingCurve curve = Curves::easeInOutCubic();
    return curve.valueForProgress(x);
}

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

struct SkyRow {
    qreal hour;
    QRgb top;
    QRgb bottom;
};

// Night is deep indigo, 6:00 dawn, noon clear blue, 18:00 sunset; the last
// row repeats the first so that the day closes on itself.
constexpr std::array<SkyRow, 11> skyTable{{
    {0.0, 0xFF17163F, 0xFF35338A},
    {4.5, 0xFF1F1D52, 0xFF4A3F96},
    {6.0, 0xFF6C6FC9, 0xFFFF9E7A},
    {7.2, 0xFF5A97F0, 0xFFFFC39B},
    {8.6, 0xFF3D9BFF, 0xFF7CC4FF},
    {12.0, 0xFF0A7AFF, 0xFF55B2FF},
    {15.6, 0xFF2C86F2, 0xFF74BEFF},
    {16.9, 0xFF5B83E0, 0xFFFFC08A},
    {18.0, 0xFF6A5BC4, 0xFFFF8F5E},
    {20.0, 0xFF2B2870, 0xFF5F4AA8},
    {24.0, 0xFF17163F, 0xFF35338A},
}};

struct Star {
    qreal x;
    qreal y;
    qreal radius;
};

constexpr std::array<Star, 6> stars{{
    {-24, -20, 1.3},
    {-8, -33, 1.0},
    {21, -24, 1.5},
    {31, -4, 1.0},
    {-33, 2, 1.1},
    {9, -34, 0.8},
}};

// The home shell's filled page symbols: Tasks, Habits, Money, Journal.
constexpr std::array<const char *, 4> quarterSymbols{"checkmark.circle.fill", "flame.fill", "creditcard.fill",
                                                    "book.fill"};

struct RingPair {
    QRgb first;
    QRgb second;
};

constexpr RingPair gold{0xFFFFCF4D, 0xFFFF9F2E};
constexpr RingPair violet{0xFF8E8CF5, 0xFF4A48C4};

QFont clockFont(int size)
{
    QFont font(QString::fromLatin1(TypeScale::textFamily));
    font.setPixelSize(size);
    font.setWeight(QFont::DemiBold);
    // Drawn scaled: the outlines, not hinted pixels, decide the widths.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Texts laid out once per text and style, across frames and clocks; emptied
// wholesale when it grows past about 300.
const QStaticText &text(const QString &content, const QFont &font, const QColor &colour)
{
    static QHash<QString, QStaticText> cache;
    const QString key = content + QLatin1Char('|') + QString::number(font.pixelSize()) + QLatin1Char('|') +
                        QString::number(colour.rgba()) + QLatin1Char('|') + font.family();
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 300)
        cache.clear();
    QStaticText laid(content);
    laid.setTextFormat(Qt::PlainText);
    laid.setTextOption(QTextOption(Qt::AlignLeft));
    laid.prepare(QTransform(), font);
    return *cache.insert(key, laid);
}

void drawText(QPainter &p, const QString &content, const QFont &font, const QColor &colour, QPointF topLeft)
{
    p.setFont(font);
    p.setPen(colour);
    p.drawStaticText(topLeft, text(content, font, colour));
}

QSizeF textSize(const QString &content, const QFont &font, const QColor &colour)
{
    return text(content, font, colour).size();
}

// Inter's figures are proportional, and this Qt cannot switch on its
// tabular ones: each figure is set in a cell as wide as the widest, so the
// time keeps its width as it changes.
qreal figureCell(const QFont &font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

// The text as runs of figures and of everything else.
QStringList runs(const QString &content)
{
    QStringList out;
    for (const QChar ch : content) {
        if (!out.isEmpty() && out.last().back().isDigit() == ch.isDigit())
            out.last().append(ch);
        else
            out.append(QString(ch));
    }
    return out;
}

qreal tabularWidth(const QString &content, const QFont &font, const QColor &colour)
{
    const qreal cell = figureCell(font);
    qreal width = 0;
    for (const QString &run : runs(content))
        width += run.front().isDigit() ? cell * run.size() : textSize(run, font, colour).width();
    return width;
}

void drawTabular(QPainter &p, const QString &content, const QFont &font, const QColor &colour, QPointF topLeft)
{
    const qreal cell = figureCell(font);
    for (const QString &run : runs(content)) {
        if (!run.front().isDigit()) {
            drawText(p, run, font, colour, topLeft);
            topLeft.rx() += textSize(run, font, colour).width();
            continue;
        }
        for (const QChar digit : run) {
            const QString figure(digit);
            drawText(p, figure, font, colour, topLeft + QPointF((cell - textSize(figure, font, colour).width()) / 2, 0));
            topLeft.rx() += cell;
        }
    }
}

// A quarter symbol centred on the origin.
void drawSymbol(QPainter &p, int index, qreal opacity)
{
    if (opacity <= 0)
        return;
    const QString name = QString::fromLatin1(quarterSymbols[size_t(((index % 4) + 4) % 4)]);
    PainterLayer::draw(p, QRectF(-36, -36, 72, 72), opacity, [&name](QPainter &layer) {
        Icons::paint(layer, name, QRectF(-18, -18, 36, 36), Qt::white);
    });
}

// The ring's paint: a sweep from the first colour at 6 o'clock round to the
// second, clockwise, each blended towards white by g.
QPen ringPen(const RingPair &pair, qreal width, qreal g)
{
    const QColor first = blend(argb(pair.first), Qt::white, g);
    const QColor second = blend(argb(pair.second), Qt::white, g);
    // Qt's sweep runs counter-clockwise from its angle: the stops run
    // backwards from 6 o'clock (270 degrees).
    QConicalGradient sweep(QPointF(0, 0), 270);
    sweep.setColorAt(0, first);
    sweep.setColorAt(1 - 0.97, second);
    sweep.setColorAt(1, first);
    return QPen(QBrush(sweep), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

} // namespace

DayClock::DayClock(qreal size, QWidget *parent) : QWidget(parent), m_size(size), m_end(new Animation(this))
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    // A picture only: nothing for a screen reader to say.
    setAccessibleName(QString());
    connect(m_end, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_end, &Animation::finished, this, [this] {
        if (m_ended)
            return;
        m_ended = true;
        followFrames();
        update();
        emit ended();
    });
}

DayClock::~DayClock()
{
    if (m_clock)
        m_clock->releaseFrames(this);
}

QSize DayClock::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

qreal DayClock::finish() const
{
    return m_end->value();
}

void DayClock::setEnding(bool ending)
{
    // Only the first turn to true counts: the finish is never stopped.
    const bool starts = ending && !m_ending;
    m_ending = ending;
    if (starts && m_begun && !m_end->isRunning() && !m_ended)
        m_end->start(0, 1, finishMs);
}

void DayClock::begin()
{
    if (m_begun)
        return;
    m_begun = true;
    m_clock = &Look::of(this).clock();
    m_start = m_clock->nowMs();
    connect(m_clock, &UiClock::frame, this, &DayClock::tick);
    if (m_ending)
        m_end->start(0, 1, finishMs);
}

void DayClock::tick(qint64 now)
{
    if (m_ended)
        return;
    m_hours = qreal(now - m_start) / dayMs * 24;
    update();
}

void DayClock::followFrames()
{
    if (!m_clock)
        return;
    // Time runs on while hidden (it is read from the clock); only the frames
    // stop.
    if (isVisible() && !m_ended)
        m_clock->wantFrames(this);
    else
        m_clock->releaseFrames(this);
}

void DayClock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    begin();
    if (m_clock && !m_ended)
        tick(m_clock->nowMs());
    followFrames();
}

void DayClock::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    followFrames();
}

void DayClock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_size, m_hours, m_end->value(), Look::of(this).ios());
}

qreal DayClock::spring(qreal x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    return 1 - std::exp(-6.5 * x) * std::cos(9.5 * x) * (1 - 0.15 * x);
}

DayClock::Sky DayClock::skyAt(qreal c)
{
    for (size_t i = 1; i < skyTable.size(); ++i) {
        const SkyRow &row = skyTable[i];
        if (row.hour < c)
            continue;
        const SkyRow &before = skyTable[i - 1];
        const qreal t = (c - before.hour) / (row.hour - before.hour);
        return Sky{blend(argb(before.top), argb(row.top), t), blend(argb(before.bottom), argb(row.bottom), t)};
    }
    return Sky{argb(skyTable.back().top), argb(skyTable.back().bottom)};
}

QString DayClock::timeLabel(qreal hours)
{
    const qreal c = std::fmod(hours + 6, 24);
    const int minutes = int(std::floor(4 * c)) * 15;
    const int h24 = (minutes / 60) % 24;
    const int shown = h24 % 12 == 0 ? 12 : h24 % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(shown)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(h24 > 11 ? QStringLiteral("PM") : QStringLiteral("AM"));
}

void DayClock::paint(QPainter &p, qreal side, qreal H, qreal end, const IosTokens &tokens)
{
    // Clock time.
    const qreal c = std::fmod(H + 6, 24);
    const int n = int(std::floor(H / 12));
    const bool night = n % 2 == 1;
    const qreal q = std::fmod(H, 12) / 12;
    const qreal theta = 2 * pi * q + pi / 2;
    const qreal elapsedMs = H / 24 * dayMs;
    const int quarter = int(std::floor(H / 6));
    const qreal intoQuarterMs = std::fmod(H, 6) / 24 * dayMs;

    // The finish.
    const qreal s = end * finishMs / 1000.0;
    const qreal fill = easeInOutCubic(part(s, 0, 0.5));
    const qreal fade = easeInCubic(part(s, 0.05, 0.42));
    const qreal keep = 1 - fade;
    const qreal g = easeInOutCubic(part(s, 0.42, 0.92));
    const qreal tile = spring(part(s, 0.42, 1.2));
    const qreal arrow = spring(part(s, 0.72, 1.35));
    const qreal opening = spring(part(elapsedMs, 0, 700));

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(side / 2, side / 2);
    const qreal unit = side / 220 * (0.86 + 0.14 * opening);
    p.scale(unit, unit);

    // 1. The icon's tile.
    if (g > 0) {
        const qreal t = (0.62 + 0.38 * tile) * 108;
        const QRectF box(-t / 2, -t / 2, t, t);
        QLinearGradient shade(0, box.top(), 0, box.bottom());
        const qreal alpha = std::min(1.0, 2 * g);
        shade.setColorAt(0, withOpacity(argb(0xFFA09BFF), alpha));
        shade.setColorAt(1, withOpacity(argb(0xFF3B28B4), alpha));
        p.fillPath(Squircle::path(box, 0.235 * t), shade);
    }

    // 2. Ticks and numerals.
    if (fade < 1) {
        const QColor glowColour = argb(night ? 0xFF8583F0 : 0xFFFFB800);
        const QFont numeralFont = clockFont(11);
        for (int i = 0; i < 12; ++i) {
            const qreal phi = 2 * pi * i / 12 - pi / 2;
            qreal delta = std::fmod(phi - theta, 2 * pi);
            if (delta < 0)
                delta += 2 * pi;
            if (delta > pi)
                delta -= 2 * pi;
            const qreal glow = std::exp(-9 * delta * delta);
            const bool major = i % 3 == 0;
            const qreal r1 = 94 + 2 * glow - 22 * fade;
            const qreal r2 = r1 + (major ? 6 : 3.5) + 3 * glow;
            const QColor base = tokens.tertiaryLabel;
            QColor colour = blend(base, glowColour, glow);
            colour.setAlphaF(float((major ? 0.9 : 0.5 + 0.5 * glow) * keep));
            p.setPen(QPen(colour, 2 + glow, Qt::SolidLine, Qt::RoundCap));
            const QPointF dir(std::cos(phi), std::sin(phi));
            p.drawLine(dir * r1, dir * r2);
            if (major) {
                const QString numeral = i == 0 ? QStringLiteral("12") : QString::number(i);
                const QSizeF size = textSize(numeral, numeralFont, tokens.secondaryLabel);
                const QPointF at = dir * 57 - QPointF(size.width() / 2, size.height() / 2);
                p.save();
                p.setOpacity(p.opacity() * keep);
                drawText(p, numeral, numeralFont, tokens.secondaryLabel, at);
                p.restore();
            }
        }
    }

    // 3. The ring's track.
    const qreal R = 80 - 53 * g;
    const qreal W = 9 + (8.1 - 9) * g;
    p.setBrush(Qt::NoBrush);
    if (n == 0)
        p.setPen(QPen(blend(tokens.fill, Qt::white, g), W, Qt::SolidLine, Qt::FlatCap));
    else
        p.setPen(ringPen(night ? gold : violet, W, g));
    p.drawEllipse(QPointF(0, 0), R, R);

    // 4. The day's or the night's arc, from 6 o'clock.
    const qreal a = q + (1 - q) * fill;
    if (a > 0) {
        p.setPen(ringPen(night ? violet : gold, W, g));
        if (a >= 0.999) {
            p.drawEllipse(QPointF(0, 0), R, R);
        } else {
            const QRectF circle(-R, -R, 2 * R, 2 * R);
            QPainterPath arc;
            arc.arcMoveTo(circle, -90);
            arc.arcTo(circle, -90, -360 * a);
            p.drawPath(arc);
        }
    }

    // 5. The sky disc with its stars, symbol and time.
    if (fade < 1) {
        auto sky = [&](QPainter &layer) {
            layer.scale(1 - 0.45 * fade, 1 - 0.45 * fade);
            const Sky colours = skyAt(c);
            QLinearGradient shade(0, -43, 0, 43);
            shade.setColorAt(0, colours.top);
            shade.setColorAt(1, colours.bottom);
            QPainterPath disc;
            disc.addEllipse(QPointF(0, 0), 43, 43);
            layer.fillPath(disc, shade);
            layer.setClipPath(disc);

            const qreal sv = std::max(part(c, 18.5, 20.5), 1 - part(c, 4, 5.8));
            if (sv > 0) {
                layer.setPen(Qt::NoPen);
                for (size_t k = 0; k < stars.size(); ++k) {
                    const Star &star = stars[k];
                    const qreal twinkle = (0.65 + 0.35 * std::sin(2.1 * qreal(k) + 1.9 * H)) * sv;
                    layer.setBrush(withOpacity(Qt::white, twinkle));
                    layer.drawEllipse(QPointF(star.x, star.y), star.radius * sv, star.radius * sv);
                }
            }

            const bool first = H < 6;
            const qreal m = intoQuarterMs;
            const qreal b = first ? spring(part(m, 160, 760)) : spring(part(m, 60, 660));
            const qreal e = first ? 1 : easeInCubic(part(m, 0, 170));
            if (e < 1) {
                layer.save();
                layer.translate(0, -7 - 26 * e);
                drawSymbol(layer, quarter - 1, 1 - e);
                layer.restore();
            }
            if (b > 0) {
                layer.save();
                layer.translate(0, 22 * (1 - b) - 7);
                layer.scale(0.6 + 0.4 * b, 0.6 + 0.4 * b);
                drawSymbol(layer, quarter, part(b, 0, 0.6));
                layer.restore();
            }

            const QString label = timeLabel(H);
            const QFont labelFont = clockFont(10);
            drawTabular(layer, label, labelFont, Qt::white,
                        QPointF(-tabularWidth(label, labelFont, Qt::white) / 2, 18));
        };
        PainterLayer::draw(p, QRectF(-47, -47, 94, 94), keep, sky);
    }

    // 6. The sun by day, the moon by night, on the hand.
    if (fade < 1) {
        qreal k = n == 0 && q < 0.5 ? opening : easeOutCubic(part(12 * std::min(q, 1 - q), 0, 0.55));
        k *= keep;
        if (k > 0) {
            p.save();
            p.translate(R * std::cos(theta), R * std::sin(theta));
            // A gap in the ring round the body.
            p.setPen(Qt::NoPen);
            p.setBrush(tokens.groupedBackground);
            p.drawEllipse(QPointF(0, 0), 14.5 * k, 14.5 * k);
            p.scale(k, k);
            if (night) {
                p.rotate((0.6 * q - 0.5) * 180 / pi);
                QPainterPath moon;
                moon.addEllipse(QPointF(0, 0), 10, 10);
                QPainterPath bite;
                bite.addEllipse(QPointF(5, -3.4), 8.6, 8.6);
                p.setBrush(argb(tokens.dark ? 0xFFB9B8FF : 0xFF8583F0));
                p.drawPath(moon.subtracted(bite));
            } else {
                p.rotate(0.42 * H * 180 / pi);
                const QColor sun = argb(0xFFFFB800);
                p.setBrush(sun);
                p.drawEllipse(QPointF(0, 0), 6.4, 6.4);
                p.setPen(QPen(sun, 2.2, Qt::SolidLine, Qt::RoundCap));
                for (int j = 0; j < 8; ++j) {
                    const QPointF dir(std::cos(j * pi / 4), std::sin(j * pi / 4));
                    p.drawLine(dir * 9.4, dir * 11.6);
                }
            }
            p.restore();
        }
    }

    // 7. The arrow rises into the ring: the opening's arrow at 27/256.
    if (arrow > 0) {
        p.save();
        p.translate(0, 16 * (1 - arrow));
        QPainterPath path;
        path.moveTo(0, 10.7578125);
        path.lineTo(0, -11.70703125);
        path.moveTo(-8.96484375, -1.79296875);
        path.lineTo(0, -11.70703125);
        path.lineTo(8.96484375, -1.79296875);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(Qt::white, std::min(1.0, 2 * arrow)), 6.22265625, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPath(path);
        p.restore();
    }
    p.restore();
}
