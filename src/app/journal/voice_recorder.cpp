#include "journal/voice_recorder.h"

#include "core/platform_error.h"
#include "journal/voice_file.h"

#include <QAudioSource>
#include <QSignalBlocker>

namespace zelmo {

VoiceRecorder::VoiceRecorder(QObject *parent) : QObject(parent) {}

VoiceRecorder::~VoiceRecorder()
{
    cancel();
}

void VoiceRecorder::start(const QAudioDevice &input, const QString &path)
{
    cancel();
    if (input.isNull())
        throw PlatformError(QStringLiteral("No microphone was found"), QStringLiteral("input"));
    m_file = VoiceFile::create(path);
    m_source = std::make_unique<QAudioSource>(input, VoiceFile::pcmFormat());
    connect(m_source.get(), &QAudioSource::stateChanged, this, &VoiceRecorder::onState);
    m_running.start();
    m_input = m_source->start();
    if (!m_input || m_source->error() != QAudio::NoError) {
        m_source.reset();
        m_input = nullptr;
        m_file.reset();
        throw PlatformError(QStringLiteral("The microphone could not be opened"), QStringLiteral("input"));
    }
    connect(m_input, &QIODevice::readyRead, this, &VoiceRecorder::take);
}

QString VoiceRecorder::stop()
{
    if (!m_file)
        throw PlatformError(QStringLiteral("Nothing is being recorded"), QStringLiteral("state"));
    // The caller hears of a failure from the throw alone.
    const QSignalBlocker quiet(this);
    closeInput(true);
    const std::unique_ptr<VoiceFile> file = std::move(m_file);
    if (!file)
        throw PlatformError(QStringLiteral("The recording broke off"), QStringLiteral("state"));
    // A writer that throws here deletes its file as it goes.
    file->finish();
    return file->path();
}

void VoiceRecorder::cancel()
{
    try {
        closeInput(false);
    } catch (const std::exception &) {
        // Nothing is kept, so nothing the input still held matters.
    }
    m_file.reset();
}

qreal VoiceRecorder::seconds() const
{
    return m_file ? m_file->seconds() : 0;
}

void VoiceRecorder::take()
{
    if (!m_file || !m_input)
        return;
    m_ahead += m_input->readAll();
    const qint64 allowed = m_running.elapsed() * VoiceFile::sampleRate / 1000 - m_file->frames();
    const qint64 bytes = std::min<qint64>(m_ahead.size(),
                                          std::max<qint64>(0, allowed) * VoiceFile::pcmFormat().bytesPerFrame());
    const QByteArray now = m_ahead.left(bytes);
    m_ahead.remove(0, bytes);
    try {
        m_file->write(now);
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
    }
}

void VoiceRecorder::onState()
{
    if (m_source && m_source->error() != QAudio::NoError && m_file)
        fail(QStringLiteral("The microphone stopped"));
}

void VoiceRecorder::closeInput(bool keep)
{
    if (!m_source)
        return;
    if (keep)
        take();
    m_source->disconnect(this);
    if (m_input)
        m_input->disconnect(this);
    m_source->stop();
    m_source.reset();
    m_input = nullptr;
    m_ahead.clear();
}

void VoiceRecorder::fail(const QString &error)
{
    closeInput(false);
    m_file.reset();
    Q_EMIT failed(error);
}

} // namespace zelmo
