#pragma once

#include <QAbstractButton>

namespace zelmo {

// The app's main action button: the accent with white text; grey when
// disabled.
class FilledButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilledButton(const QString &text = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace zelmo
