#pragma once

#include <QAbstractButton>

namespace zelmo {

// A secondary action: accent text inside a hairline outline.
class OutlinedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit OutlinedButton(const QString &text = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zelmo
