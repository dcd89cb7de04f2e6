#include "services/reminder_tone.h"

namespace zelmo {

namespace {

struct ToneText {
    const char *name;
    const char *displayName;
};

constexpr ToneText kTones[] = {
    {"carme", "Carme"},   {"rhea", "Rhea"},          {"iapetus", "Iapetus"},
    {"tethys", "Tethys"}, {"bellDing", "Bell ding"}, {"upChime", "Up chime"},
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

ReminderTone ReminderTone::named(const QString &name)
{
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
