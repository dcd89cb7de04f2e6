/*
 * Turns money entries into database rows and back, and refuses values the totals and periods could
 * not handle. fromMap() checks the amount and the date as it reads, so a bad row ends in an
 * exception and no entry comes out; toMap() writes the fields as they stand, without checks. Texts
 * that repeat from entry to entry go through the TextPool given by the caller.
 */
#include "data/expense.h"

#include "core/format_error.h"
#include "data/record_text.h"
#include "data/text_pool.h"

#include <cmath>

namespace zelmo {

using namespace RecordText;

namespace {

QVariant optionalText(const OptionalText &text)
{
    return text ? QVariant(*text) : QVariant();
}

// A missing value gives no text at all, which stays distinct from an empty text, and
// optionalText() writes it back as a null.
OptionalText textFrom(const Row &row, const QString &key)
{
    if (!row.hasValue(key))
        return {};
    return row.text(key);
}

// True when the stored value, cut to a whole number, is 1 (other devices
// may write it as a real number).
bool wholeFlag(const Row &row, const QString &key)
{
    const QVariant v = row.value(key);
    if (!row.hasValue(key))
        return false;
    // The fraction is cut, not rounded: 1.7 counts as set, while 0.9 and 2.0 do not. NaN and
    // infinity count as not set.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        return std::isfinite(d) && std::trunc(d) == 1;
    }
    return row.flag(key);
}

// A short note is mostly one of a few ("Lunch", "Bus"); a longer one is
// seldom met twice and is not worth a place in the pool.
QString shortShared(TextPool *pool, const QString &note)
{
    // The limit is inclusive and counts UTF-16 units, so a note of exactly 40 is still pooled.
    constexpr qsizetype kShort = 40;
    return note.size() <= kShort ? TextPool::text(pool, note) : note;
}

} // namespace

// The date starts as the current time; fromMap() overwrites it with the stored one.
Expense::Expense(const QString &id, double amount, const QString &category)
    : id(id), amount(amount), category(category), date(QDateTime::currentDateTime())
{
}

void Expense::checkAmount(double amount)
{
    if (!std::isfinite(amount))
        throw FormatError(QStringLiteral("An amount must be a finite number, not %1").arg(amount));
}

void Expense::checkDate(const QDateTime &date)
{
    // The year is tested besides validity because a QDateTime can be valid far outside these
    // years, before year 1 as well as after 9999.
    const int year = date.date().year();
    if (!date.isValid() || year < 1 || year > 9999)
        throw FormatError(QStringLiteral("An entry's date must lie in the years 1 to 9999"));
}

Row Expense::toMap() const
{
    return Row{
        {QStringLiteral("id"), id},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("category"), category},
        {QStringLiteral("method"), method},
        {QStringLiteral("note"), note},
        {QStringLiteral("date"), msOf(date)},
        {QStringLiteral("fileId"), optionalText(fileId)},
        {QStringLiteral("recurringId"), optionalText(recurringId)},
        {QStringLiteral("customName"), customName},
        {QStringLiteral("auto"), flagValue(autoMark)},
    };
}

Expense Expense::fromMap(const Row &row, TextPool *pool)
{
    Expense expense(row.text(QStringLiteral("id")), row.real(QStringLiteral("amount")),
                    TextPool::text(pool, row.text(QStringLiteral("category"))));
    checkAmount(expense.amount);
    expense.kind = TextPool::text(pool, row.text(QStringLiteral("kind")));
    expense.method = TextPool::text(pool, row.text(QStringLiteral("method")));
    expense.note = shortShared(pool, row.optionalText(QStringLiteral("note")));
    expense.date = timeFrom(row.integer(QStringLiteral("date")));
    checkDate(expense.date);
    expense.fileId = textFrom(row, QStringLiteral("fileId"));
    expense.recurringId = textFrom(row, QStringLiteral("recurringId"));
    // Entries booked by the same recurring payment repeat its id, so it is pooled; the receipt's
    // fileId is left as read.
    if (expense.recurringId)
        expense.recurringId = TextPool::text(pool, *expense.recurringId);
    expense.customName = TextPool::text(pool, row.optionalText(QStringLiteral("customName")));
    expense.autoMark = wholeFlag(row, QStringLiteral("auto"));
    return expense;
}

} // namespace zelmo
