#pragma once

#include <QString>
#include <QVariant>

#include <limits>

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

} // namespace zelmo
