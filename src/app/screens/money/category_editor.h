#pragma once

#include "data/expense_category.h"
#include "widgets/form_page.h"

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace zelmo {

class CategorySwatch;
class FilledButton;
class MoneyStore;
class TextButton;
class TextView;

// The dialog of one money category, new or stored: its name, one of the
// category symbols, one of the colours and, for spending, its monthly
// budget. "Other" and "Other income" take the entries of deleted
// categories and cannot be deleted themselves.
class CategoryEditor : public FormPage {
    Q_OBJECT
public:
    CategoryEditor(MoneyStore &money, ExpenseCategoryPtr category, const QString &kind, QWidget *parent = nullptr);

    // Opens the editor over the window of a control and completes when it
    // closes: true when it saved or deleted.
    static QCoro::Task<bool> show(QWidget *near, MoneyStore &money, ExpenseCategoryPtr category, QString kind);
    static bool isFixed(const QString &id);

    int symbol() const { return m_symbol; }
    int colour() const { return m_colour; }
    void chooseSymbol(int index);
    void chooseColour(int index);

    QLineEdit *nameField() const { return m_name; }
    QList<CategorySwatch *> symbolSwatches() const { return m_symbols; }
    QList<CategorySwatch *> colourSwatches() const { return m_colours; }
    // None for an income category.
    QLineEdit *budgetField() const { return m_budget; }
    TextButton *deleteButton() const { return m_delete; }

protected:
    bool canSave() const override;
    QCoro::Task<> write() override;
    bool canDelete() const override { return m_category && !isFixed(m_category->id); }
    QCoro::Task<DeletionPtr> deleteRecord() override;
    QVariant deletedResult() const override { return true; }

private:
    QWidget *buildSwatches();
    void refresh();

    MoneyStore &m_money;
    ExpenseCategoryPtr m_category;
    QString m_kind;
    int m_symbol;
    int m_colour;

    QLineEdit *m_name = nullptr;
    QList<CategorySwatch *> m_symbols;
    QList<CategorySwatch *> m_colours;
    QLineEdit *m_budget = nullptr;
    TextButton *m_delete = nullptr;
};

// Opens the editor of a category (see CategoryEditor::show).
inline QCoro::Task<bool> showCategoryEditor(QWidget *near, MoneyStore &money, ExpenseCategoryPtr category, QString kind)
{
    return CategoryEditor::show(near, money, std::move(category), std::move(kind));
}

} // namespace zelmo
