/*
 * Describes the synced tables in one constant list that is built on first use and then shared.
 * backup() derives its list from it, and find() searches it, so a table added in all() reaches
 * both.
 */
#include "data/sync_table.h"

#include "data/tables.h"

namespace zelmo {

const QList<SyncTable> &SyncTable::all()
{
    static const QList<SyncTable> tables = {
        {Tables::tasks, {QStringLiteral("id")}, {QStringLiteral("notified")}},
        {Tables::notes, {QStringLiteral("id")}, {}},
        {Tables::files, {QStringLiteral("id")}, {QStringLiteral("path")}},
        {Tables::habits, {QStringLiteral("id")}, {QStringLiteral("lastNotified")}},
        {Tables::habitLogs, {QStringLiteral("habit_id"), QStringLiteral("day")}, {}},
        {Tables::expenseCats, {QStringLiteral("id")}, {}},
        {Tables::expenses, {QStringLiteral("id")}, {}},
        {Tables::budgets, {QStringLiteral("category")}, {}},
        {Tables::recurring, {QStringLiteral("id")}, {}},
        {Tables::journalEntries, {QStringLiteral("id")}, {}},
        {Tables::kv, {QStringLiteral("key")}, {}},
    };
    return tables;
}

const QList<SyncTable> &SyncTable::backup()
{
    static const QList<SyncTable> tables = [] {
        // Filtering keeps the order, keys and local-only columns the same as in all().
        QList<SyncTable> out;
        for (const SyncTable &table : all())
            if (table.name != Tables::kv)
                out << table;
        return out;
    }();
    return tables;
}

const SyncTable *SyncTable::find(const QString &name)
{
    // The pointer handed out stays valid, since the list in all() is static and constant.
    for (const SyncTable &table : all())
        if (table.name == name)
            return &table;
    return nullptr;
}

} // namespace zelmo
