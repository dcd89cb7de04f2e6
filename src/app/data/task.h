#pragma once

#include "core/row.h"
#include "data/checklist_item.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace zelmo {

class TextPool;

// One to-do, a row of "tasks".
class Task {
public:
    // Priority codes as stored. The numbers are fixed by what other devices
    // write, which is why they do not follow the order of importance.
    enum Priority { Low = 0, NoPriority = 1, High = 2, Medium = 3 };

    Task(const QString &id, const QString &title);

    // The row with its columns in table order (no change columns).
    Row toMap() const;
    // Throws FormatError for a row that cannot be read, a due time outside
    // the years 1 to 9999 among them.
    static Task fromMap(const Row &row, TextPool *pool = nullptr);
    // Throws FormatError unless the due time lies in the years 1 to 9999:
    // a row from a backup or another device may carry any number, and
    // neither the screens nor the repeats have a use for such a time.
    static void checkDue(const QDateTime &due);

    // "High", "Med", "Low" or "None".
    static QString priorityLabel(int code);
    // Higher first when sorting: High 3, Med 2, Low 1, None 0.
    static int priorityRank(int code);

    QString id;
    QString title;
    QString description;
    std::optional<QDateTime> due; // 23:59 means all day on that date
    int priority = NoPriority;
    bool done = false;
    QString repeat = QStringLiteral("none");
    bool remind = false;
    bool notified = false; // the reminder for this due time was given; stays on this device
    QStringList tags;
    QList<ChecklistItem> checklist;
    QDateTime created;
};

// Published records are never changed: an edit is a copy, saved in its place.
using TaskPtr = std::shared_ptr<const Task>;

} // namespace zelmo
