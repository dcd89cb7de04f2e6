#include "data/sync_table.h"

const QList<SyncTable> &SyncTable::all()
{
    static const QList<SyncTable> tables = {
        {QStringLiteral("tasks"), {QStringLiteral("id")}, {QStringLiteral("notified")}},
        {QStringLiteral("notes"), {QStringLiteral("id")}, {}},
        {QStringLiteral("files"), {QStringLiteral("id")}, {QStringLiteral("path")}},
        {QStringLiteral("habits"), {QStringLiteral("id")}, {QStringLiteral("lastNotified")}},
        {QStringLiteral("habit_logs"), {QStringLiteral("habit_id"), QStringLiteral("day")}, {}},
        {QStringLiteral("expense_cats"), {QStringLiteral("id")}, {}},
        {QStringLiteral("expenses"), {QStringLiteral("id")}, {}},
        {QStringLiteral("budgets"), {QStringLiteral("category")}, {}},
        {QStringLiteral("recurring"), {QStringLiteral("id")}, {}},
        {QStringLiteral("journal_entries"), {QStringLiteral("id")}, {}},
        {QStringLiteral("kv"), {QStringLiteral("key")}, {}},
    };
    return tables;
}

const QList<SyncTable> &SyncTable::backup()
{
    static const QList<SyncTable> tables = [] {
        QList<SyncTable> out;
        for (const SyncTable &table : all())
            if (table.name != QLatin1String("kv"))
                out << table;
        return out;
    }();
    return tables;
}

const SyncTable *SyncTable::find(const QString &name)
{
    for (const SyncTable &table : all())
        if (table.name == name)
            return &table;
    return nullptr;
}
