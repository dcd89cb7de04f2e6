#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace zelmo {

// The accent colours as round swatches in palette order; the one at the
// selected position shows a white check mark (none when the position is
// outside the palette). Choosing one emits chosen(); the owner stores it.
class SettingsSwatches : public QWidget {
    Q_OBJECT
public:
    static constexpr int radius = 16;

    explicit SettingsSwatches(int selected, QWidget *parent = nullptr);

    int selected() const { return m_selected; }
    QList<QAbstractButton *> swatches() const { return m_swatches; }

Q_SIGNALS:
    void chosen(int index);

private:
    class Swatch;
    int m_selected;
    QList<QAbstractButton *> m_swatches;
};

} // namespace zelmo
