#pragma once

#include "core/amount_text.h"
#include "data/recurring.h"
#include "widgets/form_page.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;

namespace zelmo {

class FilledButton;
class MoneyStore;
class OutlinedButton;
class SegmentedControl;
class TextButton;
class TextView;

// The dialog of one recurring entry, new or stored: kind, amount,
// category, how often it repeats, the next occurrence, method and note.
// Nothing is written before Save or Delete.
class RecurringEditor : public FormPage {
    Q_OBJECT
public:
    // A new item's next occurrence is the moment given.
    RecurringEditor(MoneyStore &money, RecurringPtr item, const QDateTime &opened, QWidget *parent = nullptr);

    // Opens the editor over the window of a control; completes when it
    // closes, true when it saved or deleted.
    static QCoro::Task<bool> show(QWidget *near, MoneyStore &money, RecurringPtr item, QDateTime opened);

    const QString &kind() const { return m_kind; }
    QString shownCategory() const;
    const QString &method() const { return m_method; }
    const QString &freq() const { return m_freq; }
    const QDateTime &next() const { return m_next; }
    AmountText::Reading amount() const;

    void setKind(const QString &kind);
    void setNext(const QDateTime &next);
    QCoro::Task<> pickNext();

    SegmentedControl *kindControl() const { return m_kindControl; }
    QLineEdit *amountField() const { return m_amount; }
    TextView *amountProblem() const { return m_problem; }
    QComboBox *categoryBox() const { return m_categoryBox; }
    QComboBox *freqBox() const { return m_freqBox; }
    OutlinedButton *nextButton() const { return m_nextButton; }
    QComboBox *methodBox() const { return m_methodBox; }
    QLineEdit *noteField() const { return m_note; }
    TextButton *deleteButton() const { return m_delete; }

protected:
    bool canSave() const override;
    QCoro::Task<> write() override;
    bool canDelete() const override { return m_item != nullptr; }
    QCoro::Task<DeletionPtr> deleteRecord() override;
    QVariant deletedResult() const override { return true; }

private:
    void buildFields();
    void fillCategories();
    void refresh();

    MoneyStore &m_money;
    RecurringPtr m_item;
    QString m_kind;
    std::optional<QString> m_category;
    QString m_method;
    QString m_freq;
    QDateTime m_next;

    SegmentedControl *m_kindControl = nullptr;
    QLineEdit *m_amount = nullptr;
    TextView *m_problem = nullptr;
    QComboBox *m_categoryBox = nullptr;
    QComboBox *m_freqBox = nullptr;
    OutlinedButton *m_nextButton = nullptr;
    QComboBox *m_methodBox = nullptr;
    QLineEdit *m_note = nullptr;
    TextButton *m_delete = nullptr;
};

} // namespace zelmo
