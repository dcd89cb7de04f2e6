/*
 * Opens the voice sheet or the drawing page from a given widget and gives back what came of it, or
 * nothing when that widget is gone.
 */
#include "journal/window_media_tools.h"

#include "journal/drawing_pad.h"
#include "journal/media_scratch.h"
#include "journal/recorder_sheet.h"
#include "widgets/navigator.h"

namespace zelmo {

QCoro::Task<std::optional<QString>> WindowMediaTools::recordVoice(QPointer<QWidget> near)
{
    if (!near)
        co_return std::nullopt;
    RecorderSheet::Options options = RecorderSheet::defaults(m_dataDir);
    co_return co_await zelmo::recordVoice(near.data(), std::move(options));
}

QCoro::Task<std::optional<QString>> WindowMediaTools::draw(QPointer<QWidget> near)
{
    Navigator *navigator = near ? Navigator::of(near) : nullptr;
    if (!navigator)
        co_return std::nullopt;
    // Copied into the coroutine's frame, so nothing after the wait reads this object, which may be
    // gone by then.
    const QString dataDir = m_dataDir;
    const std::optional<QByteArray> png = co_await navigator->pushFor<QByteArray>(new DrawingPad);
    if (!png || png->isEmpty())
        co_return std::nullopt;
    co_return MediaScratch(dataDir).writeDrawing(*png);
}

} // namespace zelmo
