#pragma once

#include "data/journal_media.h"
#include "journal/open_media.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QAudioOutput;
class QMediaPlayer;

namespace zelmo {

class IconButton;
class JournalStore;

// The pill of a voice note: play or pause, a bar of how far it has played,
// "Voice note" until its length is known and then "0:12 / 1:05", and a
// remove button (disabled without a remove action). Its player is made on
// the first play; starting one chip pauses every other chip of the window,
// so one voice plays at a time. A voice note whose bytes are on the other
// device shows the download symbol and asks for it instead.
class AudioChip : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 110;

    AudioChip(JournalStore &journal, JournalMedia media, std::function<void()> onRemove = {},
              QWidget *parent = nullptr);
    ~AudioChip() override;

    // Whole minutes, then the seconds as two digits: 1:05, 75:00.
    static QString fmt(qint64 ms);

    void setDownloadRequest(DownloadRequest download) { m_download = std::move(download); }
    const JournalMedia &media() const { return m_media; }
    // Plays or pauses; asks for the file when it is not here.
    void toggle();
    void pause();

    bool isPlaying() const { return m_playing; }
    bool isHere() const { return !m_path.isEmpty(); }
    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    // How far it has played, 0 to 1; 0 while the length is unknown.
    qreal progress() const;
    QString caption() const;
    QAbstractButton *playButton() const { return m_play; }
    IconButton *removeButton() const { return m_remove; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void showPlayState();
    void makePlayer();
    void setPlayState(bool playing, qint64 position, qint64 duration);
    QRectF columnRect() const;

    JournalStore &m_journal;
    JournalMedia m_media;
    DownloadRequest m_download;
    QAbstractButton *m_play;
    IconButton *m_remove;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    QString m_path;
    QString m_playerPath;
    bool m_playing = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
};

} // namespace zelmo
