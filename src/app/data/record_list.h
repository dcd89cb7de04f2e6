#pragma once

#include "core/change_set.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zelmo {

// A store's published list of one kind of record. Screens get pointers to
// const records: a store never changes a record it has published, it puts a
// changed copy in its place once the write has succeeded. Every change says
// what it did as a ChangeSet.
//
// Without a sort key the list keeps the order records came in (a new id at
// the end, a replaced one in its place). With one it is kept greatest key
// first, equal keys in the order they came; the keys are read once per
// record and kept beside it, for passes that need them.
template<typename Record>
class RecordList {
public:
    using Ptr = std::shared_ptr<const Record>;
    using SortKey = qint64 (*)(const Record &);

    RecordList() = default;
    explicit RecordList(SortKey key) : m_key(key) {}

    const QList<Ptr> &items() const { return m_items; }
    // The sort keys, index by index with items(); empty without a sort key.
    const QList<qint64> &keys() const { return m_keys; }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }

    qsizetype indexOf(const QString &id) const
    {
        for (qsizetype i = 0; i < m_items.size(); ++i)
            if (m_items[i]->id == id)
                return i;
        return -1;
    }
    bool contains(const QString &id) const { return indexOf(id) >= 0; }
    // The record of the id, or null.
    Ptr find(const QString &id) const
    {
        const qsizetype i = indexOf(id);
        return i < 0 ? nullptr : m_items[i];
    }

    // Replaces the record of the same id, or adds it.
    ChangeSet put(Ptr record)
    {
        const qsizetype i = indexOf(record->id);
        const ChangeSet changes = i < 0 ? ChangeSet{.added = {record->id}} : ChangeSet{.updated = {record->id}};
        if (!m_key) {
            if (i < 0)
                m_items.append(std::move(record));
            else
                m_items[i] = std::move(record);
            return changes;
        }
        // A record whose key stays keeps its place among its equals.
        if (i >= 0 && m_key(*record) == m_keys[i]) {
            m_items[i] = std::move(record);
            return changes;
        }
        if (i >= 0)
            removeAt(i);
        insertSorted(std::move(record));
        return changes;
    }

    // put() of each record in turn, with the changes united. Without a sort
    // key the ids are looked up once each, not with a pass over the list.
    ChangeSet put(const QList<Ptr> &records)
    {
        ChangeSet changes;
        if (m_key || records.size() < kBatchFrom) {
            for (const Ptr &record : records)
                changes.unite(put(record));
            return changes;
        }
        QHash<QString, qsizetype> at;
        at.reserve(m_items.size() + records.size());
        for (qsizetype i = m_items.size() - 1; i >= 0; --i)
            at.insert(m_items[i]->id, i); // the first of an id wins, as in indexOf
        for (const Ptr &record : records) {
            const auto found = at.constFind(record->id);
            if (found == at.cend()) {
                changes.added.insert(record->id);
                at.insert(record->id, m_items.size());
                m_items.append(record);
            } else {
                if (!changes.added.contains(record->id))
                    changes.updated.insert(record->id);
                m_items[*found] = record;
            }
        }
        return changes;
    }

    // One pass over the list: change(record) gives the record to put in its
    // place, or null to keep it.
    template<typename Change>
    ChangeSet update(Change change)
    {
        ChangeSet changes;
        QList<Ptr> moved;
        for (qsizetype i = 0; i < m_items.size();) {
            Ptr next = change(*m_items[i]);
            if (!next) {
                ++i;
                continue;
            }
            changes.updated.insert(next->id);
            if (!m_key || m_key(*next) == m_keys[i]) {
                m_items[i++] = std::move(next);
                continue;
            }
            removeAt(i);
            moved << std::move(next);
        }
        for (Ptr &record : moved)
            insertSorted(std::move(record));
        return changes;
    }

    ChangeSet remove(const QString &id)
    {
        const qsizetype i = indexOf(id);
        if (i < 0)
            return {};
        removeAt(i);
        return {.removed = {id}};
    }

    // Replaces the whole list, as a load does.
    ChangeSet reset(const QList<Ptr> &records)
    {
        m_items.clear();
        m_keys.clear();
        if (!m_key) {
            m_items = records;
            return ChangeSet::all();
        }
        std::vector<std::pair<qint64, Ptr>> keyed;
        keyed.reserve(size_t(records.size()));
        for (const Ptr &record : records)
            keyed.emplace_back(m_key(*record), record);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        m_items.reserve(records.size());
        m_keys.reserve(records.size());
        for (auto &[key, record] : keyed) {
            m_keys << key;
            m_items << std::move(record);
        }
        return ChangeSet::all();
    }

    ChangeSet clear() { return reset({}); }

private:
    // Below this many records a batch is put one by one.
    static constexpr qsizetype kBatchFrom = 8;

    void removeAt(qsizetype i)
    {
        m_items.removeAt(i);
        if (m_key)
            m_keys.removeAt(i);
    }

    void insertSorted(Ptr record)
    {
        const qint64 key = m_key(*record);
        const auto at = std::upper_bound(m_keys.cbegin(), m_keys.cend(), key, std::greater<qint64>());
        const qsizetype i = at - m_keys.cbegin();
        m_keys.insert(i, key);
        m_items.insert(i, std::move(record));
    }

    QList<Ptr> m_items;
    QList<qint64> m_keys;
    SortKey m_key = nullptr;
};

} // namespace zelmo
