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
    auto *wrap = new ChipWrap;
    for (CategorySwatch *swatch : swatches)
        wrap->addChip(swatch);
    return wrap;
}

} // namespace

CategoryEditor::CategoryEditor(MoneyStore &money, ExpenseCategoryPtr category, const QString &kind, QWidget *parent)
    : QWidget(parent),
      m_money(money),
      m_category(std::move(category)),
      m_kind(m_category ? m_category->kind : kind),
      m_symbol(m_category ? m_category->icon : CategoryLook::gridSymbol),
      m_colour(m_category ? m_category->color : 0),
      m_title(new TextView(m_category ? QStringLiteral("Edit category") : QStringLiteral("New category"),
                           TextRole::TitleSmall, Ink::OnSurface))
{
    setAccessibleName(m_title->text());
    // Another device may have stored indexes beyond the lists.
    m_symbol = ((m_symbol % 20) + 20) % 20;
    m_colour = ((m_colour % 10) + 10) % 10;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QScrollArea *scroll = pageScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    m_content = content;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 8);
    column->setSpacing(12);
    column->addWidget(m_title);
    m_name = labelledField(QStringLiteral("Name"), content);
    m_name->setText(m_category ? m_category->name : QString());
    column->addWidget(m_name);
    column->addWidget(buildSwatches());
    if (m_kind == QLatin1String("expense")) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new TextView(m_money.symbol() + QLatin1Char(' '), TextRole::BodyLarge, Ink::SecondaryLabel), 0,
                       Qt::AlignVCenter);
        m_budget = labelledField(QStringLiteral("Monthly budget (optional)"), content);
        m_budget->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        if (m_category) {
            if (const std::optional<double> budget = m_money.budget(m_category->id))
                m_budget->setText(AmountText::write(*budget));
        }
        row->addWidget(m_budget, 1);
        column->addLayout(row);
    }
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    m_actions = buildActions();
    outer->addWidget(m_actions);
    connect(m_name, &QLineEdit::returnPressed, this,
            [this] { detach(save(), QStringLiteral("screens/category_editor:save")); });
    refresh();
}

QWidget *CategoryEditor::buildSwatches()
{
    auto *box = new QWidget;
    auto *lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 4, 0, 4);
    lines->setSpacing(14);
    for (int i = 0; i < CategoryLook::symbols().size(); ++i) {
        auto *swatch = new CategorySwatch(CategorySwatch::Shape::Symbol, CategoryLook::symbol(i), QColor(), 40);
        swatch->setAccessibleName(QStringLiteral("Symbol %1").arg(i + 1));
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

QWidget *CategoryEditor::buildActions()
{
    auto *bar = new QWidget;
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(16, 8, 16, 14);
    buttons->setSpacing(8);
    if (m_category && !isFixed(m_category->id)) {
        m_delete = new TextButton(QStringLiteral("Delete"), bar);
        m_delete->setInk(Ink::Red);
        m_delete->setFocusPolicy(Qt::StrongFocus);
        buttons->addWidget(m_delete);
        connect(m_delete, &TextButton::clicked, this,
                [this] { detach(remove(), QStringLiteral("screens/category_editor:delete")); });
    }
    buttons->addStretch(1);
    m_cancel = new TextButton(QStringLiteral("Cancel"), bar);
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    m_save = new FilledButton(QStringLiteral("Save"), bar);
    m_save->setFocusPolicy(Qt::StrongFocus);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_busy)
            Navigator::close(this);
    });
    connect(m_save, &FilledButton::clicked, this,
            [this] { detach(save(), QStringLiteral("screens/category_editor:save")); });
    return bar;
}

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

QCoro::Task<> CategoryEditor::save()
{
    const QString name = m_name->text().trimmed();
    if (m_busy || name.isEmpty())
        co_return;
    m_busy = true;
    QPointer<CategoryEditor> self(this);
    MoneyStore &money = m_money;
    ExpenseCategory category = m_category ? *m_category
                                          : ExpenseCategory(QUuid::createUuid().toString(QUuid::WithoutBraces), name,
                                                            m_symbol, m_colour, m_kind);
    category.name = name;
    category.icon = m_symbol;
    category.color = m_colour;
    const bool withBudget = m_budget != nullptr;
    const std::optional<double> budget = withBudget ? AmountText::read(m_budget->text(), money.symbol()).value
                                                    : std::nullopt;
    const QString id = category.id;
    std::exception_ptr error;
    try {
        co_await money.saveCat(std::move(category));
        if (withBudget)
            co_await money.setBudget(id, budget);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    m_busy = false;
    if (error) {
        showError(QStringLiteral("The category could not be saved"), error);
        co_return;
    }
    Navigator::close(this, true);
}

QCoro::Task<> CategoryEditor::remove()
{
    if (m_busy || !m_category || isFixed(m_category->id))
        co_return;
    m_busy = true;
    QPointer<CategoryEditor> self(this);
    QPointer<MessageHost> host(MessageHost::of(this));
    MoneyStore &money = m_money;
    const ExpenseCategoryPtr category = m_category;
    DeletionPtr deletion;
    std::exception_ptr error;
    try {
        deletion = co_await money.deleteCat(category);
    } catch (...) {
        error = std::current_exception();
    }
    if (self)
        m_busy = false;
    if (error) {
        if (self)
            showError(QStringLiteral("The category could not be deleted"), error);
        co_return;
    }
    if (self)
        Navigator::close(this, true);
    if (host)
        showUndo(*host, QStringLiteral("Category deleted"), deletion);
}

void CategoryEditor::showError(const QString &what, std::exception_ptr error)
{
    Diag::quiet(QStringLiteral("screens/category_editor:write"), error);
    MessageHost::showFailure(this, what, error);
}

QSize CategoryEditor::sizeHint() const
{
    return QSize(400, heightForWidth(400));
}

int CategoryEditor::heightForWidth(int width) const
{
    // The swatches wrap, so the fields' height follows the width.
    return m_content->layout()->totalHeightForWidth(width) + m_actions->sizeHint().height();
}

void CategoryEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_focused)
        return;
    m_focused = true;
    QTimer::singleShot(0, this, [this] { m_name->setFocus(Qt::OtherFocusReason); });
}

QCoro::Task<bool> CategoryEditor::show(QWidget *near, MoneyStore &money, ExpenseCategoryPtr category, QString kind)
{
    Navigator *navigator = near ? Navigator::of(near) : nullptr;
    if (!navigator)
        co_return false;
    DialogOverlay::Options options;
    options.maxWidth = 448;
    auto *editor = new CategoryEditor(money, std::move(category), kind);
    const QVariant result = co_await navigator->showDialog(editor, options);
    co_return result.toBool();
}

} // namespace zelmo
