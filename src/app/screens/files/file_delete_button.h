#pragma once

#include "widgets/filled_button.h"

namespace zelmo {

// The filled button that deletes a file: the filled button's shape and
// label on the look's red.
class FileDeleteButton : public FilledButton {
    Q_OBJECT
public:
    explicit FileDeleteButton(const QString &text, QWidget *parent = nullptr);

    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zelmo
