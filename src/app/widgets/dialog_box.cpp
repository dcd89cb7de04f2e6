/*
 * Stacks a small dialog in one column: title, text, the caller's controls and, last, the row of
 * buttons. add() and addLayout() insert just above that row, so controls appear in the order they
 * are added. The first show that has a first field gives it the focus, once.
 */
#include "widgets/dialog_box.h"

#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

DialogBox::DialogBox(const QString &title, QWidget *parent)
    : QWidget(parent),
      m_title(new TextView(title, TextRole::TitleSmall, Ink::OnSurface, this)),
      m_text(new TextView(QString(), TextRole::BodyMedium, Ink::SecondaryLabel, this)),
      m_column(new QVBoxLayout(this)),
      m_buttons(new QHBoxLayout)
{
    // The metrics are read once, while the dialog is built, so a parent with the right look should
    // be given by then.
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    setAccessibleName(title);
    m_title->setMaxLines(0);
    m_text->setMaxLines(0);
    m_text->hide();
    m_buttons->setContentsMargins(0, m.dialogButtonsTop, 0, 0);
    m_buttons->setSpacing(m.dialogButtonGap);
    // This stretch pushes the buttons added after it to the row's end; leading buttons go in front
    // of it.
    m_buttons->addStretch(1);
    m_column->setContentsMargins(m.dialogInsets);
    m_column->setSpacing(m.dialogGap);
    m_column->addWidget(m_title);
    m_column->addWidget(m_text);
    m_column->addLayout(m_buttons);
}

void DialogBox::setTitle(const QString &title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void DialogBox::setText(const QString &text)
{
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
}

void DialogBox::add(QWidget *widget, Qt::Alignment alignment)
{
    // The button row is the last item: with title, text and row the count is 3, so the first
    // control goes in at 2 and the next at 3.
    m_column->insertWidget(m_column->count() - 1, widget, 0, alignment);
}

void DialogBox::addLayout(QLayout *layout)
{
    m_column->insertLayout(m_column->count() - 1, layout);
}

void DialogBox::addButton(QAbstractButton *button)
{
    button->setFocusPolicy(Qt::StrongFocus);
    m_buttons->addWidget(button);
}

void DialogBox::addLeadingButton(QAbstractButton *button)
{
    button->setFocusPolicy(Qt::StrongFocus);
    // Each goes to the very start, so of two leading buttons the one added later stands first.
    m_buttons->insertWidget(0, button);
}

TextButton *DialogBox::addCancel(const QString &label)
{
    auto *cancel = new TextButton(label, this);
    addButton(cancel);
    connect(cancel, &QAbstractButton::clicked, this, [this] { Navigator::close(this); });
    return cancel;
}

void DialogBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_focused || !m_first)
        return;
    m_focused = true;
    // Waiting for the event loop lets this focus come after one set during the show. The field is
    // both the timer's context and a guarded pointer, so its deletion in between does no harm.
    QTimer::singleShot(0, m_first, [field = m_first] {
        if (!field)
            return;
        field->setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(field.data()))
            line->selectAll();
    });
}

} // namespace zelmo
