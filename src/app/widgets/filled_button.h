#pragma once

#include <QAbstractButton>

namespace zelmo {

// The app's main action button: the accent with white text; grey when
// disabled.
class FilledButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilledButton(const QString &text = {}, QWidget *parent = nullptr);

    // The look's red in place of the accent: a go-ahead that destroys.
    void setDestructive(bool on);
    bool isDestructive() const { return m_destructive; }
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_destructive = false;
};

} // namespace zelmo
