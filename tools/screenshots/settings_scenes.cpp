// Pictures of the settings page (wide and narrow, with About open), its
// dialog asking for a line of text, the help page with a search, the wait
// page of a backup with its progress and the spinner at a few phases.

#include "app_services.h"
#include "data/data_store.h"
#include "gallery.h"
#include "screens/settings/help_screen.h"
#include "screens/settings/settings_ask_text.h"
#include "screens/settings/settings_screen.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "widgets/day_spinner.h"
#include "widgets/day_wait.h"
#include "widgets/grouped_list.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace zelmo {

namespace {

// Settings with a profile, a data store and the app lock on a folder of
// their own, kept until the picture's window goes.
class SettingsServices : public QObject {
public:
    // The order matters: the secret checks and the lock take references to the settings, and the
    // profile is saved only once the settings have been opened on the folder. Each wait blocks, so
    // the object is ready for a page as soon as it is built.
    SettingsServices()
    {
        services.settings = std::make_unique<SettingsService>();
        services.secrets = std::make_unique<SecretChecks>(*services.settings);
        QCoro::waitFor(services.settings->init(dir.path()));
        QCoro::waitFor(services.settings->saveProfile(QStringLiteral("Asha Rao"), QStringLiteral("Asha")));
        services.data = std::make_unique<DataStore>();
        QCoro::waitFor(services.data->init(dir.path()));
        services.lock = std::make_unique<LockController>(*services.settings, *services.secrets);
    }
    // The body runs before any member is destroyed, so the lock goes while the settings and
    // secrets it was given still exist, and the data store goes next.
    ~SettingsServices() override
    {
        services.lock.reset();
        services.data.reset();
    }

    // Declared before the services and therefore destroyed after them: the folder is removed only
    // when nothing here uses it any longer.
    QTemporaryDir dir;
    AppServices services;
};

Navigator *navigatorIn(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    return navigator;
}

SettingsScreen *settingsPage(QWidget *window, bool aboutOpen)
{
    auto *held = new SettingsServices;
    Navigator *navigator = navigatorIn(window);
    auto *screen = new SettingsScreen(*held->services.settings, *held->services.secrets, *held->services.lock, *held->services.data);
    navigator->setRootPage(screen);
    // Parented after the navigator was made, so the window deletes the navigator and its screen
    // first and the services they refer to afterwards.
    held->setParent(window);
    screen->setAboutOpen(aboutOpen);
    // The screen itself is returned, not its navigator, because scrolledTo casts the scene back to
    // SettingsScreen.
    return screen;
}

QWidget *settings(QWidget *window)
{
    return settingsPage(window, false);
}

QWidget *settingsAbout(QWidget *window)
{
    return settingsPage(window, true);
}

// Scrolls the page until a section's card starts at the top.
std::function<void(ManualUiClock &, QWidget *)> scrolledTo(const QString &section)
{
    // The section name is copied into the function, which runs long after the caller's string is
    // gone.
    return [section](ManualUiClock &clock, QWidget *scene) {
        clock.advance(2000);
        auto *screen = static_cast<SettingsScreen *>(scene);
        // A section the screen doesn't know gives null, and the page then stays where it was.
        if (GroupedList *group = screen->group(section)) {
            const QPoint at = group->mapTo(screen->scrollArea()->widget(), QPoint(0, 0));
            // Leaves 8 pixels above the card: one that starts 640 down the page scrolls to 632.
            // The scroll bar clamps the value, so a card at 0 stays at 0, and one near the end of
            // the page may stop lower than the top.
            screen->scrollArea()->verticalScrollBar()->setValue(at.y() - 8);
        }
        clock.advance(100);
    };
}

// Returns the navigator rather than the screen, so this builder can't be paired with scrolledTo,
// which expects a SettingsScreen.
QWidget *askText(QWidget *window)
{
    SettingsScreen *screen = settingsPage(window, false);
    Navigator::of(screen)->setFixedHeight(window->height());
    // The dialog's task is dropped with the picture.
    auto ask = SettingsAskText::ask(screen, QStringLiteral("Greeting"), QStringLiteral("Good {time}, {call}"),
                                    QStringLiteral("Use {time} (morning/afternoon/evening), {call}, {name}, {nick}."));
    Q_UNUSED(ask);
    return Navigator::of(screen);
}

QWidget *help(QWidget *window)
{
    Navigator *navigator = navigatorIn(window);
    auto *screen = new HelpScreen(QStringLiteral("Zelmo"), QStringLiteral("1.4.0 (140)"));
    navigator->setRootPage(screen);
    return screen;
}

// Types by key events, one for each letter, so the field changes as it would under a user's hands.
// The cast holds only for a scene built by help, which returns the HelpScreen itself.
void searchPin(ManualUiClock &clock, QWidget *scene)
{
    QTest::keyClicks(static_cast<HelpScreen *>(scene)->searchField(), QStringLiteral("pin"));
    clock.advance(500);
}

QWidget *wait(QWidget *window)
{
    Navigator *navigator = navigatorIn(window);
    auto *page = new DayWait(QStringLiteral("Backing up everything"), QStringLiteral("212 MB of 500 MB"));
    navigator->setRootPage(page);
    return page;
}

// Moves the clock by 2100 in all, in two steps, so that the page is pictured some way into its
// wait.
void waitShown(ManualUiClock &clock, QWidget *)
{
    clock.advance(400);
    clock.advance(1700);
}

// The spinner at eight moments of its turn and of its finish.
class SpinnerStrip : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const Look &look = Look::of(this);
        painter.fillRect(rect(), look.ios().groupedBackground);
        // Read in pairs with the array below. The third and the eighth moment share the turn 0.3
        // and differ only in the finish, 0 against 1.
        const qreal turns[] = {0.02, 0.15, 0.3, 0.47, 0.52, 0.7, 0.9, 0.3};
        const qreal ends[] = {0, 0, 0, 0, 0, 0, 0, 1};
        for (int i = 0; i < 8; ++i) {
            painter.save();
            // Columns are 56 apart: the first starts at 16 and the eighth at 408, where a spinner
            // of 40 ends at 448, inside the scene's 470.
            painter.translate(16 + i * 56, 16);
            DaySpinner::paint(painter, 40, turns[i], ends[i], std::nullopt, look.ios());
            // Adds to the translation above, which puts the small spinner at y 72. The restore
            // below undoes both moves; without it each column's offset would pile onto the last.
            painter.translate(0, 56);
            DaySpinner::paint(painter, 24, turns[i], ends[i], std::nullopt, look.ios());
            painter.restore();
        }
    }
};

QWidget *spinners(QWidget *window)
{
    auto *strip = new SpinnerStrip;
    strip->setParent(window);
    strip->setGeometry(window->rect());
    return strip;
}

} // namespace

QList<Scene> settingsScenes()
{
    // An entry is a name, a width, a height, a builder and a step to run on the built scene, empty
    // where none is needed. A step casts the scene to the type its builder returned, so the two
    // have to be changed together.
    return {
        {QStringLiteral("settings-wide"), 1100, 800, settings, {}},
        {QStringLiteral("settings-narrow"), 400, 800, settings, {}},
        {QStringLiteral("settings-narrow-appearance"), 400, 800, settings, scrolledTo(QStringLiteral("Appearance"))},
        {QStringLiteral("settings-narrow-journal"), 400, 800, settings, scrolledTo(QStringLiteral("Journal"))},
        {QStringLiteral("settings-wide-journal"), 1100, 800, settings, scrolledTo(QStringLiteral("Journal"))},
        {QStringLiteral("settings-narrow-notifications"), 400, 800, settings,
         scrolledTo(QStringLiteral("Notifications"))},
        {QStringLiteral("settings-wide-data"), 1100, 800, settings, scrolledTo(QStringLiteral("Data"))},
        {QStringLiteral("settings-about-narrow"), 400, 800, settingsAbout, scrolledTo(QStringLiteral("Help & info"))},
        {QStringLiteral("settings-ask-text"), 500, 600, askText, {}},
        {QStringLiteral("help-search"), 500, 700, help, searchPin},
        {QStringLiteral("help-all"), 500, 700, help, {}},
        {QStringLiteral("backup-wait"), 500, 600, wait, waitShown},
        {QStringLiteral("day-spinner"), 470, 120, spinners, {}},
    };
}

} // namespace zelmo
