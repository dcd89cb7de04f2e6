#pragma once

#include <QWidget>

namespace zelmo {

// The pill "Auto" that marks records made automatically.
class AutoTag : public QWidget {
    Q_OBJECT
public:
    explicit AutoTag(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont labelFont() const;
};

} // namespace zelmo
