/*
 * Runs the application with a PIN set and checks what the lock screen does to everything beneath
 * it: focus, typed text, the accessibility tree and open file dialogs. The fixture starts on the
 * lock screen, and its helpers to lock and unlock go through the real controller and PIN pad.
 * Animations follow a clock that the fixture moves by hand, so a test can stop in the middle of a
 * fade or run past it. Each test begins locked and has to unlock before it can work on a page.
 */
#include "app_services.h"
#include "core/diag.h"
#include "data/data_store.h"
#include "data/money_store.h"
#include "quenby_app.h"
#include "screens/files/files_screen.h"
#include "screens/home/home_shell.h"
#include "screens/lock/lock_screen.h"
#include "screens/lock/pin_pad.h"
#include "screens/money/expense_form.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "startup.h"
#include "support/qt_file_dialogs.h"
#include "support/run_task.h"
#include "widgets/add_button.h"
#include "widgets/app_opening.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/overlay.h"
#include "widgets/ui_clock.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zelmo {

namespace {

// A page with one text field, pushed over the home shell.
struct FieldPage {
    // The struct has no destructor and so does not delete the page; both pointers are good only
    // while the pushed page lives. The order of the two members matters, as the field takes the
    // page as its parent.
    QWidget *page = new QWidget;
    QLineEdit *field = new QLineEdit(page);
    FieldPage() { (new QVBoxLayout(page))->addWidget(field); }
};

// Appends in depth-first order and does not clear the list, so a caller that collects twice must
// empty it in between. An interface without a QObject adds a null entry, which does not disturb a
// search for a real widget.
void collect(QAccessibleInterface *node, QList<QObject *> &seen, int depth = 0)
{
    if (!node || depth > 60)
        return;
    seen.append(node->object());
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), seen, depth + 1);
}

// The whole app, set up with a PIN, started on a folder of its own: it
// opens on the lock screen.
struct LockCoverTest : testing::Test {
    QTemporaryDir dir;
    QMainWindow window;
    // Declared before startup, which is given its address: members are destroyed in reverse order,
    // so the clock outlives its user.
    ManualUiClock clock;
    std::unique_ptr<Startup> startup;

    void SetUp() override
    {
        window.setGeometry(10, 10, 1280, 720);
        {
            SettingsService settings;
            runTask(settings.init(dir.path()));
            runTask(settings.set(QStringLiteral("setupDone"), true));
            runTask(SecretChecks(settings).setPin(QStringLiteral("4711")));
        }
        startup = std::make_unique<Startup>(&window,
                                            HostInfo{QStringLiteral("com.pelko"), QStringLiteral("quenby"),
                                                     QStringLiteral("Zelmo"), QStringLiteral("1.9.6"), 49},
                                            QStringList());
        startup->setDataDir(dir.path());
        startup->setUiClock(&clock);
        bool done = false;
        // The lambda captures nothing and takes pointers as parameters, because parameters are
        // copied into the coroutine's frame while captures would live in the lambda object.
        auto run = [](Startup *s, bool *done) -> QCoro::Task<> {
            co_await s->run();
            *done = true;
        };
        QCoro::Task<> task = run(startup.get(), &done);
        // Each turn gives pending work 2 ms of real time and moves the animations on by 16 ms. A
        // start-up that hangs is given up after 2000 turns, which is about 4 s of real time and 32
        // s on the manual clock.
        for (int i = 0; i < 2000 && !done; ++i) {
            QTest::qWait(2);
            clock.advance(16);
        }
        ASSERT_TRUE(done) << "start-up did not end";
        settle();
    }

    void TearDown() override
    {
        delete window.takeCentralWidget();
        startup.reset();
        Diag::close();
    }

    QuenbyApp *root() const { return qobject_cast<QuenbyApp *>(startup->opening()->app()); }
    Navigator *navigator() const { return root()->navigator(); }
    // Null while nothing covers the navigator, as qobject_cast passes a null pointer through.
    LockScreen *lockScreen() const { return qobject_cast<LockScreen *>(navigator()->cover()); }
    LockController &lock() const { return *startup->services().lock; }

    // Lets queued choices run and the fades end.
    void settle()
    {
        // Work done in one round can queue more or start another fade, which the next round then
        // finishes. Deferred deletions are sent by name because processEvents() alone may leave
        // them waiting.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            clock.advance(QuenbyApp::fadeMs + 20);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void unlock()
    {
        // A failed ASSERT in a helper leaves only the helper; the test that called it carries on.
        ASSERT_NE(lockScreen(), nullptr);
        QTest::keyClicks(lockScreen()->pinPad(), QStringLiteral("4711"));
        QTest::keyClick(lockScreen()->pinPad(), Qt::Key_Return);
        settle();
        ASSERT_FALSE(lock().locked());
        ASSERT_EQ(navigator()->cover(), nullptr);
    }

    void lockNow()
    {
        lock().lock();
        settle();
        ASSERT_EQ(root()->screenKey(), FirstScreen::lock);
        ASSERT_NE(lockScreen(), nullptr);
    }
};

} // namespace

TEST_F(LockCoverTest, ThePinFieldHasTheFocusAtAColdStartAndAfterEveryLock)
{
    ASSERT_EQ(root()->screenKey(), FirstScreen::lock);
    ASSERT_NE(lockScreen(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), lockScreen()->pinPad()) << "cold start";
    // Each round starts locked, the first from the cold start and the second from the lock that
    // ends the first.
    for (int round = 0; round < 2; ++round) {
        unlock();
        FieldPage page;
        navigator()->push(page.page);
        settle();
        page.field->setFocus();
        ASSERT_TRUE(page.field->hasFocus());
        lockNow();
        EXPECT_EQ(QApplication::focusWidget(), lockScreen()->pinPad()) << "after lock " << round;
        unlock();
        // The page is popped while unlocked, so the lock that follows covers the home shell alone
        // and the next round pushes a fresh page.
        navigator()->pop();
        settle();
        lockNow();
    }
}

TEST_F(LockCoverTest, TabOnTheLockScreenKeepsThePinTyping)
{
    unlock();
    FieldPage page;
    navigator()->push(page.page);
    settle();
    page.field->setFocus();
    lockNow();
    QWidget *pin = lockScreen()->pinPad();
    QTest::keyClick(pin, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pin);
    // Keys go to whatever has the focus, not straight to the pad: had Tab moved the focus, the
    // digits would land elsewhere and the unlock would fail.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), pin);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4711"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(lock().locked()) << "the PIN typed after Tab opens the app";
    EXPECT_EQ(page.field->text(), QString());
}

TEST_F(LockCoverTest, APagePushedWhileLockedWaitsForTheUnlock)
{
    unlock();
    lockNow();
    QWidget *pin = lockScreen()->pinPad();
    FieldPage page;
    navigator()->push(page.page);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), pin);
    EXPECT_TRUE(navigator()->isCovered(page.field));
    QTest::keyClicks(pin, QStringLiteral("4711"));
    QTest::keyClick(pin, Qt::Key_Return);
    settle();
    ASSERT_FALSE(lock().locked());
    // The test never focuses the field itself; the focus has to reach it through the unlock.
    EXPECT_EQ(QApplication::focusWidget(), page.field);
}

TEST_F(LockCoverTest, TheUnlockBringsBackTheFocusAndWhatWasTyped)
{
    unlock();
    FieldPage page;
    navigator()->push(page.page);
    settle();
    page.field->setFocus();
    QTest::keyClicks(page.field, QStringLiteral("half a thought"));
    // Position 4 is just after "half". Dots typed there later give "half... a thought", while a
    // cursor moved to the end would give a different text.
    page.field->setCursorPosition(4);
    lockNow();
    EXPECT_FALSE(page.field->isEnabled());

    // At once, while the lock screen still fades out above the page.
    QPointer<LockScreen> leaving = lockScreen();
    QTest::keyClicks(leaving->pinPad(), QStringLiteral("4711"));
    QTest::keyClick(leaving->pinPad(), Qt::Key_Return);
    // One pass of events and no move of the clock: the unlock takes effect, but the fade cannot
    // end, so the old lock screen still exists for the checks below.
    QCoreApplication::processEvents();
    ASSERT_FALSE(lock().locked());
    ASSERT_FALSE(leaving.isNull());
    EXPECT_EQ(navigator()->cover(), nullptr);
    EXPECT_TRUE(page.field->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), page.field);
    EXPECT_FALSE(leaving->isEnabled()) << "the leaving lock screen takes no input";
    EXPECT_TRUE(leaving->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(page.field->text(), QStringLiteral("half a thought"));
    EXPECT_EQ(page.field->cursorPosition(), 4);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("..."));
    EXPECT_EQ(page.field->text(), QStringLiteral("half... a thought"));

    settle();
    EXPECT_TRUE(leaving.isNull());
    EXPECT_EQ(QApplication::focusWidget(), page.field);
}

TEST_F(LockCoverTest, TheWindowsAccessibilityTreeHoldsTheLockScreenAlone)
{
    unlock();
    FieldPage page;
    page.field->setText(QStringLiteral("a covered note"));
    navigator()->push(page.page);
    settle();
    QList<QObject *> tree;
    collect(QAccessible::queryAccessibleInterface(&window), tree);
    // Shows that the walk does find the field while unlocked; without this its absence later would
    // prove nothing.
    ASSERT_TRUE(tree.contains(page.field));
    lockNow();
    tree.clear();
    collect(QAccessible::queryAccessibleInterface(&window), tree);
    EXPECT_TRUE(tree.contains(lockScreen()->pinPad()));
    EXPECT_FALSE(tree.contains(page.field));
    EXPECT_FALSE(tree.contains(page.page));
    unlock();
    tree.clear();
    collect(QAccessible::queryAccessibleInterface(&window), tree);
    EXPECT_TRUE(tree.contains(page.field));
}

TEST_F(LockCoverTest, TheLockClosesTheFileDialogsAndNothingChosenInThemIsAdded)
{
    QtFileDialogs qtDialogs;
    QTemporaryDir sources;
    const QString path = QDir(sources.path()).filePath(QStringLiteral("secret.txt"));
    // The temporary QFile closes at the end of the statement and leaves an empty file to choose.
    QFile(path).open(QIODevice::WriteOnly);
    DataStore &data = *startup->services().data;
    window.show();
    // Each way in opens the platform's file dialog and returns what to end
    // afterwards.
    const struct {
        const char *name;
        std::function<std::function<void()>(LockCoverTest &)> open;
    } ways[] = {
        {"Add files on the files page",
         [](LockCoverTest &t) {
             auto *shell = qobject_cast<HomeShell *>(t.root()->screen());
             shell->go(HomePage::files);
             t.settle();
             auto *files = qobject_cast<FilesScreen *>(shell->currentPage());
             QTest::mouseClick(files->addFilesButton(), Qt::LeftButton);
             return std::function<void()>([] {});
         }},
        {"a receipt on an expense form, which the lock keeps",
         [](LockCoverTest &t) {
             AppServices &s = t.startup->services();
             // std::function needs a callable that can be copied and a task can only be moved, so
             // the task is held through a shared pointer until the closing step moves it out.
             auto editing = std::make_shared<QCoro::Task<bool>>(
                 showExpenseEditor(t.root()->screen(), *s.money, *s.data, *s.sound));
             t.settle();
             auto *form = t.navigator()->topOverlay()->findChild<ExpenseForm *>();
             QTest::mouseClick(form->attachRow(), Qt::LeftButton);
             return std::function<void()>([&t, editing] {
                 t.navigator()->topOverlay()->dismiss();
                 t.settle();
                 runTask(std::move(*editing));
             });
         }},
    };
    for (const auto &way : ways) {
        unlock();
        const std::function<void()> end = way.open(*this);
        QPointer<QFileDialog> dialog = QtFileDialogs::shown();
        ASSERT_FALSE(dialog.isNull()) << way.name;
        QtFileDialogs::type(dialog, path);

        lockNow();
        EXPECT_EQ(QtFileDialogs::visible(), nullptr) << way.name;
        // The lock may have destroyed the dialog or only hidden it. If it still exists, a choice
        // is forced through it, which must have no effect either.
        if (dialog)
            QtFileDialogs::choose(dialog, path);
        // qWaitFor() returns false when the time runs out, so this passes only if no file turns up
        // during the whole second. The wait after the unlock catches an addition that was merely
        // put off.
        EXPECT_FALSE(QTest::qWaitFor([&data] { return !data.files().isEmpty(); }, 1000)) << way.name;
        unlock();
        EXPECT_FALSE(QTest::qWaitFor([&data] { return !data.files().isEmpty(); }, 300)) << way.name;
        end();
        // unlock() insists on a lock screen, so each way has to end locked for the next one.
        lockNow();
    }
}

} // namespace zelmo
