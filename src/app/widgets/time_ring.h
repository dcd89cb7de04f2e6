#pragma once

#include <QPointer>
#include <QWidget>

namespace zelmo {

class UiClock;

// The undo bar's countdown: a ring running from full to empty at an even pace
// over its time. Not read out by screen readers.
class TimeRing : public QWidget {
    Q_OBJECT
public:
    explicit TimeRing(int durationMs, QWidget *parent = nullptr);
    ~TimeRing() override;

    // 1 when first shown, 0 when the time is up.
    qreal value() const;

    QSize sizeHint() const override { return QSize(18, 18); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_duration;
    qint64 m_start = -1;
    QPointer<UiClock> m_clock;
};

} // namespace zelmo
