/*
 * Pins the tones' order and their four spellings: stored name, label, file and asset path. Stored
 * names must turn back into the same tone, and unknown text gives the first one.
 */
#include "services/reminder_tone.h"

#include <gtest/gtest.h>

namespace zelmo {

TEST(ReminderTone, MembersInOrderWithTheirNames)
{
    QStringList names, shown;
    for (const ReminderTone tone : ReminderTone::all()) {
        names << tone.name();
        shown << tone.displayName();
        // A stored setting holds this name, so it has to lead back to its own tone.
        EXPECT_EQ(ReminderTone::named(tone.name()), tone);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("carme"), QStringLiteral("rhea"), QStringLiteral("iapetus"),
                                  QStringLiteral("tethys"), QStringLiteral("bellDing"), QStringLiteral("upChime")}));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Carme"), QStringLiteral("Rhea"), QStringLiteral("Iapetus"),
                                  QStringLiteral("Tethys"), QStringLiteral("Bell ding"), QStringLiteral("Up chime")}));
}

TEST(ReminderTone, FilesAndAssets)
{
    QStringList assets;
    for (const ReminderTone tone : ReminderTone::all())
        assets << tone.asset();
    EXPECT_EQ(assets,
              (QStringList{QStringLiteral("sounds/tones/carme.mp3"), QStringLiteral("sounds/tones/rhea.mp3"),
                           QStringLiteral("sounds/tones/iapetus.mp3"), QStringLiteral("sounds/tones/tethys.mp3"),
                           QStringLiteral("sounds/tones/bell_ding.mp3"), QStringLiteral("sounds/tones/up_chime.mp3")}));
    // The bare file name, without the folder and ending that asset() adds; "bellDing" becomes
    // "bell_ding".
    EXPECT_EQ(ReminderTone(ReminderTone::BellDing).file(), QStringLiteral("bell_ding"));
}

TEST(ReminderTone, AnythingElseIsTheFirstTone)
{
    // The match is exact: other capitals, a leading space, the file name or the label all miss and
    // give Carme, as a null string does.
    for (const QString &text : {QString(), QStringLiteral("Rhea"), QStringLiteral("bell_ding"),
                                QStringLiteral("Bell ding"), QStringLiteral(" rhea")})
        EXPECT_EQ(ReminderTone::named(text), ReminderTone::Carme) << text.toStdString();
}

} // namespace zelmo
