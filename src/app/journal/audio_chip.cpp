/*
 * Draws a voice note's pill and drives its playback. The journal store gives the path of the file,
 * and an empty path turns the button into a download request. toggle tells the player what to do
 * but leaves m_playing alone; the player's signals go through setPlayState, which stores the three
 * play values, repaints and emits stateChanged. The player is built by the first press that finds
 * a file, so code outside toggle has to test m_player before using it.
 */
#include "journal/audio_chip.h"

#include "data/journal_store.h"
#include "widgets/focus_ring.h"
#include "widgets/icon_button.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QAudioOutput>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace zelmo {

namespace {

constexpr int pad = 6;
constexpr int gap = 10;
constexpr int playEdge = 30;

// The round button in the accent with a white symbol.
class RoundButton : public QAbstractButton {
public:
    explicit RoundButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(playEdge, playEdge);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    void setSymbol(const QString &symbol, const QString &name)
    {
        m_symbol = symbol;
        setAccessibleName(name);
        update();
    }
    QString symbol() const { return m_symbol; }

protected:
    // Enter plays or pauses, as Space does.
    void keyPressEvent(QKeyEvent *event) override
    {
        // A held key repeats, and a click on each repeat would switch between play and pause;
        // repeats go on to the base class.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        const Look &look = Look::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.accent());
        const bool ring = FocusRing::shows(this);
        // With the focus ring on, the disc shrinks by 3 a side, from 30 to 24 across, to leave
        // room for the outline 1 inside the edge.
        const QRectF disc = QRectF(rect()).adjusted(ring ? 3 : 0, ring ? 3 : 0, ring ? -3 : 0, ring ? -3 : 0);
        painter.drawEllipse(disc);
        if (isDown()) {
            painter.setBrush(QColor(0, 0, 0, 38));
            painter.drawEllipse(disc);
        }
        if (ring) {
            QPainterPath outline;
            outline.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
            FocusRing::paint(painter, outline, this);
        }
        const qreal edge = m_symbol == QStringLiteral("icloud.and.arrow.down") ? 18 : 14;
        Icons::paint(painter, m_symbol, QRectF(disc.center() - QPointF(edge / 2, edge / 2), QSizeF(edge, edge)),
                     Qt::white);
    }

private:
    QString m_symbol;
};

} // namespace

// The remove button's label reads m_media and not media, which has been moved from by then; this
// relies on m_media being declared before m_remove.
AudioChip::AudioChip(JournalStore &journal, JournalMedia media, std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent),
      m_journal(journal),
      m_media(std::move(media)),
      m_play(new RoundButton(this)),
      m_remove(new IconButton(QStringLiteral("xmark"), QStringLiteral("Remove %1").arg(m_media.name), 18, this))
{
    setAccessibleName(m_media.name.isEmpty() ? QStringLiteral("Voice note") : m_media.name);
    m_remove->setInk(Ink::SecondaryLabel);
    // Read before onRemove is moved into the connection.
    m_remove->setEnabled(bool(onRemove));
    if (onRemove)
        connect(m_remove, &QAbstractButton::clicked, this, std::move(onRemove));
    connect(m_play, &QAbstractButton::clicked, this, &AudioChip::toggle);
    connect(&m_journal, &JournalStore::changed, this, &AudioChip::refresh);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

AudioChip::~AudioChip() = default;

QString AudioChip::fmt(qint64 ms)
{
    // Negative times count as 0 and part seconds are dropped: 65999 ms gives 65 seconds, so 1:05.
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QSize AudioChip::sizeHint() const
{
    // Padding, button, gap and column take 6 + 30 + 10 + 110 = 156, and the remove button's own
    // width comes on top. columnRect and resizeEvent build on the same figures, so they have to
    // change together.
    const int remove = m_remove->sizeHint().width();
    return QSize(pad + playEdge + gap + columnWidth + remove, std::max(44, m_remove->sizeHint().height()));
}

qreal AudioChip::progress() const
{
    if (m_duration <= 0)
        return 0;
    // The clamp keeps the bar inside its rail if a position beyond the length is reported; 13000
    // of 65000 ms gives 0.2.
    return std::clamp(qreal(m_position) / qreal(m_duration), 0.0, 1.0);
}

QString AudioChip::caption() const
{
    if (m_duration <= 0)
        return QStringLiteral("Voice note");
    return QStringLiteral("%1 / %2").arg(fmt(m_position), fmt(m_duration));
}

void AudioChip::refresh()
{
    m_path = m_journal.fileOf(m_media);
    showPlayState();
}

void AudioChip::showPlayState()
{
    // The cast holds because the constructor puts a RoundButton, a type local to this file, in
    // m_play. A missing file wins over m_playing.
    auto *play = static_cast<RoundButton *>(m_play);
    if (m_path.isEmpty())
        play->setSymbol(QStringLiteral("icloud.and.arrow.down"), QStringLiteral("Download %1").arg(m_media.name));
    else if (m_playing)
        play->setSymbol(QStringLiteral("pause.fill"), QStringLiteral("Pause"));
    else
        play->setSymbol(QStringLiteral("play.fill"), QStringLiteral("Play"));
    update();
}

void AudioChip::toggle()
{
    // The path is asked for again at each press, so the choice between playing and downloading
    // rests on the store's present answer.
    refresh();
    if (m_path.isEmpty()) {
        requestDownload(this, m_journal, m_media, m_download);
        return;
    }
    makePlayer();
    if (m_playing) {
        m_player->pause();
        return;
    }
    for (AudioChip *other : window()->findChildren<AudioChip *>())
        if (other != this)
            other->pause();
    // The same file again resumes where it was paused.
    if (m_playerPath != m_path) {
        m_playerPath = m_path;
        m_player->setSource(QUrl::fromLocalFile(m_path));
    }
    m_player->play();
}

void AudioChip::pause()
{
    if (m_player && m_playing)
        m_player->pause();
}

void AudioChip::makePlayer()
{
    if (m_player)
        return;
    // m_output is declared before m_player, so it is destroyed after the player that uses it.
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    QMediaPlayer *player = m_player.get();
    // Each of the next three connections brings one new value and passes the other two on as they
    // stand.
    connect(player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        setPlayState(state == QMediaPlayer::PlayingState, m_position, m_duration);
    });
    connect(player, &QMediaPlayer::positionChanged, this,
            [this](qint64 position) { setPlayState(m_playing, position, m_duration); });
    connect(player, &QMediaPlayer::durationChanged, this,
            [this](qint64 duration) { setPlayState(m_playing, m_position, duration); });
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // At the end the chip goes back to the start: a note of 65 seconds shows 0:00 / 1:05 with
        // an empty bar.
        if (status == QMediaPlayer::EndOfMedia)
            setPlayState(false, 0, m_duration);
    });
}

void AudioChip::setPlayState(bool playing, qint64 position, qint64 duration)
{
    m_playing = playing;
    m_position = position;
    m_duration = duration;
    // Playback ticks often: the file is looked for again only when the
    // store changes or the chip is pressed.
    showPlayState();
    Q_EMIT stateChanged();
}

QRectF AudioChip::columnRect() const
{
    return QRectF(pad + playEdge + gap, 0, columnWidth, height());
}

void AudioChip::resizeEvent(QResizeEvent *)
{
    m_play->move(pad, (height() - playEdge) / 2);
    const QSize remove = m_remove->sizeHint();
    m_remove->setGeometry(width() - remove.width(), (height() - remove.height()) / 2, remove.width(), remove.height());
}

void AudioChip::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor pill = look.accent();
    pill.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pill);
    const QRectF area(rect());
    // A chip 44 high gets a radius of 22 and so half circles at its ends; from a height of 60 the
    // radius stays at 30.
    const qreal round = std::min<qreal>(30, area.height() / 2);
    painter.drawRoundedRect(area, round, round);

    const QFont font = look.font(TextRole::LabelSmall);
    const QFontMetricsF metrics(font);
    const QRectF column = columnRect();
    // Bar, space and caption are centred as one block: with text 16 high it is 24 high, so in a
    // chip of 44 the bar starts at 10 and the caption at 18.
    const qreal top = column.center().y() - (4 + 4 + metrics.height()) / 2;
    const QRectF track(column.left(), top, column.width(), 4);
    QColor rail = look.accent();
    rail.setAlphaF(0.22);
    painter.setBrush(rail);
    painter.drawRoundedRect(track, 2, 2);
    if (progress() > 0) {
        painter.setBrush(look.accent());
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * progress(), 4)), 2, 2);
    }
    painter.setFont(font);
    painter.setPen(look.ink(Ink::SecondaryLabel));
    painter.drawText(QRectF(column.left(), top + 8, column.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(caption(), Qt::ElideRight, column.width()));
}

} // namespace zelmo
