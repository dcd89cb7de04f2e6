#pragma once

#include "core/day_keys.h"
#include "core/detach.h"
#include "data/habit_store.h"
#include "screens/tasks/task_rig.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "support/recording_haptics.h"
#include "support/temp_store.h"
#include "widgets/celebration_burst.h"
#include "widgets/effect_layer.h"
#include "widgets/haptics.h"
#include "widgets/party_popper.h"

#include <QTest>

namespace zelmo {

// The sound service with every effect it is asked to play in a log shared
// with the haptics.
class LoggedSound : public SoundService {
public:
    LoggedSound(SettingsService &settings, QStringList *log) : SoundService(settings), m_log(log) {}
    void play(Sfx) override { m_log->append(QStringLiteral("sound")); }

private:
    QStringList *m_log;
};

// A window with its navigator over a real data store, settings and habit
// store on a temporary folder; the store's clock stands at 09:30 on
// Saturday 14 March 2026 (Europe/Berlin). Sounds and haptics go to one log.
class HabitRig : public NavigatorFixture {
protected:
    explicit HabitRig(QSize size = QSize(420, 900))
        : NavigatorFixture(size), settings(t.clock), habits(*t.store, settings), haptics(&log), sound(settings, &log)
    {
        runTask(settings.init(t.folder));
        runTask(habits.load());
        Haptics::set(window.get(), &haptics);
    }
    ~HabitRig() override { Haptics::set(window.get(), nullptr); }

    static QDate today() { return QDate(2026, 3, 14); }

    static Habit habit(const char *id, const char *name, const char *type = "check", int target = 1)
    {
        Habit h(QString::fromLatin1(id), QString::fromUtf8(name));
        h.type = QString::fromLatin1(type);
        h.target = target;
        h.created = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
        return h;
    }

    HabitPtr add(const Habit &h)
    {
        runTask(habits.save(h));
        return stored(h.id);
    }

    HabitPtr stored(const QString &id) const
    {
        for (const HabitPtr &h : habits.habits())
            if (h->id == id)
                return h;
        return {};
    }
    HabitPtr stored(const char *id) const { return stored(QString::fromLatin1(id)); }

    int valueOf(const char *id, const QDate &day) const
    {
        const HabitPtr h = stored(id);
        return h ? habits.valueOn(*h, day) : -1;
    }

    // Until nothing of the habits is on its way to the database.
    void waitWritten(const char *id, const QDate &day = today())
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return !habits.isWriting(QString::fromLatin1(id), day);
            },
            10000));
        settle();
    }

    template<typename T>
    int effectsOf() const
    {
        int count = 0;
        for (QWidget *effect : navigator->effects()->effects())
            count += qobject_cast<T *>(effect) ? 1 : 0;
        return count;
    }

    TempStore t;
    SettingsService settings;
    HabitStore habits;
    QStringList log;
    RecordingHaptics haptics;
    LoggedSound sound;
};

} // namespace zelmo
