#pragma once

#include <QList>
#include <QString>

namespace zelmo {

// The tones a reminder can sound with. The setting "remindTone" stores the
// member name, which paired devices read too.
class ReminderTone {
public:
    enum Member { Carme, Rhea, Iapetus, Tethys, BellDing, UpChime };

    constexpr ReminderTone(Member member = Carme) : m_member(member) {}
    constexpr operator Member() const { return m_member; }

    // "carme", "rhea", "iapetus", "tethys", "bellDing", "upChime".
    QString name() const;
    // What the settings show: "Carme" ... "Bell ding", "Up chime".
    QString displayName() const;
    // The file stem: the name, but "bell_ding" and "up_chime".
    QString file() const;
    // The packaged asset, under ":/": "sounds/tones/<file>.mp3".
    QString asset() const;

    // The tone whose member name is the text; Carme for an empty text or
    // one that names no tone.
    static ReminderTone named(const QString &name);
    // Every tone, in the order the list offers them.
    static QList<ReminderTone> all();

private:
    Member m_member;
};

} // namespace zelmo
