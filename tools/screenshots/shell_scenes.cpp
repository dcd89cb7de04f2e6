// Pictures of the home shell (wide and narrow, its More sheet, a page
// switch under way) and of the licence page.

#include "app_services.h"
#include "core/licenses.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "gallery.h"
#include "scene_services.h"
#include "screens/home/home_shell.h"
#include "screens/settings/license_page.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/aurora_background.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QTemporaryDir>
#include <QTest>

namespace zelmo {

namespace {

// Puts a home shell, or a licence list, into a navigator that fills the picture's window, then
// lets a step act on it under a clock moved by hand. The shell builders return the shell and the
// licence builder returns the navigator, and each step casts its scene accordingly, so a builder
// and its step belong together. How far a step moves the clock decides whether a change is
// pictured finished or under way.
Navigator *navigatorIn(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    return navigator;
}

// A shell on a page; the services go last with the window.
HomeShell *shellIn(QWidget *window, HomePage page = HomePage::today)
{
    auto *held = new SceneServices;
    Navigator *navigator = navigatorIn(window);
    auto *shell = new HomeShell(held->services);
    navigator->setRootPage(new AuroraBackground(shell));
    shell->go(page);
    held->setParent(window);
    return shell;
}

QWidget *homeToday(QWidget *window)
{
    return shellIn(window);
}

QWidget *homeFiles(QWidget *window)
{
    return shellIn(window, HomePage::files);
}

void openMore(ManualUiClock &clock, QWidget *scene)
{
    auto *shell = static_cast<HomeShell *>(scene);
    // Held but not waited for: the clock moves only in the line below, so waiting here for
    // anything it drives would never end.
    QCoro::Task<> more = shell->openMore();
    clock.advance(500);
}

// Habits chosen a moment ago: the pill on its way, the icon in its dip.
QWidget *homeSwitching(QWidget *window)
{
    return shellIn(window);
}

void switchToHabits(ManualUiClock &clock, QWidget *scene)
{
    static_cast<HomeShell *>(scene)->go(HomePage::habits);
    // Far less than the 500 used by the other steps, so that the switch is caught midway.
    clock.advance(90);
}

QWidget *licences(QWidget *window)
{
    // Static, so the registry outlives this call and the pages built on it; both licence scenes
    // share it.
    static LicenseRegistry registry;
    registerFontLicenses(registry);
    Navigator *navigator = navigatorIn(window);
    // An empty root, so that the licence page is pushed over another page as it would be when
    // opened from one.
    navigator->setRootPage(new QWidget);
    navigator->push(new LicensePage(registry, QStringLiteral("Zelmo"), QStringLiteral("1.9.6 (49)")));
    return navigator;
}

void openFirstLicence(ManualUiClock &clock, QWidget *scene)
{
    // Gives the pushed page time to arrive before the click; the same span after it does so for
    // the text.
    clock.advance(500);
    auto *page = static_cast<Navigator *>(scene)->topPage()->findChild<ListRow *>();
    // Without a row there is nothing to click, and the picture shows the page as it is.
    if (page)
        QTest::mouseClick(page, Qt::LeftButton);
    clock.advance(500);
}

} // namespace

QList<Scene> shellScenes()
{
    return {
        {QStringLiteral("home-wide"), 1024, 680, homeToday, {}},
        {QStringLiteral("home-wide-files"), 800, 600, homeFiles, {}},
        {QStringLiteral("home-narrow"), 420, 760, homeToday, {}},
        {QStringLiteral("home-narrow-more"), 420, 760, homeFiles, openMore},
        {QStringLiteral("home-narrow-switching"), 420, 760, homeSwitching, switchToHabits},
        {QStringLiteral("licences"), 420, 700, licences, {}},
        {QStringLiteral("licence-text"), 420, 700, licences, openFirstLicence},
    };
}

} // namespace zelmo
