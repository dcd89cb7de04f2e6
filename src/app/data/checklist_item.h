#pragma once

#include "core/row.h"

#include <QJsonObject>
#include <QString>

namespace zelmo {

// One line of a task's checklist. In the task's "checklist" column it is the
// object {"t": text, "d": done}, with "d" a JSON boolean.
class ChecklistItem {
public:
    ChecklistItem() = default;
    ChecklistItem(const QString &text, bool done = false) : text(text), done(done) {}

    Row toJson() const;
    // Throws FormatError unless "t" is a text and "d" a boolean.
    static ChecklistItem fromJson(const QJsonObject &object);

    QString text;
    bool done = false;
};

} // namespace zelmo
