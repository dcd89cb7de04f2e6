/*
 * Runs one animation from 0 to 1 that drives the whole effect: each step may fire the callback,
 * then repaints the region the pieces touch, and the end emits done() and schedules deletion.
 * Painting depends only on size, progress, confetti and colours.
 */
#include "widgets/party_popper.h"

#include "widgets/animation.h"
#include "widgets/effect_layer.h"
#include "widgets/popper_painter.h"

#include <QPainter>
#include <QRandomGenerator>

namespace zelmo {

PartyPopper::PartyPopper(Confetti confetti, QList<QColor> colors, std::function<void()> onFire, QWidget *parent)
    : QWidget(parent),
      m_confetti(std::move(confetti)),
      m_colors(std::move(colors)),
      m_onFire(std::move(onFire)),
      m_run(new Animation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(m_run, &Animation::valueChanged, this, &PartyPopper::onProgress);
    connect(m_run, &Animation::finished, this, [this] {
        Q_EMIT done();
        hide();
        deleteLater();
    });
    // The three seconds are the reward itself, at every animation level.
    m_run->start(0, 1, durationMs);
}

PartyPopper::~PartyPopper() = default;

qreal PartyPopper::progress() const
{
    return m_run->value();
}

void PartyPopper::onProgress()
{
    // The flag is set before the call, so the callback cannot run twice even if it leads back
    // here.
    if (!m_fired && progress() * PopperPainter::seconds >= PopperPainter::popAt) {
        m_fired = true;
        if (m_onFire)
            m_onFire();
    }
    const QRegion now = PopperPainter::region({QSizeF(size()), progress(), 0}, m_confetti, rect());
    // The old region is included so that pieces are erased where they no longer are.
    update(m_drawn | now);
    m_drawn = now;
}

void PartyPopper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PopperPainter::paint(painter, {QSizeF(size()), progress(), 0}, m_confetti, m_colors);
}

PartyPopper *showPartyPopper(QWidget *context, bool large, QList<QColor> colors, std::function<void()> onFire)
{
    EffectLayer *layer = EffectLayer::of(context);
    // On this path onFire never runs, so a caller relying on it must check for null.
    if (!layer || colors.isEmpty())
        return nullptr;
    QRandomGenerator random(QRandomGenerator::global()->generate());
    // Must come before the next line, which moves the colours away.
    Confetti confetti(large, colors, random);
    auto *popper = new PartyPopper(std::move(confetti), std::move(colors), std::move(onFire), layer);
    layer->add(popper);
    return popper;
}

} // namespace zelmo
