#include "journal/voice_file.h"

#include "core/platform_error.h"
#include "journal/av_handles.h"

#include <QFile>
#include <QtEndian>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

#include <algorithm>

namespace zelmo {

namespace {

constexpr int bytesPerFrame = VoiceFile::channels * 2;

QString avText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Throws unless FFmpeg's call went through.
void check(int code, const char *what)
{
    if (code < 0)
        throw PlatformError(QStringLiteral("%1: %2").arg(QLatin1String(what), avText(code)), QStringLiteral("ffmpeg"),
                            QString::number(code));
}

struct FormatFree {
    void operator()(AVFormatContext *format) const
    {
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

// The AAC-LC encoder with the voice note's settings, opened; null when it
// is missing or refuses them.
AvCodecPtr openAac(bool globalHeader, int *error = nullptr)
{
    const AVCodec *codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        if (error)
            *error = AVERROR_ENCODER_NOT_FOUND;
        return nullptr;
    }
    AvCodecPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return nullptr;
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = VoiceFile::sampleRate;
    context->bit_rate = VoiceFile::bitRate;
    context->profile = FF_PROFILE_AAC_LOW;
    context->time_base = AVRational{1, VoiceFile::sampleRate};
    av_channel_layout_default(&context->ch_layout, VoiceFile::channels);
    if (globalHeader)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(context.get(), codec, nullptr);
    if (opened < 0) {
        if (error)
            *error = opened;
        return nullptr;
    }
    return context;
}

// AAC-LC in an M4A container, through FFmpeg's own encoder and muxer.
class AacFile : public VoiceFile {
public:
    explicit AacFile(const QString &path) : VoiceFile(path)
    {
        try {
            open();
        } catch (...) {
            m_format.reset();
            QFile::remove(path);
            throw;
        }
    }

    ~AacFile() override
    {
        if (m_done)
            return;
        m_format.reset();
        QFile::remove(m_path);
    }

    void write(const QByteArray &pcm) override
    {
        const QByteArray frames = takeFrames(pcm);
        m_frames += frames.size() / bytesPerFrame;
        m_samples += frames;
        const qsizetype whole = qsizetype(m_codec->frame_size) * bytesPerFrame;
        qsizetype at = 0;
        while (m_samples.size() - at >= whole) {
            encode(m_samples.constData() + at, m_codec->frame_size);
            at += whole;
        }
        m_samples.remove(0, at);
    }

    void finish() override
    {
        if (m_done)
            return;
        const int rest = int(m_samples.size() / bytesPerFrame);
        if (rest > 0) {
            // The encoder takes a shorter last frame; without that ability
            // the frame is filled up with silence.
            const bool small = m_codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
            if (!small)
                m_samples.append(QByteArray(qsizetype(m_codec->frame_size - rest) * bytesPerFrame, '\0'));
            encode(m_samples.constData(), small ? rest : m_codec->frame_size);
            m_samples.clear();
        }
        check(avcodec_send_frame(m_codec.get(), nullptr), "flush");
        drain();
        check(av_write_trailer(m_format.get()), "trailer");
        check(avio_closep(&m_format->pb), "close");
        m_done = true;
    }

private:
    void open()
    {
        AVFormatContext *format = nullptr;
        const QByteArray name = QFile::encodeName(m_path);
        check(avformat_alloc_output_context2(&format, nullptr, "ipod", name.constData()), "container");
        m_format.reset(format);
        int error = 0;
        m_codec = openAac(m_format->oformat->flags & AVFMT_GLOBALHEADER, &error);
        if (!m_codec)
            check(error ? error : AVERROR(ENOMEM), "AAC encoder");
        m_stream = avformat_new_stream(m_format.get(), nullptr);
        if (!m_stream)
            check(AVERROR(ENOMEM), "stream");
        m_stream->time_base = m_codec->time_base;
        check(avcodec_parameters_from_context(m_stream->codecpar, m_codec.get()), "stream");
        check(avio_open(&m_format->pb, name.constData(), AVIO_FLAG_WRITE), "file");
        check(avformat_write_header(m_format.get(), nullptr), "header");
        m_frame.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        if (!m_frame || !m_packet)
            check(AVERROR(ENOMEM), "frame");
        m_frame->nb_samples = m_codec->frame_size;
        m_frame->format = m_codec->sample_fmt;
        m_frame->sample_rate = sampleRate;
        check(av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout), "frame");
        check(av_frame_get_buffer(m_frame.get(), 0), "frame");
    }

    void encode(const char *pcm, int count)
    {
        check(av_frame_make_writable(m_frame.get()), "frame");
        m_frame->nb_samples = count;
        auto *left = reinterpret_cast<float *>(m_frame->data[0]);
        auto *right = reinterpret_cast<float *>(m_frame->data[1]);
        const auto *samples = reinterpret_cast<const qint16 *>(pcm);
        for (int i = 0; i < count; ++i) {
            left[i] = qFromLittleEndian(samples[2 * i]) / 32768.0f;
            right[i] = qFromLittleEndian(samples[2 * i + 1]) / 32768.0f;
        }
        m_frame->pts = m_pts;
        m_pts += count;
        check(avcodec_send_frame(m_codec.get(), m_frame.get()), "encode");
        drain();
    }

    void drain()
    {
        for (;;) {
            const int got = avcodec_receive_packet(m_codec.get(), m_packet.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            check(got, "encode");
            av_packet_rescale_ts(m_packet.get(), m_codec->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            const int written = av_interleaved_write_frame(m_format.get(), m_packet.get());
            av_packet_unref(m_packet.get());
            check(written, "write");
        }
    }

    // The codec goes after the container it writes into.
    std::unique_ptr<AVFormatContext, FormatFree> m_format;
    AvCodecPtr m_codec;
    AvFramePtr m_frame;
    AvPacketPtr m_packet;
    AVStream *m_stream = nullptr;
    QByteArray m_samples;
    qint64 m_pts = 0;
    bool m_done = false;
};

// 16-bit PCM in a RIFF WAVE file; the sizes in its header are written last.
class WavFile : public VoiceFile {
public:
    explicit WavFile(const QString &path) : VoiceFile(path), m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw PlatformError(m_file.errorString(), QStringLiteral("file"), path);
        try {
            put(header(0));
        } catch (...) {
            m_file.close();
            QFile::remove(path);
            throw;
        }
    }

    ~WavFile() override
    {
        if (m_done)
            return;
        m_file.close();
        QFile::remove(m_path);
    }

    void write(const QByteArray &pcm) override
    {
        const QByteArray frames = takeFrames(pcm);
        put(frames);
        m_frames += frames.size() / bytesPerFrame;
    }

    void finish() override
    {
        if (m_done)
            return;
        if (!m_file.seek(0))
            throw PlatformError(m_file.errorString(), QStringLiteral("file"), m_path);
        put(header(quint32(m_frames * bytesPerFrame)));
        if (!m_file.flush())
            throw PlatformError(m_file.errorString(), QStringLiteral("file"), m_path);
        m_file.close();
        m_done = true;
    }

private:
    static QByteArray header(quint32 dataBytes)
    {
        QByteArray out;
        auto u32 = [&out](quint32 value) {
            char bytes[4];
            qToLittleEndian(value, bytes);
            out.append(bytes, 4);
        };
        auto u16 = [&out](quint16 value) {
            char bytes[2];
            qToLittleEndian(value, bytes);
            out.append(bytes, 2);
        };
        out.append("RIFF");
        u32(36 + dataBytes);
        out.append("WAVEfmt ");
        u32(16);
        u16(1); // PCM
        u16(channels);
        u32(sampleRate);
        u32(sampleRate * bytesPerFrame);
        u16(bytesPerFrame);
        u16(16);
        out.append("data");
        u32(dataBytes);
        return out;
    }

    void put(const QByteArray &bytes)
    {
        if (m_file.write(bytes) != bytes.size())
            throw PlatformError(m_file.errorString(), QStringLiteral("file"), m_path);
    }

    QFile m_file;
    bool m_done = false;
};

} // namespace

QAudioFormat VoiceFile::pcmFormat()
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

bool VoiceFile::aacAvailable()
{
    return openAac(true) != nullptr;
}

QString VoiceFile::extension(bool aac)
{
    return aac ? QStringLiteral("m4a") : QStringLiteral("wav");
}

std::unique_ptr<VoiceFile> VoiceFile::create(const QString &path)
{
    // A name that is taken is never written over.
    QFile fresh(path);
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw PlatformError(fresh.errorString(), QStringLiteral("file"), path);
    fresh.close();
    if (path.endsWith(QStringLiteral(".m4a"), Qt::CaseInsensitive))
        return std::make_unique<AacFile>(path);
    return std::make_unique<WavFile>(path);
}

QByteArray VoiceFile::takeFrames(const QByteArray &pcm)
{
    m_pending += pcm;
    const qsizetype whole = m_pending.size() - m_pending.size() % bytesPerFrame;
    QByteArray out = m_pending.left(whole);
    m_pending.remove(0, whole);
    return out;
}

} // namespace zelmo
