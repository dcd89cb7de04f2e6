/*
 * Shows a placeholder for entering tasks and opens it in one of two ways, depending on the
 * window's width. The page only signals that it wants to close; show() connects that signal to the
 * matching way of closing and waits for the result.
 */
#include "screens/new_tasks_screen.h"

#include "widgets/empty_state.h"
#include "widgets/form_sheet.h"
#include "widgets/navigator.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_button.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zelmo {

NewTasksScreen::NewTasksScreen(DataStore &data, SettingsService &settings, std::optional<QDate> day, QWidget *parent)
    : QWidget(parent),
      m_data(data),
      m_settings(settings),
      m_day(day),
      m_bar(new SheetAppBar(QStringLiteral("New tasks"), QStringLiteral("Add"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(new EmptyState(QStringLiteral("plus"), QStringLiteral("New tasks will be typed here"),
                                     QStringLiteral("One task a line, like a shopping list, each with its own day, "
                                                    "time, reminder and priority."),
                                     {}, this),
                      1);
    connect(m_bar, &SheetAppBar::cancelRequested, this, &NewTasksScreen::closeRequested);
}

// Without a context or a navigator there is nowhere to open the page, so the result is an empty
// list at once.
QCoro::Task<QStringList> NewTasksScreen::show(QWidget *context, PageContext pages, std::optional<QDate> day)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return QStringList();
    // The limit itself counts as wide: 700 opens the form sheet, 699 the full page.
    if (navigator->width() >= sheetFrom) {
        auto build = [pages, day] {
            auto *screen = new NewTasksScreen(pages.data, pages.settings, day);
            connect(screen, &NewTasksScreen::closeRequested, screen, [screen] { Navigator::close(screen); });
            return screen;
        };
        FormSheet::Options options;
        options.maxWidth = sheetMaxWidth;
        // A result that holds no list converts to an empty one, so leaving without a result reads
        // as nothing added.
        const QVariant added = co_await showFormSheet(*navigator, std::move(build), options);
        co_return added.toStringList();
    }
    auto *screen = new NewTasksScreen(pages.data, pages.settings, day);
    // As a pushed page it is left by popping the navigator, which is guarded in case it is gone
    // when the signal comes.
    QPointer<Navigator> where(navigator);
    connect(screen, &NewTasksScreen::closeRequested, navigator, [where] {
        if (where)
            where->pop();
    });
    const QVariant added = co_await navigator->pushForResult(screen);
    co_return added.toStringList();
}

} // namespace zelmo
