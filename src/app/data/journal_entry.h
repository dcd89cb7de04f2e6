#pragma once

#include "core/row.h"
#include "data/journal_media.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace zelmo {

class TextPool;

// One dated piece of writing of the journal, a row of "journal_entries".
// Its attachments live in the vault and are referred to by file id.
class JournalEntry {
public:
    explicit JournalEntry(const QString &id);

    // The row with its columns in table order (no change columns).
    Row toMap() const;
    // Throws FormatError for a row that cannot be read.
    static JournalEntry fromMap(const Row &row, TextPool *pool = nullptr);

    // No title or body beyond white space, and no attachment.
    bool isEmpty() const;
    bool has(const QString &kind) const;

    QString id;
    QString title;
    QString body;
    QDateTime date; // the moment the entry is about; lists sort by it
    int mood = 0;   // 0 none, 1 to 5 the mood chosen
    bool bookmarked = false;
    QString place;
    std::optional<double> lat;
    std::optional<double> lng;
    QStringList tags;
    QList<JournalMedia> media;
    QDateTime created;
};

// Published records are never changed: an edit is a copy, saved in its place.
using JournalEntryPtr = std::shared_ptr<const JournalEntry>;

} // namespace zelmo
