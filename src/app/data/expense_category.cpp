#include "data/expense_category.h"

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

ExpenseCategory ExpenseCategory::fromMap(const Row &row)
{
    return ExpenseCategory(row.text(QStringLiteral("id")), row.text(QStringLiteral("name")),
                           int(row.integer(QStringLiteral("icon"))), int(row.integer(QStringLiteral("color"))),
                           row.text(QStringLiteral("kind")));
}

} // namespace zelmo
