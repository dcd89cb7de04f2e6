#pragma once

#include "app_services.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "screens/home/home_pages.h"
#include "screens/home/home_shell.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "support/fake_look_source.h"
#include "support/fake_platform_prefs.h"
#include "support/run_task.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <ostream>

namespace zelmo {

inline void PrintTo(HomePage page, std::ostream *os)
{
    *os << HomePages::info(page).label.toStdString();
}

// A text field that keeps every key press it is given.
class RecordingField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys << event->key();
        QLineEdit::keyPressEvent(event);
    }
};

// A window with its navigator and a home shell as its first page, over the
// real services its pages read: settings (set-up done, a PIN "4711"), a data
// store on a folder of its own with the habit, money and journal stores over
// it, the journal lock and the app lock, unlocked. The shell makes its pages
// through the page factory. Nothing waits for real time: advance() steps the
// look's clock.
struct ShellRig {
    QTemporaryDir dir;
    FakeLookSource source;
    FakePlatformPrefs platform;
    ManualUiClock clock;
    Look look{Look::Parts{&source, &platform, &clock}};
    AppServices services;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator *navigator = nullptr;
    HomeShell *shell = nullptr;

    explicit ShellRig(QSize size = QSize(800, 600), int motion = 3)
    {
        source.setMotionLevel(motion);
        services.settings = std::make_unique<SettingsService>();
        services.secrets = std::make_unique<SecretChecks>(*services.settings);
        runTask(services.settings->init(dir.path()));
        runTask(services.settings->set(QStringLiteral("setupDone"), true));
        runTask(services.secrets->setPin(QStringLiteral("4711")));
        services.data = std::make_unique<DataStore>();
        runTask(services.data->init(dir.path()));
        services.habits = std::make_unique<HabitStore>(*services.data, *services.settings);
        services.money = std::make_unique<MoneyStore>(*services.data, *services.settings);
        services.journal = std::make_unique<JournalStore>(*services.data);
        services.journalLock = std::make_unique<JournalLock>(*services.settings, *services.secrets);
        runTask(services.habits->load());
        runTask(services.money->load());
        runTask(services.journal->load());
        services.lock = std::make_unique<LockController>(*services.settings, *services.secrets);
        services.sound = std::make_unique<SoundService>(*services.settings);
        services.lock->unlock();
        look.attach(window.get());
        navigator = new Navigator(window.get());
        resize(size);
        shell = new HomeShell(services);
        navigator->setRootPage(shell);
        window->show();
        settle();
    }

    ~ShellRig()
    {
        // The screens go before the services they were made with.
        window.reset();
    }

    // Goes to a page of the shell and returns it as its screen, reading the
    // time from a fixed clock, settled; null when the page is another kind.
    template<typename Screen>
    Screen *open(HomePage page, QDateTime now)
    {
        shell->go(page);
        auto *screen = qobject_cast<Screen *>(shell->currentPage());
        if (screen)
            screen->setClock([now] { return now; });
        settle();
        return screen;
    }

    void saveTasks(QList<Task> tasks)
    {
        runTask(services.data->saveTasks(std::move(tasks)));
        settle();
    }

    void resize(QSize size)
    {
        window->resize(size);
        navigator->resize(size);
        settle();
    }

    void advance(qint64 ms)
    {
        clock.advance(ms);
        settle();
    }

    // Drains posted events, deferred deletes included.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A text field on the current page, with the focus.
    RecordingField *fieldOnPage()
    {
        auto *field = new RecordingField(shell->currentPage());
        field->setGeometry(10, 10, 200, 30);
        field->show();
        field->setFocus();
        return field;
    }

    // A key press as the platform sends it: the override first, then the
    // press (nothing if some shortcut took the override).
    static void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers, bool repeat = false)
    {
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, QString(), repeat);
        override.ignore();
        QApplication::sendEvent(target, &override);
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QApplication::sendEvent(target, &event);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), repeat);
        QApplication::sendEvent(target, &release);
    }
};

} // namespace zelmo
