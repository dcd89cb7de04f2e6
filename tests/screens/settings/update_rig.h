/*
 * Builds the surroundings that the update widgets need and lets a test drive them by hand. The
 * constructor sets up the settings, the services over them and a shown window with a navigator and
 * an empty root page. offer() serves a release document and runs the check, after which a test
 * finds the result in its widgets or through dialog(). Time in the interface passes only through
 * advance(), which waitFor() calls repeatedly.
 */
#pragma once

#include "core/manual_clock.h"
#include "services/computer_update.h"
#include "services/desktop_service.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "support/capturing_url_opener.h"
#include "support/fake_look_source.h"
#include "support/fake_platform_prefs.h"
#include "support/run_task.h"
#include "support/version_server.h"
#include "widgets/links_out.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/overlay.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace zelmo {

// A window with its navigator over the real update checker, which asks a
// real HTTP server on the loopback address, and the real desktop service;
// links out go to a capturing opener.
struct UpdateRig {
    QTemporaryDir dir;
    FakeLookSource source;
    FakePlatformPrefs platform;
    ManualUiClock uiClock;
    // The look keeps to the three parts declared above it, which must therefore exist before it is
    // built.
    Look look{Look::Parts{&source, &platform, &uiClock}};
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    VersionServer server;
    CapturingUrlOpener opener;
    // The services stand in the order they depend on each other. Members are destroyed in reverse,
    // so the checker and the desktop service go before the settings they were built on.
    std::unique_ptr<SettingsService> settings;
    std::unique_ptr<SecretChecks> secrets;
    std::unique_ptr<LockController> lock;
    std::unique_ptr<DesktopService> desktop;
    std::unique_ptr<ComputerUpdate> update;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator *navigator = nullptr;
    // The navigator's first page, on which the tests place their widgets.
    QWidget *page = nullptr;

    explicit UpdateRig(QSize size = QSize(800, 600))
    {
        settings = std::make_unique<SettingsService>(clock);
        secrets = std::make_unique<SecretChecks>(*settings);
        // The settings are initialised in the temporary directory before the lock and the desktop
        // service are built on them.
        runTask(settings->init(dir.path()));
        lock = std::make_unique<LockController>(*settings, *secrets);
        desktop = std::make_unique<DesktopService>(*settings, *lock);
        ComputerUpdate::Parts parts;
        parts.site = server.site();
        parts.clock = &clock;
        // Our own build is 49, so the default offer of 50 is newer and an offer of 49 is not.
        parts.ownBuild = [] { return QStringLiteral("49"); };
        update = std::make_unique<ComputerUpdate>(*settings, std::move(parts));
        // Cards and rows are not handed the look or the opener. Both are set on the window that
        // holds them.
        look.attach(window.get());
        LinksOut::setOpener(window.get(), &opener);
        navigator = new Navigator(window.get());
        page = new QWidget;
        navigator->setRootPage(page);
        window->resize(size);
        navigator->resize(size);
        window->show();
        settle();
    }

    // The window goes first, while the look, the opener and the services that its widgets use are
    // still alive.
    ~UpdateRig() { window.reset(); }

    // The server's document offers build 50 with this note; checked.
    void offer(const QString &note = QStringLiteral("Calmer sounds"), qint64 build = 50)
    {
        // The note goes into the JSON as it is, so it must not hold a double quote or a backslash.
        // The three arguments are filled in together, so a percent sign in the note is not taken
        // for a place marker.
        server.serve(QStringLiteral("{\"%1\": {\"build\": %2, \"version\": \"1.9.7\", \"note\": \"%3\"}}")
                         .arg(ComputerRelease::platformKey(), QString::number(build), note)
                         .toUtf8());
        runTask(update->check());
        settle();
    }

    template<typename T>
    T *dialog() const
    {
        // Gives null both when no overlay is open and when the top one holds no T, so it serves to
        // wait for closing too.
        Overlay *overlay = navigator->topOverlay();
        return overlay ? overlay->findChild<T *>() : nullptr;
    }

    void advance(qint64 ms)
    {
        uiClock.advance(ms);
        settle();
    }

    static void settle()
    {
        // One round can post new events or deletions, hence several. Objects given to
        // deleteLater() are flushed explicitly, since processEvents() alone does not delete them
        // without a running event loop.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Waits, stepping the look's clock, until the condition holds.
    bool waitFor(const std::function<bool()> &done)
    {
        // Each try moves the interface clock by 20 ms before asking, so the condition is never
        // read without a step. The limit of 5000 ms is real time, and passing it returns false.
        return QTest::qWaitFor(
            [&] {
                advance(20);
                return done();
            },
            5000);
    }
};

} // namespace zelmo
