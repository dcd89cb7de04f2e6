#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <concepts>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace zelmo {

// One row of the settings' key table: what a key holds, where it travels,
// what it reads as when unset and, for a number, the range it is read in.
struct SettingKey {
    enum class Kind { Bool, Number, Text, TextList };
    // Identity keys are synced keys too: what a newly paired or restored
    // device inherits. Device-only keys never leave this computer; local keys
    // go into backups but are not synced.
    enum class Class { Identity, Synced, DeviceOnly, Local };
    // What a stored number outside the range reads as.
    enum class Outside { Clamped, Default };

    QString name;
    Kind kind = Kind::Text;
    Class keyClass = Class::Local;
    // Invalid where the reader tells "unset" apart.
    QVariant defaultValue;
    qint64 low = std::numeric_limits<qint64>::min();
    qint64 high = std::numeric_limits<qint64>::max();
    Outside outside = Outside::Clamped;

    bool isSynced() const { return keyClass == Class::Identity || keyClass == Class::Synced; }
    bool isDeviceOnly() const { return keyClass == Class::DeviceOnly; }

    // A stored value as the key reads: the value when it is of the key's
    // kind (a number brought into the range), else the default.
    QVariant read(const QVariant &stored) const;
    // The value a "kv" row's text stands for in the key's kind: "true" is
    // true and any other text false, a number that does not parse is 0, a
    // list holds the one text.
    QVariant fromText(const QString &text) const;
};

namespace settingtype {

template<typename T>
struct Unwrapped {
    using Plain = T;
    static constexpr bool optional = false;
};

template<typename T>
struct Unwrapped<std::optional<T>> {
    using Plain = T;
    static constexpr bool optional = true;
};

template<typename T>
constexpr bool isNumber = std::same_as<T, int> || std::same_as<T, qint64>;

template<typename T>
constexpr SettingKey::Kind kindOf()
{
    if constexpr (std::same_as<T, bool>)
        return SettingKey::Kind::Bool;
    else if constexpr (isNumber<T>)
        return SettingKey::Kind::Number;
    else if constexpr (std::same_as<T, QString>)
        return SettingKey::Kind::Text;
    else {
        static_assert(std::same_as<T, QStringList>, "a setting is a bool, an int, a qint64, a text or a text list");
        return SettingKey::Kind::TextList;
    }
}

} // namespace settingtype

// A key of the key table (SettingKeys) with the type its value reads as:
// bool, int, qint64, QString or QStringList, or std::optional of one where
// "unset" reads as none rather than as a default. The table takes each row's
// kind from it, so a key cannot read as another type than it is stored as.
// It is the key's name wherever a QLatin1String (or a QString made of one)
// is taken.
template<typename T>
class Setting : public QLatin1String {
public:
    using Value = T;
    using Plain = typename settingtype::Unwrapped<T>::Plain;
    static constexpr bool optional = settingtype::Unwrapped<T>::optional;
    static constexpr SettingKey::Kind kind = settingtype::kindOf<Plain>();

    // An int names its range, which must fit an int: the table reads the
    // number in it.
    constexpr explicit Setting(const char *name) requires(!std::same_as<Plain, int>) : QLatin1String(name) {}
    constexpr Setting(const char *name, qint64 lowest, qint64 highest) requires settingtype::isNumber<Plain>
        : QLatin1String(name), low(lowest), high(highest)
    {
        // Thrown while the constant is made, this stops the build.
        if (low > high)
            throw std::invalid_argument("a setting's range is empty");
        if (std::same_as<Plain, int> &&
            (low < std::numeric_limits<int>::min() || high > std::numeric_limits<int>::max()))
            throw std::invalid_argument("an int setting's range must fit an int");
    }

    // The value as the table read it (SettingKey::read).
    static T fromRead(const QVariant &read)
    {
        if constexpr (optional) {
            if (!read.isValid())
                return std::nullopt;
        }
        return plainOf(read);
    }

    qint64 low = std::numeric_limits<qint64>::min();
    qint64 high = std::numeric_limits<qint64>::max();

private:
    static Plain plainOf(const QVariant &read)
    {
        if constexpr (std::same_as<Plain, bool>)
            return read.toBool();
        else if constexpr (settingtype::isNumber<Plain>)
            return Plain(read.toLongLong());
        else if constexpr (std::same_as<Plain, QString>)
            return read.toString();
        else
            return read.toStringList();
    }
};

namespace settingtype {

template<typename V, typename T>
constexpr bool writes()
{
    using Plain = typename Setting<T>::Plain;
    using Given = std::remove_cvref_t<V>;
    if constexpr (Setting<T>::optional && std::same_as<Given, std::nullopt_t>)
        return true;
    else if constexpr (std::same_as<Plain, bool>)
        return std::same_as<Given, bool>;
    else if constexpr (isNumber<Plain>)
        return std::integral<Given> && !std::same_as<Given, bool>;
    else if constexpr (std::same_as<Plain, QString>)
        return std::convertible_to<V, QString> && !std::is_arithmetic_v<Given>;
    else
        return false;
}

} // namespace settingtype

// A value that a setting of type T is written with: true or false for a
// bool, a whole number for a number, a text for a text; for an optional one
// also std::nullopt, which removes the key. Lists are not written this way.
template<typename V, typename T>
concept SettingValueFor = settingtype::writes<V, T>();

// The value as the preferences store keeps it (numbers as qint64), invalid
// for std::nullopt.
template<typename T, SettingValueFor<T> V>
QVariant storedValue(V value)
{
    using Plain = typename Setting<T>::Plain;
    using Given = std::remove_cvref_t<V>;
    if constexpr (std::same_as<Given, std::nullopt_t>)
        return {};
    else if constexpr (settingtype::isNumber<Plain>)
        return QVariant(qint64(value));
    else
        return QVariant(Plain(value));
}

} // namespace zelmo
