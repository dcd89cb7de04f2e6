#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QPainter;

namespace zelmo {

class Animation;
class UiClock;
struct IosTokens;

// The app's long-wait picture: a whole day, from 6:00 in the morning round
// and on, played every 6.4 seconds on a 12-hour face. The sun travels the
// ring by day and the moon by night, the ring fills in gold by day and violet
// by night, and a small sky in the middle shows the hour, the time in
// quarter-hour steps and the symbol of one of the app's four main areas.
// When ending is set the clock plays a 1.5-second finish in which it turns
// into the app's icon, then freezes there and says ended().
class DayClock : public QWidget {
    Q_OBJECT
public:
    // A whole day passes in this time.
    static constexpr int dayMs = 6400;
    static constexpr int finishMs = 1500;

    explicit DayClock(qreal size, QWidget *parent = nullptr);
    ~DayClock() override;

    qreal side() const { return m_size; }
    // Plays the finish once it turns true; nothing stops it after that.
    void setEnding(bool ending);
    bool isEnding() const { return m_ending; }

    // Hours of clock time since the clock started (24 every 6.4 s, never
    // wrapping) and the finish's progress, 0 to 1.
    qreal hours() const { return m_hours; }
    qreal finish() const;
    bool hasEnded() const { return m_ended; }

    QSize sizeHint() const override;

    // The picture at a moment: `hours` since the start, `end` of the finish.
    static void paint(QPainter &painter, qreal side, qreal hours, qreal end, const IosTokens &tokens);
    // A quick rise that overshoots and settles, for what pops into place.
    static qreal spring(qreal x);
    struct Sky {
        QColor top;
        QColor bottom;
    };
    // The sky's colours at a clock hour in [0, 24).
    static Sky skyAt(qreal hour);
    // "6:00 AM" at the start; always a whole quarter of an hour.
    static QString timeLabel(qreal hours);

Q_SIGNALS:
    void ended();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void begin();
    void tick(qint64 now);
    void followFrames();

    qreal m_size;
    bool m_ending = false;
    bool m_begun = false;
    bool m_ended = false;
    qreal m_hours = 0;
    qint64 m_start = 0;
    QPointer<UiClock> m_clock;
    Animation *m_end;
};

} // namespace zelmo
