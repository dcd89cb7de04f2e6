// Pictures of the reminder sound page with "Bell ding" chosen, wide and
// narrow, and with the keyboard's focus on a row.

#include "gallery.h"
#include "screens/settings/reminder_tone_page.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/aurora_background.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace zelmo {

namespace {

// A sound service that stays silent for the picture.
class SilentSound : public SoundService {
public:
    using SoundService::SoundService;
    QCoro::Task<> playTone(ReminderTone) override { co_return; }
    QCoro::Task<> stopTone() override { co_return; }
};

// Settings on a folder of their own, kept until the picture's window goes.
class ToneServices : public QObject {
public:
    ToneServices()
    {
        QCoro::Task<> open = settings.init(dir.path());
        QCoro::waitFor(open);
        QCoro::Task<> chosen = settings.set(SettingKeys::remindTone, QStringLiteral("bellDing"));
        QCoro::waitFor(chosen);
    }

    QTemporaryDir dir;
    SettingsService settings;
    SilentSound sound{settings};
};

QWidget *tones(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    navigator->setRootPage(new AuroraBackground(nullptr));
    auto *held = new ToneServices;
    held->setParent(window);
    auto *page = new ReminderTonePage(held->settings, held->sound);
    navigator->push(page);
    return navigator;
}

// Tab from the back button to the third row, as a keyboard user would.
void tabToThirdRow(ManualUiClock &clock, QWidget *scene)
{
    QApplication::setActiveWindow(scene->window());
    auto *page = scene->findChild<ReminderTonePage *>();
    page->row(0)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(page->row(0), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    clock.advance(500);
}

} // namespace

QList<Scene> reminderToneScenes()
{
    return {
        {QStringLiteral("reminder-tones-wide"), 1280, 720, tones, {}},
        {QStringLiteral("reminder-tones-narrow"), 400, 720, tones, {}},
        {QStringLiteral("reminder-tones-focus"), 400, 720, tones, tabToThirdRow},
    };
}

} // namespace zelmo
