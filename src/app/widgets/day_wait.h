#pragma once

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace zelmo {

class DayClock;
class TextView;
class UiDeadline;

// A whole page for a long wait that must not be interrupted: the day clock
// with a title and a subtitle. Neither Back nor Escape leaves it; the owner
// says when the work is done, and finished() comes exactly once when the page
// may go: at once when the wait was short or animations are off, else after
// the clock has played its finish.
class DayWait : public QWidget {
    Q_OBJECT
public:
    static constexpr int showAfterMs = 300;
    static constexpr int afterFinishMs = 750;

    DayWait(const QString &title, const QString &subtitle, QWidget *parent = nullptr);
    ~DayWait() override;

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    TextView *titleView() const { return m_title; }
    TextView *subtitleView() const { return m_subtitle; }

    // Turning it true ends the wait (later calls change nothing).
    void setDone(bool done);
    bool isDone() const { return m_done; }
    // The page became visible (waits shorter than 300 ms never do).
    bool isShownToUser() const { return m_shown; }
    bool isFinished() const { return m_finished; }
    DayClock *clock() const { return m_clock; }

Q_SIGNALS:
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void becomeShown();
    void ended();
    void finish();

    QVBoxLayout *m_column;
    QWidget *m_content;
    QWidget *m_square;
    DayClock *m_clock = nullptr;
    TextView *m_title;
    TextView *m_subtitle;
    std::unique_ptr<UiDeadline> m_timer;
    std::unique_ptr<UiDeadline> m_endCall;
    bool m_mounted = false;
    bool m_done = false;
    bool m_shown = false;
    bool m_finished = false;
};

} // namespace zelmo
