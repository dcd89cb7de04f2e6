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
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/swipe_to_delete.h"
#include "widgets/switch_button.h"
#include "widgets/text_view.h"

namespace zelmo {

RecurringScreen::RecurringScreen(MoneyStore &money, Clock &clock, QWidget *parent)
    : SubPage(QStringLiteral("Recurring entries"), parent),
      m_money(money),
      m_clock(clock),
      m_add(new AddButton(QStringLiteral("Add"), QStringLiteral("plus"))),
      m_empty(new EmptyState(QStringLiteral("repeat"), QStringLiteral("Nothing repeats yet"),
                             QStringLiteral("Rent, subscriptions, salary…\nAdd them once and they add themselves."))),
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

QString RecurringScreen::titleOf(const Recurring &item, const MoneyStore &money)
{
    const ExpenseCategoryPtr cat = money.cat(item.category);
    return QStringLiteral("%1 · %2").arg(zelmo::money(item.amount, money.symbol()), cat ? cat->name : item.category);
}

QString RecurringScreen::subtitleOf(const Recurring &item)
{
    QString freq = item.freq;
    if (!freq.isEmpty())
        freq[0] = freq[0].toUpper();
    QString text = QStringLiteral("%1 · next %2").arg(freq, DateText::format(item.next, QStringLiteral("d MMM y")));
    if (!item.note.isEmpty())
        text += QStringLiteral(" · ") + item.note;
    return text;
}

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
    connect(active, &SwitchButton::clicked, this, [this, item](bool on) { setActive(item, on); });
    m_rows.append(row);
    m_switches.append(active);
    MoneyStore &money = m_money;
    auto remove = [&money, item] { return money.deleteRecurring(item); };
    auto *swipe = new SwipeToDelete(QStringLiteral("Recurring entry deleted"), remove, row);
    swipe->setObjectName(QStringLiteral("recurring-") + item->id);
    return swipe;
}

void RecurringScreen::setActive(const RecurringPtr &item, bool on)
{
    Recurring changed = *item;
    changed.active = on;
    detach(m_money.saveRecurring(std::move(changed)), QStringLiteral("screens/recurring_screen:active"));
}

void RecurringScreen::edit(RecurringPtr item)
{
    detach(RecurringEditor::show(this, m_money, std::move(item), m_clock.now()),
           QStringLiteral("screens/recurring_screen:edit"));
}

} // namespace zelmo
