#pragma once

#include <QAbstractButton>

namespace zelmo {

// One colour a note can take, as a 30 px dot: the chosen one ringed in the
// accent colour, the others with a faint outline.
class NoteSwatch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int size = 30;

    NoteSwatch(int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    QSize sizeHint() const override { return QSize(size + 6, size + 6); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index;
    bool m_chosen = false;
};

} // namespace zelmo
