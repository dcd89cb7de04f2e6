/*
 * Maps a recurring payment to and from its database row and works out the occurrence that follows
 * a given one. toMap and fromMap mirror each other key by key, so a field added to one is needed
 * in the other. advance changes nothing in the object; it only returns the new time.
 */
#include "data/recurring.h"

#include "core/local_time.h"
#include "data/expense.h"
#include "data/record_text.h"
#include "data/text_pool.h"

namespace zelmo {

using namespace RecordText;

Recurring::Recurring(const QString &id, double amount, const QString &category, const QDateTime &next)
    : id(id), amount(amount), category(category), next(next)
{
}

Row Recurring::toMap() const
{
    return Row{
        {QStringLiteral("id"), id},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("category"), category},
        {QStringLiteral("method"), method},
        {QStringLiteral("note"), note},
        {QStringLiteral("freq"), freq},
        {QStringLiteral("next"), msOf(next)},
        {QStringLiteral("active"), flagValue(active)},
    };
}

Recurring Recurring::fromMap(const Row &row, TextPool *pool)
{
    // The id is pooled too, for the entries it booked to share.
    Recurring item(TextPool::text(pool, row.text(QStringLiteral("id"))), row.real(QStringLiteral("amount")),
                   TextPool::text(pool, row.text(QStringLiteral("category"))),
                   timeFrom(row.integer(QStringLiteral("next"))));
    Expense::checkAmount(item.amount);
    item.kind = TextPool::text(pool, row.text(QStringLiteral("kind")));
    item.method = TextPool::text(pool, row.text(QStringLiteral("method")));
    item.note = row.optionalText(QStringLiteral("note"));
    item.freq = TextPool::text(pool, row.text(QStringLiteral("freq")));
    item.active = row.flag(QStringLiteral("active"));
    return item;
}

QDateTime Recurring::advance(const QDateTime &time) const
{
    // A roll past the month's end is not undone later, as each step starts from the given date
    // alone: monthly from 31 January 2023 gives 3 March, then 3 April.
    const QDateTime local = time.toLocalTime();
    const QTime at(local.time().hour(), local.time().minute());
    QDate date = local.date();
    if (freq == QLatin1String("daily"))
        date = date.addDays(1);
    else if (freq == QLatin1String("weekly"))
        date = date.addDays(7);
    else if (freq == QLatin1String("yearly"))
        date = addMonthsOverflowing(date, 12);
    else
        date = addMonthsOverflowing(date, 1);
    // Building the time anew from date and clock time keeps 09:30 at 09:30 across a daylight
    // saving change, where adding 24 hours would shift it.
    return localDateTime(date, at);
}

} // namespace zelmo
