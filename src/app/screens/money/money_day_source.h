#pragma once

#include "screens/money/money_figures.h"
#include "widgets/page_list_source.h"

#include <functional>
#include <vector>

namespace zelmo {

// The rows of the money page's entries: a header per day (its date and
// spending), then that day's entries. The groups are held as they were
// worked out; an entry is described only when its row is on screen.
class MoneyDaySource : public PageListSource {
public:
    using DescribeDay = std::function<PageListItem(const MoneyFigures::DayGroup &)>;
    using DescribeEntry = std::function<PageListItem(const Expense &)>;

    MoneyDaySource(DescribeDay day, DescribeEntry entry, int entryKind = PageListItem::TwoLines);

    void setGroups(QList<MoneyFigures::DayGroup> groups);
    const QList<MoneyFigures::DayGroup> &groups() const { return m_groups; }
    // The entry of a row, null for a header.
    ExpensePtr entryAt(int row) const;
    // The ids of an entry's row and of a day's header.
    static QString entryRowId(const QString &entryId);
    static QString dayRowId(const QDate &day);

    int count() const override { return int(m_rows.size()); }
    QString id(int row) const override;
    int kind(int row) const override;
    PageListItem item(int row) const override;

private:
    struct Place {
        int group;
        // -1 for the day's header.
        int entry;
    };

    DescribeDay m_day;
    DescribeEntry m_entry;
    int m_entryKind;
    QList<MoneyFigures::DayGroup> m_groups;
    std::vector<Place> m_rows;
};

} // namespace zelmo
