#pragma once

#include <QRegion>
#include <QSize>

namespace zelmo {

// Smooth rounded corners for a card that draws itself, without an effect
// that draws it again: the card is masked to the pixels wholly inside its
// rounded-superellipse outline (a mask alone would cut a jagged edge), and
// what lies under it paints the outline, antialiased, in the card's colour.
QRegion roundedMask(const QSize &size, qreal radius, bool topOnly = false);

} // namespace zelmo
