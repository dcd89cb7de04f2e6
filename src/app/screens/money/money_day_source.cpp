/*
 * Flattens day groups into one numbered run of rows for the page list: a row for the day, then one
 * for each of its entries. setGroups builds that index, and the lookups by row go through it into
 * the groups, so the two must change together. Apart from entryAt, the lookups take the row as
 * given, so a caller keeps it from 0 to count() - 1.
 */
#include "screens/money/money_day_source.h"

#include "core/day_keys.h"

namespace zelmo {

MoneyDaySource::MoneyDaySource(DescribeDay day, DescribeEntry entry, int entryKind)
    : m_day(std::move(day)), m_entry(std::move(entry)), m_entryKind(entryKind)
{
}

void MoneyDaySource::setGroups(QList<MoneyFigures::DayGroup> groups)
{
    m_groups = std::move(groups);
    m_rows.clear();
    // Two days with 2 and 1 entries give (0,-1), (0,0), (0,1), (1,-1), (1,0).
    for (int g = 0; g < m_groups.size(); ++g) {
        m_rows.push_back({g, -1});
        for (int e = 0; e < m_groups[g].entries.size(); ++e)
            m_rows.push_back({g, e});
    }
}

ExpensePtr MoneyDaySource::entryAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    const Place place = m_rows[size_t(row)];
    return place.entry < 0 ? nullptr : m_groups[place.group].entries[place.entry];
}

QString MoneyDaySource::entryRowId(const QString &entryId)
{
    return QStringLiteral("expense-") + entryId;
}

QString MoneyDaySource::dayRowId(const QDate &day)
{
    return QStringLiteral("day-") + dayKey(day);
}

QString MoneyDaySource::id(int row) const
{
    const Place place = m_rows[size_t(row)];
    const MoneyFigures::DayGroup &group = m_groups[place.group];
    if (place.entry < 0)
        return dayRowId(group.day);
    return entryRowId(group.entries[place.entry]->id);
}

int MoneyDaySource::kind(int row) const
{
    return m_rows[size_t(row)].entry < 0 ? PageListItem::Header : m_entryKind;
}

PageListItem MoneyDaySource::item(int row) const
{
    const Place place = m_rows[size_t(row)];
    const MoneyFigures::DayGroup &group = m_groups[place.group];
    return place.entry < 0 ? m_day(group) : m_entry(*group.entries[place.entry]);
}

} // namespace zelmo
