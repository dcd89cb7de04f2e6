#pragma once

#include "widgets/page_list_source.h"

#include <QList>

#include <functional>
#include <memory>

namespace zelmo {

// A PageListSource over a store's list of shared records (anything with an
// `id`): the list is shared, not copied, and a record is described only when
// its row is on screen. Every row is of one kind, or of the kind a cheap
// function gives.
template<typename Record>
class RecordListSource : public PageListSource {
public:
    using Records = QList<std::shared_ptr<Record>>;
    using Describe = std::function<PageListItem(const Record &)>;
    using KindOf = std::function<int(const Record &)>;

    explicit RecordListSource(Describe describe, int kind = PageListItem::Line)
        : m_describe(std::move(describe)), m_kind(kind)
    {
    }
    RecordListSource(Describe describe, KindOf kindOf) : m_describe(std::move(describe)), m_kindOf(std::move(kindOf)) {}

    // The list to show now; tell the PageList what changed afterwards.
    void setRecords(Records records) { m_records = std::move(records); }
    const Records &records() const { return m_records; }

    int count() const override { return int(m_records.size()); }
    QString id(int row) const override { return m_records.at(row)->id; }
    int kind(int row) const override { return m_kindOf ? m_kindOf(*m_records.at(row)) : m_kind; }
    PageListItem item(int row) const override { return m_describe(*m_records.at(row)); }

private:
    Describe m_describe;
    KindOf m_kindOf;
    int m_kind = PageListItem::Line;
    Records m_records;
};

} // namespace zelmo
