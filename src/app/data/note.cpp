/*
 * Converts a note to a database row and back; both directions use the same eight column names, so
 * a field added to one needs its counterpart in the other.
 */
#include "data/note.h"

#include "data/record_text.h"
#include "data/text_pool.h"

namespace zelmo {

using namespace RecordText;

// updated can copy created because the class declares created first; a new note thus starts with
// two equal times.
Note::Note(const QString &id) : id(id), created(QDateTime::currentDateTime()), updated(created) {}

Row Note::toMap() const
{
    return Row{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("body"), body},
        {QStringLiteral("color"), qint64(color)},
        {QStringLiteral("pinned"), flagValue(pinned)},
        {QStringLiteral("tags"), tagsText(tags)},
        {QStringLiteral("created"), msOf(created)},
        {QStringLiteral("updated"), msOf(updated)},
    };
}

Note Note::fromMap(const Row &row, TextPool *pool)
{
    // The constructor stamps the current time, which the row's own times replace below.
    Note note(row.text(QStringLiteral("id")));
    note.title = row.optionalText(QStringLiteral("title"));
    note.body = row.optionalText(QStringLiteral("body"));
    note.color = int(row.integer(QStringLiteral("color")));
    note.pinned = row.flag(QStringLiteral("pinned"));
    note.tags = TextPool::tags(pool, row.optionalText(QStringLiteral("tags")));
    note.created = timeFrom(row.integer(QStringLiteral("created")));
    note.updated = timeFrom(row.integer(QStringLiteral("updated")));
    return note;
}

} // namespace zelmo
