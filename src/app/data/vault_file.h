#pragma once

#include "core/row.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

namespace zelmo {

class TextPool;

// The record of one file kept in the vault, a row of "files". Its "path" is
// where the bytes lie on this device and never leaves it.
class VaultFile {
public:
    VaultFile(const QString &id, const QString &name, const QString &path, const QString &folder, qint64 size);

    Row toMap() const;
    // Throws FormatError for a row that cannot be read, an id outside the
    // vault's rule among them.
    static VaultFile fromMap(const Row &row, TextPool *pool = nullptr);
    // Throws FormatError unless the id is 1 to 100 ASCII letters, digits and
    // dashes, as a UUID is: such an id stands in its file's name as it is,
    // up to an underscore no id holds, so no two records share a file (the
    // vault's safe names would make ".", ".." and "p/q" alike, for one).
    static void checkId(const QString &id);

    // The text after the last dot of the name, in lower case.
    QString ext() const;
    bool isImage() const;

    QString id;
    QString name;
    QString path;
    QString folder; // empty for none, ".journal" for journal attachments
    qint64 size = 0;
    QStringList tags;
    QDateTime created;
};

// Published records are never changed: an edit is a copy, saved in its place.
using VaultFilePtr = std::shared_ptr<const VaultFile>;

} // namespace zelmo
