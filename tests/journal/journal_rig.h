#pragma once

#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/journal_store.h"
#include "journal/journal_gate.h"
#include "screens/lock/pin_pad.h"
#include "services/journal_lock.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "support/fake_look_source.h"
#include "support/fake_platform_prefs.h"
#include "support/recording_sound.h"
#include "support/run_task.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace zelmo {

// The journal over real parts in a folder of their own: settings, a data
// store and the journal store on a wall clock that moves only when told,
// the journal lock on the same clock, and a window with its navigator on a
// look of its own. Entries a test writes are saved through the store.
struct JournalRig {
    QTemporaryDir dir;
    FakeLookSource source;
    FakePlatformPrefs platform;
    ManualUiClock uiClock;
    Look look{Look::Parts{&source, &platform, &uiClock}};
    ManualClock wall{QDateTime(QDate(2026, 6, 5), QTime(15, 30))};
    std::unique_ptr<SettingsService> settings = std::make_unique<SettingsService>();
    std::unique_ptr<SecretChecks> secrets = std::make_unique<SecretChecks>(*settings);
    std::unique_ptr<DataStore> data;
    std::unique_ptr<JournalStore> journal;
    std::unique_ptr<JournalLock> lock;
    std::unique_ptr<RecordingSound> sound;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator *navigator = nullptr;
    // What the gate's or the home's opener was asked to open.
    QList<std::pair<JournalEntryPtr, JournalDraft>> opened;

    explicit JournalRig(int motion = 3)
    {
        source.setMotionLevel(motion);
        runTask(settings->init(dir.path()));
        runTask(settings->set(QStringLiteral("setupDone"), true));
        data = std::make_unique<DataStore>(wall);
        runTask(data->init(dir.path()));
        journal = std::make_unique<JournalStore>(*data);
        runTask(journal->load());
        lock = std::make_unique<JournalLock>(*settings, *secrets, wall);
        sound = std::make_unique<RecordingSound>(*settings);
        look.attach(window.get());
        navigator = new Navigator(window.get());
        window->resize(800, 900);
        navigator->resize(800, 900);
        window->show();
        settle();
    }

    ~JournalRig() { window.reset(); }

    JournalOpener opener()
    {
        return [this](QWidget *, JournalEntryPtr entry, JournalDraft draft) { opened.append({entry, draft}); };
    }

    JournalGate *makeGate()
    {
        auto *gate = new JournalGate({*journal, *lock, *settings, *secrets, sound.get(), wall}, opener());
        navigator->setRootPage(gate);
        settle();
        return gate;
    }

    // The journal lock as a restart makes it: a new one over the same settings.
    void restartLock() { lock = std::make_unique<JournalLock>(*settings, *secrets, wall); }

    JournalEntryPtr write(const QString &title, const QDateTime &date, const QString &body = {})
    {
        JournalEntry entry(QUuid::createUuid().toString(QUuid::WithoutBraces));
        entry.title = title;
        entry.body = body;
        entry.date = date;
        entry.created = date;
        return save(entry);
    }

    JournalEntryPtr save(const JournalEntry &entry)
    {
        runTask(journal->save(entry));
        settle();
        for (const JournalEntryPtr &saved : journal->entries()) {
            if (saved->id == entry.id)
                return saved;
        }
        return nullptr;
    }

    void advance(qint64 ms)
    {
        uiClock.advance(ms);
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void type(PinPad *pad, const QString &digits)
    {
        QTest::keyClicks(pad, digits);
        advance(PinPad::completeMs + 10);
    }
};

} // namespace zelmo
