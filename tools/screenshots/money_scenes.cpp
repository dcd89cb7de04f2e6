// Pictures of the money entries made by hand: the expense form for an
// expense and for an income with a receipt (a dialog on a wide window, a
// sheet on a narrow one), the recurring entries (none and some) and their
// editor, and the categories with budgets over and under, a new category's
// editor and the overall budget's dialog.

#include "core/detach.h"
#include "core/local_time.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "gallery.h"
#include "screens/home/navigation.h"
#include "screens/money/categories_screen.h"
#include "screens/money/category_editor.h"
#include "screens/money/expense_form.h"
#include "screens/money/recurring_editor.h"
#include "screens/money/recurring_screen.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/aurora_background.h"
#include "widgets/choice_chip.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace zelmo {

namespace {

// A Saturday morning, held still.
const QDateTime sceneNow = localDateTime(QDate(2026, 3, 14), QTime(10, 15));

// Runs an event loop until the task is done and drops its result. The scenes are built one step
// after another, so what a task loads or saves is in place before the next line reads it. A caller
// that needs the result, like incomeEditor, uses QCoro::waitFor itself.
template<typename T>
void wait(QCoro::Task<T> task)
{
    QCoro::waitFor(task);
}

// The stores over a folder of their own with a month of money in them,
// kept until the picture's window goes (after the screens made with them).
class MoneyServices : public QObject {
public:
    // The order of the body matters: the data store and the settings are opened on the folder
    // first, then the stores and services that take them by reference are made, and money is
    // loaded before fill() adds to it. With filled false the money store stays as load() left it,
    // which the empty recurring page shows.
    explicit MoneyServices(bool filled = true) : clock(sceneNow)
    {
        data = std::make_unique<DataStore>(clock);
        wait(data->init(dir.path()));
        wait(settings.init(dir.path()));
        habits = std::make_unique<HabitStore>(*data, settings);
        money = std::make_unique<MoneyStore>(*data, settings);
        journal = std::make_unique<JournalStore>(*data);
        journalLock = std::make_unique<JournalLock>(settings, secrets);
        lock = std::make_unique<LockController>(settings, secrets);
        sound = std::make_unique<SoundService>(settings);
        wait(money->load());
        if (filled)
            fill();
    }
    ~MoneyServices() override = default;

    NavigatorWays ways;

    // Saves one expense at 13:00 on the given day of March 2026. The save is waited for, so
    // entries reach the store one at a time and in the order of the calls.
    void spend(const QString &id, double amount, const QString &category, int day, const QString &note = {})
    {
        Expense entry(id, amount, category);
        entry.date = localDateTime(QDate(2026, 3, day), QTime(13, 0));
        entry.note = note;
        wait(money->save(entry));
    }

    // The amounts are chosen against the budgets below. Food comes to 4230.5 + 1899 = 6129.5
    // against 5000, so it is over; bills stand at 2100 of 2500 and transport at 640 of 3000, both
    // under. All four spends make 8869.5 of the 40000 saved without a category. Changing one
    // number can move a category to the other side of its budget.
    void fill()
    {
        spend(QStringLiteral("e1"), 4230.5, QStringLiteral("food"), 2);
        spend(QStringLiteral("e2"), 1899, QStringLiteral("food"), 9);
        spend(QStringLiteral("e3"), 640, QStringLiteral("transport"), 11);
        spend(QStringLiteral("e4"), 2100, QStringLiteral("bills"), 4);
        wait(money->setBudget(QString(), 40000));
        wait(money->setBudget(QStringLiteral("food"), 5000));
        wait(money->setBudget(QStringLiteral("transport"), 3000));
        wait(money->setBudget(QStringLiteral("bills"), 2500));
        // The three recurring entries differ on purpose: an active expense, a paused one and an
        // income. Their dates, 20 March to 1 April, all lie after the scene's 14 March.
        Recurring rent(QStringLiteral("r1"), 18000, QStringLiteral("bills"),
                       localDateTime(QDate(2026, 4, 1), QTime(9, 0)));
        rent.note = QStringLiteral("Rent");
        rent.method = QStringLiteral("Bank");
        wait(money->saveRecurring(rent));
        Recurring music(QStringLiteral("r2"), 119, QStringLiteral("fun"),
                        localDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        music.note = QStringLiteral("Music subscription");
        music.active = false;
        wait(money->saveRecurring(music));
        Recurring pay(QStringLiteral("r3"), 85000, QStringLiteral("salary"),
                      localDateTime(QDate(2026, 3, 31), QTime(9, 0)));
        pay.kind = QStringLiteral("income");
        pay.method = QStringLiteral("Bank");
        wait(money->saveRecurring(pay));
    }

    // Members go in reverse order of declaration, so the folder, declared ahead of the stores, is
    // removed after they are gone. For the same reason each store or service goes before the
    // members it was built on.
    QTemporaryDir dir;
    // Stands at sceneNow. The data store and the pushed screens share this one clock, so they
    // agree on what today is.
    ManualClock clock;
    std::unique_ptr<DataStore> data;
    SettingsService settings;
    // Initialised from settings, which therefore has to be declared above it.
    SecretChecks secrets{settings};
    std::unique_ptr<HabitStore> habits;
    std::unique_ptr<MoneyStore> money;
    std::unique_ptr<JournalStore> journal;
    std::unique_ptr<JournalLock> journalLock;
    std::unique_ptr<LockController> lock;
    std::unique_ptr<SoundService> sound;
};

// Fills the window with a navigator over the aurora background. The size is read at the call, so
// the window must already have the scene's width and height.
Navigator *navigatorIn(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    navigator->setRootPage(new AuroraBackground(nullptr));
    return navigator;
}

// Opens the form without an entry, so it starts as a new expense. The editor's task is detached,
// not waited for: the function returns while the form is still open, ready for the scene's typing
// step.
QWidget *expenseEditor(QWidget *window)
{
    Navigator *navigator = navigatorIn(window);
    auto *held = new MoneyServices;
    held->setParent(window);
    detach(showExpenseEditor(navigator, *held->money, *held->data, *held->sound));
    return navigator;
}

// A stored income with a receipt in the vault.
QWidget *incomeEditor(QWidget *window)
{
    Navigator *navigator = navigatorIn(window);
    auto *held = new MoneyServices;
    // Parented after the navigator was. Qt deletes children in list order, so the navigator and
    // its screens go first and the stores they refer to go later.
    held->setParent(window);
    const QString source = QDir(held->dir.path()).filePath(QStringLiteral("Invoice March 2026 - Design work.pdf"));
    QFile file(source);
    if (file.open(QIODevice::WriteOnly))
        file.write("%PDF-1.4 scene");
    // Closing flushes the few bytes to disk before addFiles reads the file by its path.
    file.close();
    QCoro::Task<QList<VaultFilePtr>> add = held->data->addFiles({source}, QStringLiteral("Receipts"));
    const QList<VaultFilePtr> added = QCoro::waitFor(add);
    Expense income(QStringLiteral("i1"), 24500, QStringLiteral("salary"));
    income.kind = QStringLiteral("income");
    income.method = QStringLiteral("Bank");
    income.note = QStringLiteral("Logo and leaflets");
    income.autoMark = true;
    income.date = localDateTime(QDate(2026, 3, 12), QTime(16, 40));
    // If the vault took no file, the income is saved without a receipt and first() is not called
    // on an empty list.
    if (!added.isEmpty())
        income.fileId = added.first()->id;
    wait(held->money->save(income));
    // Opens whichever entry the store lists first. The income is both the last one saved and the
    // latest by date, 12 March against 11 March for the last sample spend. Check this line when
    // adding later spends to fill().
    detach(showExpenseEditor(navigator, *held->money, *held->data, *held->sound, held->money->expenses().first()));
    return navigator;
}

// The expense form with a custom category being typed and a refused amount.
QWidget *customEditor(QWidget *window)
{
    // The form is the plain one; the refused amount and the category come from typeCustom, which
    // the scene table pairs with this builder.
    QWidget *navigator = expenseEditor(window);
    return navigator;
}

// The clock is moved by hand, so nothing animates between the advances: the first 600 ms let the
// form open, the last let it answer to the typing. Without a form the scene is left as it is.
void typeCustom(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(600);
    auto *form = scene->findChild<ExpenseForm *>();
    if (!form)
        return;
    // setText skips a line edit's validator, so the minus sign gets into the field whatever the
    // field would accept from the keys.
    form->amountField()->setText(QStringLiteral("-40"));
    form->chooseCustom();
    form->customField()->setText(QStringLiteral("Parking"));
    clock.advance(600);
}

// Fills in an amount with a thousands separator and a note, with the same advances before and
// after as typeCustom.
void typeAmount(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(600);
    if (auto *form = scene->findChild<ExpenseForm *>()) {
        form->amountField()->setText(QStringLiteral("1,250.50"));
        form->noteField()->setText(QStringLiteral("Dinner with Asha"));
    }
    clock.advance(600);
}

// The keyboard's focus, reached by Tab from the amount, on the note field's
// neighbour: the second method chip.
void tabToUpi(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(600);
    // Focus belongs to the active window, so without this focusWidget() could be null and the loop
    // would stop at once.
    QApplication::setActiveWindow(scene->window());
    auto *form = scene->findChild<ExpenseForm *>();
    if (!form)
        return;
    form->amountField()->setText(QStringLiteral("320"));
    form->amountField()->setFocus(Qt::TabFocusReason);
    // Presses Tab on whatever has the focus now, reading it again each time, until the second chip
    // has it. The limit of 40 ends the loop if the chip is never reached, since Tab goes round in
    // a circle. With fewer than two chips value(1) gives null instead of failing.
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus == form->methodChips().value(1))
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    clock.advance(500);
}

// The window's navigator with a page over the money services, which the
// window keeps.
template<typename Screen>
Navigator *pushedPage(QWidget *window, MoneyServices *held)
{
    // The navigator is made before held gets its parent, so the screen goes before the stores it
    // refers to. The caller passes held in, and can then open an editor over the same stores the
    // page shows.
    Navigator *navigator = navigatorIn(window);
    held->setParent(window);
    navigator->push(new Screen(*held->money, held->clock));
    return navigator;
}

QWidget *recurringPage(QWidget *window)
{
    return pushedPage<RecurringScreen>(window, new MoneyServices);
}

QWidget *emptyRecurringPage(QWidget *window)
{
    // False skips fill(), so there are no recurring entries to list.
    return pushedPage<RecurringScreen>(window, new MoneyServices(false));
}

QWidget *recurringEditor(QWidget *window)
{
    auto *held = new MoneyServices;
    Navigator *navigator = pushedPage<RecurringScreen>(window, held);
    // first() needs a filled store, so this scene must not use MoneyServices(false). The editor
    // gets the same moment the page's clock stands at.
    detach(RecurringEditor::show(navigator, *held->money, held->money->recurring().first(), sceneNow));
    return navigator;
}

QWidget *categoriesPage(QWidget *window)
{
    return pushedPage<CategoriesScreen>(window, new MoneyServices);
}

// The editor of a category, or of a new one (every field showing its hint).
QWidget *categoryEditorOf(QWidget *window, const QString &id)
{
    auto *held = new MoneyServices;
    Navigator *navigator = pushedPage<CategoriesScreen>(window, held);
    // An empty id becomes a null category, which opens the editor for a new one, of the expense
    // kind. Any other id is looked up in the store, so it should be one the store knows.
    detach(showCategoryEditor(navigator, *held->money, id.isEmpty() ? nullptr : held->money->cat(id),
                              QStringLiteral("expense")));
    return navigator;
}

QWidget *categoryEditor(QWidget *window)
{
    return categoryEditorOf(window, QStringLiteral("food"));
}

QWidget *newCategoryEditor(QWidget *window)
{
    return categoryEditorOf(window, QString());
}

// The overall budget's dialog with nothing set yet.
QWidget *overallBudget(QWidget *window)
{
    auto *held = new MoneyServices;
    Navigator *navigator = pushedPage<CategoriesScreen>(window, held);
    // The starting amount is passed in, not read from the store. The page behind has the 40000
    // from fill(), yet nullopt opens the dialog with no amount.
    detach(CategoriesScreen::askAmount(navigator, held->money->symbol(), std::nullopt));
    return navigator;
}

} // namespace

QList<Scene> moneyScenes()
{
    // Each row gives the picture's name, the window's width and height, the builder, and a step to
    // run on the widget the builder returned, or nullptr for none. The steps look for an
    // ExpenseForm, so they belong with builders that open one.
    return {
        {QStringLiteral("expense-editor-wide"), 1280, 800, expenseEditor, typeAmount},
        {QStringLiteral("expense-editor-narrow"), 400, 820, expenseEditor, typeAmount},
        {QStringLiteral("expense-editor-custom"), 400, 900, customEditor, typeCustom},
        {QStringLiteral("expense-editor-focus"), 400, 820, expenseEditor, tabToUpi},
        {QStringLiteral("income-receipt-wide"), 1280, 800, incomeEditor, nullptr},
        {QStringLiteral("income-receipt-narrow"), 400, 820, incomeEditor, nullptr},
        {QStringLiteral("recurring-list"), 1280, 720, recurringPage, nullptr},
        {QStringLiteral("recurring-list-narrow"), 400, 720, recurringPage, nullptr},
        {QStringLiteral("recurring-empty"), 400, 720, emptyRecurringPage, nullptr},
        {QStringLiteral("recurring-empty-wide"), 1280, 720, emptyRecurringPage, nullptr},
        {QStringLiteral("recurring-editor"), 400, 820, recurringEditor, nullptr},
        {QStringLiteral("categories-budgets"), 1280, 900, categoriesPage, nullptr},
        {QStringLiteral("categories-budgets-narrow"), 400, 1000, categoriesPage, nullptr},
        {QStringLiteral("category-editor"), 400, 820, categoryEditor, nullptr},
        {QStringLiteral("category-editor-new"), 400, 820, newCategoryEditor, nullptr},
        {QStringLiteral("category-editor-new-wide"), 1280, 820, newCategoryEditor, nullptr},
        {QStringLiteral("overall-budget"), 400, 600, overallBudget, nullptr},
        {QStringLiteral("overall-budget-wide"), 1280, 720, overallBudget, nullptr},
    };
}

} // namespace zelmo
