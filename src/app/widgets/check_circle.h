#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace zelmo {

class Animation;

// The round check box that pops when it is checked. It does not change its
// own value: a tap asks for the opposite value (valueRequested) and the owner
// sets it. For accessibility it is a checkable button with its label.
class CheckCircle : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int area = 44;
    static constexpr int popMs = 380;

    explicit CheckCircle(QWidget *parent = nullptr);

    bool value() const { return isChecked(); }
    void setValue(bool value);
    void setDiameter(qreal size);
    qreal diameter() const { return m_size; }
    void setColor(const std::optional<QColor> &colour);
    void setTint(const std::optional<QColor> &tint);
    void setLabel(const QString &label);

    // What is drawn now: the scale of the pop (1 at rest) and the share of
    // the checked look (0 to 1).
    qreal popScale() const;
    qreal checkedShare() const;
    bool isPopping() const;

    QSize sizeHint() const override { return QSize(area, area); }
    QSize minimumSizeHint() const override { return QSize(area, area); }

Q_SIGNALS:
    void valueRequested(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    qreal m_size = 26;
    std::optional<QColor> m_color;
    std::optional<QColor> m_tint;
    Animation *m_state;
    Animation *m_mark;
    Animation *m_pop;
};

} // namespace zelmo
