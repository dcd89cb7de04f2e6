/*
 * Builds the text read out for a row; an empty subtitle or trailing text leaves no stray comma, as
 * in "Rent, 500".
 */
#include "widgets/page_list_item.h"

#include <QStringList>

namespace zelmo {

QString PageListItem::spokenName() const
{
    if (!accessibleName.isEmpty())
        return accessibleName;
    QStringList parts{title};
    if (!subtitle.isEmpty())
        parts.append(subtitle);
    if (!trailing.isEmpty())
        parts.append(trailing);
    return parts.join(QStringLiteral(", "));
}

} // namespace zelmo
