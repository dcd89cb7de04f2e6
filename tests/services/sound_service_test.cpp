/*
 * Checks that the bundled sounds can be decoded and that the sound service picks, prepares and
 * reuses its players as the settings ask. The asset tests load each file through the Qt multimedia
 * classes, then feed in junk to show that a failed load is noticed. The service tests run on the
 * settings fixture and read back which key player or tone was used last, so most need no audible
 * output. Key clicks depend on the sounds setting, while tones do not.
 */
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "settings_fixture.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTest>
#include <QUrl>

namespace zelmo {

namespace {

using SoundServiceTest = SettingsTest;

QStringList effectAssets()
{
    QStringList out{SoundService::keyAsset()};
    // Walks the enum by number, so the list follows the declaration order that the expected list
    // below spells out.
    for (int i = 0; i < sfxCount; ++i)
        out << sfxAsset(Sfx(i));
    return out;
}

QMediaPlayer::MediaStatus loaded(QMediaPlayer &player, const QUrl &source);

} // namespace

TEST(SoundAssets, EveryEffectAndTheKeyClickDecode)
{
    EXPECT_EQ(effectAssets(),
              (QStringList{QStringLiteral("sounds/key.wav"), QStringLiteral("sounds/income.wav"),
                           QStringLiteral("sounds/expense.wav"), QStringLiteral("sounds/all_done.wav"),
                           QStringLiteral("sounds/habit.wav"), QStringLiteral("sounds/page_turn.wav")}));
    for (const QString &asset : effectAssets()) {
        QSoundEffect effect;
        effect.setSource(QUrl(QStringLiteral("qrc:/") + asset));
        // The wait ends on an error as well as on success; the status check after it tells the two
        // apart.
        EXPECT_TRUE(QTest::qWaitFor([&effect] { return effect.status() != QSoundEffect::Loading; }, 5000));
        EXPECT_EQ(effect.status(), QSoundEffect::Ready) << asset.toStdString();
    }
}

namespace {

// One player for every source: the media back end crashes now and then
// when players come and go while their pipelines settle.
QMediaPlayer::MediaStatus loaded(QMediaPlayer &player, const QUrl &source)
{
    player.setSource(source);
    (void)QTest::qWaitFor(
        [&player] {
            return player.mediaStatus() == QMediaPlayer::LoadedMedia ||
                   player.mediaStatus() == QMediaPlayer::InvalidMedia;
        },
        10000);
    // After a timeout this is whatever state the player is stuck in, which equals neither expected
    // status and so fails the caller's check.
    return player.mediaStatus();
}

} // namespace

TEST(SoundAssets, EveryReminderToneDecodes)
{
    QMediaPlayer player;
    for (const ReminderTone tone : ReminderTone::all())
        EXPECT_EQ(loaded(player, QUrl(QStringLiteral("qrc:/") + tone.asset())), QMediaPlayer::LoadedMedia)
            << tone.asset().toStdString();
    // Bytes that are no sound do not load.
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("junk.mp3")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The bytes follow a fixed formula, starting 13, 151, so each run tries the same junk.
    QByteArray bytes(20000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + 13) % 251);
    junk.write(bytes);
    junk.close();
    EXPECT_EQ(loaded(player, QUrl::fromLocalFile(junk.fileName())), QMediaPlayer::InvalidMedia);
    // The pipeline is let go before the player.
    player.setSource(QUrl());
    QTest::qWait(50);
}

TEST_F(SoundServiceTest, WithSoundsUnsetOnlyTheToneSounds)
{
    SoundService sound(*settings);
    sound.keyClick();
    runTask(sound.readyKeys());
    EXPECT_FALSE(sound.keysReady());
    EXPECT_EQ(sound.lastKeyPlayer(), -1);
    // A name that matches no tone falls back to the carme tone.
    runTask(sound.playTone(ReminderTone::named(QStringLiteral("nothing like it"))));
    EXPECT_EQ(sound.toneAsset(), QStringLiteral("sounds/tones/carme.mp3"));
    // A second tone takes the same player, cutting the first off.
    runTask(sound.playTone(ReminderTone::Rhea));
    EXPECT_EQ(sound.toneAsset(), QStringLiteral("sounds/tones/rhea.mp3"));
    runTask(sound.stopTone());
}

TEST_F(SoundServiceTest, TheFirstClickPreparesThePoolAndQuickClicksTakeItsPlayersInTurn)
{
    set(QStringLiteral("sounds"), true);
    SoundService sound(*settings);
    sound.keyClick();
    EXPECT_TRUE(sound.keysReady());
    // The first click only prepares the pool, so no player has been used yet and the index is
    // still -1.
    EXPECT_EQ(sound.lastKeyPlayer(), -1);
    QList<int> used;
    for (int i = 0; i < 4; ++i) {
        sound.keyClick();
        used << sound.lastKeyPlayer();
    }
    // The pool has three players, so the fourth click comes back to player 0.
    EXPECT_EQ(used, (QList<int>{0, 1, 2, 0}));
}

TEST_F(SoundServiceTest, WithNoAudioOutputEachSoundLogsUnderItsTagAndStillGoesOn)
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this computer has an audio output";
    set(QStringLiteral("sounds"), true);
    SoundService sound(*settings);
    sound.play(Sfx::Habit);
    sound.keyClick();
    // The first click prepares the pool and this second one takes player 0, yet the keys tag must
    // appear in the log just once.
    sound.keyClick();
    runTask(sound.playTone(ReminderTone::Rhea));
    EXPECT_EQ(sound.lastKeyPlayer(), 0);
    EXPECT_EQ(sound.toneAsset(), QStringLiteral("sounds/tones/rhea.mp3"));
    runTask(sound.stopTone());
    for (const char *tag : {"services/sound_service:47", "services/sound_service:keys", "services/sound_service:tone"})
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled %1: ").arg(QLatin1String(tag))).size(), 1)
            << tag << "\n"
            << log.text().toStdString();
}

} // namespace zelmo
