/*
 * Drives start-up from an empty or prepared data folder to the first screen, and checks what it
 * leaves behind: screens, settings, log lines, icons and file permissions. The fixture builds a
 * Startup on a temporary folder with a hand-moved clock, and a test may replace steps or change
 * options between building and running it. Running it pumps real events and the clock together
 * until the coroutine ends. Tests that go through several rounds take everything down after each
 * one, because window, folder and diagnostics are shared between them.
 */
#include "app_services.h"
#include "core/completion.h"
#include "core/diag.h"
#include "core/state_error.h"
#include "data/data_store.h"
#include "screens/google/sign_in_screen.h"
#include "quenby_app.h"
#include "quick/quick_add_controller.h"
#include "quick/quick_add_screen.h"
#include "quick/quick_task_form.h"
#include "screens/home/home_shell.h"
#include "screens/lock/lock_screen.h"
#include "screens/lock/pin_pad.h"
#include "screens/settings/setup_screen.h"
#include "services/desktop_service.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "startup.h"
#include "support/diag_file.h"
#include "support/run_task.h"
#include "widgets/app_opening.h"
#include "widgets/filled_button.h"
#include "widgets/haptics.h"
#include "widgets/icon_button.h"
#include "widgets/look.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/overlay.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/ui_clock.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QIcon>
#include <QJsonObject>
#include <QSignalSpy>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

namespace zelmo {

namespace {

// Returns the permission bits alone, without the file type. A path that cannot be read gives 0,
// which matches none of the modes expected below, so a missing file fails the comparison.
unsigned modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
}

// The version and the number 49 turn up again in the log line "started Zelmo 1.9.6 (49)" that
// tests look for, so they have to be changed together.
HostInfo host()
{
    return HostInfo{QStringLiteral("com.pelko"), QStringLiteral("quenby"), QStringLiteral("Zelmo"),
                    QStringLiteral("1.9.6"), 49};
}

struct StartupTest : testing::Test {
    QTemporaryDir dir;
    QMainWindow window;
    // Declared before startup, which keeps using it, so that it is destroyed after it.
    ManualUiClock clock;
    std::unique_ptr<Startup> startup;

    void SetUp() override { window.setGeometry(10, 10, 1280, 720); }
    void TearDown() override
    {
        // Can be run more than once: with no central widget this deletes a null pointer, and the
        // reset below then finds nothing to release.
        delete window.takeCentralWidget();
        startup.reset();
        Diag::close();
    }

    // The new object is built before the old one is released, so a test that starts twice has to
    // clear the first one away itself or both exist for a moment. Anything else to be set goes on
    // the returned object before it runs.
    Startup &make(QStringList arguments = {})
    {
        startup = std::make_unique<Startup>(&window, host(), arguments);
        startup->setDataDir(dir.path());
        startup->setUiClock(&clock);
        return *startup;
    }

    QuenbyApp *root() const
    {
        AppOpening *opening = startup->opening();
        // Null until start-up has made the opening, so a test can ask whether the root view was
        // reached at all.
        return opening ? qobject_cast<QuenbyApp *>(opening->app()) : nullptr;
    }

    // Runs start-up to its end, moving the look's clock on meanwhile (the
    // last steps wait for the opening animation to end).
    void start(Startup &s)
    {
        bool done = false;
        std::exception_ptr error;
        auto run = [](Startup *s, bool *done, std::exception_ptr *error) -> QCoro::Task<> {
            // The exception is carried out through a pointer, so that a failure also sets the flag
            // and ends the loop below at once instead of after 2000 turns. It is thrown again
            // outside the coroutine, where EXPECT_THROW can see it.
            try {
                co_await s->run();
            } catch (...) {
                *error = std::current_exception();
            }
            *done = true;
        };
        auto task = run(&s, &done, &error);
        // Real time lets files and timers make progress while the clock moves the animations: 2 ms
        // against 16 ms a turn. The limit turns a hang into a failed test.
        for (int i = 0; i < 2000 && !done; ++i) {
            QTest::qWait(2);
            clock.advance(16);
        }
        if (error)
            std::rethrow_exception(error);
        ASSERT_TRUE(done) << "start-up did not end";
    }

    // Lets queued choices run and the 380 ms fades end.
    void settle()
    {
        QCoreApplication::processEvents();
        // Events run first so that a queued change has begun its fade before the clock jumps past
        // the end of it; the second pass handles what the end of the fade queued.
        clock.advance(QuenbyApp::fadeMs + 20);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString log() const
    {
        // Lines may still be waiting to be written, so they are flushed before the file is read
        // from disk. A missing file reads as empty text.
        Diag::flush();
        QFile file(dir.filePath(QStringLiteral("diagnostics.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace

TEST(FirstScreen, TheFirstRuleThatHoldsChoosesTheScreen)
{
    // Each row names only the fields that matter and leaves the others at their defaults. Rows
    // where several rules apply fix their order: a pending quick add wins over the lock once
    // set-up is done, and an unfinished first cloud pass wins over the lock too.
    const struct {
        FirstScreenState state;
        FirstScreen screen;
    } cases[] = {
        {{}, FirstScreen::signIn},
        {{.signInSkipped = true}, FirstScreen::setup},
        {{.quickAddPending = true}, FirstScreen::signIn},
        {{.quickAddPending = true, .setupDone = true, .locked = true}, FirstScreen::quick},
        {{.setupDone = true}, FirstScreen::home},
        {{.setupDone = true, .signInSkipped = false, .locked = true}, FirstScreen::lock},
        {{.setupDone = true, .signedIn = true, .firstCloudPassDone = false, .locked = true}, FirstScreen::restore},
        {{.setupDone = true, .signedIn = true, .firstCloudPassDone = true, .welcomePending = true},
         FirstScreen::restore},
        {{.setupDone = true, .signedIn = true, .firstCloudPassDone = true, .locked = true}, FirstScreen::lock},
        {{.signedIn = true, .firstCloudPassDone = true}, FirstScreen::setup},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.state.screen(), c.screen);
}

TEST_F(StartupTest, AFreshInstallGoesFromSignInToSetUpToTheHome)
{
    start(make());
    ASSERT_NE(root(), nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(log().contains(QLatin1String("app: started Zelmo 1.9.6 (49) release")));
    EXPECT_EQ(root()->screenKey(), FirstScreen::signIn);
    EXPECT_NE(Haptics::of(root()), nullptr);

    auto *signIn = qobject_cast<SignInScreen *>(root()->screen());
    ASSERT_NE(signIn, nullptr);
    signIn->skipButton()->click();
    settle();
    ASSERT_EQ(root()->screenKey(), FirstScreen::setup);

    auto *setup = qobject_cast<SetupScreen *>(root()->screen());
    ASSERT_NE(setup, nullptr);
    EXPECT_FALSE(setup->continueButton()->isEnabled());
    // Spaces alone must not count as a name.
    QTest::keyClicks(setup->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(setup->continueButton()->isEnabled());
    setup->nameField()->setText(QStringLiteral("asha"));
    EXPECT_TRUE(setup->continueButton()->isEnabled());
    setup->continueButton()->click();
    // The second click comes before any event is handled, so a double click must still end on one
    // home screen with the name stored.
    setup->continueButton()->click();
    settle();
    EXPECT_EQ(root()->screenKey(), FirstScreen::home);
    SettingsService &settings = *startup->services().settings;
    EXPECT_EQ(settings.get(SettingKeys::name), QStringLiteral("asha"));
    EXPECT_EQ(settings.get(SettingKeys::nickname), QStringLiteral("asha"));
    // Set-up marks the tour as due; the first home shell's tour offer takes
    // the mark away again after its first frame, as this computer has no
    // tour to show.
    for (int i = 0; i < 50 && settings.get(SettingKeys::tourPending); ++i) {
        QTest::qWait(2);
        settle();
    }
    EXPECT_FALSE(settings.get(SettingKeys::tourPending));
    // The key is there although its value is false, which shows that it was set and then cleared
    // rather than never written.
    EXPECT_TRUE(settings.value(QStringLiteral("tour.pending")).isValid());
    // Start-up records the first start, which the PIN offer waits a day from.
    EXPECT_EQ(settings.value(QStringLiteral("rate.firstSeen")).typeId(), QMetaType::LongLong);
    EXPECT_TRUE(settings.get(SettingKeys::whatsNewNav2));
    EXPECT_FALSE(startup->services().lock->locked());
    // The kv mirror is in place: the synced name reached the table.
    const Rows kv = runTask(
        startup->services().data->db().query(QStringLiteral("SELECT value FROM kv WHERE key='name'")));
    ASSERT_EQ(kv.size(), 1);
    EXPECT_EQ(kv.first().value(QStringLiteral("value")), QStringLiteral("asha"));
}

TEST_F(StartupTest, BackFromThePhonePageGivesSetUpBackAsItWas)
{
    start(make());
    ASSERT_NE(root(), nullptr);
    qobject_cast<SignInScreen *>(root()->screen())->skipButton()->click();
    settle();
    auto *setup = qobject_cast<SetupScreen *>(root()->screen());
    ASSERT_NE(setup, nullptr);
    // QApplication::focusWidget() reports a widget only in the active window, so the focus checks
    // depend on this.
    window.activateWindow();
    setup->nameField()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(setup->nameField(), QStringLiteral("Asha"));
    // Two Tabs lead from the name field, past one widget, to the phone button.
    QTest::keyClick(setup->nameField(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), setup->phoneButton());
    QTest::keyClick(setup->phoneButton(), Qt::Key_Space);
    settle();
    Navigator *navigator = root()->navigator();
    ASSERT_EQ(navigator->pageCount(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    // The page slides out on the manual clock too, so the clock is moved by the length of the
    // slide before the page count is read.
    clock.advance(Navigator::pageSlideMs);
    settle();
    EXPECT_EQ(navigator->pageCount(), 1);
    ASSERT_EQ(root()->screen(), setup) << "the same screen, not a new one";
    EXPECT_EQ(setup->nameField()->text(), QStringLiteral("Asha"));
    // The focus returns to the button that opened the page, not to the first field.
    EXPECT_EQ(QApplication::focusWidget(), setup->phoneButton());
}

TEST_F(StartupTest, TheLockScreenCoversEverythingAndTheHomeComesBackAfresh)
{
    {
        SettingsService settings;
        runTask(settings.init(dir.path()));
        runTask(settings.set(QStringLiteral("setupDone"), true));
        runTask(SecretChecks(settings).setPin(QStringLiteral("4711")));
    }
    start(make());
    settle();
    ASSERT_EQ(root()->screenKey(), FirstScreen::lock);
    auto *lock = qobject_cast<LockScreen *>(root()->navigator()->cover());
    ASSERT_NE(lock, nullptr);
    // Nothing clears the pad by hand between the two PINs, so it has to drop the refused digits
    // itself for the right ones to work.
    QTest::keyClicks(lock->pinPad(), QStringLiteral("0000"));
    QTest::keyClick(lock->pinPad(), Qt::Key_Return);
    EXPECT_TRUE(startup->services().lock->locked());
    QTest::keyClicks(lock->pinPad(), QStringLiteral("4711"));
    QTest::keyClick(lock->pinPad(), Qt::Key_Return);
    settle();
    ASSERT_EQ(root()->screenKey(), FirstScreen::home);
    EXPECT_EQ(root()->navigator()->cover(), nullptr);
    // A guarded pointer, since the test later needs to learn that this very widget has been
    // destroyed.
    QPointer<QWidget> firstHome = root()->screen();

    // A page open above the home stays covered while locked.
    auto *page = new QWidget;
    root()->navigator()->push(page);
    startup->services().lock->lock();
    settle();
    EXPECT_EQ(root()->screenKey(), FirstScreen::lock);
    EXPECT_TRUE(root()->navigator()->isCovered(page));
    // Unlocks through the controller without a PIN; the root view has to follow its state, not the
    // pad.
    startup->services().lock->unlock();
    settle();
    EXPECT_FALSE(root()->navigator()->isCovered(page));
    EXPECT_TRUE(firstHome.isNull()) << "the home shell is made afresh after an unlock";
    EXPECT_NE(qobject_cast<HomeShell *>(root()->screen()), nullptr);
}

TEST_F(StartupTest, TheHomeShellOffersAPinOnceADayAfterTheFirstStart)
{
    {
        SettingsService settings;
        runTask(settings.init(dir.path()));
        runTask(settings.set(QStringLiteral("setupDone"), true));
        runTask(settings.set(QStringLiteral("acct.skip"), true));
        // The offer waits a day from the first start. 25 hours are 90,000,000 ms against the
        // 86,400,000 of a day, so it is due with an hour to spare.
        runTask(settings.set(QStringLiteral("rate.firstSeen"),
                             QDateTime::currentMSecsSinceEpoch() - qint64(25) * 3600 * 1000));
    }
    start(make());
    settle();
    ASSERT_EQ(root()->screenKey(), FirstScreen::home);
    Overlay *offer = root()->navigator()->topOverlay();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->findChild<QWidget *>(QStringLiteral("pinOffer"))->accessibleName(),
              QStringLiteral("Lock Zelmo with a PIN?"));
    // The mark is already set while the offer is still open, so it does not depend on how the user
    // answers.
    EXPECT_TRUE(startup->services().settings->get(SettingKeys::pinOffered));
    offer->dismiss();
    settle();
    EXPECT_FALSE(startup->services().secrets->hasPin());

    // A new shell after a lock and an unlock offers nothing again.
    startup->services().lock->lock();
    startup->services().lock->unlock();
    // Settled twice, so that an offer made only after the new shell has appeared would have shown
    // up as well.
    settle();
    settle();
    EXPECT_EQ(root()->navigator()->topOverlay(), nullptr);
}

TEST_F(StartupTest, TheRootViewComesThroughTheOpeningOrAtOnceWithMotionOff)
{
    for (int motion : {3, 0}) {
        {
            SettingsService settings;
            runTask(settings.init(dir.path()));
            runTask(settings.set(QStringLiteral("motion"), motion));
        }
        // Read from the manual clock, which moves only in the fixture's helpers, so the difference
        // is animation time and not the speed of the computer.
        const qint64 before = clock.nowMs();
        start(make());
        const qint64 elapsed = clock.nowMs() - before;
        AppOpening *opening = startup->opening();
        ASSERT_NE(opening, nullptr);
        EXPECT_EQ(opening->shows(), motion > 0);
        // The last steps wait for the end of the opening, which leaves only
        // the root view.
        EXPECT_TRUE(opening->isOver());
        EXPECT_EQ(opening->layer(), nullptr);
        ASSERT_NE(root(), nullptr);
        EXPECT_TRUE(root()->isVisible());
        if (motion > 0) {
            // Only a lower bound: the clock moves in steps of 16 ms, and other steps of start-up
            // take turns as well.
            EXPECT_GE(elapsed, AppOpening::firstPhaseMs + AppOpening::finishMs);
        }
        // The next round writes the settings in the same folder, so this round's services must be
        // gone first.
        delete window.takeCentralWidget();
        startup.reset();
        Diag::close();
    }
}

TEST_F(StartupTest, AFailingGuardedStepIsReportedAndStartUpGoesOn)
{
    Startup &s = make();
    s.replaceStep(QStringLiteral("sound"), []() -> QCoro::Task<> {
        throw std::runtime_error("no audio device");
        // Never reached, but it makes the lambda a coroutine: the exception is then kept in the
        // task and comes out where the step is awaited, not where it is called.
        co_return;
    });
    start(s);
    EXPECT_NE(root(), nullptr);
    EXPECT_TRUE(
        log().contains(QLatin1String("ERROR engine: std::runtime_error: no audio device (while starting sound)")));
}

TEST_F(StartupTest, AnUpdateCheckThatNeverEndsOnlyDelaysTheRootView)
{
    Startup &s = make();
    s.setUpdateWaitMs(300);
    // Ends only once the test is over, so that no coroutine stays suspended.
    Completion<bool> never;
    auto check = [never]() -> QCoro::Task<> {
        // Copies of a completion share one state, so completing the original at the end of the
        // test releases this wait. The local copy lives in the coroutine's frame and can be
        // awaited, which the const capture may not allow.
        Completion<bool> wait = never;
        co_await wait;
    };
    s.replaceStep(QStringLiteral("update check"), check);
    // Real time is measured on purpose. On the manual clock 300 ms would pass in about 19 turns of
    // 2 ms, or some 40 ms, so the check below shows that the limit runs on real time. It asks for
    // 290 to leave room for coarse timers.
    QElapsedTimer real;
    real.start();
    start(s);
    EXPECT_GE(real.elapsed(), 290);
    EXPECT_NE(root(), nullptr);
    never.complete(true);
}

TEST_F(StartupTest, StartUpDestroyedWhileAStepWaitsEndsWithoutTouchingWhatWentWithIt)
{
    // The three steps lie at different points of the run, so different parts of start-up are still
    // ahead when it is destroyed.
    for (const char *step : {"sound", "the desktop helpers", "quick add"}) {
        SCOPED_TRACE(step);
        Startup &s = make();
        Completion<bool> reached;
        Completion<bool> release;
        // Reports that the run has got this far and then waits. Both completions are captured as
        // copies that share their state with the ones in the test.
        auto waitingStep = [reached, release]() mutable -> QCoro::Task<> {
            reached.complete(true);
            Completion<bool> wait = release;
            co_await wait;
        };
        s.replaceStep(QString::fromLatin1(step), waitingStep);
        bool done = false;
        auto run = [](Startup *s, bool *done) -> QCoro::Task<> {
            // How the interrupted run ends is left open, so an exception is swallowed; the test
            // asks only that it does end.
            try {
                co_await s->run();
            } catch (...) {
            }
            *done = true;
        };
        auto task = run(&s, &done);
        for (int i = 0; i < 2000 && !reached.isDone(); ++i)
            QTest::qWait(2);
        ASSERT_TRUE(reached.isDone());
        // The app quits while the step still runs: the window's content and
        // start-up with its services go first.
        delete window.takeCentralWidget();
        startup.reset();
        // Lets the step go on after start-up has been destroyed. The coroutine must then run to
        // its end, which the flag shows, and not stay suspended.
        release.complete(true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(done);
        Diag::close();
    }
}

TEST_F(StartupTest, AHiddenStartWithATrayOnlyNeverShowsTheWindowWithoutOne)
{
    // The offscreen platform has no tray: the window must show anyway, or
    // nothing would be left to bring it back.
    start(make({QStringLiteral("--hidden")}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(startup->hiddenRequested());
    EXPECT_TRUE(log().contains(QStringLiteral("app: asked to start hidden")));
    // This one is never run; it only reads its arguments. The option must match exactly, so
    // neither other capitals nor an added value counts.
    Startup other(&window, host(), {QStringLiteral("--Hidden"), QStringLiteral("--hidden=1")});
    EXPECT_FALSE(other.hiddenRequested());
}

TEST_F(StartupTest, AQuickAddRequestTakesTheWindowAndEndingItPutsTheWindowAwayWithoutQuitting)
{
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        Startup &s = make();
        // Overrides what the platform reports, so both cases can be tried where no tray exists. It
        // has to be set before the run.
        s.setTrayAvailable(tray);
        start(s);
        AppServices &services = startup->services();
        // A fresh folder opens on the sign-in screen; this setting alone moves the root view on to
        // the home.
        runTask(services.settings->set(SettingKeys::setupDone, true));
        settle();
        ASSERT_EQ(root()->screenKey(), FirstScreen::home);
        QSignalSpy quits(services.desktop.get(), &DesktopService::quitRequested);

        services.quickAdd->request(QStringLiteral("reminder"), QStringLiteral("tomorrow"));
        settle();
        ASSERT_EQ(root()->screenKey(), FirstScreen::quick);
        auto *screen = qobject_cast<QuickAddScreen *>(root()->screen());
        ASSERT_NE(screen, nullptr);
        auto *form = qobject_cast<QuickTaskForm *>(screen->form());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isReminder());
        // "tomorrow" names a day but no time, and the form fills in nine o'clock.
        EXPECT_EQ(form->due()->time(), QTime(9, 0));

        form->closeButton()->click();
        settle();
        EXPECT_FALSE(services.quickAdd->kind().has_value());
        EXPECT_EQ(root()->screenKey(), FirstScreen::home);
        // Put away to the tray as closing does; with no tray to come back
        // from the window stays.
        EXPECT_EQ(window.isVisible(), !tray);
        EXPECT_EQ(quits.size(), 0);
        // With a tray the window has just been hidden, so it is shown again before the next round.
        window.show();
        // Called by hand to end the round; the fixture's own call after the test then finds no
        // widget and no start-up left.
        TearDown();
    }
}

TEST_F(StartupTest, TheWindowAndEveryPopUpHaveTheAppsIconAndLook)
{
    // The icon belongs to the whole process, so one left by an earlier test is cleared first.
    QGuiApplication::setWindowIcon(QIcon());
    start(make());
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(64, 64).isNull());
    EXPECT_FALSE(window.windowIcon().isNull());
    // Tool tips are windows that Qt makes itself, so their colours are looked up by the name of
    // Qt's class.
    const QPalette tip = QApplication::palette("QTipLabel");
    EXPECT_EQ(tip.color(QPalette::ToolTipBase), startup->look()->theme().scheme.inverseSurface);
    EXPECT_EQ(QApplication::font().family(), startup->look()->font(TextRole::BodyMedium).family());
}

TEST_F(StartupTest, AHiddenStartWithATrayNeverShowsTheWindowNotEvenForAFrame)
{
    // Counts Show events, because a window shown and quickly hidden again would still look right
    // in the visibility check at the end.
    struct ShowSpy : QObject {
        int shows = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                ++shows;
            // False passes the event on, so the window behaves as it would without the spy.
            return false;
        }
    } spy;
    window.installEventFilter(&spy);
    Startup &s = make({QStringLiteral("--hidden")});
    s.setTrayAvailable(true);
    start(s);
    settle();
    EXPECT_NE(root(), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(spy.shows, 0);
    window.removeEventFilter(&spy);
}

TEST_F(StartupTest, ARequiredStepThatFailsEndsTheRun)
{
    // A database of a later edition.
    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("quenby.db")).toUtf8().constData(), &db);
    // The version number is written before start-up opens the file, so the database step meets a
    // schema it must refuse.
    sqlite3_exec(db, "CREATE TABLE t (x); PRAGMA user_version = 7;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(start(make()), StateError);
}

TEST_F(StartupTest, DamagedSettingsAreLoggedAndOnlyBothDamagedStartEmptyWithAMessage)
{
    const QString file = dir.filePath(QStringLiteral("preferences.json"));
    const QString copy = dir.filePath(QStringLiteral("preferences.json.bak"));
    for (const bool copyDamaged : {false, true}) {
        // Files of the round before are removed, the log among them, since its old lines would
        // satisfy the searches below.
        QFile::remove(file);
        QFile::remove(copy);
        QFile::remove(dir.filePath(QStringLiteral("diagnostics.log")));
        {
            SettingsService settings;
            runTask(settings.init(dir.path()));
            runTask(settings.set(QStringLiteral("setupDone"), true));
            runTask(SecretChecks(settings).setPin(QStringLiteral("4711")));
            // Written after the PIN, so that a copy lagging one write behind the main file still
            // holds the PIN.
            runTask(settings.set(QStringLiteral("name"), QStringLiteral("Asha")));
        }
        for (const QString &path : copyDamaged ? QStringList{file, copy} : QStringList{file}) {
            QFile damaged(path);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The text breaks off inside an object, so it cannot be parsed as JSON.
            damaged.write("{\"pinHash\": ");
        }
        start(make());
        settle();

        const QStringList lines = log().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        // The start line has to be the first in the log, ahead of the report about the damaged
        // file.
        EXPECT_TRUE(lines.first().endsWith(QLatin1String(" app: started Zelmo 1.9.6 (49) release")));
        EXPECT_TRUE(log().contains(QLatin1String("handled services/preferences_store:damaged: FormatError")));
        MessageBar *bar = root()->navigator()->messages()->current();
        if (copyDamaged) {
            EXPECT_TRUE(log().contains(QLatin1String("settings: started empty")));
            EXPECT_EQ(root()->screenKey(), FirstScreen::signIn);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->textView()->text(), QStringLiteral("Your settings could not be read and have been reset. "
                                                              "The diagnostics log has the details."));
        } else {
            // The PIN came back from the copy: the app does not open unlocked.
            EXPECT_TRUE(log().contains(QLatin1String("settings: read the last good copy preferences.json.bak")));
            EXPECT_EQ(root()->screenKey(), FirstScreen::lock);
            EXPECT_TRUE(startup->services().secrets->hasPin());
            EXPECT_EQ(bar, nullptr);
        }
        delete window.takeCentralWidget();
        startup.reset();
        Diag::close();
    }
}

TEST_F(StartupTest, EveryFileTheAppWritesIsTheUsersAloneAndEveryFolderItMakes)
{
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QString exports = dir.filePath(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(exports));
    // The order matters: the backup exported in the first round is the older file that the second
    // has to replace.
    for (const bool olderFiles : {false, true}) {
        // In the first round neither "new" nor "home" exists, so start-up has to make the parents
        // too, and one of them is checked at the end.
        const QString data = dir.filePath(olderFiles ? QStringLiteral("older/data") : QStringLiteral("new/home/data"));
        if (olderFiles) {
            // What an earlier version left: readable by everyone.
            ASSERT_TRUE(QDir().mkpath(data));
            for (const char *name : {"quenby.db", "diagnostics.log", "preferences.json"}) {
                QFile file(QDir(data).filePath(QLatin1String(name)));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // The settings need real content to be read, while SQLite takes an empty file as a
                // new database.
                if (qstrcmp(name, "preferences.json") == 0)
                    file.write("{\"name\": \"Asha\"}");
                file.close();
                ASSERT_TRUE(file.setPermissions(open));
            }
        }
        Startup &s = make();
        s.setDataDir(data);
        start(s);
        SettingsService &settings = *startup->services().settings;
        // Switched on and off again so that the settings file is written more than once; the list
        // below expects a .bak beside it.
        runTask(settings.set(QStringLiteral("sounds"), true));
        runTask(settings.set(QStringLiteral("sounds"), false));
        const QString backup = QDir(exports).filePath(QStringLiteral("backup.zip"));
        if (olderFiles) {
            // An older export in the way is replaced by a private one.
            ASSERT_TRUE(QFile::setPermissions(backup, open));
        }
        runTask(startup->services().data->exportBackup(backup, QJsonObject{}));
        EXPECT_EQ(modeOf(backup), 0600u) << olderFiles;

        QStringList files;
        // Hidden entries are included so that a file starting with a dot cannot slip past the
        // check.
        QDirIterator it(data, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QDir(data).relativeFilePath(path);
            // The vault folder and its contents are left out. The slash in the prefix keeps a
            // sibling such as "vault2" in the check.
            if (name == QLatin1String("vault") || name.startsWith(QLatin1String("vault/")))
                continue;
            files << name;
            EXPECT_EQ(modeOf(path), it.fileInfo().isDir() ? 0700u : 0600u) << qPrintable(name);
        }
        files.sort();
        // The list is exact, so a new file written at start-up fails here until it is added. The
        // application is still running, which is why the -shm and -wal files of the open database
        // are there.
        EXPECT_EQ(files, (QStringList{QStringLiteral("diagnostics.log"), QStringLiteral("preferences.json"),
                                      QStringLiteral("preferences.json.bak"), QStringLiteral("quenby.db"),
                                      QStringLiteral("quenby.db-shm"), QStringLiteral("quenby.db-wal"),
                                      QStringLiteral("toast_icon.png")}));
        // The iterator reports what lies inside the folder but not the folder itself, so that is
        // checked on its own.
        EXPECT_EQ(modeOf(data), 0700u);
        if (!olderFiles) {
            EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("new/home"))), 0700u);
        }
        delete window.takeCentralWidget();
        startup.reset();
        Diag::close();
    }
}

} // namespace zelmo
