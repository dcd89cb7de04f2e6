/*
 * Drives the tone page by mouse and keyboard and compares three things: the stored setting, the
 * marked row and the calls made to the sound service. A recording service stands in for playback
 * and notes the calls in order. Tests prepare settings or window size first and then call open(),
 * which pushes the page and lets time pass before anything is read.
 */
#include "screens/settings/reminder_tone_page.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/text_view.h"

#include <QAccessible>
#include <QTemporaryDir>

namespace zelmo {

namespace {

class RecordingSound : public SoundService {
public:
    using SoundService::SoundService;
    QStringList calls;
    // The call is noted and the task ends without waiting for a sound; co_return is what makes the
    // body a coroutine.
    QCoro::Task<> playTone(ReminderTone tone) override
    {
        calls << QStringLiteral("play ") + tone.name();
        co_return;
    }
    QCoro::Task<> stopTone() override
    {
        calls << QStringLiteral("stop");
        co_return;
    }
};

class ReminderTonePageTest : public LookFixture {
protected:
    ReminderTonePageTest()
    {
        runTask(settings.init(dir.path()));
        navigator = new Navigator(window.get());
        window->resize(400, 700);
        navigator->resize(400, 700);
        navigator->setRootPage(new QWidget);
        show();
    }

    ReminderTonePage *open()
    {
        auto *page = new ReminderTonePage(settings, sound);
        navigator->push(page);
        advance(400);
        return page;
    }
    // Returns the marked rows, counted from zero, and on the way checks that the accessible state,
    // the visible check mark and isChecked() agree for each row.
    static QList<int> checked(const ReminderTonePage &page)
    {
        QList<int> out;
        for (int i = 0; i < 6; ++i) {
            QAccessibleInterface *row = QAccessible::queryAccessibleInterface(page.row(i));
            EXPECT_EQ(row->role(), QAccessible::RadioButton);
            EXPECT_EQ(row->state().checked, page.isChecked(i));
            EXPECT_EQ(page.checkMark(i)->isVisible(), page.isChecked(i)) << i;
            if (page.isChecked(i))
                out << i;
        }
        return out;
    }

    QTemporaryDir dir;
    // Declared after dir and before sound: the directory has to outlive the settings, and sound is
    // built from them.
    SettingsService settings;
    RecordingSound sound{settings};
    Navigator *navigator;
};

} // namespace

TEST_F(ReminderTonePageTest, ListsTheTonesWithTheChosenOneChecked)
{
    // A stored name that matches no tone falls back to the first row, so the page still shows one
    // choice.
    runTask(settings.set(SettingKeys::remindTone, QStringLiteral("no such tone")));
    ReminderTonePage *page = open();
    QStringList names;
    for (int i = 0; i < 6; ++i)
        names << page->row(i)->titleView()->text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Carme"), QStringLiteral("Rhea"), QStringLiteral("Iapetus"),
                                  QStringLiteral("Tethys"), QStringLiteral("Bell ding"), QStringLiteral("Up chime")}));
    EXPECT_EQ(checked(*page), QList<int>{0});
    EXPECT_EQ(page->note()->text(),
              QStringLiteral("Tap one to hear it. It is used for every reminder, also when Sounds is off."));
}

TEST_F(ReminderTonePageTest, ATapPlaysAndChoosesTheToneAndLeavingStopsIt)
{
    ReminderTonePage *page = open();
    QTest::mouseClick(page->row(4), Qt::LeftButton);
    advance(0);
    EXPECT_EQ(settings.reminderTone(), ReminderTone::BellDing);
    EXPECT_EQ(checked(*page), QList<int>{4});
    // By keyboard: Tab to a row, then Space.
    page->row(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->row(1), Qt::Key_Space);
    advance(0);
    EXPECT_EQ(settings.reminderTone(), ReminderTone::Rhea);
    EXPECT_EQ(checked(*page), QList<int>{1});
    // Changing from one tone to the next makes no stop call through the service; the list holds
    // just the two plays.
    EXPECT_EQ(sound.calls, (QStringList{QStringLiteral("play bellDing"), QStringLiteral("play rhea")}));

    QTest::keyClick(navigator, Qt::Key_Escape);
    advance(400);
    EXPECT_EQ(sound.calls.last(), QStringLiteral("stop"));
}

TEST_F(ReminderTonePageTest, TheListIsAtMost720PixelsWideAndCentred)
{
    window->resize(1280, 720);
    navigator->resize(1280, 720);
    ReminderTonePage *page = open();
    advance(0);
    // A row's own position is relative to its parent, so it is mapped to the page before the
    // centres are compared.
    const QRect row = QRect(page->row(0)->mapTo(page, QPoint(0, 0)), page->row(0)->size());
    EXPECT_LE(row.width(), 720);
    // Whole pixels need some room: a 720 wide row starting at 280 has its centre at 639, while
    // half of 1280 is 640.
    EXPECT_NEAR(row.center().x(), page->width() / 2, 2);
}

} // namespace zelmo
