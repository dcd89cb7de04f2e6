#pragma once

#include "data/recurring.h"

#include <QWidget>

namespace zelmo {

class AddButton;
class Clock;
class EmptyState;
class GroupedList;
class ListRow;
class MoneyStore;
class Page;
class SwitchButton;

// "Recurring entries": every recurring payment of the money store in its
// order, active and paused alike, each with a switch that pauses it, a tap
// that opens its editor and a swipe that deletes it with undo; "Add" makes
// a new one. The bookings themselves are the store's. It follows the store.
class RecurringScreen : public QWidget {
    Q_OBJECT
public:
    RecurringScreen(MoneyStore &money, Clock &clock, QWidget *parent = nullptr);

    // The row's texts of an item.
    static QString titleOf(const Recurring &item, const MoneyStore &money);
    static QString subtitleOf(const Recurring &item);

    void edit(RecurringPtr item);
    void setActive(const RecurringPtr &item, bool on);

    AddButton *addButton() const { return m_add; }
    EmptyState *emptyState() const { return m_empty; }
    GroupedList *list() const { return m_list; }
    // The item rows, in the store's order.
    QList<ListRow *> rows() const { return m_rows; }
    QList<SwitchButton *> switches() const { return m_switches; }

public Q_SLOTS:
    void refresh();

private:
    void refreshLater();
    QWidget *rowFor(const RecurringPtr &item);

    MoneyStore &m_money;
    Clock &m_clock;
    bool m_pending = false;
    Page *m_body;
    AddButton *m_add;
    EmptyState *m_empty;
    GroupedList *m_list;
    QList<ListRow *> m_rows;
    QList<SwitchButton *> m_switches;
};

} // namespace zelmo
