#include "screens/habits/habit_count_dialog.h"

#include "core/date_text.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

HabitCountDialog::HabitCountDialog(const QDate &day, int value, const QString &unit, QWidget *parent)
    : QWidget(parent),
      m_title(new TextView(DateText::format(day, QStringLiteral("EEE, d MMM")), TextRole::TitleSmall, Ink::OnSurface,
                           this)),
      m_field(new QLineEdit(QString::number(value), this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_save(new TextButton(QStringLiteral("Save"), this))
{
    const QString label = QStringLiteral("Amount %1").arg(unit).trimmed();
    setAccessibleName(m_title->text());
    m_field->setPlaceholderText(label);
    m_field->setAccessibleName(label);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    m_field->setMinimumHeight(40);
    auto *caption = new TextView(label, TextRole::LabelMedium, Ink::SecondaryLabel, this);
    m_save->setWeight(600);
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    m_save->setFocusPolicy(Qt::StrongFocus);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(caption);
    column->addWidget(m_field);
    column->addLayout(buttons);
    connect(m_cancel, &TextButton::clicked, this, [this] { Navigator::close(this); });
    connect(m_save, &TextButton::clicked, this, &HabitCountDialog::accept);
    connect(m_field, &QLineEdit::returnPressed, this, &HabitCountDialog::accept);
}

int HabitCountDialog::readValue(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

void HabitCountDialog::accept()
{
    Navigator::close(this, readValue(m_field->text()));
}

void HabitCountDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        m_field->setFocus(Qt::OtherFocusReason);
        m_field->selectAll();
    });
}

QCoro::Task<std::optional<int>> HabitCountDialog::ask(QWidget *context, QDate day, int value, QString unit)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return std::nullopt;
    DialogOverlay::Options options;
    options.maxWidth = 320;
    co_return co_await navigator->showDialogFor<int>(new HabitCountDialog(day, value, unit), options);
}

} // namespace zelmo
