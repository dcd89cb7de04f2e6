/*
 * Drives the journal's settings card through its own controls and checks what ends up in the
 * settings, on the card and in the message bar. Most tests share a fixture that builds the card on
 * a page inside a lock rig. A change of lock is started as a task and left running while the test
 * types PINs and picks sheet rows, since the task waits for just that input. Settling after each
 * step lets the card catch up before anything is read. The last two tests look at the card inside
 * its own page and inside the whole settings screen.
 */
#include "journal/journal_pin_dialog.h"
#include "journal/journal_settings_body.h"
#include "journal/journal_settings_page.h"
#include "screens/home/shell_rig.h"
#include "screens/lock/lock_rig.h"
#include "screens/lock/pin_pad.h"
#include "screens/lock/recovery_question.h"
#include "screens/settings/settings_screen.h"
#include "services/lock_delay.h"
#include "services/setting_keys.h"
#include "widgets/grouped_list.h"
#include "widgets/list_row.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/page_app_bar.h"
#include "widgets/sheet_overlay.h"
#include "widgets/switch_button.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/time_picker.h"

#include <QApplication>
#include <QScrollArea>
#include <QSlider>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Holds a running task so that the test can go on and give it the input it waits for. The wrapper
// writes through a pointer to this object's flag, so a Flow must stay where it is and outlive its
// task.
struct Flow {
    // Declared before the runner on purpose: members are initialised in this order, and a task
    // that finishes at once sets the flag while the runner is being made. The other way round, the
    // initialiser would put it back to false.
    bool done = false;
    QCoro::Task<> runner;
    explicit Flow(QCoro::Task<> task) : runner(wrap(std::move(task), &done)) {}
    // Takes the task by value so that the coroutine's own frame keeps it alive; a reference would
    // dangle once the constructor returns.
    static QCoro::Task<> wrap(QCoro::Task<> task, bool *done)
    {
        co_await std::move(task);
        *done = true;
    }
};

struct JournalSettingsTest : testing::Test {
    LockRig rig;
    // Belongs to its parent page and is replaced by each build(), so a pointer copied before a
    // rebuild must not be used after it.
    JournalSettingsBody *body = nullptr;

    void SetUp() override { build(); }

    // Runs before each test, and again after a restart of the settings, so that the card is made
    // from the settings and secrets the rig holds then.
    void build()
    {
        body = new JournalSettingsBody(*rig.settings, *rig.secrets, rig.sound.get(), rig.wall);
        auto *page = new QWidget;
        body->setParent(page);
        // The page is a bare widget without a layout, so nothing else would give the card a size.
        body->setGeometry(0, 0, 600, 500);
        rig.navigator->setRootPage(page);
        rig.settle();
    }

    void set(const QString &key, const QVariant &value) { runTask(rig.settings->set(key, value)); }
    // Lets 400 ms pass on the rig, where rig.settle() is given no time to pass.
    void settle() { rig.advance(400); }

    JournalPinDialog *pinDialog() const { return rig.top<JournalPinDialog>(); }
    void enter(const QString &digits)
    {
        // Looked up at each call, because one flow can ask for several PINs in turn. The assertion
        // ends this helper alone: the test is marked as failed but runs on.
        JournalPinDialog *dialog = pinDialog();
        ASSERT_NE(dialog, nullptr);
        rig.type(dialog->pad(), digits);
        settle();
    }

    QString snack() const
    {
        // With no bar showing the text is empty, so a comparison fails instead of reading through
        // a null pointer.
        MessageBar *bar = rig.navigator->messages()->current();
        return bar ? bar->textView()->text() : QString();
    }
    // Lets the bar showing go, so the next one is the current one.
    void dropSnack() const
    {
        if (MessageHost *host = rig.navigator->messages())
            if (host->current())
                host->removeCurrent();
        rig.settle();
    }

    // The rows of the lock sheet open now, by title.
    QStringList sheetChoices() const
    {
        // Stays empty when the top overlay is not a sheet, which is how tests check that a flow
        // never got as far as the choices.
        QStringList titles;
        auto *sheet = qobject_cast<SheetOverlay *>(rig.navigator->topOverlay());
        if (sheet)
            for (ListRow *row : sheet->findChildren<ListRow *>())
                titles << row->accessibleName();
        return titles;
    }
    void choose(const QString &title)
    {
        auto *sheet = qobject_cast<SheetOverlay *>(rig.navigator->topOverlay());
        ASSERT_NE(sheet, nullptr);
        for (ListRow *row : sheet->findChildren<ListRow *>())
            if (row->accessibleName() == title) {
                Q_EMIT row->tapped();
                settle();
                // Leaves the loop right after the tap, since the tap can close the sheet and take
                // the remaining rows of the list with it.
                return;
            }
        FAIL() << "no choice " << title.toStdString();
    }
};

} // namespace

TEST(JournalGrace, TheThirteenPositionsHaveTheirMinutesAndLabels)
{
    struct Case {
        int position;
        int minutes;
        const char *label;
    };
    // Position and minutes agree up to 3 and then part: position 4 is 5 minutes and position 12 is
    // 120.
    const QList<Case> cases = {
        {0, 0, "Every time I open it"},
        {1, 1, "1 minute"},
        {2, 2, "2 minutes"},
        {3, 3, "3 minutes"},
        {4, 5, "5 minutes"},
        {5, 10, "10 minutes"},
        {6, 15, "15 minutes"},
        {7, 20, "20 minutes"},
        {8, 30, "30 minutes"},
        {9, 45, "45 minutes"},
        {10, 60, "1 hour"},
        {11, 90, "1 hour 30 min"},
        {12, 120, "2 hours"},
    };
    // An assertion and not an expectation, because the loop indexes the steps by position and a
    // shorter list would be read past its end.
    ASSERT_EQ(JournalSettingsBody::graceSteps().size(), cases.size());
    for (const Case &c : cases) {
        EXPECT_EQ(JournalSettingsBody::graceSteps()[c.position], c.minutes);
        EXPECT_EQ(JournalSettingsBody::gracePosition(c.minutes), c.position);
        EXPECT_EQ(JournalSettingsBody::graceLabel(c.minutes), QString::fromUtf8(c.label));
    }
    // Minutes from elsewhere read as they are and sit at the start.
    EXPECT_EQ(JournalSettingsBody::graceLabel(4), QStringLiteral("4 minutes"));
    // Four minutes lies between the steps 3 and 5, yet the answer is position 0 and not a
    // neighbouring step.
    EXPECT_EQ(JournalSettingsBody::gracePosition(4), 0);
    // 61 splits into one hour and 1 minute. 180 is past the longest step of 120 and still gets a
    // label, without a minutes part because none are left over.
    EXPECT_EQ(JournalSettingsBody::graceLabel(61), QStringLiteral("1 hour 1 min"));
    EXPECT_EQ(JournalSettingsBody::graceLabel(180), QStringLiteral("3 hours"));
}

TEST(JournalReminderStart, TheStoredTimeElseNineInTheEvening)
{
    EXPECT_EQ(JournalSettingsBody::reminderStart(QStringLiteral("07:05")), QTime(7, 5));
    EXPECT_EQ(JournalSettingsBody::reminderStart(QString()), QTime(21, 0));
    // Has the shape of a time but no such hour, so it falls back to 21:00 just like an empty text
    // or a plain word.
    EXPECT_EQ(JournalSettingsBody::reminderStart(QStringLiteral("25:00")), QTime(21, 0));
    EXPECT_EQ(JournalSettingsBody::reminderStart(QStringLiteral("soon")), QTime(21, 0));
}

TEST_F(JournalSettingsTest, TheSliderFollowsTheStoredGraceAndStoresEveryMove)
{
    set(QStringLiteral("journalGrace"), 4);
    settle();
    // The handle rests at the start while the text beside it still tells the stored 4 minutes, so
    // the two can differ for a value that is not a step.
    EXPECT_EQ(body->graceSlider()->value(), 0);
    EXPECT_EQ(body->graceText()->text(), QStringLiteral("4 minutes"));
    body->graceSlider()->setFocus();
    // Moves on from where the handle sits: position 0 goes to 1, which stores 1 minute, not the 5
    // that would follow the stored 4.
    QTest::keyClick(body->graceSlider(), Qt::Key_Right);
    settle();
    EXPECT_EQ(rig.settings->get(SettingKeys::journalGrace), 1);
    QTest::keyClick(body->graceSlider(), Qt::Key_End);
    settle();
    EXPECT_EQ(rig.settings->get(SettingKeys::journalGrace), 120);
    EXPECT_EQ(body->graceText()->text(), QStringLiteral("2 hours"));
    // From another device: the slider moves along.
    set(QStringLiteral("journalGrace"), 90);
    settle();
    EXPECT_EQ(body->graceSlider()->value(), 11);
    EXPECT_EQ(body->graceText()->text(), QStringLiteral("1 hour 30 min"));
}

// A reminder time is stored first because the row with the time button is hidden while the
// reminder is off, and a hidden button takes no focus.
TEST_F(JournalSettingsTest, TabReachesEveryControlInOrderAndTheKeysWorkThem)
{
    set(QStringLiteral("journalRemind"), QStringLiteral("07:05"));
    settle();
    // Qt gives keyboard focus to widgets of the active window, so without this focusWidget() could
    // be null in the lines below.
    QApplication::setActiveWindow(rig.window.get());
    body->changeButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> reached{QApplication::focusWidget()};
    // Three Tabs would do for four controls in a row; the spare ones leave room for other stops
    // between them. The walk ends early once focus leaves the card.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (!body->isAncestorOf(QApplication::focusWidget()))
            break;
        reached << QApplication::focusWidget();
    }
    const QList<QWidget *> controls{body->changeButton(), body->graceSlider(), body->reminderSwitch(),
                                    body->reminderTimeButton()};
    // Starting at -1 lets one check cover both faults: a control never reached has index -1, which
    // is not greater, and one reached too early has an index below the last.
    qsizetype at = -1;
    for (QWidget *control : controls) {
        const qsizetype found = reached.indexOf(control);
        EXPECT_GT(found, at) << qPrintable(control->objectName());
        at = std::max(at, found);
        EXPECT_FALSE(control->accessibleName().isEmpty()) << qPrintable(control->objectName());
    }
    // Space on the switch turns the reminder off.
    body->reminderSwitch()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(body->reminderSwitch(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(rig.settings->get(SettingKeys::journalRemind).isEmpty());
}

TEST_F(JournalSettingsTest, TheLockRowSaysHowTheJournalIsLocked)
{
    EXPECT_EQ(body->lockRow()->subtitleView()->text(),
              QStringLiteral("Not set up yet (you will be asked when you open the journal)"));
    // The same card goes through all three states without a rebuild, so its row has to follow the
    // settings as they change.
    runTask(rig.secrets->completeJournalSetup(QStringLiteral("own"), 6, QStringLiteral("123456")));
    settle();
    EXPECT_EQ(body->lockRow()->subtitleView()->text(), QStringLiteral("Separate 6-digit PIN"));
    runTask(rig.secrets->completeJournalSetup(QStringLiteral("app")));
    settle();
    EXPECT_EQ(body->lockRow()->subtitleView()->text(), QStringLiteral("Uses your app PIN"));
}

TEST_F(JournalSettingsTest, NotSetUpChangeOpensTheSheetAtOnceAndAppPinSetsItUp)
{
    // The choice to use the app PIN is offered here because there is one; the test without an app
    // PIN gets two choices.
    runTask(rig.secrets->setPin(QStringLiteral("4711")));
    settle();
    Flow flow(body->changeLock());
    settle();
    EXPECT_EQ(pinDialog(), nullptr);
    EXPECT_EQ(sheetChoices(), (QStringList{QStringLiteral("Use my app PIN"), QStringLiteral("Separate PIN · 4 digits"),
                                           QStringLiteral("Separate PIN · 6 digits")}));
    choose(QStringLiteral("Use my app PIN"));
    ASSERT_TRUE(flow.done);
    EXPECT_TRUE(rig.settings->get(SettingKeys::journalSetup));
    EXPECT_EQ(rig.settings->get(SettingKeys::journalMode), QStringLiteral("app"));
    EXPECT_EQ(snack(), QStringLiteral("Journal lock updated"));
    EXPECT_EQ(body->lockRow()->subtitleView()->text(), QStringLiteral("Uses your app PIN"));
}

TEST_F(JournalSettingsTest, InModeAppTheCurrentPinIsTheAppPinOnFourDigits)
{
    runTask(rig.secrets->setPin(QStringLiteral("4711")));
    runTask(rig.secrets->completeJournalSetup(QStringLiteral("app")));
    settle();
    {
        Flow flow(body->changeLock());
        settle();
        ASSERT_NE(pinDialog(), nullptr);
        EXPECT_EQ(pinDialog()->titleView()->text(), QStringLiteral("Enter your current journal PIN"));
        EXPECT_EQ(pinDialog()->pad()->length(), 4);
        enter(QStringLiteral("1234"));
        // One wrong PIN ends the flow instead of asking again, so the right PIN below needs a flow
        // of its own.
        EXPECT_TRUE(flow.done);
        EXPECT_EQ(snack(), QStringLiteral("That PIN is not right."));
        EXPECT_TRUE(sheetChoices().isEmpty());
    }
    dropSnack();
    Flow flow(body->changeLock());
    settle();
    enter(QStringLiteral("4711"));
    EXPECT_EQ(sheetChoices().size(), 3);
    // Closing the sheet changes nothing.
    Navigator::close(rig.navigator->topOverlay()->findChild<GroupedList *>());
    settle();
    // Closing the sheet has to end the task too, or it would wait for a choice for ever.
    EXPECT_TRUE(flow.done);
    EXPECT_EQ(rig.settings->get(SettingKeys::journalMode), QStringLiteral("app"));
}

TEST_F(JournalSettingsTest, ASeparatePinIsTypedTwiceAlikeAndThenOpensTheJournal)
{
    runTask(rig.secrets->setPin(QStringLiteral("4711")));
    runTask(rig.secrets->completeJournalSetup(QStringLiteral("app")));
    settle();
    Flow flow(body->changeLock());
    settle();
    enter(QStringLiteral("4711"));
    choose(QStringLiteral("Separate PIN · 6 digits"));
    ASSERT_NE(pinDialog(), nullptr);
    EXPECT_EQ(pinDialog()->titleView()->text(), QStringLiteral("Choose a 6-digit PIN"));
    EXPECT_EQ(pinDialog()->pad()->length(), 6);
    enter(QStringLiteral("123456"));
    EXPECT_EQ(pinDialog()->titleView()->text(), QStringLiteral("Type it again to confirm"));
    enter(QStringLiteral("654321"));
    // A second PIN that differs sends the same flow back to its first step, with the dialog still
    // open and the old mode still stored.
    EXPECT_EQ(snack(), QStringLiteral("Those PINs didn't match. Try again."));
    ASSERT_NE(pinDialog(), nullptr);
    EXPECT_EQ(pinDialog()->titleView()->text(), QStringLiteral("Choose a 6-digit PIN"));
    EXPECT_EQ(rig.settings->get(SettingKeys::journalMode), QStringLiteral("app"));
    // Clears the mismatch message so that the last check of the bar reads the one about the
    // update.
    dropSnack();
    enter(QStringLiteral("246810"));
    enter(QStringLiteral("246810"));
    ASSERT_TRUE(flow.done);
    EXPECT_EQ(rig.settings->get(SettingKeys::journalMode), QStringLiteral("own"));
    EXPECT_EQ(rig.settings->journalPinLen(), 6);
    EXPECT_TRUE(rig.secrets->checkJournalPin(QStringLiteral("246810")));
    // In mode "own" the app PIN no longer opens the journal.
    EXPECT_FALSE(rig.secrets->checkJournalPin(QStringLiteral("4711")));
    EXPECT_EQ(snack(), QStringLiteral("Journal lock updated"));
    EXPECT_EQ(body->lockRow()->subtitleView()->text(), QStringLiteral("Separate 6-digit PIN"));
}

TEST_F(JournalSettingsTest, WithoutAppPinOrQuestionASeparatePinAsksTheQuestionAndCancelKeepsAll)
{
    Flow flow(body->changeLock());
    settle();
    EXPECT_EQ(sheetChoices(),
              (QStringList{QStringLiteral("Separate PIN · 4 digits"), QStringLiteral("Separate PIN · 6 digits")}));
    choose(QStringLiteral("Separate PIN · 4 digits"));
    enter(QStringLiteral("2468"));
    enter(QStringLiteral("2468"));
    // The question comes after the PIN has been typed twice but before anything is stored, so
    // closing it leaves neither the setup mark nor a PIN hash behind.
    RecoveryQuestion *question = rig.top<RecoveryQuestion>();
    ASSERT_NE(question, nullptr);
    Navigator::close(question);
    settle();
    EXPECT_TRUE(flow.done);
    EXPECT_FALSE(rig.settings->get(SettingKeys::journalSetup));
    EXPECT_TRUE(rig.settings->get(SettingKeys::journalPinHash).isEmpty());
}

TEST_F(JournalSettingsTest, WrongCurrentPinsEarnTheLocksWaitWhichOutlivesARestart)
{
    runTask(rig.secrets->completeJournalSetup(QStringLiteral("own"), 4, QStringLiteral("2468")));
    settle();
    auto wrongTry = [this] {
        Flow flow(body->changeLock());
        settle();
        enter(QStringLiteral("0000"));
        EXPECT_TRUE(flow.done);
        dropSnack();
    };
    // The first freeMisses wrong tries cost nothing; the one after them starts the wait.
    for (int i = 0; i < LockDelay::freeMisses + 1; ++i)
        wrongTry();
    // A new object over the same settings sees the wait, so it is kept in the settings and not in
    // the card. That is why it survives the restart below.
    LockDelay delay(*rig.settings, rig.wall);
    EXPECT_TRUE(delay.isWaiting());

    rig.restartSettings();
    build();
    // The right PIN is not even checked while the wait is on.
    {
        Flow flow(body->changeLock());
        settle();
        enter(QStringLiteral("2468"));
        EXPECT_TRUE(flow.done);
        EXPECT_EQ(snack(), QStringLiteral("Try again in 1 second."));
        EXPECT_TRUE(sheetChoices().isEmpty());
    }
    dropSnack();
    // Moves the clock the delay is measured on by the whole first wait, after which the PIN is
    // checked again.
    rig.wall.advance(LockDelay::firstWaitMs);
    Flow flow(body->changeLock());
    settle();
    enter(QStringLiteral("2468"));
    EXPECT_EQ(sheetChoices().size(), 2);
    // The right PIN wipes the count, so later mistakes start again with the free ones.
    EXPECT_EQ(LockDelay(*rig.settings, rig.wall).misses(), 0);
    // Closes the sheet so that the task can finish while its Flow still exists.
    Navigator::close(rig.navigator->topOverlay()->findChild<GroupedList *>());
    settle();
}

TEST_F(JournalSettingsTest, TheReminderSwitchPicksATimeAndOffClearsIt)
{
    EXPECT_FALSE(body->reminderSwitch()->isChecked());
    EXPECT_EQ(body->reminderRow()->subtitleView()->text(), QStringLiteral("Off"));
    // Asks whether the row would show if the card did, so the answer does not depend on the
    // window.
    EXPECT_FALSE(body->reminderTimeRow()->isVisibleTo(body));

    // Switched on and the picker cancelled: still off.
    body->reminderSwitch()->click();
    settle();
    TimePicker *picker = rig.top<TimePicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->field()->time(), QTime(21, 0));
    QTest::keyClick(picker, Qt::Key_Escape);
    settle();
    // The click had already turned the switch on; with no time picked it has to go back to match
    // the empty setting.
    EXPECT_FALSE(body->reminderSwitch()->isChecked());
    EXPECT_TRUE(rig.settings->get(SettingKeys::journalRemind).isEmpty());

    body->reminderSwitch()->click();
    settle();
    picker = rig.top<TimePicker>();
    ASSERT_NE(picker, nullptr);
    picker->field()->setTime(QTime(7, 5));
    picker->accept();
    settle();
    // Stored as text with leading zeros, so 7:05 becomes "07:05"; an empty text means the reminder
    // is off.
    EXPECT_EQ(rig.settings->get(SettingKeys::journalRemind), QStringLiteral("07:05"));
    EXPECT_TRUE(body->reminderSwitch()->isChecked());
    EXPECT_EQ(body->reminderRow()->subtitleView()->text(), QStringLiteral("Every day at 07:05"));
    EXPECT_TRUE(body->reminderTimeRow()->isVisibleTo(body));
    EXPECT_EQ(body->reminderTimeButton()->text(), QStringLiteral("07:05"));

    // Switching off needs no picker: the stored time is cleared, and its row goes with it.
    body->reminderSwitch()->click();
    settle();
    EXPECT_TRUE(rig.settings->get(SettingKeys::journalRemind).isEmpty());
    EXPECT_FALSE(body->reminderTimeRow()->isVisibleTo(body));
}

TEST(JournalSettingsPageTest, ThePageHoldsTheCardUnderItsTitle)
{
    LockRig rig;
    auto *page = new JournalSettingsPage(*rig.settings, *rig.secrets, rig.sound.get(), rig.wall);
    rig.navigator->setRootPage(page);
    rig.advance(400);
    EXPECT_EQ(page->accessibleName(), QStringLiteral("Journal settings"));
    ASSERT_NE(page->body(), nullptr);
    EXPECT_TRUE(page->body()->isVisibleTo(page));
    EXPECT_LE(page->body()->width(), 720);
}

} // namespace zelmo

namespace zelmo {

TEST(JournalSettingsSection, TheSettingsPageShowsItBetweenAppearanceAndHabitsAndKeepsItThroughRebuilds)
{
    ShellRig rig(QSize(800, 900), 0);
    auto *page = new SettingsScreen(*rig.services.settings, *rig.services.secrets, *rig.services.lock,
                                    *rig.services.data);
    rig.navigator->push(page);
    rig.advance(400);
    GroupedList *journal = page->group(QStringLiteral("Journal"));
    ASSERT_NE(journal, nullptr);
    ASSERT_NE(page->journalSection(), nullptr);
    EXPECT_TRUE(journal->isVisibleTo(page));
    QWidget *column = page->scrollArea()->widget();
    // Measures in the coordinates of the scrolled column, so groups with different parents can be
    // compared and the scroll position does not matter.
    const auto top = [column](QWidget *widget) { return widget->mapTo(column, QPoint(0, 0)).y(); };
    EXPECT_LT(top(page->group(QStringLiteral("Appearance"))), top(journal));
    EXPECT_LT(top(journal), top(page->group(QStringLiteral("Habits & money"))));

    // A write anywhere rebuilds the other rows; the journal's card stays,
    // with the slider where it was put.
    JournalSettingsBody *body = page->journalSection();
    // Position 5 stands for 10 minutes, the value expected in the settings below.
    body->graceSlider()->setValue(5);
    rig.advance(400);
    EXPECT_EQ(rig.services.settings->get(SettingKeys::journalGrace), 10);
    // Counted after the slider's own write has settled, so a higher number later comes from the
    // reminder write.
    const int builds = page->builds();
    runTask(rig.services.settings->set(QStringLiteral("journalRemind"), QStringLiteral("06:45")));
    rig.advance(400);
    EXPECT_GT(page->builds(), builds);
    // The same pointer proves the card was kept and not made anew with equal values. Its reminder
    // row still shows the new time, so the kept card follows the settings by itself.
    EXPECT_EQ(page->journalSection(), body);
    EXPECT_EQ(body->graceSlider()->value(), 5);
    EXPECT_EQ(body->reminderRow()->subtitleView()->text(), QStringLiteral("Every day at 06:45"));
}

} // namespace zelmo
