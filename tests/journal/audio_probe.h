/*
 * Opens a sound file with FFmpeg and decodes its best audio stream to the end. The probe is filled
 * in order: the container on opening, then the codec's figures, and last the samples summed frame
 * by frame. A step that fails leaves the later fields at their defaults, so an empty codec means
 * nothing could be decoded.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace zelmo {

// What a sound file holds, read back with FFmpeg: its container, codec and
// the length of every sample decoded (not what a header claims).
struct AudioProbe {
    QString container;
    QString codec;
    int sampleRate = 0;
    int channels = 0;
    qint64 samples = 0;

    // Samples are counted per channel, so 96000 at 48000 Hz is 2 seconds in stereo as in mono. An
    // unread file has rate 0 and gives 0.
    double seconds() const { return sampleRate ? double(samples) / sampleRate : 0; }

    static AudioProbe of(const QString &path)
    {
        AudioProbe probe;
        AVFormatContext *format = nullptr;
        const QByteArray name = QFile::encodeName(path);
        if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0)
            return probe;
        probe.container = QString::fromLatin1(format->iformat->name);
        const AVCodec *decoder = nullptr;
        const int stream = avformat_find_stream_info(format, nullptr) < 0
                               ? -1
                               : av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        AVCodecContext *codec = stream >= 0 ? avcodec_alloc_context3(decoder) : nullptr;
        if (codec && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
            avcodec_open2(codec, decoder, nullptr) >= 0) {
            probe.codec = QString::fromLatin1(decoder->name);
            probe.sampleRate = codec->sample_rate;
            probe.channels = codec->ch_layout.nb_channels;
            probe.samples = decodeAll(format, stream, codec);
        }
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        return probe;
    }

private:
    static qint64 decodeAll(AVFormatContext *format, int stream, AVCodecContext *codec)
    {
        qint64 samples = 0;
        AVPacket *packet = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        // A packet may yield several frames or none, so this reads until the decoder has no more
        // to give.
        auto drain = [&] {
            while (avcodec_receive_frame(codec, frame) == 0)
                samples += frame->nb_samples;
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
                drain();
            av_packet_unref(packet);
        }
        // The null packet marks the end, and the decoder then hands out the frames it held back.
        // Without it the tail would go uncounted.
        avcodec_send_packet(codec, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
        return samples;
    }
};

} // namespace zelmo
