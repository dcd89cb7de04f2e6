/*
 * Brings raw values to the type and range of a setting's key, either from the preferences store or
 * from text. Neither way reports an error: input that does not fit ends as the default, a clamped
 * number, false or 0.
 */
#include "services/setting_key.h"

#include <QStringList>

#include <algorithm>

namespace zelmo {

namespace {

int storedType(SettingKey::Kind kind)
{
    switch (kind) {
    case SettingKey::Kind::Bool:
        return QMetaType::Bool;
    case SettingKey::Kind::Number:
        return QMetaType::LongLong;
    case SettingKey::Kind::TextList:
        return QMetaType::QStringList;
    case SettingKey::Kind::Text:
        break;
    }
    return QMetaType::QString;
}

} // namespace

QVariant SettingKey::read(const QVariant &stored) const
{
    // An unset value is an invalid QVariant and also lands here. Nothing is converted: the text
    // "5", or even a plain int, under a number key reads as the default.
    if (stored.typeId() != storedType(kind))
        return defaultValue;
    if (kind != Kind::Number)
        return stored;
    const qint64 number = stored.toLongLong();
    if (number >= low && number <= high)
        return number;
    // With a range of 0 to 10, a stored 15 reads as 10 when clamped, else as the default.
    return outside == Outside::Clamped ? QVariant(std::clamp(number, low, high)) : defaultValue;
}

QVariant SettingKey::fromText(const QString &text) const
{
    switch (kind) {
    case Kind::Bool:
        return text == QLatin1String("true");
    case Kind::Number: {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok, 10);
        return ok ? number : qint64(0);
    }
    case Kind::TextList:
        return QStringList{text};
    case Kind::Text:
        break;
    }
    return text;
}

} // namespace zelmo
