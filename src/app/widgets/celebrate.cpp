/*
 * Answers a tap in two independent parts: a haptic, then a visual effect chosen by the motion
 * level of the tapped widget's look. The haptic comes before the level check, so a low motion
 * level silences only the effect. The effect is either the party popper or a burst, whose
 * particles are drawn once here and handed to a widget on the effect layer.
 */
#include "widgets/celebrate.h"

#include "widgets/celebration_burst.h"
#include "widgets/effect_layer.h"
#include "widgets/haptics.h"
#include "widgets/look.h"
#include "widgets/party_colors.h"
#include "widgets/party_popper.h"

#include <QRandomGenerator>

namespace zelmo {

namespace {

constexpr int burstParticles = 20;
constexpr int burstParticlesBold = 34;

void burst(QWidget *tapped, EffectLayer *layer, int level)
{
    if (!tapped->isVisible() || tapped->size().isEmpty())
        return;
    const QPointF origin = layer->mapFromGlobal(tapped->mapToGlobal(QRectF(tapped->rect()).center()));
    QRandomGenerator random(QRandomGenerator::global()->generate());
    const int count = level >= 3 ? burstParticlesBold : burstParticles;
    const QList<BurstPainter::Particle> particles = BurstPainter::particles(count, partyColors(tapped), random);
    const QRegion reach = BurstPainter::reach(origin, particles, layer->rect());
    // The widget is created only after this check, so an empty reach leaves nothing on the layer.
    if (reach.isEmpty())
        return;
    layer->add(new CelebrationBurst(origin, particles, layer), reach);
}

} // namespace

void celebrate(QWidget *tapped, CelebrateOptions options)
{
    if (!tapped)
        return;
    const int level = Look::of(tapped).motion().level();
    if (options.buzz) {
        if (Haptics *haptics = Haptics::of(tapped))
            options.big ? haptics->win() : haptics->done();
    }
    if (level < 2)
        return;
    EffectLayer *layer = EffectLayer::of(tapped);
    if (!layer)
        return;
    if (options.big)
        showPartyPopper(tapped, level >= 3, partyColors(tapped));
    else
        burst(tapped, layer, level);
}

} // namespace zelmo
