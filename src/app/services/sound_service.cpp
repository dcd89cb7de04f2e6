/*
 * Plays short effects, key clicks and reminder tones from packaged files, creating players when
 * first needed and reusing them afterwards. play() and keyClick() check the "sounds" setting on
 * every call, while playTone() skips that check. Effects have one player each, clicks rotate
 * through a small pool, and tones share a single media player. Load and playback errors, and a
 * missing output device, go to the diagnostics log instead of the caller.
 */
#include "services/sound_service.h"

#include "core/detach.h"
#include "core/diag.h"
#include "core/platform_error.h"
#include "data/log_tags.h"
#include "services/settings_service.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

namespace zelmo {

namespace {

QUrl assetUrl(const QString &asset)
{
    return QUrl(QStringLiteral("qrc:/") + asset);
}

// Logs a player's failure to load under the tag.
void logErrors(QSoundEffect &player, const QString &tag)
{
    // The player is also the connection's context, so the captured reference is never used after
    // the player is gone.
    QObject::connect(&player, &QSoundEffect::statusChanged, &player, [&player, tag] {
        if (player.status() == QSoundEffect::Error)
            Diag::quiet(tag, PlatformError(QStringLiteral("A sound could not be loaded"), player.source().toString()));
    });
}

// Without an output device Qt only warns and plays into nothing: the sound
// is still started (one may come), and the failure is logged under the tag.
void logIfNoOutput(const QString &tag)
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        Diag::quiet(tag,
                    PlatformError(QStringLiteral("There is no audio output to play on"), QStringLiteral("output")));
}

} // namespace

SoundService::SoundService(SettingsService &settings) : m_settings(settings) {}

SoundService::~SoundService() = default;

QSoundEffect &SoundService::effect(Sfx sfx)
{
    // The enum value is the index, so sfxCount must grow with every effect added to Sfx.
    std::unique_ptr<QSoundEffect> &player = m_effects[size_t(sfx)];
    if (!player) {
        player = std::make_unique<QSoundEffect>();
        // Connected before the source is set, so that an error raised while loading is not missed.
        logErrors(*player, LogTags::soundPlayer);
        player->setSource(assetUrl(sfxAsset(sfx)));
    }
    return *player;
}

void SoundService::play(Sfx sfx)
{
    if (!m_settings.get(SettingKeys::sounds))
        return;
    logIfNoOutput(LogTags::soundPlayer);
    QSoundEffect &player = effect(sfx);
    player.stop();
    player.play();
}

QCoro::Task<> SoundService::readyKeys()
{
    // A filled pool is left alone; a second call would otherwise grow it from three players to
    // six.
    if (!m_settings.get(SettingKeys::sounds) || !m_keys.empty())
        co_return;
    for (int i = 0; i < keyPoolSize; ++i) {
        auto player = std::make_unique<QSoundEffect>();
        logErrors(*player, LogTag::named("keys"));
        player->setSource(assetUrl(keyAsset()));
        m_keys.push_back(std::move(player));
    }
}

void SoundService::keyClick()
{
    if (!m_settings.get(SettingKeys::sounds))
        return;
    if (m_keys.empty()) {
        // This press only prepares the pool; the next one clicks.
        detach(readyKeys(), LogTag::named("keys"));
        return;
    }
    logIfNoOutput(LogTag::named("keys"));
    // With three players, successive clicks use 0, 1, 2, then 0 again.
    m_lastKey = int(m_nextKey++ % m_keys.size());
    QSoundEffect &player = *m_keys[size_t(m_lastKey)];
    player.stop();
    player.play();
}

QCoro::Task<> SoundService::playTone(ReminderTone tone)
{
    const QString asset = tone.asset();
    // QFile reads resources under ":/", while the player's URL needs "qrc:/"; both lead to the
    // same packaged file.
    if (!QFile::exists(QStringLiteral(":/") + asset)) {
        Diag::quiet(LogTag::named("tone"), PlatformError(QStringLiteral("The reminder tone is not packaged"), asset));
        co_return;
    }
    if (!m_tone) {
        m_toneOutput = std::make_unique<QAudioOutput>();
        m_tone = std::make_unique<QMediaPlayer>();
        // The player does not own the output. m_toneOutput is declared before m_tone, so the
        // player is destroyed first.
        m_tone->setAudioOutput(m_toneOutput.get());
        QObject::connect(m_tone.get(), &QMediaPlayer::errorOccurred, m_tone.get(),
                         [](QMediaPlayer::Error, const QString &text) {
                             Diag::quiet(LogTag::named("tone"),
                                         PlatformError(QStringLiteral("The reminder tone could not play"), text));
                         });
    }
    logIfNoOutput(LogTag::named("tone"));
    m_tone->stop();
    m_toneAsset = asset;
    m_tone->setSource(assetUrl(asset));
    m_tone->play();
}

QCoro::Task<> SoundService::stopTone()
{
    if (m_tone)
        m_tone->stop();
    co_return;
}

} // namespace zelmo
