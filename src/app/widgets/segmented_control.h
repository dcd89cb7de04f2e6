#pragma once

#include <QStringList>
#include <QWidget>

namespace zelmo {

class Animation;

// A row of mutually exclusive choices on a grey track; the chosen one sits
// on a raised pill that slides to a new choice.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int slideMs = 200;

    explicit SegmentedControl(const QStringList &labels, QWidget *parent = nullptr);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // Chooses a segment as a tap on it would (assistive technology's press).
    void activate(int index) { choose(index); }
    QStringList labels() const { return m_labels; }
    // Where the pill is now, in segments from the left.
    qreal pillPosition() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user chose another segment.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QFont labelFont() const;
    void choose(int index);
    void announceChoice(int before);

    QStringList m_labels;
    int m_current = 0;
    Animation *m_pill;
};

} // namespace zelmo
