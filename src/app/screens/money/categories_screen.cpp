/*
 * Lists the categories of both kinds with their monthly budgets and opens the editors for them.
 * The store is the single source: refresh() reads it and rebuilds the rows, and the constructor
 * ties it to the store's changed signal. Edits go the other way, from a tapped row or header into
 * a coroutine that works on the store, and do not touch the rows themselves. The month shared by
 * the spending figures is taken from the clock at each refresh.
 */
#include "screens/money/categories_screen.h"

#include "core/amount_text.h"
#include "core/category_look.h"
#include "core/clock.h"
#include "core/detach.h"
#include "core/money_text.h"
#include "data/money_store.h"
#include "screens/money/category_editor.h"
#include "screens/money/category_swatch.h"
#include "widgets/dialog_box.h"
#include "widgets/filled_button.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/section_header.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QPointer>

namespace zelmo {

namespace {

// These texts are passed to the store and the editor as well as compared here, so they must match
// the kinds used there.
const QString expenseKind = QStringLiteral("expense");
const QString incomeKind = QStringLiteral("income");

// The dialog of the overall budget; it closes with the amount as a double.
class BudgetDialog : public DialogBox {
public:
    BudgetDialog(const QString &symbol, std::optional<double> current)
        : DialogBox(QStringLiteral("Overall monthly budget")), m_symbol(symbol)
    {
        // The dialog's text, which wraps: as the field's hint it was cut at
        // the dialog's width.
        const QString label = QStringLiteral("Amount per month (empty = no budget)");
        setText(label);
        field = new QLineEdit;
        field->setAccessibleName(label);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->setMinimumHeight(Look::of(this).theme().metrics.rowMinHeight);
        // Without a current budget the field stays empty, so no budget and a budget of 0 look
        // different.
        if (current)
            field->setText(AmountText::write(*current));
        add(field);
        cancel = addCancel();
        save = new FilledButton(QStringLiteral("Save"));
        addButton(save);
        setFirstField(field);
        connect(save, &FilledButton::clicked, this, [this] { accept(); });
        connect(field, &QLineEdit::returnPressed, this, [this] { accept(); });
    }

    // Shared by Save and Enter, so both give the same result. The symbol is passed along for
    // reading the text. If no amount can be read from it, the dialog closes with 0.0, which is
    // still a value: editOverall() goes on to setBudget() with it.
    void accept() { Navigator::close(this, AmountText::read(field->text(), m_symbol).value.value_or(0.0)); }

    QLineEdit *field;
    TextButton *cancel;
    FilledButton *save;

private:
    QString m_symbol;
};

} // namespace

CategoriesScreen::CategoriesScreen(MoneyStore &money, Clock &clock, QWidget *parent)
    : SubPage(QStringLiteral("Categories & budgets"), parent),
      m_money(money),
      m_clock(clock),
      m_overall(new ListRow(QStringLiteral("Overall monthly budget"))),
      m_expenseHeader(new SectionHeader(QStringLiteral("Expense categories"))),
      m_incomeHeader(new SectionHeader(QStringLiteral("Income categories"))),
      m_expenses(new GroupedList),
      m_incomes(new GroupedList)
{
    GroupedList *overall = addGroup();
    m_overall->setLeading(new IconView(QStringLiteral("creditcard.fill"), 24, Ink::Accent));
    m_overall->setTrailing(new IconView(QStringLiteral("pencil"), 20, Ink::SecondaryLabel));
    m_overall->setTappable(true);
    overall->addRow(m_overall);
    // The headers' text lines up with the rows' text, as a group's header does.
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    // Both sections are set up in one loop so that they stay alike; the order of the pairs is
    // their order on the page.
    for (auto [header, list] : {std::pair(m_expenseHeader, m_expenses), std::pair(m_incomeHeader, m_incomes)}) {
        header->setActionLabel(QStringLiteral("Add"));
        // The right margin is half the row padding, so the action label sits closer to the edge
        // than the rows' content does.
        header->setMargin(QMargins(m.listRowPadH, 0, m.listRowPadH / 2, m.groupHeaderBottom));
        list->setMargin(QMargins());
        list->setDividerIndent(64);
        list->setRadius(16);
        add(header, Gap::Section);
        add(list, Gap::None);
    }

    // A signal handler can't wait for a coroutine, so the task is handed to detach().
    connect(m_overall, &ListRow::tapped, this, [this] { detach(editOverall()); });
    connect(m_expenseHeader, &SectionHeader::actionTriggered, this, [this] { open(nullptr, expenseKind); });
    connect(m_incomeHeader, &SectionHeader::actionTriggered, this, [this] { open(nullptr, incomeKind); });
    refreshOn(&m_money, &MoneyStore::changed);
    // Fills the page the first time, without waiting for the store to change.
    refresh();
}

void CategoriesScreen::refresh()
{
    // Must come first: the spending below and in fill() is asked for this month. After midnight on
    // the last day of a month, the next refresh moves to the new one.
    m_month = m_clock.now().date();
    const std::optional<double> overall = m_money.budget(QString());
    m_overall->setSubtitle(overall ? QStringLiteral("%1 · spent %2 this month")
                                         .arg(m_money.fmt(*overall), m_money.fmt(m_money.spentInMonth(m_month)))
                                   : QStringLiteral("Not set"));
    // Reads the subtitle back, so it has to follow setSubtitle(). What is spoken then always
    // agrees with what is shown.
    m_overall->setAccessibleName(QStringLiteral("Overall monthly budget, %1").arg(m_overall->subtitleView()->text()));
    fill(m_expenses, expenseKind);
    fill(m_incomes, incomeKind);
}

// Replaces all rows of one list. Old rows are cleared first, or each change in the store would add
// the categories again. Pointers obtained from rows() therefore shouldn't be kept across a
// refresh.
void CategoriesScreen::fill(GroupedList *list, const QString &kind)
{
    list->clearRows();
    for (const ExpenseCategoryPtr &cat : m_money.catsOf(kind)) {
        auto *row = new ListRow(cat->name);
        row->setLeading(new CategorySwatch(CategorySwatch::Shape::Badge, CategoryLook::symbol(cat->icon),
                                           CategoryLook::color(cat->color), 38));
        // Income categories are not looked up, so they get no subtitle and are announced by name
        // alone.
        const std::optional<double> budget = kind == expenseKind ? m_money.budget(cat->id) : std::nullopt;
        if (budget) {
            const QString symbol = m_money.symbol();
            row->setSubtitle(QStringLiteral("Budget %1 / month · spent %2")
                                 .arg(money(*budget, symbol), money(m_money.spentInMonth(m_month, cat->id), symbol)));
        }
        // Both texts go into one arg() call, which replaces the markers in a single pass. With
        // chained calls, a category named "Rent %2" would have part of its name replaced by the
        // subtitle.
        row->setAccessibleName(budget ? QStringLiteral("%1, %2").arg(cat->name, row->subtitleView()->text())
                                      : cat->name);
        row->setChevron(true);
        row->setTappable(true);
        row->setProperty("categoryId", cat->id);
        // The handler keeps its own copies of the category pointer and the kind, since the loop
        // variable and the parameter are gone by the time of a tap.
        connect(row, &ListRow::tapped, this, [this, cat, kind] { open(cat, kind); });
        list->addRow(row);
    }
}

SectionHeader *CategoriesScreen::header(const QString &kind) const
{
    // A kind other than income falls to the expense side, here and in rows().
    return kind == incomeKind ? m_incomeHeader : m_expenseHeader;
}

QList<ListRow *> CategoriesScreen::rows(const QString &kind) const
{
    QList<ListRow *> found;
    // The cast is unchecked. It holds because fill() is what puts rows into these two lists, and
    // it adds nothing but ListRow.
    for (QWidget *row : (kind == incomeKind ? m_incomes : m_expenses)->rows())
        found.append(static_cast<ListRow *>(row));
    return found;
}

// A null category comes from the headers' Add action, a set one from a tapped row. The kind is
// passed in both cases, as a null category can't supply it.
void CategoriesScreen::open(ExpenseCategoryPtr category, const QString &kind)
{
    detach(showCategoryEditor(this, m_money, std::move(category), kind));
}

// The page may be destroyed while the dialog is open, so the QPointer is checked before anything
// else after the wait. The store is reached through a local reference, which must stay valid until
// setBudget() is done. An empty result stores nothing, whereas 0.0 counts as an amount and is
// passed on.
QCoro::Task<> CategoriesScreen::editOverall()
{
    QPointer<CategoriesScreen> self(this);
    MoneyStore &money = m_money;
    const std::optional<double> amount = co_await askAmount(this, money.symbol(), money.budget(QString()));
    if (!self || !amount)
        co_return;
    co_await money.setBudget(QString(), *amount);
}

// Symbol and current amount are taken by value, so the coroutine holds its own copies and doesn't
// depend on the caller's variables.
QCoro::Task<std::optional<double>> CategoriesScreen::askAmount(QWidget *near, QString symbol,
                                                               std::optional<double> current)
{
    DialogOverlay::Options options;
    // On the page colour the white field stands out, as in the other forms.
    options.pageBackground = true;
    options.maxWidth = 380;
    co_return co_await Navigator::dialogFromFor<double>(near, new BudgetDialog(symbol, current), options);
}

} // namespace zelmo
