#pragma once

#include <QAbstractButton>

namespace zelmo {

// The round accent button with a plus that floats over the bottom right of
// a page (Page::setAddButton) and adds a record.
class AddButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AddButton(const QString &label, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zelmo
