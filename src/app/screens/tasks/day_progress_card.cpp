/*
 * Turns a day's plan items and a run of day scores into one card: a header line with a counting
 * percentage, a row per item and a bar per day. The constructor builds the fixed frame and leaves
 * two empty layouts, which setContent fills. setContent sums the items into m_done and m_total,
 * and the line, the percentage and its colour follow from those sums. Rows and columns are reused
 * between calls, so their number changes only when the input's length does.
 */
#include "screens/tasks/day_progress_card.h"

#include "screens/tasks/day_score_column.h"
#include "screens/tasks/progress_row.h"
#include "widgets/animated_count.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace zelmo {

DayProgressCard::DayProgressCard(QWidget *parent)
    : Glass(nullptr, parent),
      m_line(new TextView(QString(), TextRole::BodyMedium, Ink::SecondaryLabel)),
      m_percent(new AnimatedCount([](double value) { return QStringLiteral("%1%").arg(std::lround(value)); },
                                  TextRole::DisplaySmall))
{
    const int sides = Look::of(this).theme().metrics.glassPadding;
    setInset(QMargins(sides, 16, sides, 14));
    setRadius(20);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *title = new TextView(QStringLiteral("Today so far"), TextRole::TitleMedium, Ink::OnSurface);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(m_line);
    m_percent->setSize(38);
    m_percent->setMaxLines(1);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addLayout(texts, 1);
    header->addWidget(m_percent, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(6);

    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addLayout(m_rowsLayout);
    column->addSpacing(10);
    auto *heading = new TextView(QStringLiteral("Last 7 days"), TextRole::BodySmall, Ink::SecondaryLabel);
    heading->setUpperCase(true);
    heading->setLetterSpacing(0.4);
    column->addWidget(heading);
    column->addSpacing(8);
    m_daysLayout = new QHBoxLayout;
    m_daysLayout->setContentsMargins(0, 0, 0, 0);
    m_daysLayout->setSpacing(0);
    column->addLayout(m_daysLayout);
    setChild(content);
}

int DayProgressCard::percent(int done, int total)
{
    // Multiplying by 100.0 first keeps the division in floating point: 2 of 3 gives 66.67 and so
    // 67, where whole-number division would cut it to 66.
    return total <= 0 ? 0 : int(std::lround(100.0 * done / total));
}

QString DayProgressCard::headerLine(int done, int total)
{
    // Tested before the "done" case, since 0 of 0 would also pass done >= total and read as
    // finished.
    if (total <= 0)
        return QStringLiteral("Nothing planned yet");
    if (done >= total)
        return QStringLiteral("Everything is done");
    return QStringLiteral("%1 left to do").arg(total - done);
}

void DayProgressCard::setContent(QList<ProgressItem> items, QList<DayScore> days, const QDate &today)
{
    m_done = 0;
    m_total = 0;
    // The sums must be taken before the rows are filled, because that loop moves the items away.
    for (const ProgressItem &item : items) {
        m_done += item.done;
        m_total += item.total;
    }
    m_line->setText(headerLine(m_done, m_total));
    m_percent->setValue(percent(m_done, m_total));
    refreshPercentColor();
    // Trims from the end, so the rows that stay keep their place. Deleting a widget also takes it
    // out of its layout. Going from 4 items to 2 deletes the last two rows and refills the first
    // two.
    while (m_rows.size() > items.size())
        delete m_rows.takeLast();
    while (m_rows.size() < items.size()) {
        auto *row = new ProgressRow;
        m_rowsLayout->addWidget(row);
        m_rows << row;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        m_rows[i]->setDividerAbove(i > 0);
        m_rows[i]->setItem(std::move(items[i]));
    }
    while (m_columns.size() > days.size())
        delete m_columns.takeLast();
    while (m_columns.size() < days.size()) {
        auto *day = new DayScoreColumn;
        // Equal stretch shares the width evenly among the days, and the bottom alignment stands
        // the columns on one line.
        m_daysLayout->addWidget(day, 1, Qt::AlignBottom);
        m_columns << day;
    }
    for (qsizetype i = 0; i < days.size(); ++i)
        m_columns[i]->setScore(days[i], days[i].day.date() == today);
}

QColor DayProgressCard::percentColor() const
{
    const Look &look = Look::of(this);
    if (m_total <= 0)
        return look.ios().tertiaryLabel;
    return m_done >= m_total ? look.ios().green : look.accent();
}

void DayProgressCard::refreshPercentColor()
{
    m_percent->setColor(percentColor());
}

bool DayProgressCard::event(QEvent *event)
{
    // The colour is handed to m_percent as a value, so it has to be worked out again when the look
    // changes.
    if (event->type() == Look::changeEvent())
        refreshPercentColor();
    return Glass::event(event);
}

} // namespace zelmo
