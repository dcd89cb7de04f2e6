/*
 * Checks the voice recorder's sheet and the files it writes. The fixture's open() starts
 * recordVoice() and keeps its result in an Outcome, the test then acts on the sheet through its
 * buttons, keys or the navigator, and the outcome tells whether a path came back. Recording needs
 * a sound input, so those tests first ask for the private sound server and skip if there is none.
 * Two kinds of time are in use: advance() moves the sheet along, while listen() lets real time
 * pass so that sound is captured.
 */
#include "audio_probe.h"
#include "journal/recorder_sheet.h"
#include "journal/voice_file.h"
#include "sound_server.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/navigator.h"
#include "widgets/overlay.h"

#include <QAbstractButton>
#include <QAudioOutput>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// The flag tells two empty results apart: no path with done set means the sheet closed without a
// take, and no path without it means the sheet is still open.
struct Outcome {
    std::optional<QString> path;
    bool done = false;
};

// Both parameters are taken by value so that they live in the coroutine's frame. The caller
// returns long before the sheet closes, and a reference would dangle by then.
QCoro::Task<> keep(QCoro::Task<std::optional<QString>> task, std::shared_ptr<Outcome> outcome)
{
    outcome->path = co_await std::move(task);
    outcome->done = true;
}

// Real time passes with the event loop running: the sound arrives as it is
// made.
void listen(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Waiting in short steps keeps events flowing, which a plain sleep would block.
    while (timer.elapsed() < ms)
        QTest::qWait(20);
}

// A file that cannot be opened gives an empty array, so comparing the result with the expected
// bytes fails.
QByteArray head(const QString &path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// The recorder's sheet in a window's navigator, writing into a private
// folder of its own.
class RecorderSheetTest : public LookFixture {
protected:
    RecorderSheetTest() : navigator(new Navigator(window.get()))
    {
        window->resize(480, 640);
        navigator->resize(window->size());
        show();
    }

    // Opens the sheet; the outcome fills in once it closes.
    std::shared_ptr<Outcome> open(RecorderSheet::Options options)
    {
        auto outcome = std::make_shared<Outcome>();
        // The task is kept in a member because it is still waiting for the sheet when this
        // function returns.
        pending = keep(recordVoice(navigator, std::move(options)), outcome);
        advance(400);
        return outcome;
    }

    // Null once the sheet has closed, and also when the overlay on top is something else, so tests
    // assert on it before use.
    RecorderSheet *sheet() const
    {
        Overlay *top = navigator->topOverlay();
        return top ? top->findChild<RecorderSheet *>() : nullptr;
    }

    RecorderSheet::Options options(bool aac)
    {
        RecorderSheet::Options options;
        // Read at the time of the call, so the sound server has to be up before the options are
        // built.
        options.input = QMediaDevices::defaultAudioInput();
        options.aac = aac;
        options.dataDir = folder.path();
        return options;
    }

    QString scratch() const { return QDir(folder.path()).filePath(QStringLiteral("journal-temp")); }
    // A folder that does not exist gives an empty list as well, so this holds even when recording
    // never got as far as making one.
    QStringList leftOver() const { return QDir(scratch()).entryList(QDir::Files); }

    QTemporaryDir folder;
    Navigator *navigator;
    QCoro::Task<> pending;
};

} // namespace

TEST(RecorderTime, CountsMinutesAndTwoDigitSeconds)
{
    EXPECT_EQ(RecorderSheet::timeLabel(0), QStringLiteral("Recording  0:00"));
    // The argument is in whole seconds, unlike the milliseconds of AudioChip::fmt, and minutes run
    // on past 59 here too.
    EXPECT_EQ(RecorderSheet::timeLabel(65), QStringLiteral("Recording  1:05"));
    EXPECT_EQ(RecorderSheet::timeLabel(4500), QStringLiteral("Recording  75:00"));
}

TEST(VoiceFileEncoder, OpensAacLc)
{
    // Debian's FFmpeg carries its own AAC encoder; without it the recorder
    // writes WAV.
    EXPECT_TRUE(VoiceFile::aacAvailable());
    // The extension comes without a dot, while the TakeCase rows below include it for matching the
    // end of the path.
    EXPECT_EQ(VoiceFile::extension(true), QStringLiteral("m4a"));
    EXPECT_EQ(VoiceFile::extension(false), QStringLiteral("wav"));
}

// A file whose name is taken is refused, never written over.
TEST(VoiceFileEncoder, RefusesATakenName)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("voice_1.m4a"));
    QFile taken(path);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    EXPECT_ANY_THROW(VoiceFile::create(path));
    // The refusal must come before the file is opened for writing, or its contents would already
    // be cut off.
    EXPECT_EQ(head(path, 10), QByteArray("mine"));
}

struct TakeCase {
    bool aac;
    const char *extension;
    const char *container;
    const char *codec;
};

// TEST_P needs GetParam(), and the interface adds it to a fixture that already exists.
class RecordedTake : public RecorderSheetTest, public ::testing::WithParamInterface<TakeCase> {};

// A three-second take under the private sound server: the file the sheet
// hands back is finished, of the kind its name says, and three seconds long
// when every sample is decoded.
TEST_P(RecordedTake, StopAndSaveHandsBackTheWholeTake)
{
    QString why;
    if (!SoundServer::ensure(&why))
        GTEST_SKIP() << why.toStdString();
    const TakeCase &c = GetParam();
    ASSERT_FALSE(QMediaDevices::defaultAudioInput().isNull()) << "the private server's sine source";
    auto outcome = open(options(c.aac));
    RecorderSheet *shown = sheet();
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->showsError()) << shown->errorText().toStdString();
    EXPECT_EQ(shown->timeText(), QStringLiteral("Recording  0:00"));
    const QString writing = shown->path();
    EXPECT_TRUE(QFileInfo(writing).fileName().startsWith(QStringLiteral("voice_")));
    EXPECT_TRUE(writing.endsWith(QString::fromLatin1(c.extension)));
    EXPECT_EQ(QFileInfo(writing).absolutePath(), scratch());
    // On Unix, Qt reports the owner's rights and the current user's rights as separate flags, so
    // both sets are listed. Together they stand for mode 0700, with nothing for group or others.
    EXPECT_EQ(QFileInfo(scratch()).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)
        << "private to the user";

    // The length of the take comes from sound captured in real time, which is why this is not an
    // advance().
    listen(3000);
    QTest::mouseClick(shown->stopButton(), Qt::LeftButton);
    advance(500);
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->path.has_value());
    // The file is handed back under the name it was recorded to, without a rename at the end.
    EXPECT_EQ(*outcome->path, writing);

    const AudioProbe probe = AudioProbe::of(*outcome->path);
    // Only a part of the name is compared, since a container may be reported as a list of names,
    // as FFmpeg does for MP4.
    EXPECT_EQ(probe.container.contains(QString::fromLatin1(c.container)), true) << probe.container.toStdString();
    EXPECT_EQ(probe.codec, QString::fromLatin1(c.codec));
    EXPECT_EQ(probe.sampleRate, 44100);
    EXPECT_EQ(probe.channels, 2);
    EXPECT_NEAR(probe.seconds(), 3.0, 0.3);
    // And it plays back for as long, through Qt Multimedia as the chips do.
    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    player.setSource(QUrl::fromLocalFile(*outcome->path));
    QElapsedTimer playing;
    player.play();
    playing.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.mediaStatus() == QMediaPlayer::EndOfMedia; }, 8000))
        << player.errorString().toStdString();
    EXPECT_NEAR(player.duration(), 3000, 300);
    // Both lengths are needed: the player may state the right duration and still stop early, which
    // only the measured time shows.
    EXPECT_NEAR(playing.elapsed(), 3000, 500);

    const QByteArray bytes = head(*outcome->path, 12);
    if (c.aac) {
        // An MP4 file starts with a box of four size bytes, its type "ftyp" and then the brand, so
        // the check begins at byte 4. In a WAV file bytes 4 to 7 are a size, so they are left out
        // below.
        EXPECT_EQ(bytes.mid(4, 8), QByteArray("ftypM4A "));
    } else {
        EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
        EXPECT_EQ(bytes.mid(8, 4), QByteArray("WAVE"));
    }
}

INSTANTIATE_TEST_SUITE_P(Encoders, RecordedTake,
                         ::testing::Values(TakeCase{true, ".m4a", "mp4", "aac"},
                                           TakeCase{false, ".wav", "wav", "pcm_s16le"}));

TEST_F(RecorderSheetTest, CancelAndEscapeLeaveNoFile)
{
    QString why;
    if (!SoundServer::ensure(&why))
        GTEST_SKIP() << why.toStdString();
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        auto outcome = open(options(true));
        RecorderSheet *shown = sheet();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->timeText(), QStringLiteral("Recording  0:00"));
        // open() has already advanced 400, so this brings the take to 65 seconds in all, which the
        // label shows as 1:05.
        advance(65000 - 400);
        EXPECT_EQ(shown->timeText(), QStringLiteral("Recording  1:05"));
        listen(400);
        // Without this check the empty folder at the end would prove nothing, as there might never
        // have been a file to delete.
        ASSERT_TRUE(QFileInfo::exists(shown->path()));
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(shown->cancelButton(), Qt::LeftButton);
        advance(500);
        EXPECT_TRUE(outcome->done);
        EXPECT_FALSE(outcome->path.has_value());
        EXPECT_TRUE(leftOver().isEmpty()) << leftOver().join(u' ').toStdString();
    }
}

// A tap beside the sheet does not end the take.
TEST_F(RecorderSheetTest, ATapBesideTheSheetKeepsRecording)
{
    QString why;
    if (!SoundServer::ensure(&why))
        GTEST_SKIP() << why.toStdString();
    auto outcome = open(options(true));
    QTest::mouseClick(navigator->topOverlay(), Qt::LeftButton, {}, QPoint(10, 10));
    advance(500);
    EXPECT_FALSE(outcome->done);
    ASSERT_NE(sheet(), nullptr);
    // Cancelling ends the waiting task before the fixture is torn down.
    QTest::mouseClick(sheet()->cancelButton(), Qt::LeftButton);
    advance(500);
    EXPECT_TRUE(outcome->done);
}

// The lock's cover ends the take and hands over what was recorded.
TEST_F(RecorderSheetTest, TheLockEndsTheTakeAndKeepsIt)
{
    QString why;
    if (!SoundServer::ensure(&why))
        GTEST_SKIP() << why.toStdString();
    auto outcome = open(options(false));
    ASSERT_NE(sheet(), nullptr);
    listen(500);
    // Any widget will do as the cover; setting one is what ends the take, with no button pressed.
    navigator->setCover(new QWidget);
    advance(500);
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->path.has_value());
    // Half a second was recorded, and the lower bound of 0.3 leaves room for a slow start of the
    // input.
    EXPECT_GT(AudioProbe::of(*outcome->path).seconds(), 0.3);
    navigator->setCover(nullptr);
}

TEST_F(RecorderSheetTest, NoInputShowsTheErrorAndCloseGivesNothing)
{
    RecorderSheet::Options none = options(true);
    // A default QAudioDevice is null, which leads to the error without needing a sound server.
    none.input = QAudioDevice();
    auto outcome = open(none);
    RecorderSheet *shown = sheet();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->showsError());
    EXPECT_EQ(shown->errorText(), QStringLiteral("Microphone permission was not given."));
    EXPECT_TRUE(shown->closeButton()->isVisible());
    EXPECT_FALSE(shown->stopButton()->isVisible());
    // The close button must have the focus, so that the sheet can be left by keyboard alone.
    EXPECT_EQ(QApplication::focusWidget(), shown->closeButton());
    QTest::keyClick(shown->closeButton(), Qt::Key_Space);
    advance(500);
    EXPECT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->path.has_value());
    EXPECT_TRUE(leftOver().isEmpty());
}

// A folder that cannot be made private (a file stands in its way) stops the
// start with the reason.
TEST_F(RecorderSheetTest, AStartThatFailsSaysWhy)
{
    QString why;
    if (!SoundServer::ensure(&why))
        GTEST_SKIP() << why.toStdString();
    RecorderSheet::Options blocked = options(true);
    // This is the path scratch() names, so the sheet finds a file where it needs its folder. It
    // has to be there before open().
    QFile wall(QDir(folder.path()).filePath(QStringLiteral("journal-temp")));
    ASSERT_TRUE(wall.open(QIODevice::WriteOnly));
    wall.close();
    auto outcome = open(blocked);
    RecorderSheet *shown = sheet();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->showsError());
    // Only the beginning is fixed, because the reason after it depends on what failed.
    EXPECT_TRUE(shown->errorText().startsWith(QStringLiteral("Could not start recording: ")))
        << shown->errorText().toStdString();
    QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
    advance(500);
    EXPECT_FALSE(outcome->path.has_value());
}

} // namespace zelmo
