#include "journal/thumb_decode.h"

#include "core/off_thread.h"
#include "journal/av_handles.h"

#include <QFile>
#include <QImageReader>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

namespace zelmo {

namespace {

struct InputClose {
    void operator()(AVFormatContext *format) const { avformat_close_input(&format); }
};
struct ScaleFree {
    void operator()(SwsContext *scale) const { sws_freeContext(scale); }
};

// At most this many packets are read looking for the first frame.
constexpr int packetLimit = 500;

// The first decoded frame of the stream, or null.
AvFramePtr firstFrame(AVFormatContext *format, int stream, AVCodecContext *codec)
{
    AvPacketPtr packet(av_packet_alloc());
    AvFramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return nullptr;
    for (int read = 0; read < packetLimit; ++read) {
        const int got = av_read_frame(format, packet.get());
        if (got < 0) {
            // The end: what the decoder still holds.
            avcodec_send_packet(codec, nullptr);
            return avcodec_receive_frame(codec, frame.get()) == 0 ? std::move(frame) : nullptr;
        }
        const bool ours = packet->stream_index == stream;
        const int sent = ours ? avcodec_send_packet(codec, packet.get()) : 0;
        av_packet_unref(packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return nullptr;
        if (ours && avcodec_receive_frame(codec, frame.get()) == 0)
            return frame;
    }
    return nullptr;
}

QImage toImage(const AVFrame &frame, int width)
{
    if (frame.width <= 0 || frame.height <= 0)
        return {};
    const int w = std::min(width, frame.width);
    const int h = std::max(1, int(std::lround(qreal(frame.height) * w / frame.width)));
    std::unique_ptr<SwsContext, ScaleFree> scale(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format),
                                                                w, h, AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr,
                                                                nullptr));
    if (!scale)
        return {};
    QImage image(w, h, QImage::Format_ARGB32);
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scale.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
        return {};
    return image;
}

} // namespace

int ThumbDecode::widthFor(int edge)
{
    return int(std::lround(edge * 2.2));
}

QImage ThumbDecode::picture(const QString &path, int width)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return reader.read();
    // The width counts once the picture is upright; the scaled size is of
    // the picture as it is stored.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    if (upright.width() > width) {
        const QSize scaled(width, std::max(1, int(std::lround(qreal(upright.height()) * width / upright.width()))));
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
    }
    return reader.read();
}

QImage ThumbDecode::videoFrame(const QString &path, int width)
{
    AVFormatContext *opened = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&opened, name.constData(), nullptr, nullptr) < 0)
        return {};
    std::unique_ptr<AVFormatContext, InputClose> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};
    const AVCodec *decoder = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        return {};
    AvCodecPtr codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return {};
    const auto frame = firstFrame(format.get(), stream, codec.get());
    return frame ? toImage(*frame, width) : QImage();
}

QCoro::Task<QImage> ThumbDecode::load(QString path, QString kind, int width)
{
    const bool video = kind == QStringLiteral("video");
    auto decode = [path, video, width] { return video ? videoFrame(path, width) : picture(path, width); };
    co_return co_await offThread(std::move(decode));
}

} // namespace zelmo
