/*
 * Makes picture, raw and video files at a given path and reports failure through a bool. The
 * picture and byte writers hand the work to Qt in one step. The video writer drives FFmpeg itself:
 * it sets up an encoder and an MP4 muxer, sends grey frames through the encoder, moves the
 * resulting packets into the file and frees everything at the end.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace zelmo {

// Files of the kinds the journal attaches, made for a test.
struct MediaFiles {
    static bool picture(const QString &path, QSize size, QColor colour, const char *format = "PNG")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // The format decides the encoding, whatever the path's ending: "PNG" writes a PNG even
        // into a name ending in .jpg.
        return image.save(path, format);
    }

    static bool bytes(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        // A short or failed write gives a count other than the size, so it returns false; empty
        // data passes as 0 == 0.
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }

    // A short MPEG-4 video in an MP4 file, every frame one grey.
    static bool video(const QString &path, int grey, QSize size = {160, 120}, int frames = 5)
    {
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        AVFormatContext *format = nullptr;
        const QByteArray name = QFile::encodeName(path);
        if (!codec || avformat_alloc_output_context2(&format, nullptr, "mp4", name.constData()) < 0)
            return false;
        AVCodecContext *context = avcodec_alloc_context3(codec);
        context->width = size.width();
        context->height = size.height();
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->time_base = AVRational{1, 25};
        context->framerate = AVRational{25, 1};
        context->gop_size = 1;
        // Must be set before the encoder opens: it then puts its headers in extradata, which the
        // parameters copied below carry to the muxer.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVStream *stream = avformat_new_stream(format, nullptr);
        AVFrame *frame = av_frame_alloc();
        AVPacket *packet = av_packet_alloc();
        bool ok = avcodec_open2(context, codec, nullptr) >= 0 && stream &&
                  avcodec_parameters_from_context(stream->codecpar, context) >= 0 &&
                  avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE) >= 0;
        if (ok) {
            stream->time_base = context->time_base;
            ok = avformat_write_header(format, nullptr) >= 0;
        }
        frame->format = context->pix_fmt;
        frame->width = context->width;
        frame->height = context->height;
        ok = ok && av_frame_get_buffer(frame, 0) >= 0;
        auto drain = [&] {
            while (avcodec_receive_packet(context, packet) == 0) {
                // Writing the header may change the stream's time base, so it is read here afresh.
                // Were it 1/12800, frame 1 at 1/25 would become 512.
                av_packet_rescale_ts(packet, context->time_base, stream->time_base);
                packet->stream_index = stream->index;
                av_interleaved_write_frame(format, packet);
            }
        };
        for (int i = 0; ok && i < frames; ++i) {
            // The encoder may still hold the last frame's buffer; this gives the frame its own
            // copy then.
            av_frame_make_writable(frame);
            for (int y = 0; y < frame->height; ++y)
                memset(frame->data[0] + y * frame->linesize[0], grey, frame->width);
            // Chroma planes are half as wide and high in 4:2:0, 80x60 for 160x120; 128 is neutral,
            // so no colour shows.
            for (int plane = 1; plane < 3; ++plane)
                for (int y = 0; y < frame->height / 2; ++y)
                    memset(frame->data[plane] + y * frame->linesize[plane], 128, frame->width / 2);
            frame->pts = i;
            ok = avcodec_send_frame(context, frame) >= 0;
            drain();
        }
        if (ok) {
            // A null frame flushes the encoder. The packets it held back must be written before
            // the trailer.
            avcodec_send_frame(context, nullptr);
            drain();
            ok = av_write_trailer(format) >= 0;
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
        return ok;
    }
};

} // namespace zelmo
