#pragma once

#include "core/ring_part.h"
#include "core/spending_bucket.h"
#include "data/expense.h"
#include "data/period.h"
#include "data/range.h"
#include "data/summary.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zelmo {

class MoneyStore;

// What the money page shows for one choice of period, offset, custom range,
// search text and category filter, worked out from the store's lists in
// linear passes. Nothing is kept between two choices: "now" is read again
// each time.
class MoneyFigures {
public:
    struct Choice {
        Period period = Period::month;
        int offset = 0;
        std::optional<Range> custom;
        // Trimmed and lower-cased.
        QString search;
        std::optional<QString> category;
    };
    struct DayGroup {
        QDate day;
        // The spending of the day (income counts 0).
        double spent = 0;
        QList<ExpensePtr> entries;
    };

    MoneyFigures(const MoneyStore &money, Choice choice, const QDateTime &now);

    const Choice &choice() const { return m_choice; }
    const Range &range() const { return m_range; }
    const Summary &summary() const { return m_summary; }
    std::optional<Range> previousRange() const { return m_previous; }
    double previousSpent() const { return m_previousSpent; }
    // Newest first, in the store's order.
    const QList<ExpensePtr> &shown() const { return m_shown; }
    const QList<DayGroup> &dayGroups() const { return m_groups; }
    // Spending by category id, largest first: the categories whose spending
    // comes to more than nothing, and none when the range's whole spending
    // does not (refunds, entries of 0 from another device).
    const QList<std::pair<QString, double>> &shares() const { return m_shares; }
    const SpendingBuckets &buckets() const { return m_buckets; }
    int averageDays() const { return m_averageDays; }
    QString rangeLabel() const;
    bool navigable() const;
    // "<p>% more/less than ..." when there is anything to compare; the
    // change itself (0 when nothing was spent before).
    std::optional<QString> comparison(const MoneyStore &money, double *change = nullptr) const;

    // The text an entry is searched in: note, label, method and amount.
    static QString searchText(const MoneyStore &money, const Expense &entry);
    // The shortest decimal text of an amount, always with a fraction part.
    static QString amountText(double amount);
    // The ring's parts for the shares, in their order.
    RingParts ringParts(const MoneyStore &money) const;

private:
    void findShown(const MoneyStore &money);
    void makeBuckets();

    Choice m_choice;
    QDateTime m_now;
    Range m_range;
    Summary m_summary;
    std::optional<Range> m_previous;
    double m_previousSpent = 0;
    QList<ExpensePtr> m_shown;
    QList<DayGroup> m_groups;
    QList<std::pair<QString, double>> m_shares;
    SpendingBuckets m_buckets;
    int m_averageDays = 1;
};

} // namespace zelmo
