#pragma once

#include "core/amount_text.h"
#include "data/expense.h"
#include "data/vault_file.h"
#include "widgets/form_page.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class QLineEdit;

namespace zelmo {

class ChipWrap;
class ChoiceChip;
class DataStore;
class IconButton;
class ListRow;
class MoneyStore;
class SegmentedControl;
class SheetAppBar;
class SoundService;
class SwitchButton;
class TextView;

// The form of one money entry, new or stored: expense or income, amount,
// category (or a custom one), method, date, note and a receipt in the
// vault. It edits its own state; the store changes only on Save or the
// trash button. A receipt attached here and then removed, replaced or left
// behind by a closing form without a save is taken out of the vault again.
class ExpenseForm : public FormPage {
    Q_OBJECT
public:
    static constexpr int maxHeight = 760;
    using CloseAction = std::function<void()>;

    // Without a close action the form closes its sheet; kind is that of a
    // new entry ("expense" or "income").
    ExpenseForm(MoneyStore &money, DataStore &data, SoundService &sound, CloseAction onClose, ExpensePtr entry,
                const QString &kind, QWidget *parent = nullptr);
    ~ExpenseForm() override;

    // Opens the form of an entry (a new expense without one) as a form sheet
    // and completes when it closes: true when it saved.
    static QCoro::Task<bool> show(QWidget *near, MoneyStore &money, DataStore &data, SoundService &sound,
                                  ExpensePtr entry = nullptr);

    const ExpensePtr &entry() const { return m_entry; }
    const QString &kind() const { return m_kind; }
    // The category chosen, none until one is.
    const std::optional<QString> &category() const { return m_category; }
    // The chosen category if it is one of the kind's, else the kind's first.
    QString shownCategory() const;
    bool isCustom() const { return m_custom; }
    const QString &method() const { return m_method; }
    const QDateTime &date() const { return m_date; }
    const std::optional<QString> &fileId() const { return m_fileId; }
    VaultFilePtr receipt() const;
    AmountText::Reading amount() const;
    bool canSave() const override;

    void setKind(const QString &kind);
    void chooseCategory(const QString &id);
    void chooseCustom();
    void setMethod(const QString &method);
    void setDate(const QDateTime &date);
    void removeReceipt();
    QCoro::Task<> pickDate();
    QCoro::Task<> attach();
    void cancel();

    SheetAppBar *appBar() const { return sheetBar(); }
    IconButton *deleteButton() const { return m_delete; }
    SegmentedControl *kindControl() const { return m_kindControl; }
    QLineEdit *amountField() const { return m_amount; }
    TextView *amountPrefix() const { return m_prefix; }
    TextView *amountProblem() const { return m_problem; }
    QList<ChoiceChip *> categoryChips() const { return m_categoryChips; }
    ChoiceChip *customChip() const { return m_customChip; }
    QLineEdit *customField() const { return m_customName; }
    SwitchButton *keepSwitch() const { return m_keep; }
    ListRow *keepRow() const { return m_keepRow; }
    QWidget *autoBlock() const { return m_autoBlock; }
    ListRow *dateRow() const { return m_dateRow; }
    QList<ChoiceChip *> methodChips() const { return m_methodChips; }
    QLineEdit *noteField() const { return m_note; }
    ListRow *attachRow() const { return m_attachRow; }
    ListRow *receiptRow() const { return m_receiptRow; }
    IconButton *removeReceiptButton() const { return m_removeReceipt; }

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    QCoro::Task<> write() override;
    void saved() override;
    bool canDelete() const override { return m_entry != nullptr; }
    QCoro::Task<DeletionPtr> deleteRecord() override;
    void busyChanged() override { refresh(); }
    void closeForm(const QVariant &result) override;

private:
    QWidget *buildAmount();
    QWidget *buildCategories();
    QWidget *buildAuto();
    QWidget *buildDetails();
    void rebuildCategoryChips();
    void refresh();
    void refreshReceipt();
    void applyLook();
    // Takes a receipt this form added out of the vault again.
    void discard(const QString &fileId);
    QCoro::Task<std::pair<QString, QString>> categoryToSave(QString name);
    Expense edited(const QString &category, const QString &customName) const;

    MoneyStore &m_money;
    DataStore &m_data;
    SoundService &m_sound;
    CloseAction m_onClose;
    ExpensePtr m_entry;
    QString m_kind;
    std::optional<QString> m_category;
    bool m_custom;
    QString m_method;
    QDateTime m_date;
    std::optional<QString> m_fileId;
    // Receipts this form put into the vault that no saved entry holds yet.
    QList<VaultFilePtr> m_unsaved;
    IconButton *m_delete = nullptr;
    SegmentedControl *m_kindControl = nullptr;
    TextView *m_prefix = nullptr;
    QLineEdit *m_amount = nullptr;
    TextView *m_problem = nullptr;
    ChipWrap *m_chips = nullptr;
    QList<ChoiceChip *> m_categoryChips;
    ChoiceChip *m_customChip = nullptr;
    QLineEdit *m_customName = nullptr;
    ListRow *m_keepRow = nullptr;
    SwitchButton *m_keep = nullptr;
    QWidget *m_autoBlock = nullptr;
    ListRow *m_dateRow = nullptr;
    QList<ChoiceChip *> m_methodChips;
    QLineEdit *m_note = nullptr;
    ListRow *m_attachRow = nullptr;
    ListRow *m_receiptRow = nullptr;
    IconButton *m_removeReceipt = nullptr;
};

// Opens the form of an entry (see ExpenseForm::show).
inline QCoro::Task<bool> showExpenseEditor(QWidget *near, MoneyStore &money, DataStore &data, SoundService &sound,
                                           ExpensePtr entry = nullptr)
{
    return ExpenseForm::show(near, money, data, sound, std::move(entry));
}

} // namespace zelmo
