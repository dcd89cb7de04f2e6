#pragma once

#include "widgets/icon_button.h"

namespace zelmo {

// The "…" button that opens a menu of more actions: an ellipsis named
// "More", pressed by Enter as by Space or a click.
class MoreButton : public IconButton {
    Q_OBJECT
public:
    explicit MoreButton(int iconSize = 22, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace zelmo
