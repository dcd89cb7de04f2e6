/*
 * Works out what the money page shows for one choice, all within the constructor. The range comes
 * first, since the summary, the entries shown and the chart's buckets are read from it; the text
 * methods afterwards only read the results. The category and search filters narrow the shown
 * entries and their day groups, while the summary, shares and buckets cover the whole range. A
 * range runs from its start up to, but not including, its end.
 */
#include "screens/money/money_figures.h"

#include "core/category_look.h"
#include "core/date_text.h"
#include "core/day_keys.h"
#include "data/money_store.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zelmo {

namespace {

constexpr qint64 dayMs = 24LL * 60 * 60 * 1000;

// Full 24-hour spans only, the remainder dropped: 36 hours give 1.
qint64 wholeDays(const QDateTime &from, const QDateTime &to)
{
    return from.msecsTo(to) / dayMs;
}

// The end is exclusive: a range ending at 1 June 00:00 has 31 May as its last day.
QDate lastDay(const Range &range)
{
    return range.end.date().addDays(-1);
}

} // namespace

MoneyFigures::MoneyFigures(const MoneyStore &money, Choice choice, const QDateTime &now)
    : m_choice(std::move(choice)), m_now(now)
{
    m_range = money.rangeFor(m_choice.period, m_choice.offset, m_choice.custom);
    m_summary = money.summarize(m_range);
    // A custom range has no offset to step back by, so it is compared with the same number of days
    // right before it: 10 to 19 May with 30 April to 9 May. All time gets no previous range, which
    // later leaves the comparison out.
    if (m_choice.period == Period::custom)
        m_previous = Range{addDays(m_range.start, -m_range.days()), m_range.start};
    else if (m_choice.period != Period::all)
        m_previous = money.rangeFor(m_choice.period, m_choice.offset - 1, m_choice.custom);
    if (m_previous)
        m_previousSpent = money.summarize(*m_previous).spent;
    findShown(money);
    for (auto it = m_summary.byCategory.cbegin(); m_summary.spent > 0 && it != m_summary.byCategory.cend(); ++it) {
        if (it.value() > 0)
            m_shares.append({it.key(), it.value()});
    }
    // Stable, so that categories with equal amounts keep their order from byCategory.
    std::stable_sort(m_shares.begin(), m_shares.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    makeBuckets();
    const QDateTime tomorrow = addDays(m_now, 1);
    // Days still to come do not thin out the average: on the 12th of the current month it is taken
    // over 12 days, not 30. The clamp keeps the divisor at 1 or more.
    const QDateTime end = std::min(m_range.end, tomorrow);
    m_averageDays = int(std::clamp<qint64>(wholeDays(m_range.start, end), 1, 100000));
}

void MoneyFigures::findShown(const MoneyStore &money)
{
    const qint64 start = m_range.start.toMSecsSinceEpoch();
    const qint64 end = m_range.end.toMSecsSinceEpoch();
    const QList<ExpensePtr> &entries = money.expenses();
    const QList<qint64> &times = money.expenseTimes();
    // Newest first: the range is one run of the list, found by halving.
    const auto first = std::lower_bound(times.cbegin(), times.cend(), end, std::greater_equal<qint64>());
    // greater_equal skips times at or after the bound, so an entry exactly at the end is left out
    // and one exactly at the start is kept. Times 50, 40, 30, 20 with start 20 and end 40 give 30
    // and 20.
    const auto last = std::lower_bound(first, times.cend(), start, std::greater_equal<qint64>());
    for (auto at = first; at != last; ++at) {
        // The two lists run in parallel: the position of a time is the position of its entry.
        const ExpensePtr &entry = entries[at - times.cbegin()];
        if (m_choice.category && entry->category != *m_choice.category)
            continue;
        if (!m_choice.search.isEmpty() && !searchText(money, *entry).contains(m_choice.search))
            continue;
        m_shown.append(entry);
        const QDate day = entry->date.date();
        // Entries of one day come together in the store's order.
        if (m_groups.isEmpty() || m_groups.last().day != day)
            m_groups.append(DayGroup{day, 0, {}});
        DayGroup &group = m_groups.last();
        group.entries.append(entry);
        if (!entry->isIncome())
            group.spent += entry->amount;
    }
}

void MoneyFigures::makeBuckets()
{
    const Period period = m_choice.period;
    if (period == Period::today)
        return;
    const QDateTime tomorrow = addDays(m_now, 1);
    const QDateTime cappedEnd = std::min(m_range.end, tomorrow);
    const qint64 span = wholeDays(m_range.start, m_range.end);
    // A custom range of 62 days still gets a bucket per day, one of 63 gets buckets per month.
    const bool byMonth = period == Period::year || period == Period::all || (period == Period::custom && span > 62);
    const QDate first = m_range.start.date();
    if (!byMonth) {
        const QString pattern = period == Period::week ? QStringLiteral("E") : QStringLiteral("d");
        for (QDate day = first; day < m_range.end.date(); day = day.addDays(1))
            m_buckets.append({DateText::format(day, pattern), m_summary.byDay.value(day, 0)});
        return;
    }
    QDate month(first.year(), first.month(), 1);
    const QDate lastCovered = cappedEnd.date().addDays(-1);
    // A year shows all twelve months, while the other ranges stop at the month of today or of
    // their last day, whichever is earlier.
    const QDate last = period == Period::year ? QDate(first.year(), 12, 1)
                                              : QDate(lastCovered.year(), lastCovered.month(), 1);
    const QString pattern = period == Period::all || span > 400 ? QStringLiteral("MMM yy") : QStringLiteral("MMM");
    for (; month <= last; month = month.addMonths(1))
        m_buckets.append({DateText::format(month, pattern), 0});
    // One pass over the spent days puts each into its month.
    for (auto it = m_summary.byDay.cbegin(); it != m_summary.byDay.cend(); ++it) {
        const QDate day = it.key();
        // Months counted from the first bucket: starting in November 2023, a day in February 2024
        // gives 12 + 2 - 11 = 3. Days beyond the last bucket are dropped by the check below.
        const int index = (day.year() - first.year()) * 12 + day.month() - first.month();
        if (index >= 0 && index < m_buckets.size())
            m_buckets[index].amount += it.value();
    }
}

QString MoneyFigures::rangeLabel() const
{
    const QDate start = m_range.start.date();
    switch (m_choice.period) {
    case Period::today:
        if (m_choice.offset == 0)
            return QStringLiteral("Today");
        if (m_choice.offset == -1)
            return QStringLiteral("Yesterday");
        return DateText::format(start, QStringLiteral("EEE, d MMM y"));
    case Period::week:
        return DateText::format(start, QStringLiteral("d MMM")) + QStringLiteral(" – ") +
               DateText::format(lastDay(m_range), QStringLiteral("d MMM"));
    case Period::month:
        return DateText::format(start, QStringLiteral("MMMM y"));
    case Period::year:
        return QString::number(start.year());
    case Period::all:
        return QStringLiteral("Since ") + DateText::format(start, QStringLiteral("d MMM y"));
    case Period::custom:
        return DateText::format(start, QStringLiteral("d MMM y")) + QStringLiteral(" – ") +
               DateText::format(lastDay(m_range), QStringLiteral("d MMM y"));
    }
    return {};
}

bool MoneyFigures::navigable() const
{
    return m_choice.period != Period::all && m_choice.period != Period::custom;
}

std::optional<QString> MoneyFigures::comparison(const MoneyStore &money, double *change) const
{
    if (change)
        *change = 0;
    if (!m_previous || (m_previousSpent <= 0 && m_summary.spent <= 0))
        return std::nullopt;
    if (m_previousSpent <= 0)
        return QStringLiteral("Nothing spent in the previous period to compare with.");
    // The divisor is above 0 after the check before it. 400 then and 500 now give 0.25, written as
    // 25% more.
    const double ratio = (m_summary.spent - m_previousSpent) / m_previousSpent;
    if (change)
        *change = ratio;
    const qint64 percent = qint64(std::round(std::abs(ratio) * 100));
    return QStringLiteral("%1% %2 than the previous period (")
               .arg(percent)
               .arg(ratio > 0 ? QStringLiteral("more") : QStringLiteral("less")) +
           money.fmt(m_previousSpent) + u')';
}

QString MoneyFigures::amountText(double amount)
{
    QString text = QString::number(amount, 'g', 17);
    // The shortest text that reads back as the same number.
    for (int digits = 1; digits <= 17; ++digits) {
        const QString candidate = QString::number(amount, 'g', digits);
        if (candidate.toDouble() == amount) {
            text = candidate;
            break;
        }
    }
    // The 'g' format turns to an exponent when it has fewer digits than the whole part needs: 120
    // comes out as 1.2e+02 and is written again as 120.0.
    if (text.contains(QLatin1Char('e')))
        text = QString::number(amount, 'f', 1);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString MoneyFigures::searchText(const MoneyStore &money, const Expense &entry)
{
    // Lower-cased as the search text is, so that a plain contains() ignores case.
    return (entry.note + QLatin1Char(' ') + money.labelOf(entry) + QLatin1Char(' ') + entry.method + QLatin1Char(' ') +
            amountText(entry.amount))
        .toLower();
}

RingParts MoneyFigures::ringParts(const MoneyStore &money) const
{
    RingParts parts;
    for (const auto &[id, amount] : m_shares) {
        const ExpenseCategoryPtr category = money.cat(id);
        const QColor colour = CategoryLook::color(category ? category->color : CategoryLook::missingColor);
        const double share = m_summary.spent > 0 ? amount / m_summary.spent : 0;
        // A slice below 8% gets no label, not even one of 7.9%, which would round to 8%.
        parts.append(
            {amount, colour, share >= 0.08 ? QString::number(qint64(std::round(share * 100))) + u'%' : QString()});
    }
    return parts;
}

} // namespace zelmo
