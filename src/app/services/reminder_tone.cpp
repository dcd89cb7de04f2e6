/*
 * Gives each reminder tone its texts and finds a tone again from its stored name. The enum value
 * is the index into one table of texts, so the table's rows must stand in the order of the enum; a
 * row out of place would give a tone another tone's name and sound.
 */
#include "services/reminder_tone.h"

namespace zelmo {

namespace {

struct ToneText {
    const char *name;
    const char *displayName;
    const char *file;
};

constexpr ToneText kTones[] = {
    {"carme", "Carme", "carme"},
    {"rhea", "Rhea", "rhea"},
    {"iapetus", "Iapetus", "iapetus"},
    {"tethys", "Tethys", "tethys"},
    {"bellDing", "Bell ding", "bell_ding"},
    {"upChime", "Up chime", "up_chime"},
};

} // namespace

QString ReminderTone::name() const
{
    return QString::fromLatin1(kTones[m_member].name);
}

QString ReminderTone::displayName() const
{
    return QString::fromLatin1(kTones[m_member].displayName);
}

QString ReminderTone::file() const
{
    return QString::fromLatin1(kTones[m_member].file);
}

QString ReminderTone::asset() const
{
    return QStringLiteral("sounds/tones/") + file() + QStringLiteral(".mp3");
}

ReminderTone ReminderTone::named(const QString &name)
{
    // The match is exact and case-sensitive: "bellDing" gives BellDing, while "bell_ding" or
    // "Carme" matches no name and ends at the fallback below.
    for (const ReminderTone tone : all())
        if (tone.name() == name)
            return tone;
    return Carme;
}

QList<ReminderTone> ReminderTone::all()
{
    return {Carme, Rhea, Iapetus, Tethys, BellDing, UpChime};
}

} // namespace zelmo
