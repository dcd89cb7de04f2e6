/*
 * Edits one money category in a dialog form. The name and the budget live in their text fields,
 * while the chosen symbol and colour are two indexes that refresh() turns into marked swatches
 * after a choice. On saving, write() builds a category from all of these, stores it and then
 * stores its budget. A null category stands for a new one, for which write() makes the id.
 */
#include "screens/money/category_editor.h"

#include "core/amount_text.h"
#include "core/category_look.h"
#include "core/detach.h"
#include "core/diag.h"
#include "data/money_store.h"
#include "screens/money/category_swatch.h"
#include "screens/money/chip_wrap.h"
#include "widgets/dialog_overlay.h"
#include "widgets/filled_button.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/page_scroll.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/undo_bar.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace zelmo {

namespace {

QLineEdit *labelledField(const QString &label, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(40);
    return edit;
}

// Swatches in lines that wrap at the dialog's width.
QWidget *grid(const QList<CategorySwatch *> &swatches)
{
    // The wrap has no parent yet: the layout it is added to in buildSwatches() takes it over, and
    // the swatches with it.
    auto *wrap = new ChipWrap;
    for (CategorySwatch *swatch : swatches)
        wrap->addChip(swatch);
    return wrap;
}

} // namespace

// The base class reads the category argument before the member list moves it away, so the later
// initialisers go through m_category. A stored category brings its own kind; the kind argument
// counts for a new one alone.
CategoryEditor::CategoryEditor(MoneyStore &money, ExpenseCategoryPtr category, const QString &kind, QWidget *parent)
    : FormPage(Frame::Dialog, category ? QStringLiteral("Edit category") : QStringLiteral("New category"),
               QStringLiteral("Save"), parent),
      m_money(money),
      m_category(std::move(category)),
      m_kind(m_category ? m_category->kind : kind),
      m_symbol(m_category ? m_category->icon : CategoryLook::gridSymbol),
      m_colour(m_category ? m_category->color : 0)
{
    const QString tag = LogTag();
    setWriteTexts({tag, QStringLiteral("The category could not be saved")},
                  {tag, QStringLiteral("The category could not be deleted"), QStringLiteral("Category deleted")});
    // Another device may have stored indexes beyond the lists.
    m_symbol = ((m_symbol % 20) + 20) % 20;
    // A remainder can be negative in C++, so the size is added before the second one: colour 13
    // gives 3, and -3 gives -3 + 10 = 7. The symbol is wrapped in the same way with 20.
    m_colour = ((m_colour % 10) + 10) % 10;
    m_name = labelledField(QStringLiteral("Name"), content());
    m_name->setText(m_category ? m_category->name : QString());
    add(m_name);
    add(buildSwatches());
    // For another kind m_budget stays null, and write() tells from that pointer that there is no
    // budget to store.
    if (m_kind == QLatin1String("expense")) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new TextView(m_money.symbol() + QLatin1Char(' '), TextRole::BodyLarge, Ink::SecondaryLabel), 0,
                       Qt::AlignVCenter);
        m_budget = labelledField(QStringLiteral("Monthly budget (optional)"), content());
        m_budget->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        if (m_category) {
            if (const std::optional<double> budget = m_money.budget(m_category->id))
                m_budget->setText(AmountText::write(*budget));
        }
        row->addWidget(m_budget, 1);
        addLayout(row);
    }
    if (m_category && !isFixed(m_category->id))
        m_delete = static_cast<TextButton *>(addDeleteButton());
    setFirstField(m_name);
    submitOnEnter(m_name);
    connect(m_name, &QLineEdit::textChanged, this, &CategoryEditor::refreshPrimary);
    // The symbols were built with an invalid colour and no swatch is marked so far; this first
    // pass supplies both.
    refresh();
}

QWidget *CategoryEditor::buildSwatches()
{
    auto *box = new QWidget;
    auto *lines = new QVBoxLayout(box);
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    lines->setContentsMargins(0, m.textGap / 2, 0, m.textGap / 2);
    lines->setSpacing(m.rowSpacing);
    for (int i = 0; i < CategoryLook::symbols().size(); ++i) {
        auto *swatch = new CategorySwatch(CategorySwatch::Shape::Symbol, CategoryLook::symbol(i), QColor(), 40);
        swatch->setAccessibleName(QStringLiteral("Symbol %1").arg(i + 1));
        // The position in the list is the very index that gets stored, so the loop has to keep the
        // order of CategoryLook.
        connect(swatch, &CategorySwatch::clicked, this, [this, i] { chooseSymbol(i); });
        m_symbols.append(swatch);
    }
    for (int i = 0; i < CategoryLook::palette().size(); ++i) {
        auto *swatch = new CategorySwatch(CategorySwatch::Shape::Colour, QString(), CategoryLook::color(i), 30);
        swatch->setAccessibleName(QStringLiteral("Colour %1").arg(i + 1));
        connect(swatch, &CategorySwatch::clicked, this, [this, i] { chooseColour(i); });
        m_colours.append(swatch);
    }
    lines->addWidget(grid(m_symbols));
    lines->addWidget(grid(m_colours));
    return box;
}

// ExpenseForm::categoryToSave() files entries under the same two ids as plain text, so the
// spellings have to agree.
bool CategoryEditor::isFixed(const QString &id)
{
    return id == QLatin1String("other") || id == QLatin1String("other_income");
}

void CategoryEditor::chooseSymbol(int index)
{
    m_symbol = index;
    refresh();
}

void CategoryEditor::chooseColour(int index)
{
    m_colour = index;
    refresh();
}

// Symbols are tinted with the chosen colour, so a new colour changes them as well; both choices
// therefore end in this one pass.
void CategoryEditor::refresh()
{
    const QColor chosen = CategoryLook::color(m_colour);
    for (int i = 0; i < m_symbols.size(); ++i) {
        m_symbols[i]->setColour(chosen);
        m_symbols[i]->setChosen(i == m_symbol);
    }
    for (int i = 0; i < m_colours.size(); ++i)
        m_colours[i]->setChosen(i == m_colour);
}

bool CategoryEditor::canSave() const
{
    return !m_name->text().trimmed().isEmpty();
}

QCoro::Task<> CategoryEditor::write()
{
    const QString name = m_name->text().trimmed();
    MoneyStore &money = m_money;
    // A stored category is copied, which leaves the shared record as it was until the store takes
    // the new version.
    ExpenseCategory category = m_category ? *m_category
                                          : ExpenseCategory(QUuid::createUuid().toString(QUuid::WithoutBraces), name,
                                                            m_symbol, m_colour, m_kind);
    category.name = name;
    category.icon = m_symbol;
    category.color = m_colour;
    const bool withBudget = m_budget != nullptr;
    const std::optional<double> budget = withBudget ? AmountText::read(m_budget->text(), money.symbol()).value
                                                    : std::nullopt;
    // The category is moved into saveCat() on the next line, so its id is copied out first for the
    // budget.
    const QString id = category.id;
    co_await money.saveCat(std::move(category));
    // The budget follows the category it belongs to, and a save that throws leaves it unwritten.
    // From the first await on, this uses locals and no member of the editor.
    if (withBudget)
        co_await money.setBudget(id, budget);
}

QCoro::Task<DeletionPtr> CategoryEditor::deleteRecord()
{
    return m_money.deleteCat(m_category);
}

QCoro::Task<bool> CategoryEditor::show(QWidget *near, MoneyStore &money, ExpenseCategoryPtr category, QString kind)
{
    const QVariant result = co_await showAsDialog(near, new CategoryEditor(money, std::move(category), kind));
    co_return result.toBool();
}

} // namespace zelmo
