#pragma once

#include "core/row.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

namespace zelmo {

class TextPool;

// One note, a row of "notes".
class Note {
public:
    explicit Note(const QString &id);

    Row toMap() const;
    // Throws FormatError for a row that cannot be read.
    static Note fromMap(const Row &row, TextPool *pool = nullptr);

    QString id;
    QString title;
    QString body;
    int color = 0; // an index into the notes screen's colours
    bool pinned = false;
    QStringList tags;
    QDateTime created;
    QDateTime updated; // set by every save
};

// Published records are never changed: an edit is a copy, saved in its place.
using NotePtr = std::shared_ptr<const Note>;

} // namespace zelmo
