#pragma once

#include "services/reminder_tone.h"
#include "services/sfx.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>
#include <vector>

class QAudioOutput;
class QMediaPlayer;
class QSoundEffect;

namespace zelmo {

class SettingsService;

// The app's sounds: short effects after the user's actions while the
// setting "sounds" is on, the PIN pad's key clicks, and the reminder tone,
// which plays whatever "sounds" says. Players are made on first need and
// kept; nothing plays or loads before that, so an idle app holds no audio
// stream. No failure reaches the user: each is logged and the action goes
// on. Tests may derive a fake from it.
class SoundService {
public:
    static constexpr int keyPoolSize = 3;

    explicit SoundService(SettingsService &settings);
    virtual ~SoundService();

    // Phones set their audio context here; the computer has none to set.
    QCoro::Task<> init() { co_return; }
    virtual void play(Sfx effect);
    // Prepares the key clicks' players (while "sounds" is on).
    virtual QCoro::Task<> readyKeys();
    // Quick presses take the players in turn, so a click never waits for
    // the one before it to end.
    virtual void keyClick();
    // A new tone cuts off one still playing.
    virtual QCoro::Task<> playTone(ReminderTone tone);
    virtual QCoro::Task<> stopTone();

    // The packaged key click, under ":/".
    static QString keyAsset() { return QStringLiteral("sounds/key.wav"); }
    // The pool's player the last click used, none (-1) before the first.
    int lastKeyPlayer() const { return m_lastKey; }
    bool keysReady() const { return !m_keys.empty(); }
    // The asset the tone player was last given, empty before the first tone.
    QString toneAsset() const { return m_toneAsset; }

private:
    QSoundEffect &effect(Sfx effect);

    SettingsService &m_settings;
    std::array<std::unique_ptr<QSoundEffect>, sfxCount> m_effects;
    std::vector<std::unique_ptr<QSoundEffect>> m_keys;
    quint64 m_nextKey = 0;
    int m_lastKey = -1;
    std::unique_ptr<QAudioOutput> m_toneOutput;
    std::unique_ptr<QMediaPlayer> m_tone;
    QString m_toneAsset;
};

} // namespace zelmo
