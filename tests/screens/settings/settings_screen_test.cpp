/*
 * Drives the settings page inside a shell rig, over real services and with a fake in place of the
 * file dialogs. The fixture stores a profile, builds the page and pushes it; a test then works a
 * row's control or dialog and waits until the write has come back through the worker and the page
 * has rebuilt its rows. Because a rebuild replaces the controls, tests look them up again by row
 * title after each change. The backup tests add to this a store with tasks and follow a zip from
 * the save dialog to the restore. Grouping and the suggested backup name are checked without the
 * fixture.
 */
#include "data/data_store.h"
#include "screens/home/shell_rig.h"
#include "screens/settings/reminder_tone_page.h"
#include "screens/settings/security_section.h"
#include "screens/settings/settings_ask_text.h"
#include "screens/settings/settings_backup.h"
#include "screens/settings/settings_file_chooser.h"
#include "screens/settings/settings_grouping.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/settings_swatches.h"
#include "screens/settings/update_row.h"
#include "services/computer_update.h"
#include "services/setting_keys.h"
#include "widgets/ask_question.h"
#include "widgets/day_wait.h"
#include "widgets/filled_button.h"
#include "widgets/grouped_list.h"
#include "widgets/list_row.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/reveal.h"
#include "widgets/segmented_control.h"
#include "widgets/switch_button.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zelmo {

namespace {

// Answers the file dialogs with the paths a test gives (empty: cancelled)
// and keeps what it was asked.
class FakeFileChooser : public SettingsFileChooser {
public:
    QString savePath;
    QString openPath;
    QStringList asked;
    QString suggested;

    QCoro::Task<QString> saveFile(QWidget *, QString title, QString suggestedName, QString extension) override
    {
        // Title and extension are kept as one string, so a backup shows up as "Save backup:zip"
        // and the order of the entries is the order of the calls.
        asked << title + QLatin1Char(':') + extension;
        suggested = suggestedName;
        const QString path = savePath;
        co_return path;
    }
    QCoro::Task<QString> openFile(QWidget *, QString title, QString extension) override
    {
        asked << title + QLatin1Char(':') + extension;
        const QString path = openPath;
        co_return path;
    }
};

class SettingsScreenTest : public ::testing::Test {
protected:
    // The profile is stored before the page is built, so the first build already shows the names.
    // The chooser is set before any row can be tapped, and the last advance gives the push time to
    // finish. The fixture keeps its own shared pointer to the chooser, so a test can change the
    // paths afterwards.
    explicit SettingsScreenTest(QSize size = QSize(800, 900)) : rig(size, 0)
    {
        runTask(settings().saveProfile(QStringLiteral("Asha Rao"), QStringLiteral("Asha")));
        page = new SettingsScreen(settings(), *rig.services.secrets, *rig.services.lock, *rig.services.data);
        page->setFileChooser(chooser);
        rig.navigator->push(page);
        rig.advance(400);
    }

    SettingsService &settings() { return *rig.services.settings; }

    // Searches the row as it stands now. A pointer got here goes stale with the next rebuild, so
    // fetch it again after a write. A missing row fails the test and gives null; a row without a T
    // gives null with no failure of its own, which is why callers check.
    template<typename T>
    T *control(const QString &title) const
    {
        QWidget *row = page->row(title);
        EXPECT_NE(row, nullptr) << title.toStdString();
        return row ? row->findChild<T *>() : nullptr;
    }

    // Settles until the condition holds (the writes go through the worker).
    bool until(const std::function<bool()> &condition)
    {
        // qWaitFor handles events between the checks, which lets the worker's results arrive, and
        // each check also moves the rig on by 20. The result is false if the condition still fails
        // after 5000 ms, so callers wrap it in an expectation.
        return QTest::qWaitFor(
            [&] {
                rig.advance(20);
                return condition();
            },
            5000);
    }

    // Emits the signal directly, so the row need not be scrolled into view. The cast is unchecked:
    // the title must belong to an existing ListRow.
    void tap(const QString &title) { Q_EMIT static_cast<ListRow *>(page->row(title))->tapped(); }

    // Looks in the topmost overlay alone and gives null both when none is open and when it holds
    // no T, so it can be polled while a dialog is on its way.
    template<typename T>
    T *dialog() const
    {
        Overlay *overlay = rig.navigator->topOverlay();
        return overlay ? overlay->findChild<T *>() : nullptr;
    }

    // Empty when no bar is showing, which lets a test check that nothing was said.
    QString barText() const
    {
        MessageBar *bar = rig.navigator->messages()->current();
        return bar ? bar->textView()->text() : QString();
    }

    // Clicks the middle of a segment, taking all segments as equally wide. With three segments
    // over 300 pixels, index 2 gives 300 * 5 / 6 = 250, the middle of the stretch from 200 to 300.
    // Multiplying before dividing keeps the integer rounding small.
    static void choose(SegmentedControl *segments, int index)
    {
        const int n = int(segments->labels().size());
        QTest::mouseClick(segments, Qt::LeftButton, {},
                          QPoint(segments->width() * (2 * index + 1) / (2 * n), segments->height() / 2));
    }

    ShellRig rig;
    std::shared_ptr<FakeFileChooser> chooser = std::make_shared<FakeFileChooser>();
    SettingsScreen *page = nullptr;
};

} // namespace

// The widgets serve just as distinct row pointers and are not shown. Every expected size is at
// least 1, since a marker with no row behind it is dropped along with its title.
TEST(SettingsGrouping, MarkersStartGroupsAndAMarkerWithoutRowsMakesNone)
{
    QWidget a, b, c;
    struct Case {
        const char *name;
        QList<SettingsItem> items;
        QStringList titles;
        QList<int> sizes;
    };
    // In the last case A collects a and b, "Empty" is followed at once by another marker and
    // vanishes, C collects c, and "Last" ends the list with nothing after it. That leaves the
    // titles A and C with the sizes 2 and 1.
    const QList<Case> cases{
        {"empty", {}, {}, {}},
        {"only markers", {SettingsItem::header("A"), SettingsItem::header("B")}, {}, {}},
        {"one each",
         {SettingsItem::header("A"), SettingsItem::of(&a), SettingsItem::header("B"), SettingsItem::of(&b)},
         {"A", "B"},
         {1, 1}},
        {"empty between",
         {SettingsItem::header("A"), SettingsItem::of(&a), SettingsItem::of(&b), SettingsItem::header("Empty"),
          SettingsItem::header("C"), SettingsItem::of(&c), SettingsItem::header("Last")},
         {"A", "C"},
         {2, 1}},
    };
    for (const Case &test : cases) {
        const QList<SettingsGroup> groups = groupSettings(test.items);
        QStringList titles;
        QList<int> sizes;
        for (const SettingsGroup &group : groups) {
            titles << group.title;
            sizes << int(group.rows.size());
        }
        EXPECT_EQ(titles, test.titles) << test.name;
        EXPECT_EQ(sizes, test.sizes) << test.name;
    }
}

TEST_F(SettingsScreenTest, TheSectionsComeInTheirOrderAsRevealedGroups)
{
    QStringList titles;
    for (GroupedList *group : page->groups())
        titles << group->headerView()->text();
    // No sound service has been set on the page here, so there is no security section to expect.
    EXPECT_EQ(titles, (QStringList{"Profile", "Appearance", "Habits & money", "Notifications", "Windows", "Data",
                                   "Help & info"}));
    for (GroupedList *group : page->groups()) {
        EXPECT_NE(qobject_cast<Reveal *>(group->parentWidget()), nullptr);
        EXPECT_EQ(group->dividerIndent(), 62);
    }
    EXPECT_EQ(page->title(), QStringLiteral("Settings"));
}

TEST_F(SettingsScreenTest, EachControlStoresItsSettingAndShowsItAfterTheRebuild)
{
    struct Case {
        QString row;
        std::function<void(QWidget *)> act;
        QString key;
        QVariant stored;
    };
    auto segment = [](int index) {
        return [index](QWidget *row) { choose(row->findChild<SegmentedControl *>(), index); };
    };
    // Emits activated by hand because setCurrentIndex does not send it: Qt keeps that signal for a
    // choice made by the user.
    auto menu = [](int index) {
        return [index](QWidget *row) { Q_EMIT row->findChild<QComboBox *>()->activated(index); };
    };
    auto flip = [](QWidget *row) { row->findChild<SwitchButton *>()->click(); };
    // The stored value is often not the index: segment 1 of the week start stores 7, and entry 3
    // of the snooze menu stores 60. For sounds and rings the expected value is the opposite of
    // what is stored while this list is built, before any case has run.
    const QList<Case> cases{
        {"Call me by", segment(1), SettingKeys::callMeBy, QStringLiteral("name")},
        {"Theme", segment(2), SettingKeys::themeMode, 2},
        {"Animations", segment(1), SettingKeys::motion, 1},
        {"Week starts on", segment(1), SettingKeys::weekStart, 7},
        {"Currency symbol", menu(2), SettingKeys::currency, QStringLiteral("€")},
        {"Snooze length", menu(3), SettingKeys::snooze, 60},
        {"Sounds", flip, SettingKeys::sounds, !settings().get(SettingKeys::sounds)},
        {"Progress and weekly summary on Today", flip, SettingKeys::rings, !settings().get(SettingKeys::rings)},
        {"Hide reminder details", flip, SettingKeys::hideNotif, true},
        {"Follow-up reminders", flip, SettingKeys::followups, false},
        {"Keep running in the system tray when closed", flip, SettingKeys::tray, false},
        {"Start at login", flip, SettingKeys::startup, true},
    };
    for (const Case &test : cases) {
        // Taken before the control is worked, so that the wait below can tell the rebuild this
        // case causes from earlier ones.
        const int builds = page->builds();
        ASSERT_NE(page->row(test.row), nullptr) << test.row.toStdString();
        test.act(page->row(test.row));
        // Both parts are needed: the value can be in the store before the page has rebuilt, and
        // the checks below would then read the old row.
        EXPECT_TRUE(until([&] { return settings().setting(test.key) == test.stored && page->builds() > builds; }))
            << test.row.toStdString() << " stored " << settings().setting(test.key).toString().toStdString();
        // The rebuilt row shows what was stored.
        QWidget *row = page->row(test.row);
        ASSERT_NE(row, nullptr);
        if (auto *box = row->findChild<QComboBox *>()) {
            // These are the entries the two menu cases picked: 3 for the snooze length and 2 for
            // the currency.
            EXPECT_EQ(box->currentIndex(), test.row == "Snooze length" ? 3 : 2) << test.row.toStdString();
        } else if (auto *button = row->findChild<SwitchButton *>()) {
            EXPECT_EQ(button->isChecked(), test.stored.toBool()) << test.row.toStdString();
        } else if (auto *segments = row->findChild<SegmentedControl *>()) {
            // The segment cases pick index 1 or 2, so anything but 0 shows that the row has left
            // its first segment.
            EXPECT_NE(segments->currentIndex(), 0) << test.row.toStdString();
        }
    }
}

TEST_F(SettingsScreenTest, ACurrencyOutsideTheFiveShowsRupeeAndChoosingItStoresRupee)
{
    // This symbol has no entry in the menu, so the box has to fall back to one that does.
    runTask(settings().set(SettingKeys::currency, QStringLiteral("₩")));
    rig.advance(20);
    auto *box = control<QComboBox>(QStringLiteral("Currency symbol"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("₹  Rupee"));
    // The box already shows rupee, so its index does not change. The choice must still be stored,
    // or the user could not replace the foreign symbol with the one on display.
    Q_EMIT box->activated(0);
    EXPECT_TRUE(until([&] { return settings().value(SettingKeys::currency) == QStringLiteral("₹"); }));
}

TEST_F(SettingsScreenTest, TheAccentCheckFollowsTheStoredNumberExactly)
{
    // The swatches run from 0 to 7. For 8, -1 and 12 no index equals the stored number, so none
    // may be checked: the number is neither clamped nor wrapped round to a valid swatch.
    for (int stored : {0, 3, 7, 8, -1, 12}) {
        runTask(settings().set(SettingKeys::accent, stored));
        rig.advance(20);
        // Looked up on every pass, because the write before it may have rebuilt the row.
        auto *swatches = control<SettingsSwatches>(QStringLiteral("Accent colour"));
        ASSERT_NE(swatches, nullptr);
        ASSERT_EQ(swatches->swatches().size(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(swatches->swatches()[i]->isChecked(), i == stored) << stored << " at " << i;
    }
    control<SettingsSwatches>(QStringLiteral("Accent colour"))->swatches()[5]->click();
    EXPECT_TRUE(until([&] { return settings().value(SettingKeys::accent) == 5; }));
}

TEST_F(SettingsScreenTest, NamesAreStoredTrimmedAndBlanksOrCancelChangeNothing)
{
    struct Case {
        QString row;
        QString typed;
        bool save;
        QString name;
        QString nickname;
    };
    // The cases build on each other: the names stored by one are the starting point of the next. "
    // Mina Das  " is stored as "Mina Das", and the blank entry after it has to leave exactly that
    // in place. "Nobody" is typed but cancelled, so "Mi" from the case before stays.
    const QList<Case> cases{
        {"Name", "  Mina Das  ", true, "Mina Das", "Asha"}, {"Name", "   ", true, "Mina Das", "Asha"},
        {"Nickname", " Mi ", true, "Mina Das", "Mi"},       {"Nickname", "Nobody", false, "Mina Das", "Mi"},
        {"Nickname", "", true, "Mina Das", "Mi"},
    };
    for (const Case &test : cases) {
        tap(test.row);
        // Gives the dialog time to open before its focus is checked.
        rig.advance(300);
        auto *ask = dialog<SettingsAskText>();
        ASSERT_NE(ask, nullptr) << test.row.toStdString();
        EXPECT_EQ(ask->titleView()->text(), test.row == "Name" ? QStringLiteral("Your name") : test.row);
        // The field starts out with the stored value, which for later cases is the one an earlier
        // case left there.
        EXPECT_EQ(ask->field()->text(),
                  test.row == "Name" ? settings().get(SettingKeys::name) : settings().get(SettingKeys::nickname));
        EXPECT_TRUE(ask->field()->hasFocus());
        ask->field()->setText(test.typed);
        if (test.save)
            ask->saveButton()->click();
        else
            ask->cancelButton()->click();
        EXPECT_TRUE(until([&] { return rig.navigator->topOverlay() == nullptr; }));
        // A blank or cancelled entry changes nothing that could be waited for, so a short fixed
        // wait gives an unwanted write the chance to show up.
        rig.advance(50);
        EXPECT_EQ(settings().get(SettingKeys::name), test.name) << test.typed.toStdString();
        EXPECT_EQ(settings().get(SettingKeys::nickname), test.nickname) << test.typed.toStdString();
    }
}

TEST_F(SettingsScreenTest, TheGreetingPreviewFollowsCallMeByAndTheDialogStoresItTrimmed)
{
    auto subtitle = [this] {
        return static_cast<ListRow *>(page->row("Lock screen greeting"))->subtitleView()->text();
    };
    // The braces are escaped because the subtitle shows the raw template first and the filled-in
    // preview after it. The lone dot stands for the one character between the two, and the choice
    // of day parts leaves the hour of the run open.
    const QRegularExpression nick(QStringLiteral("^Good \\{time\\}, \\{call\\}.Preview: Good (morning|afternoon|"
                                                 "evening), Asha$"));
    EXPECT_TRUE(nick.match(subtitle()).hasMatch()) << subtitle().toStdString();
    // With "name" the {call} part becomes the full name, so the preview ends in "Asha Rao" where
    // it had "Asha".
    runTask(settings().set(SettingKeys::callMeBy, QStringLiteral("name")));
    rig.advance(20);
    EXPECT_TRUE(subtitle().endsWith(QStringLiteral(", Asha Rao"))) << subtitle().toStdString();

    tap(QStringLiteral("Lock screen greeting"));
    rig.advance(300);
    auto *ask = dialog<SettingsAskText>();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->helpView()->text().startsWith(QStringLiteral("Use {time}")));
    ask->field()->setText(QStringLiteral("  Hi {name}  "));
    // Return in the field has to store the text just as the save button does. "  Hi {name}  " is
    // trimmed to "Hi {name}", which the preview then shows as "Hi Asha Rao".
    QTest::keyClick(ask->field(), Qt::Key_Return);
    EXPECT_TRUE(until([&] { return settings().value(SettingKeys::greeting) == QStringLiteral("Hi {name}"); }));
    EXPECT_TRUE(until([&] { return subtitle().endsWith(QStringLiteral("Preview: Hi Asha Rao")); }))
        << subtitle().toStdString();
}

TEST_F(SettingsScreenTest, ARebuildKeepsTheScrollPositionTheGroupsAndTheFocus)
{
    // The low window makes the page long enough to scroll. Without a range beyond 300 the scroll
    // bar would clamp the value set below, and the comparison after the rebuild would prove
    // nothing.
    rig.resize(QSize(800, 400));
    QScrollBar *bar = page->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 300);
    bar->setValue(300);
    const QList<GroupedList *> groups = page->groups();
    auto *sounds = control<SwitchButton>(QStringLiteral("Sounds"));
    sounds->setFocus(Qt::TabFocusReason);
    const int builds = page->builds();
    sounds->click();
    EXPECT_TRUE(until([&] { return page->builds() > builds; }));
    rig.advance(50);
    EXPECT_EQ(bar->value(), 300);
    // The group widgets themselves survive a rebuild; it is the controls in their rows that are
    // made anew, as the next check shows.
    EXPECT_TRUE(page->groups() == groups);
    auto *rebuilt = control<SwitchButton>(QStringLiteral("Sounds"));
    // Compares addresses only. The old button may be gone by now and must not be dereferenced.
    EXPECT_NE(rebuilt, sounds);
    EXPECT_TRUE(rebuilt->hasFocus());
}

TEST_F(SettingsScreenTest, WithTheSoundServiceTheSecuritySectionAndTheReminderSoundRowTakeTheirPlaces)
{
    EXPECT_EQ(page->securitySection(), nullptr);
    EXPECT_EQ(page->row(QStringLiteral("Reminder sound")), nullptr);
    page->setSoundService(rig.services.sound.get());
    rig.advance(400);
    ASSERT_NE(page->securitySection(), nullptr);
    // Between Habits & money and Notifications, in the page's column.
    const int security = page->securitySection()->mapTo(page, QPoint()).y();
    EXPECT_GT(security, page->group(QStringLiteral("Habits & money"))->mapTo(page, QPoint()).y());
    EXPECT_LT(security, page->group(QStringLiteral("Notifications"))->mapTo(page, QPoint()).y());
    EXPECT_TRUE(page->securitySection()->isVisible());
    auto *tone = static_cast<ListRow *>(page->row(QStringLiteral("Reminder sound")));
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(page->group(QStringLiteral("Notifications"))->rows().first(), tone);
    // No tone has been stored by the test up to here, so this is the name shown for the default.
    EXPECT_EQ(tone->trailingTextView()->text(), QStringLiteral("Carme"));
    tap(QStringLiteral("Reminder sound"));
    rig.advance(400);
    EXPECT_NE(qobject_cast<ReminderTonePage *>(rig.navigator->topPage()), nullptr);
    // A rebuild keeps the one section.
    runTask(settings().set(QStringLiteral("remindTone"), QStringLiteral("rhea")));
    // The tone page is still on top, so the settings page has to rebuild while it lies underneath.
    rig.advance(50);
    EXPECT_EQ(page->findChildren<SecuritySection *>().size(), 1);
    EXPECT_EQ(static_cast<ListRow *>(page->row(QStringLiteral("Reminder sound")))->trailingTextView()->text(),
              QStringLiteral("Rhea"));
}

TEST_F(SettingsScreenTest, TheSecurityCardLinesUpWithEveryOtherCard)
{
    page->setSoundService(rig.services.sound.get());
    rig.advance(400);
    ASSERT_NE(page->securitySection(), nullptr);
    GroupedList *security = page->securitySection()->group();
    // The card's rectangle in page coordinates, so that cards inside different parents can be
    // compared. Just the left edge and the width are used, as the cards stand below one another.
    auto cardOf = [this](GroupedList *group) {
        return QRect(group->card()->mapTo(page, QPoint()), group->card()->size());
    };
    const QRect card = cardOf(security);
    for (GroupedList *group : page->groups()) {
        const QRect other = cardOf(group);
        EXPECT_EQ(card.left(), other.left()) << group->headerView()->text().toStdString();
        EXPECT_EQ(card.width(), other.width()) << group->headerView()->text().toStdString();
    }
    EXPECT_EQ(security->dividerIndent(), page->groups().first()->dividerIndent());
}

TEST_F(SettingsScreenTest, AboutOpensItsRowsUnderItAndClosesAgain)
{
    EXPECT_EQ(page->row(QStringLiteral("Help & FAQ")), nullptr);
    tap(QStringLiteral("About"));
    rig.advance(20);
    QStringList titles;
    for (QWidget *row : page->group(QStringLiteral("Help & info"))->rows())
        titles << row->accessibleName();
    EXPECT_EQ(titles,
              (QStringList{"Share Zelmo", "About", "Help & FAQ", "Send feedback", "Rate Zelmo", "Privacy policy",
                           "Terms of use", "How to delete your data", "Third-party licences", "Zelmo version"}));
    tap(QStringLiteral("About"));
    rig.advance(20);
    // Closed again, the group is back to "Share Zelmo" and "About".
    EXPECT_EQ(page->group(QStringLiteral("Help & info"))->rows().size(), 2);

    // With the update check its row stands above the licences.
    ComputerUpdate::Parts parts;
    parts.site = QStringLiteral("http://127.0.0.1:9");
    // Lives on the stack of this test while the page outlasts the test body, so the page has to
    // let go of it before the end.
    ComputerUpdate update(settings(), parts);
    page->setUpdateCheck(&update);
    tap(QStringLiteral("About"));
    rig.advance(20);
    titles.clear();
    for (QWidget *row : page->group(QStringLiteral("Help & info"))->rows())
        titles << row->accessibleName();
    const qsizetype check = titles.indexOf(QStringLiteral("Check for updates"));
    ASSERT_GE(check, 0);
    // value() gives an empty string past the end of the list, so a check row in last place fails
    // here instead of reading out of range.
    EXPECT_EQ(titles.value(check + 1), QStringLiteral("Third-party licences"));
    EXPECT_NE(qobject_cast<UpdateRow *>(page->row(QStringLiteral("Check for updates"))), nullptr);
    // Must come before the update object goes out of scope, or the page would be left holding a
    // dangling pointer.
    page->setUpdateCheck(nullptr);
    tap(QStringLiteral("About"));
    rig.advance(20);
}

TEST(SettingsBackupName, TheSuggestedNameCarriesTheAppNameAndTheLocalMinute)
{
    // Built from a date and a time alone, a QDateTime is in local time. Single digits are padded:
    // 4 March, 7:05 becomes 20260304-0705, which keeps the names in order of time when sorted.
    const QDateTime at(QDate(2026, 3, 4), QTime(7, 5));
    EXPECT_EQ(SettingsBackup::suggestedName(QStringLiteral("Zelmo"), at),
              QStringLiteral("Zelmo-backup-20260304-0705.zip"));
    EXPECT_EQ(SettingsBackup::suggestedName(QStringLiteral("Mine"), QDateTime(QDate(2026, 12, 31), QTime(23, 59))),
              QStringLiteral("Mine-backup-20261231-2359.zip"));
}

// The flows end to end through the page, over a real store and a real zip.
class SettingsBackupTest : public SettingsScreenTest {
protected:
    void addTask(const QString &id, const QString &title) { runTask(rig.services.data->saveTask(Task(id, title))); }

    // Sorted, so that a comparison does not depend on the order in which the store hands out its
    // tasks.
    QStringList titles() const
    {
        QStringList out;
        for (const TaskPtr &task : rig.services.data->tasks())
            out << task->title;
        out.sort();
        return out;
    }

    // Answers the restore's question.
    void answer(bool restore)
    {
        // The question comes up some time after the tap, so it is waited for. A failing ASSERT
        // leaves this helper but not the test that called it.
        ASSERT_TRUE(until([&] { return dialog<QuestionDialog>() != nullptr; }));
        auto *question = dialog<QuestionDialog>();
        EXPECT_EQ(question->titleView()->text(), QStringLiteral("Restore backup?"));
        EXPECT_EQ(question->textView()->text(),
                  QStringLiteral("This replaces ALL current tasks, notes, files and settings."));
        (restore ? static_cast<QAbstractButton *>(question->confirmButton()) : question->cancelButton())->click();
    }

    // Waits for the message and for the wait page to be gone, since either may come first.
    // Checking the store or tapping again while the wait page is up would be too early.
    bool settled(const QString &message)
    {
        return until(
            [&] { return barText() == message && qobject_cast<DayWait *>(rig.navigator->topPage()) == nullptr; });
    }

    QString path(const QString &name) const { return rig.dir.filePath(name); }
};

TEST_F(SettingsBackupTest, ABackupAndItsRestoreGoThroughThePageWithTheWaitPage)
{
    addTask(QStringLiteral("t1"), QStringLiteral("Water the plants"));
    // Has to be set before the tap, because the chooser reads it at the moment it is asked.
    chooser->savePath = path(QStringLiteral("mine.zip"));
    tap(QStringLiteral("Back up everything"));
    EXPECT_TRUE(settled(QStringLiteral("Backup saved"))) << barText().toStdString();
    // The rest of the name holds the current minute and cannot be foretold here.
    EXPECT_TRUE(chooser->suggested.startsWith(QStringLiteral("Zelmo-backup-")));
    EXPECT_EQ(chooser->asked, QStringList{QStringLiteral("Save backup:zip")});
    const QFileInfo zip(chooser->savePath);
    ASSERT_TRUE(zip.exists()) << QDir(rig.dir.path()).entryList().join(",").toStdString();
    // The mask keeps the group's and the others' read and write bits. None may be set, since the
    // zip holds the user's data and is for the owner alone.
    EXPECT_EQ(zip.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // No partly written file may stay beside the finished zip.
    EXPECT_FALSE(QFileInfo::exists(chooser->savePath + QStringLiteral(".part")));

    // This task and the nickname change come after the backup, so the restore has to undo both: it
    // replaces what is there and does not merge.
    addTask(QStringLiteral("t2"), QStringLiteral("Call the bank"));
    runTask(settings().set(SettingKeys::nickname, QStringLiteral("Changed")));
    chooser->openPath = chooser->savePath;
    // Clears "Backup saved". With it still showing, the wait for any message below would be over
    // at once.
    rig.navigator->messages()->removeCurrent();
    tap(QStringLiteral("Restore from backup"));
    answer(true);
    // A quick restore may be through before the wait page is ever seen, so a message counts as
    // well.
    EXPECT_TRUE(until([&] { return qobject_cast<DayWait *>(rig.navigator->topPage()) != nullptr || barText() != ""; }));
    EXPECT_TRUE(settled(QStringLiteral("Backup restored")));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Water the plants")});
    EXPECT_EQ(settings().get(SettingKeys::nickname), QStringLiteral("Asha"));
}

TEST_F(SettingsBackupTest, CancellingAnyStepChangesNothingAndSaysNothing)
{
    addTask(QStringLiteral("t1"), QStringLiteral("Keep me"));
    // Both paths of the chooser are still empty, so each of these two flows ends at its file
    // dialog. Nothing follows that could be waited for, hence the fixed advances.
    tap(QStringLiteral("Back up everything"));
    rig.advance(100);
    tap(QStringLiteral("Restore from backup"));
    rig.advance(100);
    EXPECT_EQ(chooser->asked, (QStringList{QStringLiteral("Save backup:zip"), QStringLiteral("Choose backup:zip")}));

    // No such file exists. The question is asked all the same, so the file's contents play no part
    // before the user has agreed.
    chooser->openPath = path(QStringLiteral("some.zip"));
    tap(QStringLiteral("Restore from backup"));
    answer(false);
    rig.advance(300);
    EXPECT_EQ(rig.navigator->topOverlay(), nullptr);
    EXPECT_EQ(rig.navigator->topPage(), page);
    EXPECT_EQ(barText(), QString());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Keep me")});
}

TEST_F(SettingsBackupTest, AFileThatIsNoBackupChangesNothingAndSaysSo)
{
    addTask(QStringLiteral("t1"), QStringLiteral("Keep me"));
    // The name ends in .zip, so it takes the contents to tell that this is no backup.
    QFile text(path(QStringLiteral("notes.zip")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words");
    // Closing writes out the buffered text before the restore reads the file.
    text.close();
    chooser->openPath = text.fileName();
    tap(QStringLiteral("Restore from backup"));
    answer(true);
    EXPECT_TRUE(settled(QStringLiteral("Restore failed: Not a Zelmo backup")));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Keep me")});
    EXPECT_EQ(settings().get(SettingKeys::name), QStringLiteral("Asha Rao"));
}

TEST_F(SettingsBackupTest, AFailingWriteLeavesNoFileUnderTheChosenName)
{
    addTask(QStringLiteral("t1"), QStringLiteral("Keep me"));
    // The folder does not exist, so no file can be created at this path.
    chooser->savePath = path(QStringLiteral("missing-folder/mine.zip"));
    tap(QStringLiteral("Back up everything"));
    // The reason after the colon comes from the failure itself, so only the fixed start is
    // compared.
    EXPECT_TRUE(until([&] { return barText().startsWith(QStringLiteral("Backup failed: ")); }))
        << barText().toStdString();
    EXPECT_TRUE(until([&] { return qobject_cast<DayWait *>(rig.navigator->topPage()) == nullptr; }));
    EXPECT_FALSE(QFileInfo::exists(chooser->savePath));
    EXPECT_FALSE(QFileInfo::exists(chooser->savePath + QStringLiteral(".part")));
}

} // namespace zelmo
