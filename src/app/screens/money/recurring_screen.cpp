/*
 * Shows the store's recurring payments as rows and sends switches, swipes and edits back to the
 * store. Rows are not updated one by one: when the store reports a change, refresh() discards them
 * all and builds new ones. Work that waits on a write must therefore expect its row, or the whole
 * screen, to be gone when it resumes.
 */
#include "screens/money/recurring_screen.h"

#include "core/clock.h"
#include "core/date_text.h"
#include "core/detach.h"
#include "core/ios_tokens.h"
#include "core/money_text.h"
#include "data/money_store.h"
#include "screens/money/recurring_editor.h"
#include "widgets/add_button.h"
#include "widgets/add_button_scope.h"
#include "widgets/empty_state.h"
#include "widgets/grouped_list.h"
#include "widgets/guarded_write.h"
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/swipe_to_delete.h"
#include "widgets/switch_button.h"
#include "widgets/text_view.h"

#include <QPointer>

namespace zelmo {

namespace {

// On two lines: a text view breaks at the line separator, not at "\n".
QString emptyText()
{
    return QStringLiteral("Rent, subscriptions, salary…\u2028Add them once and they add themselves.");
}

} // namespace

RecurringScreen::RecurringScreen(MoneyStore &money, Clock &clock, QWidget *parent)
    : SubPage(QStringLiteral("Recurring entries"), parent),
      m_money(money),
      m_clock(clock),
      m_add(new AddButton(QStringLiteral("Add"), QStringLiteral("plus"))),
      m_empty(new EmptyState(QStringLiteral("repeat"), QStringLiteral("Nothing repeats yet"), emptyText())),
      m_list(new GroupedList)
{
    new AddButtonScope(this);
    m_list->setDividerIndent(56);
    m_list->setRadius(16);
    add(m_empty, Gap::None);
    add(m_list, Gap::None);
    setAddButton(m_add);
    m_add->setAccessibleName(QStringLiteral("Add recurring entry"));
    connect(m_add, &AddButton::clicked, this, [this] { edit(nullptr); });
    refreshOn(&m_money, &MoneyStore::changed);
    refresh();
}

// An id the store does not know is shown as it is in place of the name. Both texts go into one
// arg() call, so a "%1" inside a category name is not taken for a placeholder.
QString RecurringScreen::titleOf(const Recurring &item, const MoneyStore &money)
{
    const ExpenseCategoryPtr cat = money.cat(item.category);
    return QStringLiteral("%1 · %2").arg(zelmo::money(item.amount, money.symbol()), cat ? cat->name : item.category);
}

QString RecurringScreen::subtitleOf(const Recurring &item)
{
    // Only the first letter is raised, on a copy: "monthly" with the note "Rent" reads "Monthly ·
    // next … · Rent". The check matters because an empty string has no first character to index.
    QString freq = item.freq;
    if (!freq.isEmpty())
        freq[0] = freq[0].toUpper();
    QString text = QStringLiteral("%1 · next %2").arg(freq, DateText::format(item.next, QStringLiteral("d MMM y")));
    if (!item.note.isEmpty())
        text += QStringLiteral(" · ") + item.note;
    return text;
}

// The two lists hold plain pointers into the rows, so they are emptied together with them.
// rowFor() appends to both, which keeps a row and its switch at the same index.
void RecurringScreen::refresh()
{
    const QList<RecurringPtr> &items = m_money.recurring();
    m_empty->setVisible(items.isEmpty());
    m_list->setVisible(!items.isEmpty());
    m_list->clearRows();
    m_rows.clear();
    m_switches.clear();
    for (const RecurringPtr &item : items)
        m_list->addRow(rowFor(item));
}

// Returns the swipe wrapper around the row, as that is what the list must hold; the row itself is
// remembered in m_rows.
QWidget *RecurringScreen::rowFor(const RecurringPtr &item)
{
    const IosTokens &ios = Look::of(this).theme().ios();
    auto *row = new ListRow(titleOf(*item, m_money));
    auto *icon = new IconView(item->kind == QLatin1String("income") ? QStringLiteral("arrow.down.circle.fill")
                                                                    : QStringLiteral("arrow.up.circle.fill"),
                              30);
    icon->setColor(item->kind == QLatin1String("income") ? ios.green : ios.red);
    row->setLeading(icon);
    row->setSubtitle(subtitleOf(*item));
    row->setTappable(true);
    auto *active = new SwitchButton;
    active->setCheckedNow(item->active);
    active->setAccessibleName(QStringLiteral("Active"));
    row->setTrailing(active);
    row->setAccessibleName(QStringLiteral("%1, %2").arg(row->titleView()->text(), row->subtitleView()->text()));
    connect(row, &ListRow::tapped, this, [this, item] { edit(item); });
    // A refresh can replace the row while the write is under way, so the switch is passed as a
    // guarded pointer.
    QPointer<SwitchButton> toggle(active);
    connect(active, &SwitchButton::clicked, this,
            [this, item, toggle](bool on) { detach(setActive(item, on, toggle)); });
    m_rows.append(row);
    m_switches.append(active);
    // Captures the store and the item but not the screen, so the deletion does not depend on the
    // screen's members.
    MoneyStore &money = m_money;
    auto remove = [&money, item] { return money.deleteRecurring(item); };
    auto *swipe = new SwipeToDelete(QStringLiteral("Recurring entry deleted"), remove, row);
    swipe->setObjectName(QStringLiteral("recurring-") + item->id);
    return swipe;
}

QCoro::Task<bool> RecurringScreen::setActive(RecurringPtr item, bool on, QPointer<SwitchButton> toggle)
{
    QPointer<RecurringScreen> self(this);
    // The change is made on a copy, so the shared item keeps its old state if the write fails.
    Recurring changed = *item;
    changed.active = on;
    const WriteTexts texts{LogTag(), on ? QStringLiteral("The recurring entry could not be resumed")
                                        : QStringLiteral("The recurring entry could not be paused")};
    const bool written = co_await guardedWrite(this, m_money.saveRecurring(std::move(changed)), texts);
    // After the wait the screen may be gone, so self is tested before m_money is read.
    if (!self || written)
        co_return written;
    // The switch shows what the store holds, not what was asked of it.
    bool active = item->active;
    // Searched by id because the store may by now hold another object for this entry; if the id is
    // gone, the item's own state stands.
    for (const RecurringPtr &stored : m_money.recurring())
        if (stored->id == item->id)
            active = stored->active;
    if (toggle)
        toggle->setChecked(active);
    co_return false;
}

// The current time matters only for a new entry; a stored one keeps its own next date.
void RecurringScreen::edit(RecurringPtr item)
{
    detach(RecurringEditor::show(this, m_money, std::move(item), m_clock.now()));
}

} // namespace zelmo
