#include "data/expense_category.h"

#include "data/text_pool.h"

namespace zelmo {

ExpenseCategory::ExpenseCategory(const QString &id, const QString &name, int icon, int color, const QString &kind)
    : id(id), name(name), icon(icon), color(color), kind(kind)
{
}

Row ExpenseCategory::toMap() const
{
    return Row{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("icon"), qint64(icon)},
        {QStringLiteral("color"), qint64(color)},
        {QStringLiteral("kind"), kind},
    };
}

ExpenseCategory ExpenseCategory::fromMap(const Row &row, TextPool *pool)
{
    // The id is pooled too: a load that shares its pool with the entries'
    // gives every entry of a category the same id text.
    return ExpenseCategory(TextPool::text(pool, row.text(QStringLiteral("id"))), row.text(QStringLiteral("name")),
                           int(row.integer(QStringLiteral("icon"))), int(row.integer(QStringLiteral("color"))),
                           TextPool::text(pool, row.text(QStringLiteral("kind"))));
}

} // namespace zelmo
