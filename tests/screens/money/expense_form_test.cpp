/*
 * Drives the form that adds and edits money entries, from reading the typed amount to the stored
 * entry, its category and its receipt file. The fixture opens the form through showExpenseEditor
 * and keeps the task it returns, whose result tells whether the form saved. Tests then fill in the
 * widgets, save or cancel, and compare the money store, the vault of files and the sounds played.
 * A receipt is copied into the vault as soon as it is picked, so many tests follow what becomes of
 * that copy when the form is saved, changed or left. The last tests use the keyboard, and a form
 * embedded in a page without a sheet.
 */
#include "core/local_time.h"
#include "quick/quick_add_controller.h"
#include "screens/money/expense_form.h"
#include "screens/money/money_rig.h"
#include "support/file_bytes.h"
#include "widgets/choice_chip.h"
#include "widgets/day_picker.h"
#include "widgets/month_grid.h"
#include "widgets/icon_button.h"
#include "widgets/list_row.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/segmented_control.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/switch_button.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>

namespace zelmo {

namespace {

// The moment a new form must start with; it has to agree with the clock the fixture gives the
// form.
const QDateTime now = localDateTime(QDate(2026, 3, 14), QTime(9, 30));

// Matches the whole label, case included, and returns null if there is none. The tests click the
// result directly, so a label has to be one the form shows.
ChoiceChip *chipNamed(const QList<ChoiceChip *> &chips, const QString &label)
{
    for (ChoiceChip *chip : chips) {
        if (chip->label() == label)
            return chip;
    }
    return nullptr;
}

// Returns a list, not a single label, so that two chips chosen at once or none at all show up in
// the comparison.
QStringList selected(const QList<ChoiceChip *> &chips)
{
    QStringList labels;
    for (ChoiceChip *chip : chips) {
        if (chip->isSelected())
            labels << chip->label();
    }
    return labels;
}

} // namespace

// Opens the form and carries one save or one receipt through to its end. Each open() starts a new
// task in pending, and a test that wants the result moves the task out once the form has closed.
class ExpenseFormTest : public MoneyFixture {
protected:
    ExpenseForm *open(ExpensePtr entry = nullptr)
    {
        // The task ends only when the form closes, so it is stored here and not waited for;
        // waiting would block before the test could fill in anything. A null entry opens the form
        // for a new one. A task left over from an earlier form is replaced.
        pending.emplace(showExpenseEditor(navigator, money, *t.store, sound, std::move(entry)));
        advance(400);
        settle();
        return topContent<ExpenseForm>();
    }

    ExpenseForm *openStored(Expense entry)
    {
        runTask(money.save(std::move(entry)));
        // first() is the entry just saved only while the store holds no other, so this is for
        // tests that start with an empty store.
        return open(money.expenses().first());
    }

    // Taps Save and waits for the form to close; true when it saved.
    bool saveAndClose(ExpenseForm *form)
    {
        EXPECT_TRUE(form->appBar()->saveButton()->isEnabled());
        form->appBar()->saveButton()->click();
        EXPECT_TRUE(overlaysClose());
        // The form has closed by now, so the task can run to its end. It is moved out of pending,
        // which must not be run again before the next open().
        return runTask(std::move(*pending));
    }

    QString receiptSource(const QString &name, const QByteArray &bytes = "receipt bytes")
    {
        // Written to a folder of its own outside the vault, so a file found in the vault can only
        // have got there by a copy.
        return writeFile(picked.filePath(name), bytes);
    }

    // Attaches the file the picker is to pick and waits for the copy.
    void attach(ExpenseForm *form, const QString &path)
    {
        // Has to be set before the tap, which asks the picker straight away. An empty path stands
        // for picking nothing.
        picker.next = path;
        form->attachRow()->tapped();
        // The copy runs on after the tap returns, and the form counts as busy until it has landed
        // or failed.
        ASSERT_TRUE(waitFor([form] { return !form->isBusy(); }));
        settle();
    }

    bool inVault(const QString &id) const
    {
        for (const VaultFilePtr &file : t.store->files()) {
            // Asks for both the store's record and the file on disk, so a record whose file is
            // gone does not count.
            if (file->id == id)
                return QFile::exists(file->path);
        }
        return false;
    }

    // Removes itself and the source files in it when the test ends.
    QTemporaryDir picked;
    std::optional<QCoro::Task<bool>> pending;
};

TEST_F(ExpenseFormTest, ANewEntryStartsAsACashExpenseNowInTheFirstCategory)
{
    ExpenseForm *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->appBar()->titleView()->text(), QStringLiteral("Add entry"));
    EXPECT_EQ(form->appBar()->saveButton()->text(), QStringLiteral("Add"));
    // No amount has been typed yet, so there is nothing to save.
    EXPECT_FALSE(form->appBar()->saveButton()->isEnabled());
    EXPECT_EQ(form->deleteButton(), nullptr);
    EXPECT_EQ(form->kindControl()->currentIndex(), 0);
    EXPECT_EQ(selected(form->categoryChips()), QStringList{QStringLiteral("Food")});
    EXPECT_EQ(form->categoryChips().size(), money.catsOf(QStringLiteral("expense")).size());
    EXPECT_EQ(selected(form->methodChips()), QStringList{QStringLiteral("Cash")});
    EXPECT_EQ(form->date(), now);
    EXPECT_EQ(form->dateRow()->titleView()->text(), QStringLiteral("Sat, 14 Mar 2026"));
    EXPECT_EQ(form->amountPrefix()->text(), QStringLiteral("₹ "));
    EXPECT_TRUE(form->amountField()->hasFocus());
    EXPECT_TRUE(form->attachRow()->isVisible());
    EXPECT_FALSE(form->receiptRow()->isVisible());
    EXPECT_FALSE(form->customField()->isVisible());

    // Food is no income category, so the choice moves to the first one of the new kind.
    form->setKind(QStringLiteral("income"));
    EXPECT_EQ(selected(form->categoryChips()), QStringList{QStringLiteral("Salary")});
    EXPECT_EQ(form->kindControl()->currentIndex(), 1);
}

TEST_F(ExpenseFormTest, WhatIsFilledInIsWhatIsStored)
{
    // One row of the table: what is put into the form, then what the store must hold and what the
    // amount field shows when the entry is opened again.
    struct Case {
        const char *name;
        const char *amount;
        const char *kind;
        const char *chip;       // a category chip, or none for custom mode
        const char *customName; // in custom mode
        bool keep;
        const char *method;
        double stored;
        const char *category; // empty: a new category was made
        const char *storedCustomName;
        const char *shownAfter; // the amount field when opened again
    };
    // A lone comma is the decimal point, so "12,50" is 12.5, but in "1,234.56" it only groups, as
    // a point follows. Amounts are rounded to two places: 99.999 becomes 100. A custom name that
    // differs from an existing category only in case uses that one, as "food" does with Food. A
    // new name makes a category when kept, or else goes on the entry, which is counted under the
    // fallback of its kind.
    const Case cases[] = {
        {"plain", "250", "expense", "Food", nullptr, true, "Cash", 250, "food", "", "250"},
        {"point", "12.5", "expense", "Transport", nullptr, true, "UPI", 12.5, "transport", "", "12.5"},
        {"comma", "12,50", "expense", "Bills", nullptr, true, "Card", 12.5, "bills", "", "12.5"},
        {"symbol", "₹ 1,234.56", "expense", "Fun", nullptr, true, "Bank", 1234.56, "fun", "", "1234.56"},
        {"pasted", " 99.999 ₹", "income", "Gift", nullptr, true, "Other", 100, "gift", "", "100"},
        {"cents", "0.07", "income", "Salary", nullptr, true, "Cash", 0.07, "salary", "", "0.07"},
        {"same name", "40", "expense", nullptr, "food", true, "Cash", 40, "food", "", "40"},
        {"kept", "15", "expense", nullptr, "Books", true, "Cash", 15, "", "", "15"},
        {"once", "15", "expense", nullptr, " Parking ", false, "Cash", 15, "other", "Parking", "15"},
        {"once income", "300", "income", nullptr, "Refund", false, "UPI", 300, "other_income", "Refund", "300"},
    };
    // All these entries carry the same date, so their place in the list does not tell which is
    // new. The ids already seen do.
    QSet<QString> seen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = int(money.categories().size());
        ExpenseForm *form = open();
        ASSERT_NE(form, nullptr);
        form->setKind(QLatin1String(c.kind));
        form->amountField()->setText(QString::fromUtf8(c.amount));
        if (c.chip) {
            chipNamed(form->categoryChips(), QString::fromUtf8(c.chip))->click();
        } else {
            form->customChip()->click();
            EXPECT_TRUE(form->customField()->isVisible());
            form->customField()->setText(QString::fromUtf8(c.customName));
            // A click flips the switch, so it is clicked only when it is not yet as the case wants
            // it.
            if (form->keepSwitch()->isChecked() != c.keep)
                form->keepSwitch()->click();
        }
        chipNamed(form->methodChips(), QLatin1String(c.method))->click();
        form->noteField()->setText(QStringLiteral("  lunch  "));
        ASSERT_TRUE(saveAndClose(form));
        ExpensePtr stored;
        for (const ExpensePtr &entry : money.expenses()) {
            if (!seen.contains(entry->id))
                stored = entry;
        }
        ASSERT_TRUE(stored);
        seen.insert(stored->id);
        // Compared exactly, without a tolerance: 0.07 typed must be the same double as 0.07 in the
        // table.
        EXPECT_EQ(stored->amount, c.stored);
        EXPECT_EQ(stored->kind, QLatin1String(c.kind));
        EXPECT_EQ(stored->method, QLatin1String(c.method));
        EXPECT_EQ(stored->note, QStringLiteral("lunch"));
        EXPECT_EQ(stored->date, now);
        EXPECT_EQ(stored->customName, QLatin1String(c.storedCustomName));
        // Looks at the first character: an empty string in the table means that this save had to
        // make a new category.
        if (*c.category) {
            EXPECT_EQ(stored->category, QLatin1String(c.category));
            EXPECT_EQ(int(money.categories().size()), before);
        } else {
            ASSERT_EQ(int(money.categories().size()), before + 1);
            const ExpenseCategoryPtr made = money.cat(stored->category);
            ASSERT_TRUE(made);
            EXPECT_EQ(made->name, QString::fromUtf8(c.customName).trimmed());
            EXPECT_EQ(made->icon, 6);
            // The colour follows the number of categories there were before and starts again after
            // ten: with 12 of them, the new one gets 12 % 10 = 2.
            EXPECT_EQ(made->color, before % 10);
            EXPECT_EQ(made->kind, QLatin1String(c.kind));
        }
        // Opened again to see that the stored number is shown plainly, without symbol or grouping,
        // so that it reads back as the same amount.
        ExpenseForm *again = open(stored);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->amountField()->text(), QLatin1String(c.shownAfter));
        again->cancel();
        ASSERT_TRUE(overlaysClose());
    }
    // Gift, Salary and Refund are the three incomes; the other seven cases are expenses. Opening
    // and cancelling an entry adds no sound.
    EXPECT_EQ(sound.played.count(Sfx::Income), 3);
    EXPECT_EQ(sound.played.count(Sfx::Expense), 7);
}

TEST_F(ExpenseFormTest, AmountsThatAreNoAmountKeepSaveOffAndSayWhy)
{
    struct Case {
        const char *text;
        const char *message;
    };
    // Nothing typed, or only blanks, turns Save off without a message, as the user has done
    // nothing wrong yet. "inf" needs its own case because Qt's number parsing accepts it as
    // infinity. The long number is a 1 with fifteen zeros.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"0", "The amount must be more than 0"},
        {"-20", "The amount must be more than 0"},
        {"abc", "Enter an amount, such as 250 or 12.50"},
        {"inf", "Enter an amount, such as 250 or 12.50"},
        {"1000000000000000", "That amount is too large"},
    };
    ExpenseForm *form = open();
    ASSERT_NE(form, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        form->amountField()->setText(QString::fromUtf8(c.text));
        EXPECT_FALSE(form->appBar()->saveButton()->isEnabled());
        EXPECT_EQ(form->amountProblem()->text(), QString::fromUtf8(c.message));
        // An empty message has 0 as its first character, so the label must be hidden in just those
        // cases.
        EXPECT_EQ(form->amountProblem()->isVisible(), *c.message != 0);
    }
    // Enter does nothing either.
    QTest::keyClick(form->amountField(), Qt::Key_Return);
    // Lets a save that Enter might have started reach the store before the store is checked.
    settle();
    EXPECT_TRUE(money.expenses().isEmpty());
    form->amountField()->setText(QStringLiteral("5"));
    EXPECT_TRUE(form->appBar()->saveButton()->isEnabled());
    EXPECT_FALSE(form->amountProblem()->isVisible());
    // A custom category needs its name.
    form->customChip()->click();
    EXPECT_FALSE(form->appBar()->saveButton()->isEnabled());
    form->customField()->setText(QStringLiteral("  "));
    EXPECT_FALSE(form->appBar()->saveButton()->isEnabled());
    form->customField()->setText(QStringLiteral("Gym"));
    EXPECT_TRUE(form->appBar()->saveButton()->isEnabled());
}

TEST_F(ExpenseFormTest, TheUsersLocaleDecimalCommaIsReadAndShownBackAsTyped)
{
    // Holds the default locale as it was. setDefault works for the whole program, so later tests
    // would otherwise read numbers the German way.
    const QLocale was;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ExpenseForm *form = open();
    ASSERT_NE(form, nullptr);
    form->amountField()->setText(QStringLiteral("1.234,5 €"));
    const bool saved = saveAndClose(form);
    // Put back before the result is asserted, because a failed ASSERT leaves the test at once and
    // would skip this line.
    QLocale::setDefault(was);
    ASSERT_TRUE(saved);
    // In this locale the point groups and the comma is the decimal sign, so "1.234,5" is 1234.5,
    // the reverse of the table's "1,234.56".
    EXPECT_EQ(money.expenses().first()->amount, 1234.5);
    EXPECT_EQ(money.fmt(money.expenses().first()->amount), QStringLiteral("₹1,234.5"));
}

TEST_F(ExpenseFormTest, EditingKeepsTheIdAndWhatTheFormDoesNotShow)
{
    Expense entry(QStringLiteral("e1"), 80, QStringLiteral("food"));
    // No chip bears this method, so none is chosen below, and the save must still leave "Wallet"
    // as it is.
    entry.method = QStringLiteral("Wallet");
    entry.date = localDateTime(QDate(2026, 3, 2), QTime(19, 45));
    // Neither of these two is a field to fill in; they have to come through the edit because the
    // form keeps them from the entry it was given.
    entry.recurringId = QStringLiteral("r1");
    entry.autoMark = true;
    ExpenseForm *form = openStored(entry);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->appBar()->titleView()->text(), QStringLiteral("Edit entry"));
    EXPECT_EQ(form->appBar()->saveButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(form->deleteButton()->toolTip(), QStringLiteral("Delete entry"));
    EXPECT_TRUE(form->amountField()->hasFocus()) << "an editor opens with the focus in its first field";
    EXPECT_TRUE(selected(form->methodChips()).isEmpty());
    ASSERT_NE(form->autoBlock(), nullptr);
    EXPECT_EQ(form->amountField()->text(), QStringLiteral("80"));
    form->amountField()->setText(QStringLiteral("85.25"));
    ASSERT_TRUE(saveAndClose(form));
    // Still one entry: saving under the same id replaces it.
    ASSERT_EQ(money.expenses().size(), 1);
    const ExpensePtr stored = money.expenses().first();
    EXPECT_EQ(stored->id, QStringLiteral("e1"));
    EXPECT_EQ(stored->amount, 85.25);
    EXPECT_EQ(stored->method, QStringLiteral("Wallet"));
    EXPECT_EQ(stored->date, entry.date);
    EXPECT_EQ(*stored->recurringId, QStringLiteral("r1"));
    EXPECT_TRUE(stored->autoMark);
    // The sounds belong to new entries; a saved edit is silent.
    EXPECT_TRUE(sound.played.isEmpty());
}

TEST_F(ExpenseFormTest, AnEntryWithItsOwnNameOpensInCustomModeAndSavedAsIsKeepsTheName)
{
    Expense entry(QStringLiteral("e1"), 30, QStringLiteral("other"));
    entry.customName = QStringLiteral("Laundry");
    ExpenseForm *form = openStored(entry);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isCustom());
    EXPECT_TRUE(form->customChip()->isSelected());
    EXPECT_TRUE(selected(form->categoryChips()).isEmpty());
    EXPECT_EQ(form->customField()->text(), QStringLiteral("Laundry"));
    // The switch is on when the form opens, although the entry's name was used only once so far.
    // Saved like this, the name becomes a category.
    EXPECT_TRUE(form->keepSwitch()->isChecked());
    EXPECT_EQ(form->keepRow()->subtitleView()->text(), QStringLiteral("It becomes a category you can pick again"));
    form->keepSwitch()->click();
    EXPECT_EQ(form->keepRow()->subtitleView()->text(),
              QStringLiteral("Used for this entry only (counts under \"Other\")"));
    // The second click puts the switch back on, so the save below is the same as if it had never
    // been touched.
    form->keepSwitch()->click();
    ASSERT_TRUE(saveAndClose(form));
    const ExpensePtr stored = money.expenses().first();
    const ExpenseCategoryPtr made = money.cat(stored->category);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, QStringLiteral("Laundry"));
    // The name now belongs to the category, and the entry no longer carries its own.
    EXPECT_TRUE(stored->customName.isEmpty());
}

TEST_F(ExpenseFormTest, APickedDayKeepsTheHourAndMinute)
{
    ExpenseForm *form = open();
    ASSERT_NE(form, nullptr);
    // Calling the coroutine starts it, and it then waits for the picker. The test keeps the task
    // and answers the picker itself before it runs the task to its end.
    QCoro::Task<> picking = form->pickDate();
    advance(400);
    auto *picker = topContent<DayPicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->grid()->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(picker->grid()->maximumDate(), QDate(2100, 1, 1));
    picker->grid()->setSelected(QDate(2026, 3, 29)); // the night the clocks go forward
    picker->accept();
    advance(400);
    settle();
    // The date is read only after the task has ended, since the form takes over the day when the
    // picker has closed.
    runTask(std::move(picking));
    // The expected time is built from the calendar day and 9:30. Adding 15 days as seconds would
    // give 10:30 where the clocks go forward that night.
    EXPECT_EQ(form->date(), localDateTime(QDate(2026, 3, 29), QTime(9, 30)));
    EXPECT_EQ(form->dateRow()->titleView()->text(), QStringLiteral("Sun, 29 Mar 2026"));
}

TEST_F(ExpenseFormTest, DeletingClosesTheFormAndUndoBringsTheEntryBack)
{
    ExpenseForm *form = openStored(Expense(QStringLiteral("e1"), 80, QStringLiteral("food")));
    ASSERT_NE(form, nullptr);
    form->deleteButton()->click();
    ASSERT_TRUE(overlaysClose());
    // The task reports false, as after a cancel: the entry was deleted, not saved.
    EXPECT_FALSE(runTask(std::move(*pending)));
    EXPECT_TRUE(money.expenses().isEmpty());
    MessageBar *bar = navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("Entry deleted"));
    bar->actionButton()->click();
    ASSERT_TRUE(waitFor([this] { return money.expenses().size() == 1; }));
    // Undo brings back the entry under its old id rather than a new one.
    EXPECT_EQ(money.expenses().first()->id, QStringLiteral("e1"));
}

TEST_F(ExpenseFormTest, AFailedSaveKeepsTheFormOpenWithItsEdits)
{
    ExpenseForm *form = open();
    ASSERT_NE(form, nullptr);
    form->amountField()->setText(QStringLiteral("42"));
    // Set once the form is open, so the failure meets the save and nothing before it.
    failWrites(QStringLiteral("expenses"));
    form->appBar()->saveButton()->click();
    // The form stays open here, so there is no overlay to wait for; the message is the sign that
    // the save has ended.
    ASSERT_TRUE(waitFor([this] { return navigator->messages()->current() != nullptr; }));
    EXPECT_TRUE(navigator->messages()->current()->textView()->text().startsWith(
        QStringLiteral("The entry could not be saved")));
    EXPECT_EQ(topContent<ExpenseForm>(), form);
    EXPECT_EQ(form->amountField()->text(), QStringLiteral("42"));
    EXPECT_TRUE(form->appBar()->saveButton()->isEnabled());
    EXPECT_TRUE(money.expenses().isEmpty());
    // The sound must come after the write has succeeded, not with the click.
    EXPECT_TRUE(sound.played.isEmpty());
}

TEST_F(ExpenseFormTest, AReceiptIsTheFileItsCopyMadeAndIsSavedWithTheEntry)
{
    ExpenseForm *form = open();
    ASSERT_NE(form, nullptr);
    // Another file reaches the vault while the receipt's copy lands.
    const QString other = receiptSource(QStringLiteral("other.pdf"));
    bool raced = false;
    // Runs when the receipt's copy is announced and adds a second file at that very moment. The
    // file it adds is announced too, so raced is set before the call to stop the handler from
    // running itself again.
    QObject::connect(t.store.get(), &DataStore::filesChanged, form, [&] {
        if (raced)
            return;
        raced = true;
        runTask(t.store->addFiles({other}, QString()));
    });
    attach(form, receiptSource(QStringLiteral("bill.jpg")));
    ASSERT_TRUE(raced);
    ASSERT_EQ(t.store->files().size(), 2);
    // The other file is now the last in the vault. A form that took the newest file for its
    // receipt would show other.pdf, so it has to use the one its own copy returned.
    ASSERT_EQ(t.store->files().last()->name, QStringLiteral("other.pdf"));
    ASSERT_TRUE(form->receipt());
    EXPECT_EQ(form->receipt()->name, QStringLiteral("bill.jpg"));
    EXPECT_EQ(form->receipt()->folder, QStringLiteral("Receipts"));
    EXPECT_TRUE(form->receiptRow()->isVisible());
    EXPECT_FALSE(form->attachRow()->isVisible());
    EXPECT_EQ(form->receiptRow()->titleView()->text(), QStringLiteral("bill.jpg"));
    EXPECT_EQ(form->removeReceiptButton()->toolTip(), QStringLiteral("Remove receipt"));
    // Copied now because the form closes with the save.
    const QString id = form->receipt()->id;
    form->amountField()->setText(QStringLiteral("18"));
    ASSERT_TRUE(saveAndClose(form));
    EXPECT_EQ(*money.expenses().first()->fileId, id);
    settle();
    // Closing clears away a receipt that was not saved, so this waits a little and checks that a
    // saved one is spared.
    EXPECT_TRUE(inVault(id));
}

TEST_F(ExpenseFormTest, AReceiptReplacedRemovedOrLeftUnsavedLeavesNoFileBehind)
{
    ExpenseForm *form = open();
    ASSERT_NE(form, nullptr);
    attach(form, receiptSource(QStringLiteral("first.jpg")));
    const QString first = form->fileId().value_or(QString());
    ASSERT_TRUE(inVault(first));
    // The attach row is hidden while there is a receipt, but attach() calls its tapped() directly,
    // so a second pick replaces the first.
    attach(form, receiptSource(QStringLiteral("second.jpg")));
    const QString second = form->fileId().value_or(QString());
    EXPECT_NE(second, first);
    // The replaced copy belongs to no entry, so it leaves the vault, though not necessarily at
    // once.
    ASSERT_TRUE(waitFor([&] { return !inVault(first); }));
    EXPECT_TRUE(inVault(second));
    form->removeReceiptButton()->click();
    EXPECT_FALSE(form->fileId());
    EXPECT_TRUE(form->attachRow()->isVisible());
    // Removing the receipt also removes the second copy, as this form made it and no entry refers
    // to it.
    ASSERT_TRUE(waitFor([&] { return t.store->files().isEmpty(); }));
    // Attached, then the form closes without a save.
    attach(form, receiptSource(QStringLiteral("third.jpg")));
    ASSERT_EQ(t.store->files().size(), 1);
    form->cancel();
    ASSERT_TRUE(overlaysClose());
    ASSERT_TRUE(waitFor([&] { return t.store->files().isEmpty(); }));
    // Looks at the folder itself as well: the store's list could be empty while a copied file
    // still lay there.
    EXPECT_TRUE(QDir(t.store->vaultDir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(money.expenses().isEmpty());
}

TEST_F(ExpenseFormTest, AStoredReceiptRemovedInTheFormStaysInTheVault)
{
    // Added to the vault before the form opens, so this file is the entry's and not a copy made by
    // the form.
    const QList<VaultFilePtr> added = runTask(t.store->addFiles({receiptSource(QStringLiteral("old.pdf"))}, QString()));
    Expense entry(QStringLiteral("e1"), 80, QStringLiteral("food"));
    entry.fileId = added.first()->id;
    ExpenseForm *form = openStored(entry);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->receiptRow()->isVisible());
    form->removeReceiptButton()->click();
    ASSERT_TRUE(saveAndClose(form));
    // Gives a removal time to happen, so that finding the file below means something.
    settle();
    // Only the link from the entry goes. The vault keeps the file, unlike one attached and removed
    // in the same form.
    EXPECT_FALSE(money.expenses().first()->fileId);
    EXPECT_TRUE(inVault(added.first()->id));
}

TEST_F(ExpenseFormTest, AFailingCopyLeavesTheEntryUnsavedAndTheFormOpenWithTheError)
{
    ExpenseForm *form = open();
    ASSERT_NE(form, nullptr);
    form->amountField()->setText(QStringLiteral("18"));
    // No file was written at this path, so the copy has nothing to read and fails.
    attach(form, picked.filePath(QStringLiteral("gone.pdf")));
    EXPECT_FALSE(form->fileId());
    EXPECT_TRUE(form->attachRow()->isVisible());
    ASSERT_NE(navigator->messages()->current(), nullptr);
    EXPECT_TRUE(navigator->messages()->current()->textView()->text().startsWith(
        QStringLiteral("The receipt could not be attached")));
    EXPECT_EQ(topContent<ExpenseForm>(), form);
    // The failure concerns the receipt alone; the amount of 18 is still there and can be saved
    // without one.
    EXPECT_TRUE(form->appBar()->saveButton()->isEnabled());
    EXPECT_TRUE(money.expenses().isEmpty());
    EXPECT_TRUE(t.store->files().isEmpty());
    // Picking nothing changes nothing.
    attach(form, QString());
    // Asked once for the missing file and once for the empty pick, so the second attach did reach
    // the picker.
    EXPECT_EQ(picker.asked, 2);
    EXPECT_FALSE(form->fileId());
}

} // namespace zelmo

namespace zelmo {

TEST_F(ExpenseFormTest, EnterSavesAndEscapeClosesWithoutASaveTakingItsReceiptAlong)
{
    ExpenseForm *form = open();
    ASSERT_NE(form, nullptr);
    form->amountField()->setText(QStringLiteral("75"));
    // Enter in the amount field does the same as the Save button, provided the amount is valid.
    QTest::keyClick(form->amountField(), Qt::Key_Return);
    ASSERT_TRUE(overlaysClose());
    EXPECT_TRUE(runTask(std::move(*pending)));
    ASSERT_EQ(money.expenses().size(), 1);
    EXPECT_EQ(money.expenses().first()->amount, 75);

    form = open();
    ASSERT_NE(form, nullptr);
    attach(form, receiptSource(QStringLiteral("note.png")));
    ASSERT_EQ(t.store->files().size(), 1);
    QTest::keyClick(form->amountField(), Qt::Key_Escape);
    ASSERT_TRUE(overlaysClose());
    EXPECT_FALSE(runTask(std::move(*pending)));
    // The copy made for the unsaved entry is cleared away, while the entry saved first stays.
    ASSERT_TRUE(waitFor([this] { return t.store->files().isEmpty(); }));
    EXPECT_EQ(money.expenses().size(), 1);
}

} // namespace zelmo

namespace zelmo {

TEST_F(ExpenseFormTest, EmbeddedWithACloseActionItRunsThatInsteadOfClosingASheet)
{
    QuickAddController quick;
    QSignalSpy leaving(&quick, &QuickAddController::leaveRequested);
    // Holds a reference to quick, so the form must not call it after quick is gone.
    auto finish = [&quick] { quick.finish(); };
    // Built directly, without showExpenseEditor, so there is no sheet and no pending task. The
    // null entry makes it a new one, and the kind passed in replaces the usual expense.
    auto *form = new ExpenseForm(money, *t.store, sound, finish, nullptr, QStringLiteral("income"),
                                 navigator->topPage());
    form->resize(400, 700);
    // Naming the base class calls QWidget's own show, whatever ExpenseForm itself offers under
    // that name.
    form->QWidget::show();
    settle();
    EXPECT_EQ(form->kindControl()->currentIndex(), 1);
    // No chip was clicked: starting as income chooses the first income category.
    EXPECT_EQ(form->shownCategory(), QStringLiteral("salary"));
    form->amountField()->setText(QStringLiteral("900"));
    form->appBar()->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return leaving.count() == 1; }));
    ASSERT_EQ(money.expenses().size(), 1);
    EXPECT_TRUE(money.expenses().first()->isIncome());
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_TRUE(sound.played.first() == Sfx::Income);
    // The form is still there after the save, since the close action only sends a signal. Cancel
    // runs the same action, which makes two.
    form->appBar()->cancelButton()->click();
    EXPECT_EQ(leaving.count(), 2);
    // Deleted here because its parent page outlives the test body, whereas quick, which the close
    // action refers to, does not.
    delete form;
}

} // namespace zelmo

namespace zelmo {

TEST_F(ExpenseFormTest, TabRunsFromTheAmountThroughTheChipsToTheDetails)
{
    ExpenseForm *form = open();
    ASSERT_NE(form, nullptr);
    // Qt reports a focus widget only in the active window, and the loop sends each Tab to that
    // widget.
    QApplication::setActiveWindow(window.get());
    form->amountField()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> order;
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget();
    }
    const QList<ChoiceChip *> chips = form->categoryChips();
    // Makes sure the indexes used below exist: 16 steps must cover all the category chips, the
    // custom chip and at least one stop more.
    ASSERT_GE(order.size(), chips.size() + 2);
    for (int i = 0; i < chips.size(); ++i)
        EXPECT_EQ(order[i], chips[i]) << i;
    EXPECT_EQ(order[chips.size()], form->customChip());
    // Both have to be in the list before their places are compared, because indexOf gives -1 for a
    // missing one and -1 would pass as the smaller.
    EXPECT_TRUE(order.contains(form->dateRow()));
    EXPECT_TRUE(order.contains(form->methodChips().first()));
    EXPECT_LT(order.indexOf(form->dateRow()), order.indexOf(form->methodChips().first()));
}

} // namespace zelmo
