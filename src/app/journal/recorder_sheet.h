#pragma once

#include <QAudioDevice>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QAbstractButton;
class QStackedLayout;

namespace zelmo {

class Animation;
class TextView;
class UiDeadline;
class VoiceRecorder;

// The voice recorder's sheet: a pulsing dot and "Recording  m:ss" with Cancel
// and "Stop & save" while it records, or what went wrong with Close. It
// starts recording when first shown and closes with the finished file's path
// ("Stop & save"), or with none (Cancel, Close, Escape); a file it did not
// hand over is deleted. The seconds are counted by a timer of the look's
// clock, one a second from the start. The app's lock covering the sheet
// ends the take as "Stop & save" does: the microphone never records behind
// the lock, and an idle lock loses nothing.
class RecorderSheet : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // The input recorded from; none: no microphone, so no permission.
        QAudioDevice input;
        // The AAC-LC encoder opened (an M4A file), else a WAV file.
        bool aac = true;
        // The data folder: the file is written to its private temporary
        // folder (MediaScratch).
        QString dataDir;
    };
    // The system's default input and what its encoders can do.
    static Options defaults(const QString &dataDir);

    explicit RecorderSheet(Options options, QWidget *parent = nullptr);
    ~RecorderSheet() override;

    // "Recording  " (two blanks) and minutes:seconds, as 1:05.
    static QString timeLabel(int seconds);

    bool showsError() const;
    QString errorText() const;
    QString timeText() const;
    // The file being written, empty before the start and after an error.
    QString path() const { return m_path; }
    QAbstractButton *stopButton() const { return m_stop; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *closeButton() const { return m_close; }
    // The dot's opacity now, from 0.35 to 1.
    qreal pulse() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void start();
    void finish(bool save);
    void showError(const QString &text);
    void tick();

    Options m_options;
    VoiceRecorder *m_recorder;
    QStackedLayout *m_views;
    TextView *m_time;
    TextView *m_error;
    QAbstractButton *m_stop;
    QAbstractButton *m_cancel;
    QAbstractButton *m_close;
    QWidget *m_dot;
    QString m_path;
    int m_seconds = 0;
    std::unique_ptr<UiDeadline> m_tick;
    bool m_started = false;
};

// Shows the recorder as a bottom sheet that a tap beside it does not close;
// completes with the recorded file's path, none when nothing was kept.
QCoro::Task<std::optional<QString>> recordVoice(const QWidget *near, RecorderSheet::Options options);

} // namespace zelmo
