#pragma once

#include "core/app_theme.h"

#include <QAbstractButton>

#include <optional>

namespace zelmo {

// A flat button of accent text (the bars' Cancel and Save, dialog actions).
class TextButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TextButton(const QString &text = {}, QWidget *parent = nullptr);

    void setWeight(int weight);
    void setSize(qreal px);
    void setInk(Ink ink);
    // A colour of its own in place of the ink.
    void setColorOverride(const QColor &colour);
    // The label scales down to fit the button's width instead of being cut.
    void setShrinkToFit(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont labelFont() const;

    int m_weight = 500;
    std::optional<qreal> m_size;
    Ink m_ink = Ink::Accent;
    std::optional<QColor> m_color;
    bool m_shrink = false;
};

} // namespace zelmo
