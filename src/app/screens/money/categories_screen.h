#pragma once

#include "data/expense_category.h"
#include "widgets/sub_page.h"

#include <QDate>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class Clock;
class GroupedList;
class ListRow;
class MoneyStore;
class SectionHeader;

// "Categories & budgets": the overall monthly budget, then the expense and
// the income categories, each spending one with its budget and this
// month's spending. A row opens the category's editor; "Add" a new one.
// It follows the money store, "this month" read again at each refresh.
class CategoriesScreen : public SubPage {
    Q_OBJECT
public:
    CategoriesScreen(MoneyStore &money, Clock &clock, QWidget *parent = nullptr);

    // The dialog of the overall budget: the amount entered, 0 for a text
    // that reads as none, none when cancelled.
    static QCoro::Task<std::optional<double>> askAmount(QWidget *near, QString symbol, std::optional<double> current);

    QCoro::Task<> editOverall();
    ListRow *overallRow() const { return m_overall; }
    SectionHeader *header(const QString &kind) const;
    // The category rows of a kind, in the store's order.
    QList<ListRow *> rows(const QString &kind) const;
    QDate month() const { return m_month; }

public Q_SLOTS:
    void refresh() override;

private:
    void fill(GroupedList *list, const QString &kind);
    void open(ExpenseCategoryPtr category, const QString &kind);

    MoneyStore &m_money;
    Clock &m_clock;
    QDate m_month;
    ListRow *m_overall;
    SectionHeader *m_expenseHeader;
    SectionHeader *m_incomeHeader;
    GroupedList *m_expenses;
    GroupedList *m_incomes;
};

} // namespace zelmo
