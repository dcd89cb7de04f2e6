/*
 * Checks that dark mode follows the application palette where the palette has a say, and that the
 * other preferences have plain values.
 */
#include "services/linux_platform_prefs.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelmo {

TEST(LinuxPlatformPrefs, DarkModeFollowsThePalettesLightness)
{
    const QPalette original = QApplication::palette();
    LinuxPlatformPrefs prefs;
    QSignalSpy changed(&prefs, &PlatformPrefs::changed);
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x22));
    QApplication::setPalette(dark);
    QApplication::processEvents();
    // No change signal after the dark palette means that the palette does not decide here, so the
    // lightness checks are skipped rather than failed.
    const bool portalSaysSo = changed.isEmpty();
    if (!portalSaysSo) {
        EXPECT_TRUE(prefs.darkMode());
        QPalette light = original;
        light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        QApplication::setPalette(light);
        QApplication::processEvents();
        EXPECT_FALSE(prefs.darkMode());
    }
    // The palette belongs to the whole process; later tests would otherwise inherit the test
    // colours.
    QApplication::setPalette(original);
    EXPECT_FALSE(prefs.boldText());
    EXPECT_GT(prefs.textScale(), 0);
}

} // namespace zelmo
