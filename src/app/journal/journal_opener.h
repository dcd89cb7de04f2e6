#pragma once

#include "data/journal_entry.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace zelmo {

// What a new entry starts with: a date other than now, a prompt as its title.
struct JournalDraft {
    QDateTime date;
    QString prompt;
};

// Opens the entry editor near a control, for an entry or, without one, for
// a new entry from the draft. Nobody waits for the editor to close.
using JournalOpener = std::function<void(QWidget *near, JournalEntryPtr entry, JournalDraft draft)>;

} // namespace zelmo
