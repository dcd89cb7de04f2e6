#pragma once

#include "core/change_set.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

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

    // Takes over a list built elsewhere (a load builds its lists off the UI
    // thread), records and keys in one move; the built list is left with
    // the records it replaced, to be freed where the caller likes.
    ChangeSet take(RecordList &built)
    {
        Q_ASSERT(built.m_key == m_key);
        m_items.swap(built.m_items);
        m_keys.swap(built.m_keys);
        return ChangeSet::all();
    }

    // Changed rows read back, in one pass over the list: each record takes
    // the place of the one of its id, or is added (after the record of its
    // liveBefore id when the list has no sort key and that id is given:
    // first for a null one, last when it is not listed); each removed id
    // leaves. Every other record stays as it is.
    ChangeSet apply(const QList<Ptr> &records, const QStringList &liveBefore, const QStringList &removed)
    {
        ChangeSet changes;
        if (!removed.isEmpty())
            changes.removed = removeAll(QSet<QString>(removed.cbegin(), removed.cend()));
        const QSet<qsizetype> placed = replaceListed(records, &changes.updated);
        qsizetype lastAdded = -1;
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (placed.contains(i))
                continue;
            changes.added.insert(records[i]->id);
            if (m_key)
                insertSorted(records[i]);
            else if (i < liveBefore.size())
                lastAdded = insertAfter(liveBefore[i], records[i], lastAdded);
            else
                m_items.append(records[i]);
        }
        return changes;
    }

private:
    // Below this many records a batch is put one by one.
    static constexpr qsizetype kBatchFrom = 8;

    void removeAt(qsizetype i)
    {
        m_items.removeAt(i);
        if (m_key)
            m_keys.removeAt(i);
    }

    // Puts each of the records whose id is listed in its place; returns
    // their indexes among the records.
    QSet<qsizetype> replaceListed(const QList<Ptr> &records, QSet<QString> *updated)
    {
        QSet<qsizetype> placed;
        // A few records are looked up one by one: cheaper than hashing
        // the id of every listed record.
        if (records.size() <= 16) {
            for (qsizetype i = 0; i < records.size(); ++i) {
                if (!contains(records[i]->id))
                    continue;
                placed.insert(i);
                updated->insert(records[i]->id);
                put(records[i]);
            }
            return placed;
        }
        QHash<QString, qsizetype> incoming;
        incoming.reserve(records.size());
        for (qsizetype i = 0; i < records.size(); ++i)
            incoming.insert(records[i]->id, i);
        *updated = update([&](const Record &listed) -> Ptr {
                       const qsizetype i = incoming.value(listed.id, -1);
                       if (i < 0)
                           return nullptr;
                       placed.insert(i);
                       return records[i];
                   }).updated;
        return placed;
    }

    QSet<QString> removeAll(const QSet<QString> &ids)
    {
        QSet<QString> gone;
        QList<Ptr> items;
        QList<qint64> keys;
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (ids.contains(m_items[i]->id)) {
                gone.insert(m_items[i]->id);
                continue;
            }
            items << m_items[i];
            if (m_key)
                keys << m_keys[i];
        }
        if (!gone.isEmpty()) {
            m_items = std::move(items);
            m_keys = std::move(keys);
        }
        return gone;
    }

    // Returns where the record went; lastAdded is where the one before went.
    qsizetype insertAfter(const QString &before, Ptr record, qsizetype lastAdded)
    {
        if (before.isNull()) {
            m_items.prepend(std::move(record));
            return 0;
        }
        // New rows of a merge mostly follow the last record or each other:
        // look there before searching the list.
        qsizetype i = -1;
        if (lastAdded >= 0 && lastAdded < m_items.size() && m_items[lastAdded]->id == before)
            i = lastAdded;
        else if (!m_items.isEmpty() && m_items.last()->id == before)
            i = m_items.size() - 1;
        else
            i = indexOf(before);
        const qsizetype at = i < 0 ? m_items.size() : i + 1;
        m_items.insert(at, std::move(record));
        return at;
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
