/*
 * Runs the sheet that adds or edits one money entry, with its category, date, payment method and
 * receipt. Input changes a few members (kind, category, custom mode, method, date, file id), and
 * refresh() derives from them what the cards show. Saving goes through write(), which settles the
 * category, builds the entry with edited() and hands it to the store. Receipts enter the vault as
 * soon as they are attached, so m_unsaved tracks them until saved() lets go of them or the form
 * deletes them again. The coroutines hold a QPointer to the form wherever they touch it after an
 * await, since it can be closed meanwhile.
 */
#include "screens/money/expense_form.h"

#include "core/category_look.h"
#include "core/date_text.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/local_time.h"
#include "core/payment_methods.h"
#include "data/data_store.h"
#include "data/money_store.h"
#include "screens/files/file_icon.h"
#include "screens/files/file_picker.h"
#include "screens/files/open_vault_file.h"
#include "screens/money/chip_wrap.h"
#include "services/sound_service.h"
#include "widgets/chip_row.h"
#include "widgets/choice_chip.h"
#include "widgets/day_picker.h"
#include "widgets/form_sheet.h"
#include "widgets/grouped_list.h"
#include "widgets/haptics.h"
#include "widgets/icon_button.h"
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/page_scroll.h"
#include "widgets/segmented_control.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/switch_button.h"
#include "widgets/text_view.h"
#include "widgets/undo_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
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
const QString keepOn = QStringLiteral("It becomes a category you can pick again");
const QString keepOff = QStringLiteral("Used for this entry only (counts under \"Other\")");

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// The base class reads entry before the member list moves it, so the other members use m_entry and
// have to be declared after it; m_date needs m_data as well. A stored entry keeps its own kind,
// while for a new one any kind other than income counts as expense.
ExpenseForm::ExpenseForm(MoneyStore &money, DataStore &data, SoundService &sound, CloseAction onClose, ExpensePtr entry,
                         const QString &kind, QWidget *parent)
    : FormPage(Frame::Sheet, entry ? QStringLiteral("Edit entry") : QStringLiteral("Add entry"),
               entry ? QStringLiteral("Save") : QStringLiteral("Add"), parent),
      m_money(money),
      m_data(data),
      m_sound(sound),
      m_onClose(std::move(onClose)),
      m_entry(std::move(entry)),
      m_kind(m_entry ? m_entry->kind : (kind == incomeKind ? incomeKind : expenseKind)),
      m_custom(m_entry && !m_entry->customName.isEmpty()),
      m_method(m_entry ? m_entry->method : QStringLiteral("Cash")),
      m_date(m_entry ? m_entry->date : m_data.clock().now())
{
    const QString tag = LogTag();
    setWriteTexts({tag, QStringLiteral("The entry could not be saved")},
                  {tag, QStringLiteral("The entry could not be deleted"), QStringLiteral("Entry deleted")});
    if (m_entry) {
        m_category = m_entry->category;
        if (m_entry->fileId)
            m_fileId = *m_entry->fileId;
        m_delete = static_cast<IconButton *>(addDeleteButton(QStringLiteral("Delete entry")));
    }
    m_kindControl = new SegmentedControl({QStringLiteral("Expense"), QStringLiteral("Income")});
    m_kindControl->setAccessibleName(QStringLiteral("Kind"));
    m_kindControl->setCurrentIndex(m_kind == incomeKind ? 1 : 0);
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *kindRow = new QHBoxLayout;
    kindRow->setContentsMargins(m.pageInset, m.formTop / 2, m.pageInset, 0);
    kindRow->addWidget(m_kindControl);
    addLayout(kindRow);
    add(buildAmount());
    add(buildCategories());
    if (m_entry && m_entry->autoMark)
        add(buildAuto());
    add(buildDetails());
    column()->addStretch(1);
    setFirstField(m_amount);
    for (QWidget *field : {m_amount, m_customName, m_note})
        submitOnEnter(field);

    connect(m_kindControl, &SegmentedControl::activated, this,
            [this](int index) { setKind(index == 1 ? incomeKind : expenseKind); });
    // Categories and files can change while the form is open. The form keeps ids rather than
    // records, so both signals make it look them up again.
    connect(&m_money, &MoneyStore::categoriesChanged, this, &ExpenseForm::rebuildCategoryChips);
    connect(&m_data, &DataStore::filesChanged, this, &ExpenseForm::refreshReceipt);
    // This has to follow the build functions: it works on the chip wrap, the amount and the custom
    // name, and it ends in refresh(), which reads the rows of every card. It also creates
    // m_customChip, which refresh() uses without a null check.
    rebuildCategoryChips();
    refresh();
}

// saved() empties the list, so the files of a saved entry are not touched here. A destructor
// cannot await, so the deletion is detached and runs on without the form.
ExpenseForm::~ExpenseForm()
{
    // Closed without a save: what it attached belongs to no entry.
    if (!m_unsaved.isEmpty())
        detach(m_data.deleteFiles(m_unsaved));
}

QWidget *ExpenseForm::buildAmount()
{
    auto *box = new QWidget;
    auto *lines = new QVBoxLayout(box);
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    lines->setContentsMargins(m.pageInset, m.groupHeaderTop, m.pageInset, m.fieldGap);
    lines->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    m_prefix = new TextView(m_money.symbol() + QLatin1Char(' '), TextRole::DisplaySmall, Ink::SecondaryLabel);
    m_prefix->setSize(40);
    m_prefix->setTabularFigures(true);
    m_amount = new QLineEdit;
    m_amount->setFrame(false);
    // On the page's background, not in a box of its own.
    QPalette clear = m_amount->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_amount->setPalette(clear);
    m_amount->setPlaceholderText(QStringLiteral("0"));
    m_amount->setAccessibleName(QStringLiteral("Amount"));
    m_amount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_amount->setTextMargins(-2, 0, 0, 0);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (m_entry)
        m_amount->setText(AmountText::write(m_entry->amount));
    // The stretches on both sides keep symbol and number centred as a pair; this works because
    // applyLook() fixes the width of the field to its text.
    row->addStretch(1);
    row->addWidget(m_prefix, 0, Qt::AlignVCenter);
    row->addWidget(m_amount, 0, Qt::AlignVCenter);
    row->addStretch(1);
    lines->addLayout(row);
    m_problem = new TextView(QString(), TextRole::BodySmall, Ink::Red);
    m_problem->setAlignment(Qt::AlignHCenter);
    m_problem->setAccessibleName(QStringLiteral("Amount problem"));
    lines->addWidget(m_problem);
    // Connected after the stored amount is set: refresh() needs chips and rows that do not exist
    // yet at that point. In the handler, the field is first widened for the new text, then the
    // rest follows.
    connect(m_amount, &QLineEdit::textChanged, this, [this] {
        applyLook();
        refresh();
    });
    return box;
}

// The custom name and the keep switch are built in any case, and refresh() shows them in custom
// mode. The switch starts on, so a new name becomes a category unless the user turns it off.
QWidget *ExpenseForm::buildCategories()
{
    auto *card = new GroupedList;
    card->setHeader(QStringLiteral("Category"));
    m_chips = new ChipWrap(QMargins(12, 10, 12, 10));
    card->addRow(m_chips);
    m_customName = cardField(QStringLiteral("Custom category name"), card);
    m_customName->setText(m_entry ? m_entry->customName : QString());
    card->addRow(m_customName);
    m_keepRow = new ListRow(QStringLiteral("Save for future use"));
    m_keep = new SwitchButton;
    m_keep->setAccessibleName(QStringLiteral("Save for future use"));
    m_keep->setCheckedNow(true);
    m_keepRow->setTrailing(m_keep);
    card->addRow(m_keepRow);
    connect(m_customName, &QLineEdit::textChanged, this, &ExpenseForm::refresh);
    // The reported state is applied first, because refresh() picks the subtitle of the row from
    // isChecked().
    connect(m_keep, &SwitchButton::clicked, this, [this](bool on) {
        m_keep->setChecked(on);
        refresh();
    });
    return card;
}

QWidget *ExpenseForm::buildAuto()
{
    auto *card = new GroupedList;
    card->setMargin(QMargins(16, 20, 16, 0));
    auto *row = new ListRow(QStringLiteral("Added automatically"));
    row->setLeading(new IconView(QStringLiteral("sparkles"), 22, Ink::Accent));
    row->setSubtitle(QStringLiteral("Zelmo found this in a message. Change anything that is not right."));
    card->addRow(row);
    m_autoBlock = card;
    return card;
}

// Date, receipt name and selected method are left blank here and filled in by refresh(). Both
// receipt rows exist from the start; refreshReceipt() shows one of them at a time.
QWidget *ExpenseForm::buildDetails()
{
    auto *card = new GroupedList;
    card->setHeader(QStringLiteral("Details"));
    m_dateRow = new ListRow(QString());
    m_dateRow->setLeading(new IconView(QStringLiteral("calendar"), 22, Ink::Accent));
    m_dateRow->setChevron(true);
    m_dateRow->setTappable(true);
    card->addRow(m_dateRow);
    auto *paid = new QWidget;
    auto *paidLines = new QVBoxLayout(paid);
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    paidLines->setContentsMargins(m.listRowPadH, m.formTop, 0, m.formTop);
    paidLines->setSpacing(6);
    paidLines->addWidget(new TextView(QStringLiteral("Paid with"), TextRole::BodyMedium, Ink::SecondaryLabel));
    auto *methods = new ChipRow({}, QMargins(0, 0, 12, 0));
    for (const QString &method : paymentMethods()) {
        auto *chip = new ChoiceChip(method);
        methods->addChip(chip);
        m_methodChips.append(chip);
        connect(chip, &ChoiceChip::clicked, this, [this, method] { setMethod(method); });
    }
    paidLines->addWidget(methods);
    card->addRow(paid);
    m_note = cardField(QStringLiteral("Note (optional)"), card);
    m_note->setText(m_entry ? m_entry->note : QString());
    card->addRow(m_note);
    m_attachRow = new ListRow(QStringLiteral("Attach receipt"));
    m_attachRow->setLeading(new IconView(QStringLiteral("paperclip"), 22, Ink::Accent));
    m_attachRow->setTappable(true);
    card->addRow(m_attachRow);
    m_receiptRow = new ListRow(QString());
    m_receiptRow->setLeading(new IconView(QStringLiteral("doc.text"), 22, Ink::Accent));
    m_receiptRow->titleView()->setMaxLines(1);
    m_receiptRow->setTappable(true);
    m_removeReceipt = new IconButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Remove receipt"), 20);
    m_removeReceipt->setToolTip(QStringLiteral("Remove receipt"));
    m_removeReceipt->setInk(Ink::SecondaryLabel);
    m_removeReceipt->setFocusPolicy(Qt::StrongFocus);
    m_receiptRow->setTrailing(m_removeReceipt);
    card->addRow(m_receiptRow);
    connect(m_dateRow, &ListRow::tapped, this, [this] { detach(pickDate()); });
    connect(m_attachRow, &ListRow::tapped, this, [this] { detach(attach()); });
    // The file is looked up at the tap, not when the row is built, so a receipt that has since
    // left the vault opens nothing.
    connect(m_receiptRow, &ListRow::tapped, this, [this] {
        if (VaultFilePtr file = receipt())
            detach(openVaultFile(this, m_data, file));
    });
    connect(m_removeReceipt, &IconButton::clicked, this, &ExpenseForm::removeReceipt);
    return card;
}

void ExpenseForm::rebuildCategoryChips()
{
    // Read before clear(), which deletes the chip that may hold the focus. Without handing the
    // focus on below, a keyboard user would lose their place whenever the categories change.
    const bool hadFocus = m_chips->isAncestorOf(QApplication::focusWidget());
    m_chips->clear();
    // These are borrowed pointers to the chips just deleted, so the two lists have to be emptied
    // together; refresh() would otherwise reach into freed widgets.
    m_categoryChips.clear();
    for (const ExpenseCategoryPtr &cat : m_money.catsOf(m_kind)) {
        auto *chip = new ChoiceChip(cat->name);
        chip->setIcon(CategoryLook::symbol(cat->icon), 18);
        chip->setIconColor(CategoryLook::color(cat->color));
        chip->setSelectedFill(CategoryLook::color(cat->color));
        // refresh() finds the selected chip by this id, so two categories with the same name are
        // still told apart.
        chip->setProperty("categoryId", cat->id);
        const QString id = cat->id;
        connect(chip, &ChoiceChip::clicked, this, [this, id] { chooseCategory(id); });
        m_chips->addChip(chip);
        m_categoryChips.append(chip);
    }
    m_customChip = new ChoiceChip(QStringLiteral("Custom…"));
    m_customChip->setIcon(QStringLiteral("plus.circle"), 18);
    m_customChip->setAccessibleName(QStringLiteral("Custom category"));
    connect(m_customChip, &ChoiceChip::clicked, this, &ExpenseForm::chooseCustom);
    m_chips->addChip(m_customChip);
    // Tab runs from the amount through the chips to the custom rows.
    QWidget *previous = m_amount;
    for (QWidget *chip : m_chips->chips()) {
        setTabOrder(previous, chip);
        previous = chip;
    }
    setTabOrder(previous, m_customName);
    if (hadFocus && !m_categoryChips.isEmpty())
        m_categoryChips.first()->setFocus(Qt::TabFocusReason);
    refresh();
}

// Picks the chip to mark: the chosen category if the current kind has it, otherwise the first of
// that kind. A new entry thus starts on the first category without m_category being set. The
// result is empty when the kind has no categories.
QString ExpenseForm::shownCategory() const
{
    const QList<ExpenseCategoryPtr> cats = m_money.catsOf(m_kind);
    for (const ExpenseCategoryPtr &cat : cats) {
        if (m_category && cat->id == *m_category)
            return cat->id;
    }
    return cats.isEmpty() ? QString() : cats.first()->id;
}

// Null both when no receipt is set and when the id matches no file in the vault; m_fileId itself
// is left alone in either case.
VaultFilePtr ExpenseForm::receipt() const
{
    if (!m_fileId)
        return nullptr;
    for (const VaultFilePtr &file : m_data.files()) {
        if (file->id == *m_fileId)
            return file;
    }
    return nullptr;
}

AmountText::Reading ExpenseForm::amount() const
{
    return AmountText::read(m_amount->text(), m_money.symbol());
}

// A running attach() makes the form busy, which holds back a save until the id of the copied file
// is known. Custom mode also needs a name that is more than spaces.
bool ExpenseForm::canSave() const
{
    if (isBusy() || !amount().value)
        return false;
    return !m_custom || !m_customName->text().trimmed().isEmpty();
}

// Brings the widgets in line with the members and can be called after any change. It sets no text
// in the input fields, since their textChanged signals lead back here.
void ExpenseForm::refresh()
{
    const QString shown = shownCategory();
    for (ChoiceChip *chip : std::as_const(m_categoryChips))
        chip->setSelected(!m_custom && chip->property("categoryId").toString() == shown);
    m_customChip->setSelected(m_custom);
    m_customName->setVisible(m_custom);
    m_keepRow->setVisible(m_custom);
    m_keepRow->setSubtitle(m_keep->isChecked() ? keepOn : keepOff);
    // A stored method that is not among the chips marks none of them, but m_method keeps it and a
    // save writes it back.
    for (ChoiceChip *chip : std::as_const(m_methodChips))
        chip->setSelected(chip->label() == m_method);
    m_dateRow->titleView()->setText(DateText::format(m_date, QStringLiteral("EEE, d MMM y")));
    m_dateRow->setAccessibleName(QStringLiteral("Date, %1").arg(m_dateRow->titleView()->text()));
    const AmountText::Reading reading = amount();
    m_problem->setText(reading.problem);
    m_problem->setVisible(!reading.problem.isEmpty());
    refreshPrimary();
    if (m_delete)
        m_delete->setEnabled(!isBusy());
    refreshReceipt();
}

void ExpenseForm::refreshReceipt()
{
    const VaultFilePtr file = receipt();
    m_attachRow->setVisible(!file);
    m_receiptRow->setVisible(bool(file));
    m_attachRow->setEnabled(!isBusy());
    if (file) {
        m_receiptRow->titleView()->setText(file->name);
        m_receiptRow->setAccessibleName(QStringLiteral("Receipt %1").arg(file->name));
        if (auto *icon = qobject_cast<IconView *>(m_receiptRow->findChild<IconView *>()))
            icon->setName(fileIcon(*file));
    }
}

void ExpenseForm::setKind(const QString &kind)
{
    // Choosing the current kind again must not drop the chosen category. A real change does drop
    // it, because the ids belong to the other kind's list; custom mode and the typed name stay.
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_category.reset();
    m_kindControl->setCurrentIndex(kind == incomeKind ? 1 : 0);
    rebuildCategoryChips();
}

void ExpenseForm::chooseCategory(const QString &id)
{
    m_category = id;
    m_custom = false;
    refresh();
}

void ExpenseForm::chooseCustom()
{
    const bool was = m_custom;
    m_custom = true;
    // The name field is hidden outside custom mode, so refresh() has to show it before it can take
    // the focus. A second tap on the chip leaves the focus where it is.
    refresh();
    if (!was)
        m_customName->setFocus(Qt::OtherFocusReason);
}

void ExpenseForm::setMethod(const QString &method)
{
    m_method = method;
    refresh();
}

void ExpenseForm::setDate(const QDateTime &date)
{
    m_date = date;
    refresh();
}

// Deletes a file that this form attached. A receipt that came with the stored entry is not in
// m_unsaved, so for its id nothing happens. The file leaves the list before the deletion starts,
// which keeps the destructor from deleting it a second time.
void ExpenseForm::discard(const QString &fileId)
{
    for (qsizetype i = 0; i < m_unsaved.size(); ++i) {
        if (m_unsaved[i]->id != fileId)
            continue;
        const VaultFilePtr file = m_unsaved.takeAt(i);
        detach(m_data.deleteFile(file));
        return;
    }
}

void ExpenseForm::removeReceipt()
{
    if (isBusy() || !m_fileId)
        return;
    // A stored receipt stays in the vault; one added here goes again.
    discard(*m_fileId);
    // discard() needs the id, so the reset comes after it. The refresh then hides the button that
    // was just pressed and shows the attach row, which can take the focus from there on. The entry
    // itself loses the receipt when it is saved.
    m_fileId.reset();
    refresh();
    m_attachRow->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> ExpenseForm::pickDate()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator || isBusy())
        co_return;
    QPointer<ExpenseForm> self(this);
    const std::optional<QDate> day = co_await DayPicker::pick(*navigator, m_date.date(), QDate(2000, 1, 1),
                                                              QDate(2100, 1, 1));
    // No day means that the picker was dismissed, and the date stays.
    if (!self || !day)
        co_return;
    // The picker gives a day without a time, so hour and minute are carried over and seconds
    // dropped: an entry of 14:35:42 moves to 14:35:00 on the new day.
    const QTime time(m_date.time().hour(), m_date.time().minute());
    setDate(localDateTime(*day, time));
}

QCoro::Task<> ExpenseForm::attach()
{
    if (isBusy())
        co_return;
    QPointer<ExpenseForm> self(this);
    // Taken before the first await, because the store is still needed for cleaning up when the
    // form, and with it m_data, is gone.
    DataStore &data = m_data;
    FilePicker &picker = FilePicker::of(this);
    const QString path = co_await picker.pickOne(QPointer<QWidget>(this), QStringLiteral("Attach receipt"));
    if (!self || path.isEmpty())
        co_return;
    // Set after the picker has closed, so a dismissed picker leaves the form as it was. During the
    // copy it blocks saving, a second attach, removing the receipt and the date picker.
    setBusy(true);
    QList<VaultFilePtr> added;
    std::exception_ptr error;
    const QStringList paths{path};
    const QString folder = QStringLiteral("Receipts");
    try {
        added = co_await data.addFiles(paths, folder);
    } catch (...) {
        // The error is kept rather than handled here, so that success and failure share the check
        // for a closed form and the end of the busy state.
        error = std::current_exception();
    }
    if (!self) {
        // The form went during the copy: nothing will hold the file.
        if (!added.isEmpty())
            detach(data.deleteFiles(added));
        co_return;
    }
    // Has to come before refresh(), which enables the attach and delete controls according to
    // isBusy().
    setBusy(false);
    if (!error && !added.isEmpty()) {
        // The record of this copy, whatever else reached the vault meanwhile.
        if (m_fileId)
            discard(*m_fileId);
        m_fileId = added.first()->id;
        m_unsaved.append(added.first());
    }
    refresh();
    if (error) {
        Diag::quiet(error);
        MessageHost::showFailure(this, QStringLiteral("The receipt could not be attached"), error);
    }
}

// In custom mode: the category a save files the entry under, made first
// when the name is to be kept; the name stays the entry's own otherwise.
QCoro::Task<std::pair<QString, QString>> ExpenseForm::categoryToSave(QString name)
{
    const QString kind = m_kind;
    // A typed name that matches a category of this kind, whatever its case, uses that category
    // even with the switch off: "groceries" ends up under "Groceries". The empty second value
    // clears the entry's own name.
    for (const ExpenseCategoryPtr &cat : m_money.catsOf(kind)) {
        if (cat->name.compare(name, Qt::CaseInsensitive) == 0)
            co_return std::pair(cat->id, QString());
    }
    if (!m_keep->isChecked())
        co_return std::pair(kind == incomeKind ? QStringLiteral("other_income") : QStringLiteral("other"), name);
    MoneyStore &money = m_money;
    // New categories step through the ten colours by the number of categories of both kinds: with
    // 23 in the store, the next gets colour 3.
    const int colour = int(money.categories().size()) % 10;
    ExpenseCategory made(newId(), name, CategoryLook::gridSymbol, colour, kind);
    const QString id = made.id;
    co_await money.saveCat(std::move(made));
    co_return std::pair(id, QString());
}

Expense ExpenseForm::edited(const QString &category, const QString &customName) const
{
    // Starting from a copy of the stored entry carries over what the form does not edit, such as
    // its id and autoMark. The 0 for a new entry is replaced on the next line.
    Expense entry = m_entry ? *m_entry : Expense(newId(), 0, category);
    entry.amount = amount().value.value_or(0);
    entry.kind = m_kind;
    entry.customName = customName;
    entry.category = category;
    entry.method = m_method;
    entry.note = m_note->text().trimmed();
    entry.date = m_date;
    entry.fileId = OptionalText(m_fileId);
    return entry;
}

QCoro::Task<> ExpenseForm::write()
{
    QPointer<ExpenseForm> self(this);
    MoneyStore &money = m_money;
    SoundService &sound = m_sound;
    // Both flags are read before the first await, since the form may be gone by the time the sound
    // is chosen.
    const bool isNew = !m_entry;
    const bool income = m_kind == incomeKind;
    // Without an explicit choice, the entry goes to the category whose chip is shown as selected.
    std::pair<QString, QString> filed(m_category.value_or(shownCategory()), QString());
    if (m_custom)
        filed = co_await categoryToSave(m_customName->text().trimmed());
    // edited() reads the fields of the form, so it must still be there after a category was
    // stored. Past the save, locals are enough. A save that throws skips the sound.
    if (!self)
        co_return;
    co_await money.save(edited(filed.first, filed.second));
    if (isNew)
        sound.play(income ? Sfx::Income : Sfx::Expense);
}

void ExpenseForm::saved()
{
    // The saved entry now refers to the attached file; left in the list, it would be deleted by
    // the destructor.
    m_unsaved.clear();
    if (Haptics *haptics = Haptics::of(this))
        haptics->done();
}

QCoro::Task<DeletionPtr> ExpenseForm::deleteRecord()
{
    return m_money.deleteExpense(m_entry);
}

void ExpenseForm::cancel()
{
    detach(leave(Leave::Cancel));
}

// With a callback, the host closes the form itself and the result is not passed on. Without one,
// as in show(), the base class closes it with the result that show() waits for. Nothing touches
// the form after the callback, which may have deleted it.
void ExpenseForm::closeForm(const QVariant &result)
{
    Q_EMIT closed();
    if (m_onClose)
        m_onClose();
    else
        FormPage::closeForm(result);
}

bool ExpenseForm::event(QEvent *event)
{
    if (event->type() == Look::changeEvent())
        applyLook();
    return FormPage::event(event);
}

void ExpenseForm::applyLook()
{
    QFont font = Look::of(this).font(TextRole::DisplaySmall);
    font.setPixelSize(40);
    m_amount->setFont(font);
    const QFontMetrics metrics(font);
    const QString text = m_amount->text().isEmpty() ? m_amount->placeholderText() : m_amount->text();
    // As wide as its text, so that the symbol stays beside the number.
    m_amount->setFixedWidth(std::clamp(metrics.horizontalAdvance(text + QLatin1Char('0')) + 16, 60, 360));
    m_amount->setMinimumHeight(metrics.height() + 8);
}

// A stored amount is set before textChanged is connected, so this is where the field gets its font
// and width ahead of the first paint.
void ExpenseForm::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    applyLook();
}

QCoro::Task<bool> ExpenseForm::show(QWidget *near, MoneyStore &money, DataStore &data, SoundService &sound,
                                    ExpensePtr entry)
{
    // The entry is captured by value and the services by pointer, so the services have to outlive
    // the sheet. The empty close action makes closeForm() take the base class's way, which brings
    // the result back here.
    auto build = [m = &money, d = &data, s = &sound, entry] {
        return new ExpenseForm(*m, *d, *s, {}, entry, expenseKind);
    };
    FormSheet::Options options;
    options.maxHeight = maxHeight;
    const QVariant result = co_await showFormSheet(near, std::move(build), options);
    co_return result.toBool();
}

} // namespace zelmo
