/*
 * Tests the first-run screen, which asks for a name, stores it with the set-up mark and opens the
 * lock. One fixture gives the screen bare settings and a lock, for tests that build it on their
 * own stack; the other places it as the root page of a navigator, where failure messages and the
 * way to the phone page can be followed. In both, the settings are loaded from a fresh temporary
 * folder before the lock and the screen are made.
 */
#include "screens/settings/setup_screen.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/filled_button.h"
#include "widgets/look.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmo {

namespace {

// Members are built in this order and destroyed in reverse. The secret checks take the settings by
// reference and the lock takes both, so neither may be declared above what it uses.
struct SetupTest : testing::Test {
    QTemporaryDir dir;
    SettingsService settings;
    SecretChecks secrets{settings};
    std::unique_ptr<LockController> lock;

    void SetUp() override
    {
        runTask(settings.init(dir.path()));
        // Made here and not as a plain member, so that it is constructed after init has loaded the
        // settings.
        lock = std::make_unique<LockController>(settings, secrets);
    }
};

// The screen as the app shows it: the root page of a window's navigator.
struct SetupInWindowTest : LookFixture {
    QTemporaryDir dir;
    SettingsService settings;
    SecretChecks secrets{settings};
    std::unique_ptr<LockController> lock;
    Navigator *navigator = nullptr;
    SetupScreen *screen = nullptr;

    void SetUp() override
    {
        runTask(settings.init(dir.path()));
        lock = std::make_unique<LockController>(settings, secrets);
        navigator = new Navigator(window.get());
        window->resize(800, 600);
        navigator->resize(800, 600);
        screen = new SetupScreen(settings, *lock);
        navigator->setRootPage(screen);
        show();
        // Focus goes to widgets of the active window, and the tests here check who has it.
        window->activateWindow();
        settle();
    }

    // Collects the texts of all text views in the current bar; the list is empty when no bar is
    // showing.
    QStringList barTexts() const
    {
        QStringList texts;
        if (MessageBar *bar = navigator->messages()->current()) {
            for (const TextView *text : bar->findChildren<TextView *>())
                texts << text->text();
        }
        return texts;
    }
};

} // namespace

TEST(SetupScreenText, TheFirstWordIsTrimmedAndSplitAtAnyBlanks)
{
    EXPECT_EQ(SetupScreen::firstWord(QStringLiteral("   Asha   Rani  Devi ")), QStringLiteral("Asha"));
    EXPECT_EQ(SetupScreen::firstWord(QStringLiteral("Ravi\tKumar")), QStringLiteral("Ravi"));
    EXPECT_EQ(SetupScreen::firstWord(QStringLiteral("   ")), QString());
    EXPECT_EQ(SetupScreen::firstWord(QString()), QString());
}

TEST_F(SetupTest, AGoogleNamePrefillsTheFieldWhichThenDoesNotTakeTheFocus)
{
    // Must be stored before the screen is constructed. "  Asha    Rani" is cut down to its first
    // word, "Asha".
    runTask(settings.set(QStringLiteral("acct.name"), QStringLiteral("  Asha    Rani")));
    SetupScreen screen(settings, *lock);
    screen.show();
    QApplication::processEvents();
    EXPECT_EQ(screen.nameField()->text(), QStringLiteral("Asha"));
    EXPECT_FALSE(screen.nameField()->hasFocus());
    EXPECT_TRUE(screen.continueButton()->hasFocus());
    EXPECT_TRUE(screen.continueButton()->isEnabled());
}

TEST_F(SetupTest, WithoutANameTheFieldIsEmptyFocusedAndEnterDoesNothing)
{
    SetupScreen screen(settings, *lock);
    screen.show();
    screen.activateWindow();
    QApplication::processEvents();
    EXPECT_TRUE(screen.nameField()->text().isEmpty());
    EXPECT_TRUE(screen.nameField()->hasFocus());
    // Two blanks count as no name, so Return must store nothing and Continue stays disabled.
    QTest::keyClicks(screen.nameField(), QStringLiteral("  "));
    QTest::keyClick(screen.nameField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(settings.get(SettingKeys::setupDone));
    EXPECT_FALSE(screen.continueButton()->isEnabled());
}

TEST_F(SetupTest, FinishingStoresTheNameAsTypedAndOpensTheLockOnce)
{
    SetupScreen screen(settings, *lock);
    screen.nameField()->setText(QStringLiteral(" ravi "));
    // Return starts the finish, and Continue is disabled before any event has been processed. The
    // click below then lands on a disabled button and does nothing, and the direct call to
    // finish() is one more attempt on top of the first.
    QTest::keyClick(screen.nameField(), Qt::Key_Return);
    EXPECT_FALSE(screen.continueButton()->isEnabled()) << "busy at once";
    screen.continueButton()->click();
    runTask(screen.finish());
    QApplication::processEvents();
    // The blanks round the name go but its lower case stays, and the nickname takes the same text.
    EXPECT_EQ(settings.get(SettingKeys::name), QStringLiteral("ravi"));
    EXPECT_EQ(settings.get(SettingKeys::nickname), QStringLiteral("ravi"));
    EXPECT_TRUE(settings.get(SettingKeys::setupDone));
    EXPECT_FALSE(lock->locked());
}

TEST_F(SetupTest, TheWelcomeNamesTheAppAndFollowsAChangeOfItsName)
{
    SetupScreen screen(settings, *lock);
    screen.resize(1000, 700);
    screen.show();
    QApplication::processEvents();
    const auto texts = screen.findChildren<TextView *>();
    const auto welcome = std::find_if(texts.begin(), texts.end(), [](const TextView *t) {
        return t->text().startsWith(QStringLiteral("Welcome to "));
    });
    ASSERT_NE(welcome, texts.end());
    EXPECT_EQ((*welcome)->text(), QStringLiteral("Welcome to Zelmo"));
    runTask(settings.set(QStringLiteral("appName"), QStringLiteral("Quenby")));
    QApplication::processEvents();
    // The view found before the change is read again, so the screen has to update it in place.
    EXPECT_EQ((*welcome)->text(), QStringLiteral("Welcome to Quenby"));

    // A form: the column keeps to its width in the middle of a wide window.
    const QRect field(screen.nameField()->mapTo(&screen, QPoint(0, 0)), screen.nameField()->size());
    const int width = Look::of(&screen).theme().metrics.formMaxWidth;
    EXPECT_EQ(field.width(), width);
    // The column is centred with equal margins: in this window of 1000, a form 400 wide would
    // start at 300.
    EXPECT_EQ(field.left(), (1000 - width) / 2);
}

TEST_F(SetupTest, TabGoesFromTheNameToContinueToThePhoneAndBack)
{
    SetupScreen screen(settings, *lock);
    screen.show();
    screen.activateWindow();
    QApplication::processEvents();
    // Continue is disabled without a name, and Tab passes over disabled widgets, so the name has
    // to be typed first.
    QTest::keyClicks(screen.nameField(), QStringLiteral("Asha"));
    ASSERT_TRUE(screen.nameField()->hasFocus());
    // The third Tab wraps from the phone button round to the name field.
    const QList<QWidget *> order{screen.continueButton(), screen.phoneButton(), screen.nameField()};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << QApplication::focusWidget()->metaObject()->className();
    }
}

TEST_F(SetupInWindowTest, AFailedWriteSaysWhyAndLetsTheUserTryAgain)
{
    // The settings file cannot be replaced while a folder stands in its place.
    const QString file = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    screen->nameField()->setText(QStringLiteral("Asha"));
    settle();
    // Runs the finish to its end, so the failure has been dealt with before the bar is read.
    runTask(screen->finish());
    settle();
    EXPECT_FALSE(settings.get(SettingKeys::setupDone));
    EXPECT_TRUE(screen->continueButton()->isEnabled());
    const QStringList texts = barTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("Set-up could not be saved: "))) << texts.first().toStdString();

    // Once the file can be written again, Continue finishes.
    ASSERT_TRUE(QDir(file).removeRecursively());
    screen->continueButton()->click();
    // The click gives no task to wait on, so events are settled until the mark appears, at most 20
    // times.
    for (int i = 0; i < 20 && !settings.get(SettingKeys::setupDone); ++i)
        settle();
    EXPECT_TRUE(settings.get(SettingKeys::setupDone));
}

TEST_F(SetupInWindowTest, BackFromThePhonePageRestoresTheFocusAndTheName)
{
    ASSERT_TRUE(screen->nameField()->hasFocus());
    QTest::keyClicks(screen->nameField(), QStringLiteral("Asha"));
    QTest::keyClick(screen->nameField(), Qt::Key_Tab);
    QTest::keyClick(screen->continueButton(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), screen->phoneButton());
    QTest::keyClick(screen->phoneButton(), Qt::Key_Space);
    // Lets the slide run its full length, so that the focus is checked once the phone page has
    // arrived.
    advance(Navigator::pageSlideMs);
    ASSERT_EQ(navigator->pageCount(), 2);
    ASSERT_NE(QApplication::focusWidget(), screen->phoneButton());

    // Escape goes back as the page's Back would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(Navigator::pageSlideMs);
    EXPECT_EQ(navigator->pageCount(), 1);
    // Focus returns to the button that opened the phone page and not to the name field, where the
    // screen first put it.
    EXPECT_EQ(QApplication::focusWidget(), screen->phoneButton());
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("Asha"));
    EXPECT_TRUE(screen->continueButton()->isEnabled());
}

} // namespace zelmo
