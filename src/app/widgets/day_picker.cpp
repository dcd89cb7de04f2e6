/*
 * Lays out a month grid with two buttons and turns the way the dialog closes into an answer.
 * pick() builds the picker, hands it to the navigator and returns the task to await. A day
 * activated in the grid and a click on OK both go through accept(), which closes with the grid's
 * selected date, while Cancel closes without a value.
 */
#include "widgets/day_picker.h"

#include "widgets/look.h"
#include "widgets/month_grid.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelmo {

DayPicker::DayPicker(const QDate &initial, const QDate &first, const QDate &last, QWidget *parent)
    : QWidget(parent),
      m_grid(new MonthGrid(this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_ok(new TextButton(QStringLiteral("OK"), this))
{
    setAccessibleName(QStringLiteral("Pick a day"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 20, 12, 12);
    layout->setSpacing(4);
    auto *title = new TextView(QStringLiteral("Pick a day"), TextRole::TitleMedium, Ink::OnSurface, this);
    title->setSize(18);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(16, 0, 16, 0);
    head->addWidget(title);
    layout->addLayout(head);
    m_grid->setDateRange(first, last);
    m_grid->setSelected(initial);
    m_grid->setFocusedDay(initial);
    m_grid->setAccessibleName(QStringLiteral("Day"));
    layout->addWidget(m_grid, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_cancel);
    m_ok->setWeight(700);
    actions->addWidget(m_ok);
    layout->addLayout(actions);
    connect(m_grid, &MonthGrid::dayActivated, this, &DayPicker::accept);
    connect(m_ok, &TextButton::clicked, this, &DayPicker::accept);
    connect(m_cancel, &TextButton::clicked, this, [this] { Navigator::close(this); });
    // Focus given to the picker lands on the grid, so the keyboard works on the days at once.
    setFocusProxy(m_grid);
}

bool DayPicker::event(QEvent *event)
{
    // The week's first day is the look's, known once the picker is in its
    // window.
    if (event->type() == Look::changeEvent() || event->type() == QEvent::Show)
        m_grid->setFirstDayOfWeek(Look::of(this).firstDayOfWeek());
    return QWidget::event(event);
}

void DayPicker::accept()
{
    // The QVariant must hold a QDate, the type pick() names in showDialogFor<QDate>().
    Navigator::close(this, QVariant(m_grid->selected()));
}

QCoro::Task<std::optional<QDate>> DayPicker::pick(Navigator &navigator, QDate initial, QDate first, QDate last)
{
    auto *picker = new DayPicker(initial, first, last);
    // The picker has no parent yet, so the week's start comes from the navigator's look; event()
    // sets it again on show.
    picker->m_grid->setFirstDayOfWeek(Look::of(&navigator).firstDayOfWeek());
    DialogOverlay::Options options;
    options.maxWidth = 380;
    return navigator.showDialogFor<QDate>(picker, options);
}

} // namespace zelmo
