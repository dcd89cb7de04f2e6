/*
 * Maps each effect to its packaged file by indexing names in the enum's order.
 */
#include "services/sfx.h"

namespace zelmo {

QString sfxAsset(Sfx effect)
{
    static const char *const names[sfxCount] = {"income", "expense", "all_done", "habit", "page_turn"};
    return QStringLiteral("sounds/") + QLatin1String(names[int(effect)]) + QStringLiteral(".wav");
}

} // namespace zelmo
