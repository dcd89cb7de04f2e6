#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <utility>

class QRandomGenerator;

namespace zelmo {

// What one popper throws: paper pieces and curling streamers. Every number
// is drawn once when the pieces are made, so a frame is only the closed-form
// flight of each piece at its time.
class Confetti {
public:
    // What every thrown piece has.
    struct Thrown {
        QColor color;
        bool left = true;    // thrown by the left popper
        qreal reachX = 0;    // sideways reach, a share of the window's width
        qreal reachY = 0;    // rise, a share of the launch point's height
        qreal delay = 0;     // seconds between the pop and the launch
        qreal fall = 0;      // steady falling speed, px/s
        qreal drag = 1;      // per second
        qreal sway = 0;      // px
        qreal swaySpeed = 0; // rad/s
        qreal phase = 0;     // rad, of the sway, the spin and the wave

        // Where the piece is t seconds after its launch from origin in a
        // window of this size: shot up and sideways under linear drag while
        // a steady pull brings it to its falling speed.
        QPointF at(QPointF origin, QSizeF window, qreal t) const;
    };

    struct Paper : Thrown {
        qreal width = 0;
        qreal height = 0;
        int shape = 0; // 0 a dot, else a rounded rectangle
        qreal flipSpeed = 0;
        qreal spin = 0;
    };

    struct Streamer : Thrown {
        qreal wave = 0; // px
    };

    static constexpr int papersLarge = 170;
    static constexpr int papersNormal = 120;
    static constexpr int streamersLarge = 14;
    static constexpr int streamersNormal = 10;

    Confetti() = default;
    Confetti(QList<Paper> papers, QList<Streamer> streamers)
        : m_papers(std::move(papers)), m_streamers(std::move(streamers))
    {
    }
    // Piece i takes colour i of the palette (round and round) and comes from
    // the left popper when i is even. The palette must not be empty.
    Confetti(bool large, const QList<QColor> &colors, QRandomGenerator &random);

    const QList<Paper> &papers() const { return m_papers; }
    const QList<Streamer> &streamers() const { return m_streamers; }

private:
    QList<Paper> m_papers;
    QList<Streamer> m_streamers;
};

} // namespace zelmo
