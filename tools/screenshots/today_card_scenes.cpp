// Pictures of the Today page's cards: the day's progress with a journal row
// and a week of scores, nothing planned, and the week's recap.

#include "core/local_time.h"
#include "data/habit_store.h"
#include "gallery.h"
#include "scene_services.h"
#include "screens/tasks/day_progress_card.h"
#include "screens/tasks/weekly_recap_card.h"
#include "widgets/look.h"
#include "widgets/page.h"

namespace zelmo {

namespace {

// Turns a list of scores into days that end today: with seven scores, index 0 is six days ago and
// index 6 is today. The offset is fixed at 6, so a shorter list would stop before today and a
// longer one would run into the future. A score of nullopt stays as a day without one.
QList<DayScore> week(const QList<std::optional<double>> &scores)
{
    QList<DayScore> days;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < scores.size(); ++i)
        days << DayScore{localDateTime(today.addDays(i - 6), QTime(0, 0)), scores[i]};
    return days;
}

// Builds the same card in two states. The page and card are made alike for both, and only the
// items and the week's scores differ.
QWidget *progressPage(QWidget *window, bool planned)
{
    auto *page = new Page(window);
    page->setTitle(QStringLiteral("Today"));
    page->resize(window->size());
    auto *card = new DayProgressCard;
    page->add(card);
    const Look &look = Look::of(window);
    QList<ProgressItem> items;
    if (planned) {
        // Three rows in three states: partly done (3 of 5), complete (4 of 4) and not begun (0 of
        // 1). The journal row alone fills the optional text that the other two leave as nullopt.
        items << ProgressItem{QStringLiteral("Tasks"),
                              QStringLiteral("checkmark.circle.fill"),
                              look.accent(),
                              3,
                              5,
                              {},
                              std::nullopt,
                              QStringLiteral("1 overdue")}
              << ProgressItem{QStringLiteral("Habits"),
                              QStringLiteral("flame.fill"),
                              look.ios().green,
                              4,
                              4,
                              {},
                              std::nullopt,
                              QStringLiteral("All kept")}
              << ProgressItem{QStringLiteral("Journal"),
                              QStringLiteral("book.fill"),
                              look.ios().orange,
                              0,
                              1,
                              {},
                              QStringLiteral("Not yet"),
                              QStringLiteral("A few lines about today?")};
        // The gap at index 2 is four days ago, between 1.0 and 0.33, so the picture shows a
        // missing day within the week. The last score, 0.7, is today's.
        card->setContent(items, week({0.8, 1.0, std::nullopt, 0.33, 0.6, 0.9, 0.7}), QDate::currentDate());
    } else {
        // Totals of zero, so the card has to draw its progress with nothing to divide by. The
        // journal row is left out.
        items << ProgressItem{QStringLiteral("Tasks"),
                              QStringLiteral("checkmark.circle.fill"),
                              look.accent(),
                              0,
                              0,
                              {},
                              std::nullopt,
                              QStringLiteral("Nothing due today")}
              << ProgressItem{QStringLiteral("Habits"),
                              QStringLiteral("flame.fill"),
                              look.ios().green,
                              0,
                              0,
                              {},
                              std::nullopt,
                              QStringLiteral("Nothing scheduled")};
        // Seven empty optionals, not an empty list: the card still gets all seven days, each
        // without a score.
        card->setContent(items, week(QList<std::optional<double>>(7)), QDate::currentDate());
    }
    return page;
}

// Shows the recap as it stands on a Monday morning, whichever day the picture is made. Both the
// tasks and the card's clock are set from the same Monday.
QWidget *recapPage(QWidget *window)
{
    auto *held = new SceneServices;
    // Monday of this week: dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes
    // back 2 days, a Sunday 6, and a Monday stays.
    const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    QList<Task> tasks;
    for (int i = 0; i < 9; ++i) {
        Task task(QStringLiteral("recap-%1").arg(i), QStringLiteral("Done %1").arg(i));
        // The remainder runs from 0 to 5, so due days go from this Monday back to the Wednesday
        // before it. Tasks 0 and 6 fall on the Monday itself and the other seven in the week
        // before.
        task.due = localDateTime(monday.addDays(-(i % 6)), QTime(9, 0));
        task.done = true;
        tasks << task;
    }
    held->saveTasks(tasks);
    auto *page = new Page(window);
    page->setTitle(QStringLiteral("Today"));
    page->resize(window->size());
    auto *card = new WeeklyRecapCard(*held->services.settings, *held->services.data, *held->services.habits,
                                     *held->services.money);
    const QDateTime at = localDateTime(monday, QTime(9, 0));
    // The moment is copied into the function, which the card calls after this one has returned.
    card->setClock([at] { return at; });
    page->add(card);
    // The card was given the stores by reference, so they must outlast this function. The page
    // keeps them until it goes.
    held->setParent(page);
    return page;
}

} // namespace

QList<Scene> todayCardScenes()
{
    // A scene's builder takes the window alone, so the lambdas fix whether anything is planned.
    return {
        {QStringLiteral("today-progress-card"), 420, 720, [](QWidget *w) { return progressPage(w, true); }, {}},
        {QStringLiteral("today-progress-card-empty"), 420, 720, [](QWidget *w) { return progressPage(w, false); }, {}},
        {QStringLiteral("today-recap-card"), 420, 400, recapPage, {}},
    };
}

} // namespace zelmo
