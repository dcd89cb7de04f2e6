#pragma once

#include "data/recurring.h"
#include "widgets/sub_page.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace zelmo {

class AddButton;
class Clock;
class EmptyState;
class GroupedList;
class ListRow;
class MoneyStore;
class SwitchButton;

// "Recurring entries": every recurring payment of the money store in its
// order, active and paused alike, each with a switch that pauses it, a tap
// that opens its editor and a swipe that deletes it with undo; "Add" makes
// a new one. The bookings themselves are the store's. It follows the store.
class RecurringScreen : public SubPage {
    Q_OBJECT
public:
    RecurringScreen(MoneyStore &money, Clock &clock, QWidget *parent = nullptr);

    // The row's texts of an item.
    static QString titleOf(const Recurring &item, const MoneyStore &money);
    static QString subtitleOf(const Recurring &item);

    void edit(RecurringPtr item);
    // Pauses or resumes the item; a failure is shown and the switch, when
    // still there, goes back to what the store holds. True when written.
    QCoro::Task<bool> setActive(RecurringPtr item, bool on, QPointer<SwitchButton> toggle = {});

    AddButton *addButton() const { return m_add; }
    EmptyState *emptyState() const { return m_empty; }
    GroupedList *list() const { return m_list; }
    // The item rows, in the store's order.
    QList<ListRow *> rows() const { return m_rows; }
    QList<SwitchButton *> switches() const { return m_switches; }

public Q_SLOTS:
    void refresh() override;

private:
    QWidget *rowFor(const RecurringPtr &item);

    MoneyStore &m_money;
    Clock &m_clock;
    AddButton *m_add;
    EmptyState *m_empty;
    GroupedList *m_list;
    QList<ListRow *> m_rows;
    QList<SwitchButton *> m_switches;
};

} // namespace zelmo
