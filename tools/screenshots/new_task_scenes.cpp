// Pictures of the entry of new tasks: three lines, the middle one active
// with High priority and a reminder, as a sheet on a wide window and as a
// page on a narrow one.

#include "core/detach.h"
#include "core/local_time.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "gallery.h"
#include "screens/tasks/new_task_line.h"
#include "screens/tasks/new_tasks_screen.h"
#include "screens/tasks/priority_chips.h"
#include "screens/tasks/when_bar.h"
#include "services/settings_service.h"
#include "widgets/aurora_background.h"
#include "widgets/choice_chip.h"
#include "widgets/form_sheet.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QLineEdit>
#include <QTemporaryDir>

namespace zelmo {

namespace {

// A Saturday morning, held still.
const QDateTime sceneNow = localDateTime(QDate(2026, 3, 14), QTime(10, 15));

// An empty data store and settings on a folder of their own, kept until the
// picture's window goes (after the screens made with them).
class EntryServices : public QObject {
public:
    EntryServices() : clock(sceneNow)
    {
        data = std::make_unique<DataStore>(clock);
        QCoro::Task<> open = data->init(dir.path());
        QCoro::waitFor(open);
        QCoro::Task<> load = settings.init(dir.path());
        QCoro::waitFor(load);
    }
    ~EntryServices() override = default;

    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<DataStore> data;
    SettingsService settings;
};

// Types the three lines through the page's own controls.
void fill(NewTasksScreen *page)
{
    page->active()->field()->setText(QStringLiteral("Buy milk and bread"));
    Q_EMIT page->whenBar()->whenRequested(TaskWhen(TaskWhen::endOf(sceneNow.date()), false));
    page->next();
    NewTaskLine *rent = page->active();
    rent->field()->setText(QStringLiteral("Pay the rent"));
    Q_EMIT page->whenBar()->whenRequested(TaskWhen(localDateTime(sceneNow.date().addDays(1), QTime(9, 0)), true));
    page->priorityChips()->chips()[2]->click();
    page->next();
    page->active()->field()->setText(QStringLiteral("Call mum about Sunday"));
    Q_EMIT page->whenBar()->whenRequested(TaskWhen());
    page->goTo(rent);
}

QWidget *entry(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    navigator->setRootPage(new AuroraBackground(nullptr));
    auto *held = new EntryServices;
    held->setParent(window);
    auto *page = new NewTasksScreen(*held->data, held->settings);
    fill(page);
    if (navigator->width() >= NewTasksScreen::sheetFrom) {
        FormSheet::Options options;
        options.maxWidth = NewTasksScreen::sheetMaxWidth;
        detach(showFormSheet(
            *navigator, [page] { return page; }, options));
    } else {
        detach(navigator->pushForResult(page));
    }
    return navigator;
}

} // namespace

QList<Scene> newTaskScenes()
{
    return {
        {QStringLiteral("new-tasks-wide"), 1100, 820, entry, {}},
        {QStringLiteral("new-tasks-narrow"), 420, 820, entry, {}},
    };
}

} // namespace zelmo
