/*
 * Converts an attachment to and from the small JSON object kept in an entry's media list.
 */
#include "data/journal_media.h"

#include "core/format_error.h"

namespace zelmo {

Row JournalMedia::toJson() const
{
    return Row{{QStringLiteral("f"), fileId}, {QStringLiteral("k"), kind}, {QStringLiteral("n"), name}};
}

JournalMedia JournalMedia::fromJson(const QJsonObject &object)
{
    const QJsonValue f = object.value(QLatin1String("f"));
    const QJsonValue k = object.value(QLatin1String("k"));
    const QJsonValue n = object.value(QLatin1String("n"));
    if (!f.isString() || !k.isString())
        throw FormatError(QStringLiteral("An attachment needs a file id \"f\" and a kind \"k\""));
    // The name may be absent or null and then reads as empty. Other types are refused here because
    // toString() would silently turn them into an empty name.
    if (!n.isUndefined() && !n.isNull() && !n.isString())
        throw FormatError(QStringLiteral("The name \"n\" of an attachment is not a text"));
    return JournalMedia(f.toString(), k.toString(), n.toString());
}

} // namespace zelmo
