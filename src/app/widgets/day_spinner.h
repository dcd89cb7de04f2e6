#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

namespace zelmo {

class Animation;
struct IosTokens;

// The app's small busy indicator: a sun runs round a thin ring, shrinks away
// at 6 o'clock and comes back as a moon, every 2.4 seconds. Once done, the
// ring closes in green, the body shrinks away and a check mark is drawn;
// then it stops turning.
class DaySpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int turnMs = 2400;
    static constexpr int endMs = 620;

    explicit DaySpinner(qreal size = 24, std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

    void setDone(bool done);
    bool isDone() const { return m_done; }
    qreal turn() const;
    qreal end() const;

    QSize sizeHint() const override;

    // The picture at a moment: `turn` of the 2.4 s cycle (0 to 1), `end` of
    // the finish (0 to 1). A given colour replaces the day, night and done
    // colours.
    static void paint(QPainter &painter, qreal side, qreal turn, qreal end, std::optional<QColor> color,
                      const IosTokens &tokens);
    static QColor sunColor() { return QColor(0xFF, 0xB0, 0x20); }
    static QColor moonColor(bool dark) { return dark ? QColor(0x9C, 0x9A, 0xFF) : QColor(0x6E, 0x6C, 0xE8); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
    std::optional<QColor> m_color;
    bool m_done = false;
    Animation *m_turn;
    Animation *m_end;
};

} // namespace zelmo
