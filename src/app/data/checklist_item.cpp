/*
 * Converts a checklist line to and from its two-member JSON object. Reading is strict: a missing
 * member or one of another type, such as a number for "d", throws.
 */
#include "data/checklist_item.h"

#include "core/format_error.h"

namespace zelmo {

Row ChecklistItem::toJson() const
{
    return Row{{QStringLiteral("t"), text}, {QStringLiteral("d"), done}};
}

ChecklistItem ChecklistItem::fromJson(const QJsonObject &object)
{
    const QJsonValue t = object.value(QLatin1String("t"));
    const QJsonValue d = object.value(QLatin1String("d"));
    if (!t.isString() || !d.isBool())
        throw FormatError(QStringLiteral("A checklist item needs a text \"t\" and a flag \"d\""));
    return ChecklistItem(t.toString(), d.toBool());
}

} // namespace zelmo
