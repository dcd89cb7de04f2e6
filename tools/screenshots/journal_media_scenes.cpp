// Pictures of the drawing pad with a stroke of every pen and of the eraser
// (wide and narrow), the voice recorder recording and in its error view,
// and the journal's tiles and voice chips of every kind.

#include "core/detach.h"
#include "data/journal_store.h"
#include "gallery.h"
#include "journal/audio_chip.h"
#include "journal/drawing_pad.h"
#include "journal/media_thumb.h"
#include "journal/recorder_sheet.h"
#include "journal/voice_file.h"
#include "scene_services.h"
#include "support/media_files.h"
#include "widgets/navigator.h"
#include "widgets/page.h"
#include "widgets/text_view.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <cmath>

namespace zelmo {

namespace {

// Pushes a blank page first, so what the callers open has a page beneath it.
QWidget *navigatorIn(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    navigator->push(new QWidget);
    return navigator;
}

QWidget *pad(QWidget *window)
{
    // The cast is sound because navigatorIn creates a Navigator and merely returns it as a
    // QWidget.
    auto *navigator = static_cast<Navigator *>(navigatorIn(window));
    navigator->push(new DrawingPad);
    return navigator;
}

// A wave of each pen across the sheet, a dot, and an eraser stroke through
// two of the waves and a rule.
void drawStrokes(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(600);
    auto *drawing = scene->findChild<DrawingPad *>();
    // Read after the clock has moved on, as every position below is a share of this size; the same
    // strokes then fit the wide and the narrow pad.
    const QSizeF sheet(drawing->sheet()->size());
    int pointer = 0;
    // Draws one wave from 8% to 92% of the width in steps of 6. Dividing x by 40 makes a full wave
    // about 251 long (40 times two pi). Each stroke raises the pointer number once, and its moves
    // and release use that same number.
    auto stroke = [&](qreal y, qreal amplitude) {
        drawing->pointerDown(++pointer, QPointF(sheet.width() * 0.08, y), DrawingPad::Device::Finger);
        for (qreal x = sheet.width() * 0.08; x < sheet.width() * 0.92; x += 6)
            drawing->pointerMove(pointer, QPointF(x, y + amplitude * std::sin(x / 40)));
        drawing->pointerUp(pointer);
    };
    // Each pen gets its own height and thickness: pen 0 sits at 15% of the sheet with width 2, pen
    // 1 at 29% with 4.5, pen 2 at 43% with 7.
    for (int pen = 0; pen < int(DrawingPad::pens.size()); ++pen) {
        drawing->choosePen(pen);
        drawing->setPenWidth(2 + 2.5 * pen);
        stroke(sheet.height() * (0.15 + 0.14 * pen), 14);
    }
    // A press and release with no move between them, which has to leave a dot.
    drawing->pointerDown(++pointer, QPointF(sheet.width() * 0.5, sheet.height() * 0.88), DrawingPad::Device::Finger);
    drawing->pointerUp(pointer);
    // The eraser comes last, so there is already ink beneath it. A single move makes its path one
    // straight line down across the waves.
    drawing->setEraser(true);
    drawing->setPenWidth(5);
    drawing->pointerDown(++pointer, QPointF(sheet.width() * 0.6, sheet.height() * 0.1), DrawingPad::Device::Finger);
    drawing->pointerMove(pointer, QPointF(sheet.width() * 0.65, sheet.height() * 0.5));
    drawing->pointerUp(pointer);
    clock.advance(500);
}

// The recorder's sheet recording from the private sound server's sine
// wave (main.cpp starts it), or with no input at all.
QWidget *recorder(QWidget *window, bool withInput)
{
    // Opens the recorder's sheet in a folder of its own. Without input the options get a
    // default-made audio device, which is Qt's null device.
    auto *navigator = navigatorIn(window);
    auto *folder = new QTemporaryDir;
    // The temporary folder is not a QObject and cannot be the window's child. The holder can, and
    // the folder is deleted, with whatever was recorded, when the window destroys it.
    auto *holder = new QObject(window);
    QObject::connect(holder, &QObject::destroyed, [folder] { delete folder; });
    RecorderSheet::Options options = RecorderSheet::defaults(folder->path());
    if (!withInput)
        options.input = QAudioDevice();
    // Detached because the task lasts as long as the sheet is open, while the builder has to
    // return at once.
    detach(recordVoice(navigator, options));
    return navigator;
}

// Sixty-five seconds in, the dot part of the way through its pulse.
void recordAWhile(ManualUiClock &clock, QWidget *)
{
    // Only the interface's clock moves, so no real minute is spent waiting. The extra 450 ms land
    // between two whole seconds, which is what catches the dot mid-pulse.
    clock.advance(65000 + 450);
}

// The tiles' attachments on a journal of their own.
struct Attachments {
    SceneServices services;
    QTemporaryDir source;

    // The file must already be in the source folder under this name, which also becomes the
    // attachment's name. It returns once the journal has taken the file in.
    JournalMedia add(const QString &name, const QString &kind)
    {
        QCoro::Task<JournalMedia> adding = services.services.journal->addMedia(QDir(source.path()).filePath(name), kind,
                                                                               name);
        return QCoro::waitFor(adding);
    }
    QString path(const QString &name) const { return QDir(source.path()).filePath(name); }
};

// A drawing as the pad exports it: the ruled sheet and a few strokes.
void writeDrawing(const QString &path)
{
    // 1400 by 1050 is the 800 by 600 sheet enlarged 1.75 times. The painter is scaled to match, so
    // the strokes below are given in the sheet's units.
    QImage image(1400, 1050, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(1.75, 1.75);
    QList<DrawingPad::Stroke> strokes;
    for (int pen = 0; pen < 3; ++pen) {
        DrawingPad::Stroke stroke{QColor::fromRgba(DrawingPad::pens[pen]), 6, false, {}};
        // Points run from x 80 to 712 in steps of 8. The three waves are centred at heights 150,
        // 300 and 450 and swing 40 either way, so they never touch.
        for (int x = 80; x < 720; x += 8)
            stroke.points << QPointF(x, 150 + 150 * pen + 40 * std::sin(x / 50.0));
        strokes << stroke;
    }
    DrawingPad::paintSheet(painter, QSizeF(800, 600), strokes);
    painter.end();
    image.save(path, "PNG");
}

// Writes the source files, adds them to the journal, takes two of them away again, and then lays
// the attachments out at both tile sizes with the voice chips beneath. That order matters: a file
// has to exist to be added, and has to be gone before its tile looks for it.
QWidget *tiles(QWidget *window)
{
    auto *made = new Attachments;
    // Ties the attachments' lifetime to the window, as they are not a QObject. The tiles use the
    // journal inside them long after this function returns.
    auto *holder = new QObject(window);
    QObject::connect(holder, &QObject::destroyed, [made] { delete made; });
    MediaFiles::picture(made->path(QStringLiteral("sea.jpg")), {1600, 1000}, QColor(0x2f7fc1), "JPEG");
    writeDrawing(made->path(QStringLiteral("drawing_1.png")));
    MediaFiles::video(made->path(QStringLiteral("clip.mp4")), 120);
    // Holds plain text under a video's name, so no frame can come from it; bad.jpg does the same
    // for a photo.
    MediaFiles::bytes(made->path(QStringLiteral("odd.mp4")), "no frames in here");
    MediaFiles::bytes(made->path(QStringLiteral("bad.jpg")), "not a picture");
    MediaFiles::bytes(made->path(QStringLiteral("far.jpg")), QByteArray(4096, 'x'));
    MediaFiles::bytes(made->path(QStringLiteral("voice_1.m4a")), "a voice");
    MediaFiles::bytes(made->path(QStringLiteral("voice_2.m4a")), "another voice");
    JournalStore &journal = *made->services.services.journal;
    // A braced list is evaluated from left to right, so the tiles follow this order. Keep far.jpg
    // at the end, because media.last() below picks the file to remove.
    const QList<JournalMedia> media{
        made->add(QStringLiteral("sea.jpg"), QStringLiteral("photo")),
        made->add(QStringLiteral("drawing_1.png"), QStringLiteral("drawing")),
        made->add(QStringLiteral("clip.mp4"), QStringLiteral("video")),
        made->add(QStringLiteral("odd.mp4"), QStringLiteral("video")),
        made->add(QStringLiteral("bad.jpg"), QStringLiteral("photo")),
        made->add(QStringLiteral("far.jpg"), QStringLiteral("photo")),
    };
    const JournalMedia voice = made->add(QStringLiteral("voice_1.m4a"), QStringLiteral("audio"));
    const JournalMedia farVoice = made->add(QStringLiteral("voice_2.m4a"), QStringLiteral("audio"));
    // Removes the journal's file but leaves its record, which gives an attachment that is known
    // but not on this device. The second voice note is treated the same way.
    QFile::remove(journal.fileOf(media.last()));
    QFile::remove(journal.fileOf(farVoice));

    auto *page = new Page(window);
    page->setGeometry(window->rect());
    page->setTitle(QStringLiteral("Attachments"));
    // Lays out the same attachments twice, at 96 for the editor and at 56 for a card.
    for (int size : {96, 56}) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        // At 96 each tile gets a callback that does nothing, and at 56 an empty std::function. The
        // two differ: the first counts as set when tested, the second does not.
        for (const JournalMedia &one : media)
            line->addWidget(new MediaThumb(journal, one, size, size == 96 ? [] {} : std::function<void()>()));
        line->addStretch();
        page->add(new TextView(size == 96 ? QStringLiteral("In the editor") : QStringLiteral("On a card"),
                               TextRole::BodySmall, Ink::SecondaryLabel),
                  Page::Gap::Section);
        page->add(row, Page::Gap::Text);
    }
    auto *chips = new QWidget;
    auto *column = new QVBoxLayout(chips);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The first chip has its file and a callback, the second neither, so the pair shows both
    // extremes.
    column->addWidget(new AudioChip(journal, voice, [] {}), 0, Qt::AlignLeft);
    column->addWidget(new AudioChip(journal, farVoice), 0, Qt::AlignLeft);
    page->add(new TextView(QStringLiteral("Voice notes"), TextRole::BodySmall, Ink::SecondaryLabel));
    page->add(chips, Page::Gap::Text);
    return page;
}

// The tiles decode on Qt's thread pool: wait for them.
void decoded(ManualUiClock &clock, QWidget *scene)
{
    // Decoding happens on other threads in real time, which the manual clock cannot hurry, so a
    // real timer is used here.
    QElapsedTimer waited;
    waited.start();
    // A tile still loading counts as busy, and so does clip.mp4 until its frame has arrived. The
    // clip is asked for by name because odd.mp4 never gets a picture, and waiting for it would use
    // up the whole limit.
    auto busy = [scene] {
        for (MediaThumb *tile : scene->findChildren<MediaThumb *>())
            if (tile->shows() == MediaThumb::Shows::Loading ||
                (tile->media().kind == QStringLiteral("video") && tile->picture().isNull() &&
                 tile->media().name == QStringLiteral("clip.mp4")))
                return true;
        return false;
    };
    // Gives up after five seconds, so a file that fails to decode delays the picture but cannot
    // hang the run.
    while (busy() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    clock.advance(2000);
}

} // namespace

QList<Scene> journalMediaScenes()
{
    // A builder takes only the window, so these two lambdas fix the recorder's second argument.
    auto recording = [](QWidget *window) { return recorder(window, true); };
    auto noInput = [](QWidget *window) { return recorder(window, false); };
    return {
        {QStringLiteral("drawing-pad-wide"), 1280, 720, pad, drawStrokes},
        {QStringLiteral("drawing-pad-narrow"), 400, 760, pad, drawStrokes},
        {QStringLiteral("recorder-recording"), 420, 640, recording, recordAWhile},
        {QStringLiteral("recorder-no-input"), 420, 640, noInput, {}},
        {QStringLiteral("journal-media-tiles"), 760, 560, tiles, decoded},
    };
}

} // namespace zelmo
