// Pictures of the search page: before anything is typed, with results of
// every kind, and with none; wide and narrow.

#include "app_services.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/money_store.h"
#include "gallery.h"
#include "scene_services.h"
#include "screens/home/home_shell.h"
#include "screens/home/search_screen.h"
#include "widgets/navigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <qcoro/qcorotask.h>

namespace zelmo {

namespace {

// Fills fresh services with tasks, a note, a habit, expenses and a stored file, most of them
// speaking of coffee, then opens a home shell's search over them and types a query. The scene list
// pairs three queries with two widths: nothing typed, coffee, and zebra, which none of the sample
// texts holds. Each builder makes services of its own and fills them before the shell exists.
// Storage calls are coroutines, and run blocks on each one, so a later step finds the earlier data
// written.
void run(QCoro::Task<> task)
{
    QCoro::waitFor(task);
}

void fill(SceneServices &s)
{
    AppServices &a = s.services;
    run(a.habits->load());
    run(a.money->load());
    const QDateTime now = QDateTime::currentDateTime();
    Task milk(QStringLiteral("t1"), QStringLiteral("Buy oat milk and coffee beans"));
    milk.due = QDateTime(now.date(), QTime(18, 0));
    milk.tags = {QStringLiteral("errands")};
    milk.created = now;
    // The title holds café but not coffee, and the task is done, unlike the one above.
    Task call(QStringLiteral("t2"), QStringLiteral("Call the café about Saturday"));
    call.done = true;
    call.created = now.addSecs(-60);
    s.saveTasks({milk, call});
    Note note(QStringLiteral("n1"));
    note.title = QStringLiteral("Coffee order");
    note.body = QStringLiteral("Two kilos of the Ethiopian beans, ground for the filter.\nAsk about the decaf.");
    run(a.data->saveNote(note));
    Habit habit(QStringLiteral("h1"), QStringLiteral("No coffee after 3 pm"));
    habit.icon = 4;
    habit.color = 2;
    run(a.habits->save(habit));
    const QStringList notes{QStringLiteral("Coffee with Ana"), QStringLiteral("Coffee beans"), QString()};
    // Amounts and dates step with i: 4.5 today, 10.5 three days ago and 16.5 six days ago. The
    // last has an empty note and carries the word in its custom name instead.
    for (int i = 0; i < 3; ++i) {
        Expense entry(QStringLiteral("e%1").arg(i), 4.5 + i * 6, QStringLiteral("food"));
        entry.note = notes[i];
        entry.customName = i == 2 ? QStringLiteral("Coffee subscription") : QString();
        entry.date = now.addDays(-i * 3);
        run(a.money->save(entry));
    }
    const QString source = QDir(s.dir.path()).filePath(QStringLiteral("coffee-receipts-2026.pdf"));
    QFile file(source);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(48213, 'x'));
    // Closing flushes the buffered bytes, so addFiles below finds all 48213 of them on disk.
    file.close();
    QCoro::Task<QList<VaultFilePtr>> add = a.data->addFiles({source}, QStringLiteral("Receipts"));
    QCoro::waitFor(add);
}

QWidget *searchFor(QWidget *window, const QString &text)
{
    auto *held = new SceneServices;
    held->setParent(window);
    fill(*held);
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *shell = new HomeShell(held->services);
    navigator->setRootPage(shell);
    shell->openSearch();
    if (auto *page = qobject_cast<SearchScreen *>(navigator->topPage())) {
        QElapsedTimer waited;
        waited.start();
        // Waits in real time, since readiness comes through the event loop. After five seconds it
        // gives up, and the text is set all the same.
        while (!page->isReady() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        page->field()->setText(text);
    }
    return navigator;
}

Scene scene(const QString &name, int width, const QString &text)
{
    // The text is captured by value because the builder runs after this call has returned.
    return {name, width, 860, [text](QWidget *window) { return searchFor(window, text); }, {}};
}

} // namespace

QList<Scene> searchScenes()
{
    return {scene(QStringLiteral("search-start-wide"), 1280, QString()),
            scene(QStringLiteral("search-start-narrow"), 400, QString()),
            scene(QStringLiteral("search-results-wide"), 1280, QStringLiteral("coffee")),
            scene(QStringLiteral("search-results-narrow"), 400, QStringLiteral("coffee")),
            scene(QStringLiteral("search-none-wide"), 1280, QStringLiteral("zebra")),
            scene(QStringLiteral("search-none-narrow"), 400, QStringLiteral("zebra"))};
}

} // namespace zelmo
