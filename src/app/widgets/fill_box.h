#pragma once

#include <QWidget>

namespace zelmo {

// A box whose every child widget fills it, kept so at every resize: the
// place where screens or pages lie on top of each other while one fades
// into the next.
class FillBox : public QWidget {
    Q_OBJECT
public:
    explicit FillBox(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
};

} // namespace zelmo
