#pragma once

#include <QWidget>

namespace zelmo {

// Pairing this computer with a phone. Device sync is not built yet, so the
// page only says so; leaving it changes nothing.
class PairFromPhoneScreen : public QWidget {
    Q_OBJECT
public:
    explicit PairFromPhoneScreen(QWidget *parent = nullptr);
};

} // namespace zelmo
