/*
 * Turns a to-do into a database row and back, and gives the stored priority codes their labels and
 * sorting ranks. toMap() writes the checklist as JSON text inside one column; fromMap() parses it
 * again and checks the due time on the way, so a row it cannot accept ends in a FormatError rather
 * than a half-read task.
 */
#include "data/task.h"

#include "core/format_error.h"
#include "core/json_writer.h"
#include "data/record_text.h"
#include "data/text_pool.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zelmo {

using namespace RecordText;

namespace {

// One bad item rejects the whole list, and with it the row. An empty text is not valid JSON and is
// refused too, which is why fromMap() passes "[]" when the column has no value.
QList<ChecklistItem> checklistFrom(const QString &text)
{
    // Most rows hold the empty list, written the one way this app writes it.
    if (text == QLatin1String("[]"))
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw FormatError(QStringLiteral("The checklist is not a JSON list"));
    QList<ChecklistItem> items;
    for (const QJsonValue &value : doc.array()) {
        if (!value.isObject())
            throw FormatError(QStringLiteral("A checklist item is not an object"));
        items << ChecklistItem::fromJson(value.toObject());
    }
    return items;
}

QString checklistText(const QList<ChecklistItem> &items)
{
    QVariantList list;
    list.reserve(items.size());
    for (const ChecklistItem &item : items)
        list << QVariant::fromValue(item.toJson());
    return QString::fromUtf8(JsonWriter::write(list));
}

} // namespace

Task::Task(const QString &id, const QString &title) : id(id), title(title), created(QDateTime::currentDateTime()) {}

Row Task::toMap() const
{
    // Without a due time the column takes a null value, since any number would read back as a
    // time.
    return Row{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), description},
        {QStringLiteral("due"), due ? QVariant(msOf(*due)) : QVariant()},
        {QStringLiteral("priority"), qint64(priority)},
        {QStringLiteral("done"), flagValue(done)},
        {QStringLiteral("repeat"), repeat},
        {QStringLiteral("remind"), flagValue(remind)},
        {QStringLiteral("notified"), flagValue(notified)},
        {QStringLiteral("tags"), tagsText(tags)},
        {QStringLiteral("checklist"), checklistText(checklist)},
        {QStringLiteral("created"), msOf(created)},
    };
}

Task Task::fromMap(const Row &row, TextPool *pool)
{
    Task task(row.text(QStringLiteral("id")), row.text(QStringLiteral("title")));
    task.repeat = TextPool::text(pool, row.text(QStringLiteral("repeat")));
    // The code is not checked against the enum: an unknown one is kept and counts as None in
    // priorityLabel() and priorityRank().
    task.priority = int(row.integer(QStringLiteral("priority")));
    task.created = timeFrom(row.integer(QStringLiteral("created")));
    task.description = row.optionalText(QStringLiteral("description"));
    if (row.hasValue(QStringLiteral("due"))) {
        task.due = timeFrom(row.integer(QStringLiteral("due")));
        checkDue(*task.due);
    }
    task.done = row.flag(QStringLiteral("done"));
    task.remind = row.flag(QStringLiteral("remind"));
    task.notified = row.flag(QStringLiteral("notified"));
    task.tags = TextPool::tags(pool, row.optionalText(QStringLiteral("tags")));
    const QString checklist = row.hasValue(QStringLiteral("checklist")) ? row.text(QStringLiteral("checklist"))
                                                                        : QStringLiteral("[]");
    task.checklist = checklistFrom(checklist);
    return task;
}

void Task::checkDue(const QDateTime &due)
{
    // An invalid time throws as well as a year out of range: 9999 passes, 10000 does not.
    const int year = due.date().year();
    if (!due.isValid() || year < 1 || year > 9999)
        throw FormatError(QStringLiteral("A due time must lie in the years 1 to 9999"));
}

QString Task::priorityLabel(int code)
{
    switch (code) {
    case High:
        return QStringLiteral("High");
    case Medium:
        return QStringLiteral("Med");
    case Low:
        return QStringLiteral("Low");
    default:
        return QStringLiteral("None");
    }
}

int Task::priorityRank(int code)
{
    // The stored codes cannot serve for sorting: Medium is 3 and High is 2, so by code Medium
    // would beat High, and None (1) would beat Low (0).
    switch (code) {
    case High:
        return 3;
    case Medium:
        return 2;
    case Low:
        return 1;
    default:
        return 0;
    }
}

} // namespace zelmo
