#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <memory>

namespace zelmo {

// A voice note being written: 16-bit stereo PCM at 44,100 Hz in, an AAC-LC
// file in an M4A container (128,000 bit/s) or a WAV file out, by the path's
// extension. Nothing it writes is complete before finish(); a file that was
// not finished is deleted when the writer goes. Every failure throws a
// PlatformError with the codec's own words.
class VoiceFile {
public:
    static constexpr int sampleRate = 44100;
    static constexpr int channels = 2;
    static constexpr int bitRate = 128000;

    virtual ~VoiceFile() = default;

    // The PCM the writers take.
    static QAudioFormat pcmFormat();
    // True when the AAC-LC encoder opens with the voice note's settings.
    static bool aacAvailable();
    // "m4a" when AAC-LC is there, else "wav".
    static QString extension(bool aac);
    // Creates the file; an ".m4a" path gets AAC, any other WAV.
    static std::unique_ptr<VoiceFile> create(const QString &path);

    QString path() const { return m_path; }
    // Whole frames of both channels; a part frame waits for the next call.
    virtual void write(const QByteArray &pcm) = 0;
    // Flushes the encoder and closes the file.
    virtual void finish() = 0;
    qint64 frames() const { return m_frames; }
    // The seconds written so far.
    qreal seconds() const { return qreal(m_frames) / sampleRate; }

protected:
    explicit VoiceFile(const QString &path) : m_path(path) {}
    // The bytes of whole frames out of the pending ones and the new data.
    QByteArray takeFrames(const QByteArray &pcm);

    QString m_path;
    qint64 m_frames = 0;

private:
    QByteArray m_pending;
};

} // namespace zelmo
