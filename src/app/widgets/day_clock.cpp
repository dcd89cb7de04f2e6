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

namespace zelmo {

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
            drawText(p, figure, font, colour,
                     topLeft + QPointF((cell - textSize(figure, font, colour).width()) / 2, 0));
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
    PainterLayer::draw(p, QRectF(-36, -36, 72, 72), opacity,
                       [&name](QPainter &layer) { Icons::paint(layer, name, QRectF(-18, -18, 36, 36), Qt::white); });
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

// The picture at one moment: the clock time and how far the finish is.
struct ClockMoment {
    qreal hours;     // since the start, never wrapping
    qreal clockHour; // the time of day, in [0, 24)
    int halfDay;     // 0 for the first morning; odd ones are nights
    bool night;
    qreal turn;      // how far the hand is round the face, 0 to 1
    qreal handAngle; // radians from 3 o'clock, clockwise on screen
    qreal elapsedMs; // since the start
    int quarter;     // quarters of a day since the start
    qreal intoQuarterMs;
    // The finish: the arc closes the ring while the face fades, then the
    // ring whitens and shrinks into the icon's circle, its tile springs up
    // behind and the arrow rises into it.
    qreal fill;
    qreal fade;
    qreal keep; // 1 - fade
    qreal toIcon;
    qreal tile;
    qreal arrow;
    qreal opening; // the clock's own spring into place at the start
    qreal ringRadius;
    qreal ringWidth;
};

ClockMoment momentAt(qreal hours, qreal end)
{
    ClockMoment moment;
    moment.hours = hours;
    moment.clockHour = std::fmod(hours + 6, 24);
    moment.halfDay = int(std::floor(hours / 12));
    moment.night = moment.halfDay % 2 == 1;
    moment.turn = std::fmod(hours, 12) / 12;
    moment.handAngle = 2 * pi * moment.turn + pi / 2;
    moment.elapsedMs = hours / 24 * DayClock::dayMs;
    moment.quarter = int(std::floor(hours / 6));
    moment.intoQuarterMs = std::fmod(hours, 6) / 24 * DayClock::dayMs;

    const qreal finishS = end * DayClock::finishMs / 1000.0;
    moment.fill = easeInOutCubic(part(finishS, 0, 0.5));
    moment.fade = easeInCubic(part(finishS, 0.05, 0.42));
    moment.keep = 1 - moment.fade;
    moment.toIcon = easeInOutCubic(part(finishS, 0.42, 0.92));
    moment.tile = DayClock::spring(part(finishS, 0.42, 1.2));
    moment.arrow = DayClock::spring(part(finishS, 0.72, 1.35));
    moment.opening = DayClock::spring(part(moment.elapsedMs, 0, 700));
    moment.ringRadius = 80 - 53 * moment.toIcon;
    moment.ringWidth = 9 + (8.1 - 9) * moment.toIcon;
    return moment;
}

// The icon's tile, growing in behind the ring as the finish turns it into
// the icon.
void drawIconTile(QPainter &painter, const ClockMoment &moment)
{
    if (moment.toIcon <= 0)
        return;
    const qreal t = (0.62 + 0.38 * moment.tile) * 108;
    const QRectF box(-t / 2, -t / 2, t, t);
    QLinearGradient shade(0, box.top(), 0, box.bottom());
    const qreal alpha = std::min(1.0, 2 * moment.toIcon);
    shade.setColorAt(0, withOpacity(argb(0xFFA09BFF), alpha));
    shade.setColorAt(1, withOpacity(argb(0xFF3B28B4), alpha));
    painter.fillPath(Squircle::path(box, 0.235 * t), shade);
}

// How much the tick at angle phi lights up: fully under the hand, fading
// within about an hour either side.
qreal tickGlow(qreal phi, qreal handAngle)
{
    qreal delta = std::fmod(phi - handAngle, 2 * pi);
    if (delta < 0)
        delta += 2 * pi;
    if (delta > pi)
        delta -= 2 * pi;
    return std::exp(-9 * delta * delta);
}

// The twelve ticks round the ring, every third one longer and numbered.
void drawTicks(QPainter &painter, const ClockMoment &moment, const IosTokens &tokens)
{
    if (moment.fade >= 1)
        return;
    const QColor glowColour = argb(moment.night ? 0xFF8583F0 : 0xFFFFB800);
    const QFont numeralFont = clockFont(11);
    for (int i = 0; i < 12; ++i) {
        const qreal phi = 2 * pi * i / 12 - pi / 2;
        const qreal glow = tickGlow(phi, moment.handAngle);
        const bool major = i % 3 == 0;
        const qreal inner = 94 + 2 * glow - 22 * moment.fade;
        const qreal outer = inner + (major ? 6 : 3.5) + 3 * glow;
        const QColor base = tokens.tertiaryLabel;
        QColor colour = blend(base, glowColour, glow);
        colour.setAlphaF(float((major ? 0.9 : 0.5 + 0.5 * glow) * moment.keep));
        painter.setPen(QPen(colour, 2 + glow, Qt::SolidLine, Qt::RoundCap));
        const QPointF dir(std::cos(phi), std::sin(phi));
        painter.drawLine(dir * inner, dir * outer);
        if (!major)
            continue;
        const QString numeral = i == 0 ? QStringLiteral("12") : QString::number(i);
        const QSizeF size = textSize(numeral, numeralFont, tokens.secondaryLabel);
        const QPointF at = dir * 57 - QPointF(size.width() / 2, size.height() / 2);
        painter.save();
        painter.setOpacity(painter.opacity() * moment.keep);
        drawText(painter, numeral, numeralFont, tokens.secondaryLabel, at);
        painter.restore();
    }
}

// The ring under the arc: plain on the first morning, after that the colour
// of the half-day before.
void drawRingTrack(QPainter &painter, const ClockMoment &moment, const IosTokens &tokens)
{
    painter.setBrush(Qt::NoBrush);
    if (moment.halfDay == 0)
        painter.setPen(
            QPen(blend(tokens.fill, Qt::white, moment.toIcon), moment.ringWidth, Qt::SolidLine, Qt::FlatCap));
    else
        painter.setPen(ringPen(moment.night ? gold : violet, moment.ringWidth, moment.toIcon));
    painter.drawEllipse(QPointF(0, 0), moment.ringRadius, moment.ringRadius);
}

// The day's or the night's arc, from 6 o'clock round to the hand; the finish
// closes it.
void drawDayArc(QPainter &painter, const ClockMoment &moment)
{
    const qreal span = moment.turn + (1 - moment.turn) * moment.fill;
    if (span <= 0)
        return;
    const qreal radius = moment.ringRadius;
    painter.setPen(ringPen(moment.night ? violet : gold, moment.ringWidth, moment.toIcon));
    if (span >= 0.999) {
        painter.drawEllipse(QPointF(0, 0), radius, radius);
        return;
    }
    const QRectF circle(-radius, -radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(circle, -90);
    arc.arcTo(circle, -90, -360 * span);
    painter.drawPath(arc);
}

// The sky's gradient on the disc; what follows is clipped to the disc.
void drawSkyGradient(QPainter &layer, qreal clockHour)
{
    const DayClock::Sky colours = DayClock::skyAt(clockHour);
    QLinearGradient shade(0, -43, 0, 43);
    shade.setColorAt(0, colours.top);
    shade.setColorAt(1, colours.bottom);
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), 43, 43);
    layer.fillPath(disc, shade);
    layer.setClipPath(disc);
}

// The stars come out after sunset and go before dawn, each twinkling.
void drawStars(QPainter &layer, const ClockMoment &moment)
{
    const qreal shown = std::max(part(moment.clockHour, 18.5, 20.5), 1 - part(moment.clockHour, 4, 5.8));
    if (shown <= 0)
        return;
    layer.setPen(Qt::NoPen);
    for (size_t k = 0; k < stars.size(); ++k) {
        const Star &star = stars[k];
        const qreal twinkle = (0.65 + 0.35 * std::sin(2.1 * qreal(k) + 1.9 * moment.hours)) * shown;
        layer.setBrush(withOpacity(Qt::white, twinkle));
        layer.drawEllipse(QPointF(star.x, star.y), star.radius * shown, star.radius * shown);
    }
}

// At each quarter of a day the last quarter's symbol rises away and the new
// one springs up from below; the first quarter's has nothing before it.
void drawQuarterSymbols(QPainter &layer, const ClockMoment &moment)
{
    const bool first = moment.hours < 6;
    const qreal into = moment.intoQuarterMs;
    const qreal in = first ? DayClock::spring(part(into, 160, 760)) : DayClock::spring(part(into, 60, 660));
    const qreal out = first ? 1 : easeInCubic(part(into, 0, 170));
    if (out < 1) {
        layer.save();
        layer.translate(0, -7 - 26 * out);
        drawSymbol(layer, moment.quarter - 1, 1 - out);
        layer.restore();
    }
    if (in > 0) {
        layer.save();
        layer.translate(0, 22 * (1 - in) - 7);
        layer.scale(0.6 + 0.4 * in, 0.6 + 0.4 * in);
        drawSymbol(layer, moment.quarter, part(in, 0, 0.6));
        layer.restore();
    }
}

void drawTimeLabel(QPainter &layer, qreal hours)
{
    const QString label = DayClock::timeLabel(hours);
    const QFont labelFont = clockFont(10);
    drawTabular(layer, label, labelFont, Qt::white, QPointF(-tabularWidth(label, labelFont, Qt::white) / 2, 18));
}

// The sky disc in the middle with its stars, symbol and time, shrinking away
// as the face fades.
void drawSkyDisc(QPainter &painter, const ClockMoment &moment)
{
    if (moment.fade >= 1)
        return;
    const auto sky = [&moment](QPainter &layer) {
        layer.scale(1 - 0.45 * moment.fade, 1 - 0.45 * moment.fade);
        drawSkyGradient(layer, moment.clockHour);
        drawStars(layer, moment);
        drawQuarterSymbols(layer, moment);
        drawTimeLabel(layer, moment.hours);
    };
    PainterLayer::draw(painter, QRectF(-47, -47, 94, 94), moment.keep, sky);
}

// A crescent, its horns turning as the night goes on.
void drawMoon(QPainter &painter, const ClockMoment &moment, const IosTokens &tokens)
{
    painter.rotate((0.6 * moment.turn - 0.5) * 180 / pi);
    QPainterPath moon;
    moon.addEllipse(QPointF(0, 0), 10, 10);
    QPainterPath bite;
    bite.addEllipse(QPointF(5, -3.4), 8.6, 8.6);
    painter.setBrush(argb(tokens.dark ? 0xFFB9B8FF : 0xFF8583F0));
    painter.drawPath(moon.subtracted(bite));
}

// A disc with eight rays, slowly turning.
void drawSun(QPainter &painter, const ClockMoment &moment)
{
    painter.rotate(0.42 * moment.hours * 180 / pi);
    const QColor sun = argb(0xFFFFB800);
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(0, 0), 6.4, 6.4);
    painter.setPen(QPen(sun, 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int ray = 0; ray < 8; ++ray) {
        const QPointF dir(std::cos(ray * pi / 4), std::sin(ray * pi / 4));
        painter.drawLine(dir * 9.4, dir * 11.6);
    }
}

// The sun by day and the moon by night ride the ring at the hand, in a gap
// of their own; each grows in after 6 o'clock and shrinks away before it
// (the first morning's sun springs in with the clock).
void drawSunOrMoon(QPainter &painter, const ClockMoment &moment, const IosTokens &tokens)
{
    if (moment.fade >= 1)
        return;
    qreal size = moment.halfDay == 0 && moment.turn < 0.5
                     ? moment.opening
                     : easeOutCubic(part(12 * std::min(moment.turn, 1 - moment.turn), 0, 0.55));
    size *= moment.keep;
    if (size <= 0)
        return;
    painter.save();
    painter.translate(moment.ringRadius * std::cos(moment.handAngle), moment.ringRadius * std::sin(moment.handAngle));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.groupedBackground);
    painter.drawEllipse(QPointF(0, 0), 14.5 * size, 14.5 * size);
    painter.scale(size, size);
    if (moment.night)
        drawMoon(painter, moment, tokens);
    else
        drawSun(painter, moment);
    painter.restore();
}

// The icon's arrow rising into the ring at the end of the finish: the
// opening's arrow at 27/256.
void drawArrow(QPainter &painter, const ClockMoment &moment)
{
    if (moment.arrow <= 0)
        return;
    painter.save();
    painter.translate(0, 16 * (1 - moment.arrow));
    QPainterPath path;
    path.moveTo(0, 10.7578125);
    path.lineTo(0, -11.70703125);
    path.moveTo(-8.96484375, -1.79296875);
    path.lineTo(0, -11.70703125);
    path.lineTo(8.96484375, -1.79296875);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(Qt::white, std::min(1.0, 2 * moment.arrow)), 6.22265625, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.restore();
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
        Q_EMIT ended();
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

DayClock::Sky DayClock::skyAt(qreal hour)
{
    for (size_t i = 1; i < skyTable.size(); ++i) {
        const SkyRow &row = skyTable[i];
        if (row.hour < hour)
            continue;
        const SkyRow &before = skyTable[i - 1];
        const qreal t = (hour - before.hour) / (row.hour - before.hour);
        return Sky{blend(argb(before.top), argb(row.top), t), blend(argb(before.bottom), argb(row.bottom), t)};
    }
    return Sky{argb(skyTable.back().top), argb(skyTable.back().bottom)};
}

QString DayClock::timeLabel(qreal hours)
{
    const qreal clockHour = std::fmod(hours + 6, 24);
    const int minutes = int(std::floor(4 * clockHour)) * 15;
    const int h24 = (minutes / 60) % 24;
    const int shown = h24 % 12 == 0 ? 12 : h24 % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(shown)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(h24 > 11 ? QStringLiteral("PM") : QStringLiteral("AM"));
}

void DayClock::paint(QPainter &painter, qreal side, qreal hours, qreal end, const IosTokens &tokens)
{
    const ClockMoment moment = momentAt(hours, end);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(side / 2, side / 2);
    // Drawn on a face 220 units across that springs in from 86 % of its size.
    const qreal unit = side / 220 * (0.86 + 0.14 * moment.opening);
    painter.scale(unit, unit);
    drawIconTile(painter, moment);
    drawTicks(painter, moment, tokens);
    drawRingTrack(painter, moment, tokens);
    drawDayArc(painter, moment);
    drawSkyDisc(painter, moment);
    drawSunOrMoon(painter, moment, tokens);
    drawArrow(painter, moment);
    painter.restore();
}

} // namespace zelmo
