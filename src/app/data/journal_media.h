#pragma once

#include "core/row.h"

#include <QJsonObject>
#include <QString>

namespace zelmo {

// One attachment of a journal entry: a vault file of the folder ".journal".
// In the entry's "media" column it is the object {"f": file id, "k": kind,
// "n": name}.
class JournalMedia {
public:
    JournalMedia() = default;
    JournalMedia(const QString &fileId, const QString &kind, const QString &name = {})
        : fileId(fileId), kind(kind), name(name)
    {
    }

    Row toJson() const;
    // Throws FormatError unless "f" and "k" are texts; a missing "n" reads
    // as the empty name.
    static JournalMedia fromJson(const QJsonObject &object);

    bool operator==(const JournalMedia &other) const = default;

    QString fileId;
    QString kind; // "photo", "video", "audio" or "drawing"
    QString name; // the file name shown; empty when none is stored
};

} // namespace zelmo
