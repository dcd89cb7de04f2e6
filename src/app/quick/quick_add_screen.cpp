/*
 * Builds one form to match the kind of the pending request and ends that request when the form
 * reports it is done. The kind is copied at construction, because the controller's own value is
 * cleared on finishing and may be replaced by a newer request. Task forms get the rescheduling
 * function and run it themselves, whereas for a habit this screen runs it before finishing.
 */
#include "quick/quick_add_screen.h"

#include "core/detach.h"
#include "data/data_store.h"
#include "journal/journal_editor.h"
#include "quick/quick_add_controller.h"
#include "quick/quick_task_form.h"
#include "screens/habits/habit_form.h"
#include "screens/money/expense_form.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>

namespace zelmo {

namespace {

const QString kTag = LogTag();

} // namespace

QuickAddScreen::QuickAddScreen(QuickAddController &quickAdd, QuickAddServices services, QWidget *parent)
    : QWidget(parent),
      m_quickAdd(quickAdd),
      m_services(std::move(services)),
      m_kind(quickAdd.kind().value_or(QString()))
{
    setAccessibleName(QStringLiteral("Quick add"));
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Null for an unknown kind, which leaves the page empty and makes showEvent() take the focus
    // itself.
    m_form = makeForm();
    if (!m_form)
        return;
    m_form->setMaximumWidth(maxWidth);
    m_form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addStretch(1);
    // The form's stretch of 100 against 1 on each side gives it nearly the whole width until its
    // maximum stops it. A page 800 px wide gives a form of 560 with 120 on either side; one of 500
    // gives about 490.
    row->addWidget(m_form, 100);
    row->addStretch(1);
}

QWidget *QuickAddScreen::makeForm()
{
    const QuickAddServices &s = m_services;
    // Captures this unguarded, which holds because the form is a child of this screen and is
    // destroyed with it.
    auto done = [this] { finish(); };
    if (m_kind == QLatin1String("task") || m_kind == QLatin1String("reminder"))
        return new QuickTaskForm(s.data, m_kind == QLatin1String("reminder"), m_quickAdd.preset(), done, s.reschedule);
    if (m_kind == QLatin1String("expense") || m_kind == QLatin1String("income"))
        return new ExpenseForm(s.money, s.data, s.sound, done, nullptr, m_kind);
    if (isJournal()) {
        JournalEditor::Options options;
        options.onQuickDone = done;
        options.startRecording = m_kind == QLatin1String("journal_voice");
        return new JournalEditor(s.journal, s.data.clock(), std::move(options));
    }
    if (m_kind == QLatin1String("habit")) {
        auto afterHabit = [this] { detach(rescheduleThenFinish(), kTag); };
        return new HabitForm(s.habits, s.data.clock(), {}, afterHabit);
    }
    return nullptr;
}

bool QuickAddScreen::isJournal() const
{
    return m_kind == QLatin1String("journal") || m_kind == QLatin1String("journal_voice");
}

// Finishing clears the controller's kind, so a second call no longer matches and does nothing. A
// request of another kind placed in the meantime is left alone too.
void QuickAddScreen::finish()
{
    // Once: a form's close after its save and a key may both come.
    if (m_quickAdd.kind() && *m_quickAdd.kind() == m_kind)
        m_quickAdd.finish();
}

QCoro::Task<> QuickAddScreen::rescheduleThenFinish()
{
    QPointer<QuickAddScreen> self(this);
    if (m_services.reschedule) {
        // The copy lives in the coroutine's frame, so the function survives the wait even if this
        // screen does not.
        auto reschedule = m_services.reschedule;
        co_await reschedule();
        if (!self)
            co_return;
    }
    finish();
}

void QuickAddScreen::keyPressEvent(QKeyEvent *event)
{
    // A back request; the forms that handle Escape themselves never pass
    // it on.
    if (event->key() == Qt::Key_Escape && !isJournal()) {
        finish();
        return;
    }
    // The base class ignores the key, so it travels on to the parent widget.
    QWidget::keyPressEvent(event);
}

void QuickAddScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // With no form nothing here would hold the focus, and Escape would not reach keyPressEvent().
    if (!m_form)
        setFocus(Qt::OtherFocusReason);
}

} // namespace zelmo
