/*
 * Turns a press on one of two buttons into a Choice that a coroutine can await. choose() opens the
 * menu as an overlay and suspends; each button closes it through Navigator with its Choice as an
 * int, and choose() casts that int back.
 */
#include "screens/habits/habit_menu.h"

#include "widgets/look.h"
#include "widgets/menu_overlay.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"

#include <QVBoxLayout>

namespace zelmo {

HabitMenu::HabitMenu(bool archived, QWidget *parent)
    : QWidget(parent),
      m_archive(
          new TextButton(archived ? QStringLiteral("Restore habit") : QStringLiteral("Archive (pause) habit"), this)),
      m_delete(new TextButton(QStringLiteral("Delete habit"), this))
{
    setAccessibleName(QStringLiteral("Habit actions"));
    m_delete->setInk(Ink::Red);
    for (TextButton *button : {m_archive, m_delete}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setMinimumHeight(44);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Look::of(this).theme().metrics.menuPadding);
    column->setSpacing(4);
    column->addWidget(m_archive, 0, Qt::AlignLeft);
    column->addWidget(m_delete, 0, Qt::AlignLeft);
    // Archive is returned for both labels, so the caller has to tell archiving from restoring by
    // the habit's own state.
    connect(m_archive, &TextButton::clicked, this, [this] { Navigator::close(this, int(Archive)); });
    connect(m_delete, &TextButton::clicked, this, [this] { Navigator::close(this, int(Delete)); });
}

QCoro::Task<HabitMenu::Choice> HabitMenu::choose(QWidget *from, bool archived)
{
    // The type asked for here has to match the int the buttons close with.
    const std::optional<int> choice = Navigator::resultAs<int>(
        co_await MenuOverlay::dropFrom(from, new HabitMenu(archived)));
    co_return choice ? Choice(*choice) : None;
}

} // namespace zelmo
