/*
 * Hashes the same members that equality compares, so equal segments hash alike.
 */
#include "core/ring_part.h"

#include <QHash>

namespace zelmo {

size_t qHash(const RingPart &part, size_t seed)
{
    return qHashMulti(seed, part.value, part.colour.rgba(), part.label);
}

} // namespace zelmo
