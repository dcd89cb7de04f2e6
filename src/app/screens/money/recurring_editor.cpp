/*
 * Builds the form for one recurring payment and turns its input into a record for the store. Kind,
 * category, method, frequency and next date live in members that the controls update and refresh()
 * copies back to the controls, while amount and note stay in their text fields until write() reads
 * them. The constructor therefore builds the fields first, then fills the category box, then
 * refreshes. show() opens the editor as a dialog and turns its result into a plain yes or no.
 */
#include "screens/money/recurring_editor.h"

#include "core/date_text.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/local_time.h"
#include "core/payment_methods.h"
#include "data/money_store.h"
#include "widgets/day_picker.h"
#include "widgets/dialog_overlay.h"
#include "widgets/filled_button.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/outlined_button.h"
#include "widgets/page_scroll.h"
#include "widgets/segmented_control.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/undo_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace zelmo {

namespace {

const QString expenseKind = QStringLiteral("expense");
const QString incomeKind = QStringLiteral("income");

// Each pair is the shown label and then the stored value. The value becomes the box's item data,
// so refresh() finds "monthly" at index 2 without depending on the label's wording.
const QList<std::pair<QString, QString>> &freqs()
{
    static const QList<std::pair<QString, QString>> list{{QStringLiteral("Daily"), QStringLiteral("daily")},
                                                         {QStringLiteral("Weekly"), QStringLiteral("weekly")},
                                                         {QStringLiteral("Monthly"), QStringLiteral("monthly")},
                                                         {QStringLiteral("Yearly"), QStringLiteral("yearly")}};
    return list;
}

QComboBox *box(const QString &name)
{
    auto *combo = new QComboBox;
    combo->setAccessibleName(name);
    combo->setMinimumHeight(36);
    return combo;
}

// Adding the control to the row's layout makes the row its parent, so the row owns both the label
// and the control. The row itself has no parent until the caller adds it to a layout.
QWidget *labelled(const QString &label, QWidget *control)
{
    auto *row = new QWidget;
    auto *lines = new QVBoxLayout(row);
    lines->setContentsMargins(QMargins());
    lines->setSpacing(4);
    lines->addWidget(new TextView(label, TextRole::BodySmall, Ink::SecondaryLabel));
    lines->addWidget(control);
    return row;
}

} // namespace

// The title still reads item, because the base is built before item is moved into m_item. The
// later initializers must ask m_item instead, which works because the header declares it before
// them. A new entry starts as a monthly expense paid by "UPI", due at the moment of opening.
RecurringEditor::RecurringEditor(MoneyStore &money, RecurringPtr item, const QDateTime &opened, QWidget *parent)
    : FormPage(Frame::Dialog, item ? QStringLiteral("Edit recurring entry") : QStringLiteral("New recurring entry"),
               QStringLiteral("Save"), parent),
      m_money(money),
      m_item(std::move(item)),
      m_kind(m_item ? m_item->kind : expenseKind),
      m_method(m_item ? m_item->method : QStringLiteral("UPI")),
      m_freq(m_item ? m_item->freq : QStringLiteral("monthly")),
      m_next(m_item ? m_item->next : opened)
{
    const QString tag = LogTag();
    setWriteTexts({tag, QStringLiteral("The recurring entry could not be saved")},
                  {tag, QStringLiteral("The recurring entry could not be deleted"),
                   QStringLiteral("Recurring entry deleted")});
    // For a new entry m_category stays unset, so shownCategory() falls back to the first category
    // of the kind.
    if (m_item)
        m_category = m_item->category;
    buildFields();
    if (m_item)
        m_delete = static_cast<TextButton *>(addDeleteButton());
    setFirstField(m_amount);
    submitOnEnter(m_amount);
    submitOnEnter(m_note);
    // The box must hold its categories before refresh() looks up the one to select by id.
    fillCategories();
    refresh();
}

void RecurringEditor::buildFields()
{
    QVBoxLayout *column = this->column();
    m_kindControl = new SegmentedControl({QStringLiteral("Expense"), QStringLiteral("Income")});
    m_kindControl->setAccessibleName(QStringLiteral("Kind"));
    m_kindControl->setCurrentIndex(m_kind == incomeKind ? 1 : 0);
    column->addWidget(m_kindControl);
    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(6);
    amountRow->addWidget(new TextView(m_money.symbol() + QLatin1Char(' '), TextRole::BodyLarge, Ink::SecondaryLabel), 0,
                         Qt::AlignVCenter);
    m_amount = new QLineEdit;
    m_amount->setPlaceholderText(QStringLiteral("Amount"));
    m_amount->setAccessibleName(QStringLiteral("Amount"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setMinimumHeight(40);
    if (m_item)
        m_amount->setText(AmountText::write(m_item->amount));
    amountRow->addWidget(m_amount, 1);
    column->addLayout(amountRow);
    m_problem = new TextView(QString(), TextRole::BodySmall, Ink::Red);
    column->addWidget(m_problem);
    m_categoryBox = box(QStringLiteral("Category"));
    column->addWidget(labelled(QStringLiteral("Category"), m_categoryBox));
    m_freqBox = box(QStringLiteral("Repeats"));
    for (const auto &[label, value] : freqs())
        m_freqBox->addItem(label, value);
    column->addWidget(labelled(QStringLiteral("Repeats"), m_freqBox));
    m_nextButton = new OutlinedButton;
    m_nextButton->setFocusPolicy(Qt::StrongFocus);
    auto *calendar = new IconView(QStringLiteral("calendar"), 20, Ink::Accent);
    // The icon lies on top of the button, so it lets mouse events through; otherwise a click on it
    // would not reach the button.
    calendar->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *inside = new QHBoxLayout(m_nextButton);
    const int pad = Look::of(this).theme().metrics.fieldPaddingH;
    inside->setContentsMargins(pad, 0, pad, 0);
    inside->addWidget(calendar, 0, Qt::AlignVCenter);
    inside->addStretch(1);
    column->addWidget(m_nextButton);
    m_methodBox = box(QStringLiteral("Paid with"));
    m_methodBox->addItems(paymentMethods());
    column->addWidget(labelled(QStringLiteral("Paid with"), m_methodBox));
    m_note = new QLineEdit;
    m_note->setPlaceholderText(QStringLiteral("Note (e.g. Rent)"));
    m_note->setAccessibleName(QStringLiteral("Note"));
    m_note->setMinimumHeight(40);
    m_note->setText(m_item ? m_item->note : QString());
    column->addWidget(m_note);

    // Connected only after the fields have their first values: the amount's setText() above would
    // otherwise run refresh() while the boxes created after it are still null. The boxes report
    // through activated, which Qt emits for a user's choice only, so the setCurrentIndex() calls
    // in refresh() do not come back here.
    connect(m_kindControl, &SegmentedControl::activated, this,
            [this](int index) { setKind(index == 1 ? incomeKind : expenseKind); });
    connect(m_amount, &QLineEdit::textChanged, this, &RecurringEditor::refresh);
    connect(m_categoryBox, &QComboBox::activated, this,
            [this](int index) { m_category = m_categoryBox->itemData(index).toString(); });
    connect(m_freqBox, &QComboBox::activated, this,
            [this](int index) { m_freq = m_freqBox->itemData(index).toString(); });
    connect(m_methodBox, &QComboBox::activated, this, [this](int index) { m_method = m_methodBox->itemText(index); });
    connect(m_nextButton, &OutlinedButton::clicked, this, [this] { detach(pickNext()); });
}

// The id travels as item data, so names may repeat or change without affecting which category is
// chosen.
void RecurringEditor::fillCategories()
{
    m_categoryBox->clear();
    for (const ExpenseCategoryPtr &cat : m_money.catsOf(m_kind))
        m_categoryBox->addItem(cat->name, cat->id);
}

// The chosen category counts only while the store lists it under the current kind; otherwise the
// first of that kind stands in, or an empty string when there is none. m_category is not changed
// by this, and write() saves the id returned here, so the box and the saved entry agree.
QString RecurringEditor::shownCategory() const
{
    const QList<ExpenseCategoryPtr> cats = m_money.catsOf(m_kind);
    for (const ExpenseCategoryPtr &cat : cats) {
        if (m_category && cat->id == *m_category)
            return cat->id;
    }
    return cats.isEmpty() ? QString() : cats.first()->id;
}

AmountText::Reading RecurringEditor::amount() const
{
    return AmountText::read(m_amount->text(), m_money.symbol());
}

void RecurringEditor::refresh()
{
    m_categoryBox->setCurrentIndex(std::max(0, m_categoryBox->findData(shownCategory())));
    m_freqBox->setCurrentIndex(std::max(0, m_freqBox->findData(m_freq)));
    // A method missing from the list gives -1, which leaves the box without a selection; m_method
    // keeps its text and write() saves it unchanged.
    m_methodBox->setCurrentIndex(m_methodBox->findText(m_method));
    m_nextButton->setText(QStringLiteral("Next: %1").arg(DateText::format(m_next, QStringLiteral("d MMM y"))));
    m_nextButton->setAccessibleName(m_nextButton->text());
    const AmountText::Reading reading = amount();
    m_problem->setText(reading.problem);
    m_problem->setVisible(!reading.problem.isEmpty());
    refreshPrimary();
}

bool RecurringEditor::canSave() const
{
    return amount().value.has_value();
}

// Categories belong to a kind, so a switch drops the choice, refills the box and lets refresh()
// select the first entry. Going from expense to income and back therefore does not bring the
// earlier category back.
void RecurringEditor::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_category.reset();
    m_kindControl->setCurrentIndex(kind == incomeKind ? 1 : 0);
    fillCategories();
    refresh();
}

void RecurringEditor::setNext(const QDateTime &next)
{
    m_next = next;
    refresh();
}

QCoro::Task<> RecurringEditor::pickNext()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    // The editor may be destroyed while the picker is open, so it is checked through this pointer
    // before any member is touched. Without a picked day the date stays as it was.
    QPointer<RecurringEditor> self(this);
    const std::optional<QDate> day = co_await DayPicker::pick(*navigator, m_next.date(), QDate(2000, 1, 1),
                                                              QDate(2100, 1, 1));
    // The picker yields a day without a time, so the time becomes 9:00: picking 3 May gives 3 May
    // at 9:00, whatever time m_next held before.
    if (self && day)
        setNext(localDateTime(*day, QTime(9, 0)));
}

// An ordinary function that hands on the store's task, so the fields are read as soon as it is
// called. A stored entry is copied first and then overwritten field by field, which keeps what the
// form does not show, such as its id and whether it is active: a paused entry stays paused after
// an edit. A new one gets a fresh UUID without braces.
QCoro::Task<> RecurringEditor::write()
{
    // canSave() is false without a readable amount; the 0 only keeps the expression defined in
    // that case.
    const double value = amount().value.value_or(0);
    Recurring item = m_item ? *m_item
                            : Recurring(QUuid::createUuid().toString(QUuid::WithoutBraces), value, shownCategory(),
                                        m_next);
    item.amount = value;
    item.kind = m_kind;
    item.category = shownCategory();
    item.method = m_method;
    item.note = m_note->text().trimmed();
    item.freq = m_freq;
    item.next = m_next;
    return m_money.saveRecurring(std::move(item));
}

QCoro::Task<DeletionPtr> RecurringEditor::deleteRecord()
{
    return m_money.deleteRecurring(m_item);
}

// The item and the moment are taken by value, so they belong to the coroutine and do not depend on
// the caller's variables. A result that holds no value converts to false.
QCoro::Task<bool> RecurringEditor::show(QWidget *near, MoneyStore &money, RecurringPtr item, QDateTime opened)
{
    const QVariant result = co_await showAsDialog(near, new RecurringEditor(money, std::move(item), opened));
    co_return result.toBool();
}

} // namespace zelmo
