/*
 * Turns a journal entry into a database row and back. toMap() flattens tags and attachments to
 * text and leaves unset coordinates without a value; fromMap() reverses this and falls back to
 * defaults where optional columns are missing. The optional TextPool is passed along for the
 * place, the tags and the attachment kinds. Unreadable attachment text throws, so the whole entry
 * is refused.
 */
#include "data/journal_entry.h"

#include "core/format_error.h"
#include "core/json_writer.h"
#include "data/record_text.h"
#include "data/text_pool.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zelmo {

using namespace RecordText;

namespace {

// One bad element fails the whole list. Returning a shorter list instead would let a later save
// write it back and lose the attachment.
QList<JournalMedia> mediaFrom(const QString &text, TextPool *pool)
{
    // Most rows hold the empty list, written the one way this app writes it.
    if (text == QLatin1String("[]"))
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw FormatError(QStringLiteral("The attachments are not a JSON list"));
    QList<JournalMedia> media;
    for (const QJsonValue &value : doc.array()) {
        if (!value.isObject())
            throw FormatError(QStringLiteral("An attachment is not an object"));
        JournalMedia item = JournalMedia::fromJson(value.toObject());
        item.kind = TextPool::text(pool, item.kind);
        media << item;
    }
    return media;
}

QString mediaText(const QList<JournalMedia> &media)
{
    QVariantList list;
    list.reserve(media.size());
    for (const JournalMedia &item : media)
        list << QVariant::fromValue(item.toJson());
    return QString::fromUtf8(JsonWriter::write(list));
}

// An invalid QVariant means no value, which keeps an unset coordinate distinct from a real 0.
// realFrom() is the counterpart.
QVariant optionalReal(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<double> realFrom(const Row &row, const QString &key)
{
    if (!row.hasValue(key))
        return std::nullopt;
    return row.real(key);
}

} // namespace

// created copies date, so both hold one clock reading. This relies on date being declared before
// created, since members are initialised in declaration order.
JournalEntry::JournalEntry(const QString &id) : id(id), date(QDateTime::currentDateTime()), created(date) {}

Row JournalEntry::toMap() const
{
    return Row{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("body"), body},
        {QStringLiteral("date"), msOf(date)},
        {QStringLiteral("mood"), qint64(mood)},
        {QStringLiteral("place"), place},
        {QStringLiteral("lat"), optionalReal(lat)},
        {QStringLiteral("lng"), optionalReal(lng)},
        {QStringLiteral("bookmarked"), flagValue(bookmarked)},
        {QStringLiteral("tags"), tagsText(tags)},
        {QStringLiteral("media"), mediaText(media)},
        {QStringLiteral("created"), msOf(created)},
    };
}

JournalEntry JournalEntry::fromMap(const Row &row, TextPool *pool)
{
    JournalEntry entry(row.text(QStringLiteral("id")));
    entry.date = timeFrom(row.integer(QStringLiteral("date")));
    entry.title = row.optionalText(QStringLiteral("title"));
    entry.body = row.optionalText(QStringLiteral("body"));
    entry.place = TextPool::text(pool, row.optionalText(QStringLiteral("place")));
    // Without a value the mood stays 0. The number is not range-checked here;
    // JournalInsights::of() counts only 1 to 5.
    if (row.hasValue(QStringLiteral("mood")))
        entry.mood = int(row.integer(QStringLiteral("mood")));
    entry.lat = realFrom(row, QStringLiteral("lat"));
    entry.lng = realFrom(row, QStringLiteral("lng"));
    entry.bookmarked = row.flag(QStringLiteral("bookmarked"));
    entry.tags = TextPool::tags(pool, row.optionalText(QStringLiteral("tags")));
    entry.media = row.hasValue(QStringLiteral("media")) ? mediaFrom(row.text(QStringLiteral("media")), pool)
                                                        : QList<JournalMedia>();
    // The constructor has set created to the current time, so a missing value must be overwritten
    // too, or the entry would seem created at the moment it was read.
    entry.created = row.hasValue(QStringLiteral("created")) ? timeFrom(row.integer(QStringLiteral("created")))
                                                            : timeFrom(0);
    return entry;
}

bool JournalEntry::isEmpty() const
{
    // Mood, place, tags and coordinates do not count: an entry with only a mood chosen is still
    // empty.
    return title.trimmed().isEmpty() && body.trimmed().isEmpty() && media.isEmpty();
}

bool JournalEntry::has(const QString &kind) const
{
    for (const JournalMedia &item : media)
        if (item.kind == kind)
            return true;
    return false;
}

} // namespace zelmo
