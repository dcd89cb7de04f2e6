#include "services/settings_service.h"
#include "settings_haptics.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace zelmo {

TEST(SettingsHaptics, ServeTheWindowWhileTheyLast)
{
    QTemporaryDir dir;
    SettingsService settings;
    runTask(settings.init(dir.path()));
    QWidget window;
    auto *control = new QWidget(&window);
    {
        SettingsHaptics haptics(settings, &window);
        EXPECT_EQ(Haptics::of(control), &haptics);
        // A computer has no vibrator: both are quiet and never throw.
        haptics.done();
        haptics.win();
    }
    EXPECT_EQ(Haptics::of(control), nullptr);
}

} // namespace zelmo
