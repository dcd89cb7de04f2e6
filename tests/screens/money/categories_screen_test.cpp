/*
 * Checks the screen that lists expense and income categories with their budgets, and the editor
 * and dialog it opens. The fixture stores five entries, then pushes a CategoriesScreen over the
 * same money store, so each test can act through the widgets and compare both the rows and the
 * store. Budgets are read from the store by category id, with the empty id for the overall one.
 * Saving, deleting and undoing finish some time after the click, which is why the tests wait for
 * overlays to close or for the store to change before they look.
 */
#include "core/local_time.h"
#include "screens/money/categories_screen.h"
#include "screens/money/category_editor.h"
#include "screens/money/category_swatch.h"
#include "screens/money/money_rig.h"
#include "widgets/filled_button.h"
#include "widgets/list_row.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/section_header.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace zelmo {

namespace {

// Keeps the order of the rows, so comparing the result checks the order of the list as well as its
// names.
QStringList titles(const QList<ListRow *> &rows)
{
    QStringList names;
    for (ListRow *row : rows)
        names << row->titleView()->text();
    return names;
}

// Matches the whole title and returns null when no row has it, which the tests also use to show
// that a category is gone.
ListRow *rowNamed(const QList<ListRow *> &rows, const QString &name)
{
    for (ListRow *row : rows) {
        if (row->titleView()->text() == name)
            return row;
    }
    return nullptr;
}

} // namespace

class CategoriesScreenTest : public MoneyFixture {
protected:
    // Stores the entries before the screen exists, so its first fill already sees them. Food comes
    // to 300 + 200 = 500 in March, and its 1000 in February must stay out of this month's sums.
    // Other adds 45.5, and the salary of 5000 is income, which no spending total may include.
    CategoriesScreenTest()
    {
        // March 2026 (the clock's month) and one day of February.
        spend(QStringLiteral("a"), 300, QStringLiteral("food"), QDate(2026, 3, 2));
        spend(QStringLiteral("b"), 200, QStringLiteral("food"), QDate(2026, 3, 14));
        spend(QStringLiteral("c"), 1000, QStringLiteral("food"), QDate(2026, 2, 27));
        spend(QStringLiteral("d"), 45.5, QStringLiteral("other"), QDate(2026, 3, 5));
        Expense pay(QStringLiteral("e"), 5000, QStringLiteral("salary"));
        pay.kind = QStringLiteral("income");
        pay.date = localDateTime(QDate(2026, 3, 1), QTime(9, 0));
        runTask(money.save(pay));
        screen = new CategoriesScreen(money, t.clock);
        navigator->push(screen);
        // Gives the push time to finish before a test touches the rows.
        advance(500);
        settle();
    }

    void spend(const QString &id, double amount, const QString &category, const QDate &day)
    {
        // Noon keeps the entry well away from both ends of its day, so it cannot slip into a
        // neighbouring day or month.
        Expense entry(id, amount, category);
        entry.date = localDateTime(day, QTime(12, 0));
        runTask(money.save(entry));
    }

    // Taps a row and returns the editor it opened.
    CategoryEditor *edit(ListRow *row)
    {
        // Calls tapped() on the row itself, with no mouse event, so the row need not be scrolled
        // into view. The 400 ms let the editor open before it is looked up; callers check the
        // result for null.
        row->tapped();
        advance(400);
        settle();
        return topContent<CategoryEditor>();
    }

    CategoryEditor *add(const QString &kind)
    {
        // The add button sits in the header of each kind, so the kind passed here decides which
        // sort of category the new one becomes.
        screen->header(kind)->actionButton()->click();
        advance(400);
        settle();
        return topContent<CategoryEditor>();
    }

    void saveAndWait(CategoryEditor *editor)
    {
        // The editor closes on a save, so callers fetch a new one before they go on. A failed
        // ASSERT leaves only this helper, not the test that called it.
        editor->primaryButton()->click();
        ASSERT_TRUE(overlaysClose());
        settle();
    }

    CategoriesScreen *screen = nullptr;
};

TEST_F(CategoriesScreenTest, ListsTheCategoriesOfEachKindInTheStoresOrder)
{
    EXPECT_EQ(screen->header(QStringLiteral("expense"))->titleView()->text(), QStringLiteral("Expense categories"));
    EXPECT_EQ(screen->header(QStringLiteral("income"))->titleView()->text(), QStringLiteral("Income categories"));
    QStringList expense;
    // The expected expense names come from the store, so the test follows its order whatever it
    // is. The income names below are written out and pin that order down.
    for (const ExpenseCategoryPtr &cat : money.catsOf(QStringLiteral("expense")))
        expense << cat->name;
    EXPECT_EQ(titles(screen->rows(QStringLiteral("expense"))), expense);
    EXPECT_EQ(titles(screen->rows(QStringLiteral("income"))),
              (QStringList{QStringLiteral("Salary"), QStringLiteral("Gift"), QStringLiteral("Other income")}));
    EXPECT_EQ(screen->overallRow()->subtitleView()->text(), QStringLiteral("Not set"));
    for (ListRow *row : screen->rows(QStringLiteral("expense")))
        EXPECT_TRUE(row->subtitleView()->text().isEmpty());
}

// Every text of the overall budget's dialog shows whole in a narrow window.
TEST_F(CategoriesScreenTest, TheBudgetDialogShowsItsWholeLabel)
{
    screen->overallRow()->tapped();
    advance(400);
    settle();
    QLineEdit *field = topContent<QLineEdit>();
    ASSERT_NE(field, nullptr);
    QWidget *dialog = navigator->topOverlay();
    // Takes 12 pixels off each side of the field as room the text cannot use: a field 300 wide
    // leaves 276.
    const int room = field->width() - 2 * 12;
    EXPECT_LE(field->fontMetrics().horizontalAdvance(field->placeholderText()), room)
        << field->placeholderText().toStdString();
    QStringList texts;
    for (TextView *view : dialog->findChildren<TextView *>()) {
        // Asks for the lines as broken at the view's present width; a line cut short would end in
        // an ellipsis.
        const QStringList lines = view->linesFor(view->width());
        for (const QString &line : lines)
            EXPECT_FALSE(line.endsWith(QStringLiteral("…"))) << line.toStdString();
        // Joining the lines with a space restores a label that was wrapped, so it can be compared
        // whole below.
        texts << lines.join(u' ');
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Amount per month (empty = no budget)")))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Amount per month (empty = no budget)"));
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(overlaysClose());
}

TEST_F(CategoriesScreenTest, BudgetsShowThisMonthsSpendingOverAndUnder)
{
    // Food is over its budget, with 500 spent of 400, and transport has one with nothing spent.
    // The row states both in the same form.
    runTask(money.setBudget(QStringLiteral("food"), 400));
    runTask(money.setBudget(QStringLiteral("transport"), 1000));
    runTask(money.setBudget(QStringLiteral("salary"), 10)); // income never shows one
    settle();
    const QList<ListRow *> rows = screen->rows(QStringLiteral("expense"));
    EXPECT_EQ(rowNamed(rows, QStringLiteral("Food"))->subtitleView()->text(),
              QStringLiteral("Budget ₹400 / month · spent ₹500"));
    EXPECT_EQ(rowNamed(rows, QStringLiteral("Transport"))->subtitleView()->text(),
              QStringLiteral("Budget ₹1,000 / month · spent ₹0"));
    EXPECT_TRUE(
        rowNamed(screen->rows(QStringLiteral("income")), QStringLiteral("Salary"))->subtitleView()->text().isEmpty());

    // The overall budget, under the empty id, through its dialog.
    screen->overallRow()->tapped();
    advance(400);
    QLineEdit *field = topContent<QLineEdit>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());
    // The typed symbol, space and comma are dropped on reading: "₹ 5,000" is stored as 5000.
    field->setText(QStringLiteral("₹ 5,000"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(overlaysClose());
    // The dialog can be gone before the budget is in the store, so the store is waited for
    // separately.
    ASSERT_TRUE(waitFor([this] { return money.budget(QString()).has_value(); }));
    EXPECT_EQ(*money.budget(QString()), 5000);
    settle();
    // 300 + 200 + 45.5 = 545.5: all expenses of March, without February's 1000 or the salary.
    EXPECT_EQ(screen->overallRow()->subtitleView()->text(), QStringLiteral("₹5,000 · spent ₹545.5 this month"));

    // Cancel keeps it; an emptied field removes it.
    screen->overallRow()->tapped();
    advance(400);
    // The field opens with the bare number, not the formatted "₹5,000" of the row.
    ASSERT_EQ(topContent<QLineEdit>()->text(), QStringLiteral("5000"));
    topContent<TextButton>()->click();
    ASSERT_TRUE(overlaysClose());
    EXPECT_EQ(money.budget(QString()), 5000);
    screen->overallRow()->tapped();
    advance(400);
    topContent<QLineEdit>()->clear();
    topContent<FilledButton>()->click();
    ASSERT_TRUE(overlaysClose());
    // No budget is an empty optional, not a budget of 0.
    ASSERT_TRUE(waitFor([this] { return !money.budget(QString()); }));
    settle();
    EXPECT_EQ(screen->overallRow()->subtitleView()->text(), QStringLiteral("Not set"));
}

TEST_F(CategoriesScreenTest, TheEditorMakesChangesAndRemovesCategoriesAndTheirBudgets)
{
    CategoryEditor *editor = add(QStringLiteral("expense"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleView()->text(), QStringLiteral("New category"));
    // A new category starts with symbol 6 and colour 0, and the swatches at those indexes must be
    // the ones marked.
    EXPECT_EQ(editor->symbol(), 6);
    EXPECT_EQ(editor->colour(), 0);
    EXPECT_TRUE(editor->symbolSwatches()[6]->isChosen());
    EXPECT_TRUE(editor->colourSwatches()[0]->isChosen());
    EXPECT_EQ(editor->symbolSwatches().size(), 20);
    EXPECT_EQ(editor->colourSwatches().size(), 10);
    EXPECT_EQ(editor->deleteButton(), nullptr);
    EXPECT_TRUE(editor->nameField()->hasFocus());
    // No name: nothing happens.
    const int before = int(money.categories().size());
    // The editor has to stay open and the number of categories unchanged while the name is empty.
    editor->primaryButton()->click();
    settle();
    EXPECT_EQ(topContent<CategoryEditor>(), editor);
    EXPECT_EQ(int(money.categories().size()), before);
    // The blanks around the name are trimmed before it is stored, so "  Pets " becomes "Pets".
    editor->nameField()->setText(QStringLiteral("  Pets "));
    editor->symbolSwatches()[13]->click();
    editor->colourSwatches()[4]->click();
    editor->budgetField()->setText(QStringLiteral("250"));
    saveAndWait(editor);
    ASSERT_EQ(int(money.categories().size()), before + 1);
    // A new category goes to the end of the list. Its id is kept here, because the later steps
    // look it up again after the rename.
    const ExpenseCategoryPtr pets = money.categories().last();
    EXPECT_EQ(pets->name, QStringLiteral("Pets"));
    EXPECT_EQ(pets->icon, 13);
    EXPECT_EQ(pets->color, 4);
    EXPECT_EQ(pets->kind, QStringLiteral("expense"));
    EXPECT_EQ(money.budget(pets->id), 250);
    ASSERT_NE(rowNamed(screen->rows(QStringLiteral("expense")), QStringLiteral("Pets")), nullptr);

    // Renamed, and its emptied budget field takes the budget away.
    editor = edit(rowNamed(screen->rows(QStringLiteral("expense")), QStringLiteral("Pets")));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleView()->text(), QStringLiteral("Edit category"));
    EXPECT_EQ(editor->budgetField()->text(), QStringLiteral("250"));
    ASSERT_NE(editor->deleteButton(), nullptr);
    editor->nameField()->setText(QStringLiteral("Animals"));
    editor->budgetField()->clear();
    saveAndWait(editor);
    // Found by the old id: a rename changes the category in place and makes no new one.
    EXPECT_EQ(money.cat(pets->id)->name, QStringLiteral("Animals"));
    EXPECT_FALSE(money.budget(pets->id));
    EXPECT_TRUE(
        rowNamed(screen->rows(QStringLiteral("expense")), QStringLiteral("Animals"))->subtitleView()->text().isEmpty());

    // An income category has no budget field.
    editor = add(QStringLiteral("income"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->budgetField(), nullptr);
    editor->nameField()->setText(QStringLiteral("Interest"));
    saveAndWait(editor);
    EXPECT_EQ(money.categories().last()->kind, QStringLiteral("income"));
}

TEST_F(CategoriesScreenTest, TheFallbacksCannotBeDeletedButRenamed)
{
    for (const char *name : {"Other", "Other income"}) {
        SCOPED_TRACE(name);
        // The rows are listed by kind, so the kind has to be worked out from the name before the
        // row can be found.
        const QString kind = QLatin1String(name) == QLatin1String("Other") ? QStringLiteral("expense")
                                                                           : QStringLiteral("income");
        CategoryEditor *editor = edit(rowNamed(screen->rows(kind), QLatin1String(name)));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->deleteButton(), nullptr);
        editor->cancelButton()->click();
        ASSERT_TRUE(overlaysClose());
    }
    CategoryEditor *editor = edit(rowNamed(screen->rows(QStringLiteral("expense")), QStringLiteral("Other")));
    editor->nameField()->setText(QStringLiteral("Misc"));
    saveAndWait(editor);
    // The id stays "other" under the new name, so what refers to the fallback by id still finds
    // it.
    EXPECT_EQ(money.cat(QStringLiteral("other"))->name, QStringLiteral("Misc"));
}

TEST_F(CategoriesScreenTest, DeletingMovesItsEntriesToOtherAndUndoMovesExactlyThoseBack)
{
    runTask(money.setBudget(QStringLiteral("food"), 400));
    settle();
    CategoryEditor *editor = edit(rowNamed(screen->rows(QStringLiteral("expense")), QStringLiteral("Food")));
    ASSERT_NE(editor, nullptr);
    // The category is deleted with no question asked first; the message bar's action is the way
    // back.
    editor->deleteButton()->click();
    ASSERT_TRUE(overlaysClose());
    ASSERT_TRUE(waitFor([this] { return !money.cat(QStringLiteral("food")); }));
    settle();
    EXPECT_EQ(rowNamed(screen->rows(QStringLiteral("expense")), QStringLiteral("Food")), nullptr);
    QStringList underOther;
    for (const ExpensePtr &entry : money.expenses()) {
        if (entry->category == QLatin1String("other"))
            underOther << entry->id;
    }
    // Sorted because only the set of ids matters, not the order in which the store lists them.
    // Entry d was under Other from the start, and a, b and c join it, c from February included.
    underOther.sort();
    EXPECT_EQ(underOther,
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    MessageBar *bar = navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("Category deleted"));
    bar->actionButton()->click();
    ASSERT_TRUE(waitFor([this] { return money.cat(QStringLiteral("food")) != nullptr; }));
    // The category and its budget are waited for one after the other, so the return of one is not
    // taken as proof of the other.
    ASSERT_TRUE(waitFor([this] { return money.budget(QStringLiteral("food")).has_value(); }));
    settle();
    QStringList underFood;
    for (const ExpensePtr &entry : money.expenses()) {
        if (entry->category == QLatin1String("food"))
            underFood << entry->id;
    }
    underFood.sort();
    // Entry d must not come along: undo brings back the three that the delete moved, not
    // everything now under Other.
    EXPECT_EQ(underFood, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_NE(rowNamed(screen->rows(QStringLiteral("expense")), QStringLiteral("Food")), nullptr);
}

} // namespace zelmo
