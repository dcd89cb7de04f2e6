#pragma once

#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "screens/files/file_picker.h"
#include "screens/home/navigation.h"
#include "screens/money/money_screen.h"
#include "screens/tasks/task_rig.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "support/recording_sound.h"
#include "support/temp_store.h"
#include "widgets/overlay.h"

#include <QTemporaryDir>

#include <memory>

namespace zelmo {

// The file dialog's stand-in: it "picks" the path it is given, and may run
// something of the test's while the pick is under way.
class FakeFilePicker : public FilePicker {
public:
    QCoro::Task<QString> pickOne(QPointer<QWidget>, QString) override
    {
        ++asked;
        co_return next;
    }
    QCoro::Task<QStringList> pickFiles(QPointer<QWidget>, QString) override
    {
        ++asked;
        co_return QStringList{next};
    }
    QString next;
    int asked = 0;
};

// The real money, data and settings services over a temporary folder (on
// the data store's manual clock: 09:30 on 14 March 2026) and a window with
// its navigator, where the pages it opens go.
class MoneyFixture : public NavigatorFixture {
protected:
    explicit MoneyFixture(QSize size = QSize(420, 900)) : NavigatorFixture(size)
    {
        runTask(settings.init(settingsDir.path()));
        journalLock = std::make_unique<JournalLock>(settings, secrets);
        lock = std::make_unique<LockController>(settings, secrets);
        runTask(money.load());
        FilePicker::setFor(window.get(), &picker);
    }

    ~MoneyFixture() override
    {
        // The screens go before the services they were made with.
        window.reset();
        settle();
    }

    // The money page, its pages pushed onto the navigator.
    MoneyScreen *makeScreen() { return new MoneyScreen(money, settings, *t.store, sound, ways); }

    // Every later write to the tables fails in SQLite, as on a full disk.
    void failWrites(const QString &table, bool on = true)
    {
        for (const char *event : {"INSERT", "UPDATE"}) {
            const QString name = QStringLiteral("fail_%1_%2").arg(table, QLatin1String(event));
            runTask(t.store->db().execute(
                on ? QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                         .arg(name, QLatin1String(event), table)
                   : QStringLiteral("DROP TRIGGER %1").arg(name)));
        }
    }

    // Runs the event loop until the top overlay has gone, on the manual
    // clock for the closing.
    bool overlaysClose()
    {
        const bool closed = QTest::qWaitFor(
            [this] {
                advance(50);
                return navigator->overlays().isEmpty();
            },
            10000);
        advance(400);
        settle();
        return closed;
    }

    // Until the condition holds, the store's writes coming back meanwhile.
    bool waitFor(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(
            [&] {
                settle();
                return condition();
            },
            10000);
    }

    TempStore t;
    QTemporaryDir settingsDir;
    SettingsService settings;
    SecretChecks secrets{settings};
    HabitStore habits{*t.store, settings};
    MoneyStore money{*t.store, settings};
    JournalStore journal{*t.store};
    // They read the settings when made: after the settings' init.
    std::unique_ptr<JournalLock> journalLock;
    std::unique_ptr<LockController> lock;
    RecordingSound sound{settings};
    FakeFilePicker picker;
    NavigatorWays ways{navigator};
};

} // namespace zelmo
