#pragma once

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

class QAudioSource;
class QIODevice;

namespace zelmo {

class VoiceFile;

// Records a voice note from an audio input: PCM from QAudioSource (44,100 Hz,
// two channels, 16 bits, no gain control, echo cancellation or noise
// suppression) written as it arrives into a VoiceFile. stop() flushes and
// closes the file before it hands the path over; cancel(), a failure and
// the recorder's end before stop() delete what was written. A take keeps no
// more sound than the time it ran: sound that an input hands over ahead of
// the clock (a generator filling its latency) waits for the clock, and what
// is still ahead when Stop comes is dropped.
class VoiceRecorder : public QObject {
    Q_OBJECT
public:
    explicit VoiceRecorder(QObject *parent = nullptr);
    ~VoiceRecorder() override;

    // Starts writing to the path (AAC for ".m4a", else WAV); throws
    // PlatformError when the file or the input cannot be opened.
    void start(const QAudioDevice &input, const QString &path);
    // The finished file's path; throws when it could not be finished, and
    // the file is gone then.
    QString stop();
    void cancel();

    bool isRecording() const { return m_file != nullptr; }
    // The seconds of sound written so far.
    qreal seconds() const;

Q_SIGNALS:
    // Recording broke off; the file is gone.
    void failed(const QString &error);

private:
    void take();
    void onState();
    // Stops the input and forgets it, taking what it still holds first.
    void closeInput(bool keep);
    void fail(const QString &error);

    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    std::unique_ptr<VoiceFile> m_file;
    // Runs from the input's start: the frames it allows.
    QElapsedTimer m_running;
    // Sound ahead of the clock.
    QByteArray m_ahead;
};

} // namespace zelmo
