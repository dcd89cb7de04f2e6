/*
 * Checks journal attachments from decoding to opening: scaled thumbnails, picture tiles and voice
 * chips, opening by click or key, asking for bytes that are not on this device, and emptying the
 * scratch folder. The fixture's helpers write a source file and attach it to the journal, and the
 * JournalMedia they return goes to a MediaThumb, an AudioChip or openMedia. Results are read back
 * from the widget, from the navigator's top overlay and message bar, and from the URLs the opener
 * has collected. Those URLs pile up in one list, so a test that opens several things clears it
 * before each.
 */
#include "data/journal_store.h"
#include "journal/audio_chip.h"
#include "journal/media_scratch.h"
#include "journal/media_thumb.h"
#include "journal/open_media.h"
#include "journal/thumb_decode.h"
#include "journal/voice_file.h"
#include "screens/files/file_image_viewer.h"
#include "sound_server.h"
#include "support/capturing_url_opener.h"
#include "support/look_fixture.h"
#include "support/media_files.h"
#include "support/temp_store.h"
#include "widgets/icon_button.h"
#include "widgets/links_out.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/overlay.h"
#include "widgets/text_view.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// A journal over a store in a temporary folder, and a window whose
// navigator shows what the media open, with a URL opener that keeps what it
// was asked to open.
class MediaTest : public LookFixture {
protected:
    // The window becomes the navigator's Qt parent. The page already exists here, because members
    // with initialisers are built in declaration order and it stands before the navigator.
    MediaTest() : navigator(new Navigator(window.get()))
    {
        window->resize(700, 700);
        navigator->resize(window->size());
        navigator->push(page);
        LinksOut::setOpener(window.get(), &opener);
        show();
    }
    // The window belongs to the base fixture and outlives this class's members, so the pointer to
    // the opener has to be taken back before the opener is destroyed.
    ~MediaTest() override { LinksOut::setOpener(window.get(), nullptr); }

    // Only the file on disk carries the prefix; attach() gives the journal the bare name, and that
    // is the name the messages show.
    QString source(const QString &name) const { return t.path(QStringLiteral("src-") + name); }

    JournalMedia attach(const QString &name, const QString &kind)
    {
        return runTask(journal.addMedia(source(name), kind, name));
    }
    // A failed write is reported but does not stop the helper, so a second failure from the attach
    // may follow it.
    JournalMedia picture(const QString &name, const QString &kind, QSize size, QColor colour)
    {
        EXPECT_TRUE(MediaFiles::picture(source(name), size, colour));
        return attach(name, kind);
    }
    JournalMedia file(const QString &name, const QString &kind, const QByteArray &bytes)
    {
        EXPECT_TRUE(MediaFiles::bytes(source(name), bytes));
        return attach(name, kind);
    }
    // The attachment's record stays, its bytes go: as if they were only on
    // the paired phone.
    JournalMedia elsewhere(const QString &name, const QString &kind)
    {
        // The 2048 bytes are what a later message shows as "2.0 KB", so changing the count changes
        // that text.
        const JournalMedia media = file(name, kind, QByteArray(2048, 'x'));
        QFile::remove(journal.fileOf(media));
        // An empty path from fileOf() is how the journal says that it has the record but not the
        // bytes. The tests for downloads rest on this.
        EXPECT_TRUE(journal.fileOf(media).isEmpty());
        return media;
    }

    // The page owns the tile and has no layout, so several tiles may lie on top of each other.
    // Clicks still reach the right one because QTest sends them to the widget it is given.
    MediaThumb *thumb(const JournalMedia &media, int size, std::function<void()> onRemove = {})
    {
        auto *made = new MediaThumb(journal, media, size, std::move(onRemove), page);
        made->show();
        return made;
    }
    // Waits for the tile's decode off the UI thread.
    static void loaded(MediaThumb *thumb)
    {
        // A video is waited for whatever its tile shows now, since it can show its symbol before a
        // frame has arrived. The result of the wait is ignored: after five seconds without the
        // signal the caller's own checks decide.
        if (thumb->shows() == MediaThumb::Shows::Loading || thumb->media().kind == QStringLiteral("video")) {
            QSignalSpy spy(thumb, &MediaThumb::loaded);
            spy.wait(5000);
        }
    }

    // Gives an empty string when no message is up, so a comparison with the expected text fails
    // without touching a null bar.
    QString message() const
    {
        MessageBar *bar = navigator->messages()->current();
        return bar ? bar->textView()->text() : QString();
    }

    // Has to stay above the journal, whose initialiser dereferences t.store.
    TempStore t;
    JournalStore journal{*t.store};
    QWidget *page = new QWidget;
    Navigator *navigator;
    CapturingUrlOpener opener;
};

// For a null image the point (0, 0) lies outside, and Qt returns an invalid colour, so the
// comparison fails without a crash.
QColor middleOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(ThumbDecode, DecodesScaledAtTheTilesWidth)
{
    // Both expected widths are 2.2 times the tile's side without the fraction: 96 gives 211.2 and
    // 56 gives 123.2.
    EXPECT_EQ(ThumbDecode::widthFor(96), 211);
    EXPECT_EQ(ThumbDecode::widthFor(56), 123);
    QTemporaryDir dir;
    const QString wide = dir.filePath(QStringLiteral("wide.jpg"));
    ASSERT_TRUE(MediaFiles::picture(wide, {4000, 3000}, Qt::red, "JPEG"));
    // The height follows the proportions: 211 * 3000 / 4000 is 158.25, which becomes 158.
    EXPECT_EQ(ThumbDecode::picture(wide, 211).size(), QSize(211, 158));
    const QString small = dir.filePath(QStringLiteral("small.png"));
    ASSERT_TRUE(MediaFiles::picture(small, {100, 50}, Qt::red));
    EXPECT_EQ(ThumbDecode::picture(small, 211).size(), QSize(100, 50)) << "never wider than it is";
    // A file that does not exist gives a null image and not an exception.
    EXPECT_TRUE(ThumbDecode::picture(dir.filePath(QStringLiteral("none.png")), 211).isNull());
}

TEST_F(MediaTest, TilesShowEveryKind)
{
    const JournalMedia photo = picture(QStringLiteral("sea.png"), QStringLiteral("photo"), {3000, 2000}, Qt::blue);
    const JournalMedia drawing = picture(QStringLiteral("drawing_1.png"), QStringLiteral("drawing"), {1400, 1050},
                                         Qt::yellow);
    ASSERT_TRUE(MediaFiles::video(source(QStringLiteral("clip.mp4")), 200));
    const JournalMedia video = attach(QStringLiteral("clip.mp4"), QStringLiteral("video"));
    // The name and kind say video but the bytes hold no frame, which leads to the symbol, while
    // the unreadable photo below leads to the broken state.
    const JournalMedia noFrames = file(QStringLiteral("odd.mp4"), QStringLiteral("video"), "not a video at all");
    const JournalMedia broken = file(QStringLiteral("bad.jpg"), QStringLiteral("photo"), "not a picture");
    const JournalMedia away = elsewhere(QStringLiteral("far.jpg"), QStringLiteral("photo"));

    // One row for each outcome a tile can settle on. The 211 and 123 are the decode widths for
    // tiles of 96 and 56. The video's 160 is below 211 and stays as it is, since a picture is not
    // enlarged.
    struct Case {
        const char *what;
        JournalMedia media;
        int size;
        MediaThumb::Shows shows;
        int width; // of the decoded picture, 0 for none
    } cases[] = {
        {"a photo at 96", photo, 96, MediaThumb::Shows::Picture, 211},
        {"a photo at 56", photo, 56, MediaThumb::Shows::Picture, 123},
        {"a drawing", drawing, 96, MediaThumb::Shows::Picture, 211},
        {"a video's first frame", video, 96, MediaThumb::Shows::Picture, 160},
        {"a video without one", noFrames, 96, MediaThumb::Shows::VideoSymbol, 0},
        {"a picture that cannot be read", broken, 96, MediaThumb::Shows::Broken, 0},
        {"bytes on the other device", away, 96, MediaThumb::Shows::Download, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MediaThumb *tile = thumb(c.media, c.size);
        loaded(tile);
        EXPECT_EQ(tile->shows(), c.shows);
        EXPECT_EQ(tile->picture().width(), c.width);
        EXPECT_EQ(tile->size(), QSize(c.size, c.size));
        // Painting is tried in every end state, also in those that have no picture to draw.
        EXPECT_FALSE(tile->grab().isNull());
    }
    // The expected grey comes from integer arithmetic: 184 * 255 / 219 is 214, and the margin of 6
    // leaves room for the lossy encoding.
    MediaThumb *first = thumb(video, 96);
    loaded(first);
    // The frame's own grey, its video range stretched to full.
    EXPECT_NEAR(middleOf(first->picture()).red(), (200 - 16) * 255 / 219, 6);
    MediaThumb *sea = thumb(photo, 96);
    loaded(sea);
    EXPECT_EQ(middleOf(sea->picture()), QColor(Qt::blue));
    EXPECT_TRUE(thumb(away, 56)->accessibleName().contains(QStringLiteral("other device")));
}

TEST_F(MediaTest, OnlyATileWithARemoveActionHasTheButton)
{
    const JournalMedia photo = picture(QStringLiteral("a.png"), QStringLiteral("photo"), {300, 300}, Qt::green);
    // Without a remove action the tile has no button at all, unlike a chip, which keeps its button
    // but disables it.
    EXPECT_EQ(thumb(photo, 56)->removeButton(), nullptr);
    int removed = 0;
    MediaThumb *tile = thumb(photo, 96, [&removed] { ++removed; });
    ASSERT_NE(tile->removeButton(), nullptr);
    // QRect's right edge is x + width - 1, so the last column of a 96 pixel tile is 95, and 93
    // leaves a gap of 2 pixels, the same as at the top.
    EXPECT_EQ(tile->removeButton()->geometry().topRight(), QPoint(96 - 1 - 2, 2));
    QTest::mouseClick(tile->removeButton(), Qt::LeftButton);
    EXPECT_EQ(removed, 1);
    // The button lies on a tile that opens its picture when clicked, so the click must not pass
    // through to the tile.
    EXPECT_EQ(navigator->topOverlay(), nullptr) << "the remove button opens nothing";
}

TEST_F(MediaTest, PicturesOpenInTheViewerAndOtherFilesInTheirProgram)
{
    const JournalMedia photo = picture(QStringLiteral("a.png"), QStringLiteral("photo"), {300, 300}, Qt::green);
    MediaThumb *tile = thumb(photo, 96);
    QTest::mouseClick(tile, Qt::LeftButton);
    advance(600);
    ASSERT_NE(navigator->topOverlay(), nullptr);
    EXPECT_NE(navigator->topOverlay()->findChild<FileImageViewer *>(), nullptr);
    EXPECT_TRUE(opener.opened.isEmpty());
    // The key goes to whatever holds the focus, so this also needs the viewer to have taken it
    // when it opened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(600);
    EXPECT_EQ(navigator->topOverlay(), nullptr);
    tile->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile, Qt::Key_Return);
    advance(600);
    ASSERT_NE(navigator->topOverlay(), nullptr) << "Enter opens it too";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(600);

    // Four filler bytes and then "ftyp" is how an MP4 file begins. With such contents the file
    // itself is opened, in contrast to the program-like bytes of the next test.
    const JournalMedia video = file(QStringLiteral("clip.mp4"), QStringLiteral("video"), "....ftypisom");
    const JournalMedia voice = file(QStringLiteral("voice_1.m4a"), QStringLiteral("audio"), "....ftypM4A ");
    for (const JournalMedia &media : {video, voice}) {
        opener.opened.clear();
        openMedia(page, journal, media);
        EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(journal.fileOf(media))});
    }
}

// Whatever its kind says, an attachment that would run as a program is
// never handed to the desktop: its folder opens.
TEST_F(MediaTest, AProgramLikeAttachmentOpensItsFolder)
{
    // In the first row the literal is split after \x7f because E is a hex digit and would be read
    // as part of the escape. The length of 7 counts that byte, the three letters and the three
    // bytes after them.
    const struct {
        const char *name;
        const char *kind;
        QByteArray bytes;
    } cases[] = {
        {"holiday.jpg", "photo",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01",
                    7)},
        {"clip.mp4", "video", "#!/bin/sh\nrm -rf ~\n"},
        {"setup.desktop", "video", "[Desktop Entry]\nExec=sh\n"},
        {"sketch.png", "drawing", QByteArray("MZ") + QByteArray(62, '\0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const JournalMedia media = file(QString::fromLatin1(c.name), QString::fromLatin1(c.kind), c.bytes);
        const QString path = journal.fileOf(media);
        ASSERT_FALSE(path.isEmpty());
        opener.opened.clear();
        openMedia(page, journal, media);
        advance(600);
        // The URL is the folder that holds the journal's own copy, not the folder of the source
        // file.
        EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(path).absolutePath())});
        EXPECT_EQ(navigator->topOverlay(), nullptr) << "no viewer";
    }

    // A file of the app's own with an execute bit.
    const QString script = t.path(QStringLiteral("notes.txt"));
    ASSERT_TRUE(MediaFiles::bytes(script, "plain words"));
    // Name and contents are those of plain text, so only the execute bit can be what sends this to
    // the folder.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    opener.opened.clear();
    openExternally(page, script);
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(t.folder)});
}

TEST_F(MediaTest, BytesOnTheOtherDeviceAreAskedFor)
{
    const JournalMedia away = elsewhere(QStringLiteral("far.mp4"), QStringLiteral("video"));
    // No download request is passed here, and the answer is the same as for a request that returns
    // false further down.
    openMedia(page, journal, away);
    advance(100);
    EXPECT_EQ(message(), QStringLiteral("This is on your other device. Connect to sync to download it."));
    EXPECT_TRUE(opener.opened.isEmpty());
    advance(10000);

    QStringList asked;
    // Returning true means that the download has begun, which selects the "Downloading" message
    // with the attachment's name and size.
    const DownloadRequest connected = [&asked](const QStringList &ids) {
        asked += ids;
        return true;
    };
    MediaThumb *tile = thumb(away, 96);
    tile->setDownloadRequest(connected);
    QTest::mouseClick(tile, Qt::LeftButton);
    advance(100);
    // The list must match exactly, so one click asks for one id, once.
    EXPECT_EQ(asked, QStringList{away.fileId});
    EXPECT_EQ(message(), QStringLiteral("Downloading far.mp4 (2.0 KB)…"));
    advance(10000);

    const DownloadRequest refused = [](const QStringList &) { return false; };
    openMedia(page, journal, away, refused);
    advance(100);
    EXPECT_EQ(message(), QStringLiteral("This is on your other device. Connect to sync to download it."));
}

TEST(AudioChipTime, CountsWholeMinutesAndTwoDigitSeconds)
{
    EXPECT_EQ(AudioChip::fmt(0), QStringLiteral("0:00"));
    // The argument is in milliseconds and the part below a second is dropped: 65,400 is 65 whole
    // seconds, or 1:05. There is no hour field, so 4,500,000 stays 75:00.
    EXPECT_EQ(AudioChip::fmt(65'400), QStringLiteral("1:05"));
    EXPECT_EQ(AudioChip::fmt(4'500'000), QStringLiteral("75:00"));
}

TEST_F(MediaTest, AChipWithoutItsBytesAsksForThem)
{
    const JournalMedia away = elsewhere(QStringLiteral("voice_2.m4a"), QStringLiteral("audio"));
    QStringList asked;
    auto *chip = new AudioChip(journal, away, {}, page);
    chip->setDownloadRequest([&asked](const QStringList &ids) {
        asked += ids;
        // The request is recorded and then refused, so the chip has to show the message about the
        // other device and stay stopped.
        return false;
    });
    chip->show();
    EXPECT_FALSE(chip->isHere());
    EXPECT_EQ(chip->caption(), QStringLiteral("Voice note"));
    EXPECT_EQ(chip->progress(), 0);
    EXPECT_FALSE(chip->removeButton()->isEnabled()) << "no remove action";
    chip->playButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chip->playButton(), Qt::Key_Return);
    advance(100);
    EXPECT_EQ(asked, QStringList{away.fileId});
    EXPECT_FALSE(chip->isPlaying());
    EXPECT_EQ(message(), QStringLiteral("This is on your other device. Connect to sync to download it."));
}

// Under the private sound server: a chip plays its note, the length shows,
// the end puts the bar back to the start, and one chip playing pauses the
// other.
TEST_F(MediaTest, AChipPlaysItsNoteToTheEndOneAtATime)
{
    QString why;
    if (!SoundServer::ensure(&why))
        GTEST_SKIP() << why.toStdString();
    auto note = [this](const QString &name, int ms) {
        const QString path = source(name);
        {
            std::unique_ptr<VoiceFile> wav = VoiceFile::create(path);
            // Four bytes make one frame, 16 bits for each of two channels. Dividing by 1000 before
            // multiplying by 4 keeps the count to whole frames: at 44100 Hz, 700 ms are 30870
            // frames or 123480 bytes of silence.
            wav->write(QByteArray(qsizetype(VoiceFile::sampleRate) * ms / 1000 * 4, '\0'));
            // The writer is finished, and destroyed at the end of the block, before attach() reads
            // the file.
            wav->finish();
        }
        return attach(name, QStringLiteral("audio"));
    };
    int removed = 0;
    auto *first = new AudioChip(
        journal, note(QStringLiteral("voice_1.wav"), 700), [&removed] { ++removed; }, page);
    // At 3000 ms against 700 the second note is long enough to be sounding still when the first
    // one starts.
    auto *second = new AudioChip(journal, note(QStringLiteral("voice_2.wav"), 3000), {}, page);
    first->show();
    second->show();
    ASSERT_TRUE(first->isHere());
    QTest::mouseClick(first->removeButton(), Qt::LeftButton);
    // The action only counts, so the chip stays and can be played below.
    EXPECT_EQ(removed, 1);

    second->toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->isPlaying(); }, 5000));
    first->toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isPlaying(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second->isPlaying(); }, 2000)) << "one voice at a time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->duration() > 0; }, 2000));
    EXPECT_NEAR(first->duration(), 700, 60);
    // The caption counts whole seconds, so a length of 700 ms reads 0:00.
    EXPECT_TRUE(first->caption().endsWith(QStringLiteral(" / 0:00")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first->isPlaying(); }, 5000));
    EXPECT_EQ(first->position(), 0);
    EXPECT_EQ(first->progress(), 0);
}

// What the recorder and the pad leave in the private folder goes with the
// attach, whether it went through or not.
TEST_F(MediaTest, AttachingFromTheScratchFolderDeletesTheFile)
{
    const MediaScratch scratch(t.folder);
    // The eight bytes are just the PNG signature; attaching does not need a picture that can be
    // decoded.
    const QString drawn = scratch.writeDrawing(QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_TRUE(QFileInfo(drawn).fileName().startsWith(QStringLiteral("drawing_")));
    EXPECT_TRUE(drawn.endsWith(QStringLiteral(".png")));
    const JournalMedia media = runTask(
        attachScratch(journal, drawn, QStringLiteral("drawing"), QFileInfo(drawn).fileName()));
    EXPECT_FALSE(QFileInfo::exists(drawn));
    EXPECT_FALSE(journal.fileOf(media).isEmpty());

    const QString voice = scratch.newPath(QStringLiteral("voice"), QStringLiteral("m4a"));
    ASSERT_TRUE(MediaFiles::bytes(voice, "sound"));
    // Closing the store makes the next attach throw, which shows that the scratch file is deleted
    // on the failing path too.
    runTask(t.store->close());
    EXPECT_ANY_THROW(runTask(attachScratch(journal, voice, QStringLiteral("audio"), QStringLiteral("voice.m4a"))));
    EXPECT_FALSE(QFileInfo::exists(voice));

    // This file is never attached, so it stays in the folder until sweep() removes it.
    ASSERT_TRUE(MediaFiles::bytes(scratch.newPath(QStringLiteral("voice"), QStringLiteral("wav")), "left"));
    scratch.sweep();
    EXPECT_TRUE(QDir(scratch.folder()).entryList(QDir::Files).isEmpty());
}

} // namespace zelmo
